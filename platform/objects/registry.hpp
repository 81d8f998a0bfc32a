#pragma once

#include <tarvon_host/diagnostics.hpp>
#include <tarvon_host/objects.hpp>

#include "foundation/catalog.hpp"

#include <map>

namespace tarvon::host {

/// Everything that the object system knows by name.
struct ObjectRegistry {
    /// Starts with the built-in types.
    ObjectRegistry();

    std::map<std::string, std::unique_ptr<tavo::COSDataType>, std::less<>> types;
    std::map<std::string, std::unique_ptr<tavo::COSPackage>, std::less<>> packages;
};

ObjectRegistry& objectRegistry();

template <class... Texts>
[[noreturn]] void throwHostMessage(const char* key, const Texts&... arguments)
{
    cvsvThrowIExceptionFromDiagnostic(cvsvCreateDiagnosticFromMessageID(hostMessage(key, arguments...)),
                                      nullptr);
}

} // namespace tarvon::host
