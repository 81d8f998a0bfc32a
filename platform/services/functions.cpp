#include <tarvon_host/functions.hpp>

#include "foundation/catalog.hpp"

#include <map>
#include <utility>

namespace {

std::map<std::string, tarvon::host::Function>& definitions()
{
    static std::map<std::string, tarvon::host::Function> all;
    return all;
}

} // namespace

cvsvDiagnosticImpl* cvsvFEVAL_NoThrow(const char* name, std::span<zrArray_tag*> outputs,
                                      std::span<const zrArray_tag* const> inputs)
{
    using tarvon::host::hostMessage;

    const auto definition = definitions().find(name);
    if (definition == definitions().end())
        return cvsvCreateDiagnosticFromMessageID(hostMessage("UndefinedFunction", name));
    try {
        definition->second(outputs, inputs);
        return nullptr;
    } catch (const rk::except::IException& exception) {
        return cvsvCreateDiagnosticFromIException(exception, true);
    } catch (const std::exception& exception) {
        return cvsvCreateDiagnosticFromMessageID(hostMessage("Exception", exception.what()));
    }
}

void tarvon::host::defineFunction(const std::string& name, Function function)
{
    if (function)
        definitions()[name] = std::move(function);
    else
        definitions().erase(name);
}
