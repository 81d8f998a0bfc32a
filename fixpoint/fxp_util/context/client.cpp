/*
 * Supplies the shared client that stands in where a caller has none, and that throws on a fatal
 * error.
 */
#include <tarvon/client.hpp>

namespace {

class FxpClientNull final : public FxpCoreClientInterface {
public:
    const char* getClassName() const override { return "FxpClientNull"; }
    bool isNullClient() const override { return true; }
    void receiveFatalError(cvsvDiagnosticImpl*& diagnostic) override
    {
        receiveFatalErrorAlwaysThrow(diagnostic);
    }
    // Returns the shared static instance, not a copy, so the result must not be deleted.
    FxpCoreClientInterface* clone() const override { return fxpNullClientInstance(); }
};

} // namespace

fxpClientPropBase::~fxpClientPropBase() = default;
fxpClientProp::~fxpClientProp() = default;

FxpCoreClientInterface* fxpNullClientInstance()
{
    static FxpClientNull instance;
    return &instance;
}
