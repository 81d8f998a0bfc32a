#pragma once

// What the library asks of a context that may be null or empty.

#include <tarvon/block_properties.hpp>

#include <utility>

namespace tarvon {

/// The context's client, or null.
inline fxpClientProp* clientOf(const fxpBlockProperties* bp)
{
    return bp ? bp->getFxpClientProp() : nullptr;
}

/// The given client, or else the null client.
inline FxpCoreClientInterface& orNullClient(FxpCoreClientInterface* client)
{
    return client ? *client : *fxpNullClientInstance();
}

/// The context's target; an ASIC when it has none.
inline const fxpProdHardware& targetOf(const fxpBlockProperties* bp)
{
    return FXPCORE::targetOf(clientOf(bp));
}

/// The sentence that names the client as the origin of a message; empty when it has no identifier.
UString originText(const fxpBlockProperties* bp);

/// Releases a diagnostic that the caller is not to see.
inline void discard(void* handle)
{
    auto* diagnostic = static_cast<cvsvDiagnosticImpl*>(handle);
    cvsvDiscardDiagnostic(diagnostic);
}

/// Runs a routine of the support library. What it throws becomes a fatal error for the client (null is the null
/// client), and the handle is returned as the client leaves it.
template <class Routine>
void* callSupport(FxpCoreClientInterface* client, Routine routine)
{
    cvsvDiagnosticImpl* diagnostic = nullptr;
    try {
        routine();
    } catch (const rk::except::IException& exception) {
        diagnostic = cvsvCreateDiagnosticFromIException(exception, true);
    }
    if (diagnostic)
        orNullClient(client).receiveFatalError(diagnostic);
    return diagnostic;
}

} // namespace tarvon
