/*
 * Checks arguments before a function does any work. An empty optional lets the caller go on;
 * otherwise the caller returns the pointer inside.
 */
#include "fxp_util/context/arguments.hpp"

#include <tarvon/diagnostics.hpp>

namespace tarvon {

std::optional<void*> argumentRefusal(fxpBlockProperties* bp, std::initializer_list<NamedPointer> filled,
                                     std::initializer_list<const fxpDataTypeProp*> types)
{
    Call call(bp);
    if (acceptsArguments(call, filled, types)) [[likely]]
        return std::nullopt;
    return call.finish();
}

std::optional<void*> argumentRefusal(FxpCoreClientInterface* client, std::initializer_list<NamedPointer> filled)
{
    // Stops at the first null pointer, so at most one error is reported.
    for (const auto& [pointer, name] : filled) {
        if (!pointer) [[unlikely]] {
            cvsvDiagnosticImpl* diagnostic =
                cvsvCreateDiagnosticFromMessageID(fxpMsgId_fxpNullArrayArgument(name));
            // The same diagnostic goes to the client and back to the caller.
            orNullClient(client).receiveFatalError(diagnostic);
            return diagnostic;
        }
    }
    return std::nullopt;
}

} // namespace tarvon
