#include <tarvon_host/core_client.hpp>

#include <utility>

FxpCoreClientInterface::~FxpCoreClientInterface() = default;

void FxpCoreClientInterface::receiveFatalErrorAlwaysThrow(cvsvDiagnosticImpl*& diagnostic)
{
    cvsvThrowIExceptionFromDiagnostic(std::exchange(diagnostic, nullptr), nullptr);
}

const fxpProdHardware& FXPCORE::targetOf(const FxpCoreClientInterface* client)
{
    const fxpProdHardware* hardware = client ? client->getProductionHardware() : nullptr;
    return hardware ? *hardware : fxpProdHardware::getASICTypeHardware();
}
