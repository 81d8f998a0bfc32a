/*
 * Defines four small clients and the setters that attach a new one to a context. Their shared base
 * discards errors and warnings and turns a fatal error into an exception; each class adds only the
 * answers in which it differs, such as a type table access, a net slope method or an identifier.
 * The setters all go through `bind`, which first gives the client to the context and then
 * initialises its log structure. `isLibraryClient` recognises these classes for `Call`, which then
 * counts range events instead of reporting them.
 */
#include <tarvon/auxiliary_clients.hpp>

#include "fxp_util/context/math_events.hpp"

#include <tarvon/diagnostics.hpp>
#include <tarvon/instrumentation.hpp>

#include <typeinfo>

namespace {

/// What the four clients share.
template <class Self>
class AuxiliaryClient : public fxpClientProp {
public:
    void receiveFatalError(cvsvDiagnosticImpl*& diagnostic) override
    {
        fxpClientUtilErrorWrapThrow(this, diagnostic);
    }
    // The handle comes by reference, and `fxpReportErrorMessageID` returns whatever is left in it
    // after this.
    void receiveDiagnosticError(cvsvDiagnosticImpl*& diagnostic) override { cvsvDiscardDiagnostic(diagnostic); }
    void receiveDiagnosticWarning(cvsvDiagnosticImpl*& diagnostic) override
    {
        cvsvDiscardDiagnostic(diagnostic);
    }
    void* callHostBlockCallback() override { return nullptr; }
    // Copies through the copy constructor of `Self`, so the fields of the derived class come
    // along; the caller owns the copy. Pointer fields are copied as pointers, so a clone shares
    // what they point to.
    fxpClientProp* clone() const override { return new Self(static_cast<const Self&>(*this)); }
};

// Null text becomes an empty string.
UString widen(const char* text)
{
    return ConvertStdStringToUString(text ? text : "", true);
}

class fxpClientPropDtaPath final : public AuxiliaryClient<fxpClientPropDtaPath> {
public:
    explicit fxpClientPropDtaPath(_cvDataTypeAccess_tag* access) : dataTypeAccess(access) {}

    const char* getClassName() const override { return "fxpClientPropDtaPath"; }
    _cvDataTypeAccess_tag* getDataTypeAccess() const override { return dataTypeAccess; }

private:
    // Not owned: it must outlive this client and its clones.
    _cvDataTypeAccess_tag* dataTypeAccess;
};

class fxpClientPropInternalCalc final : public AuxiliaryClient<fxpClientPropInternalCalc> {
public:
    explicit fxpClientPropInternalCalc(FxpUseDivisionForNetSlopeComputation method) : netSlopeMethod(method)
    {
        productionHardware = fxpProdHardware::getASICTypeHardware();
    }

    const char* getClassName() const override { return "fxpClientPropInternalCalc"; }
    FxpUseDivisionForNetSlopeComputation getNetSlopeCorrectionMethod() const override { return netSlopeMethod; }
    int getSystemSettingForDoMinMaxLog() const override { return FXP_LOG_EVENTS_ONLY; }

private:
    FxpUseDivisionForNetSlopeComputation netSlopeMethod;
};

class fxpClientPropZel final : public AuxiliaryClient<fxpClientPropZel> {
public:
    explicit fxpClientPropZel(const char* name) : nameW(widen(name)) {}

    const char* getClassName() const override { return "fxpClientPropZel"; }
    UString getUStrIdentifier() const override { return nameW; }

private:
    // Converted once in the constructor, so the caller's text need not outlive that call.
    UString nameW;
};

class fxpClientPropSlopeDivCheck final : public AuxiliaryClient<fxpClientPropSlopeDivCheck> {
public:
    fxpClientPropSlopeDivCheck(const char* identifier, FxpUseDivisionForNetSlopeComputation method)
        : identifier(identifier), netSlopeMethod(method)
    {}

    const char* getClassName() const override { return "fxpClientPropSlopeDivCheck"; }
    FxpUseDivisionForNetSlopeComputation getNetSlopeCorrectionMethod() const override { return netSlopeMethod; }
    UString getUStrIdentifier() const override { return widen(identifier); }

private:
    // Kept as a pointer and widened at each request, so the text must live as long as the client
    // and its clones.
    const char* identifier;
    FxpUseDivisionForNetSlopeComputation netSlopeMethod;
};

// The context takes ownership of the client and lets go of the one it held. It must not be null.
void bind(fxpBlockProperties* bp, fxpClientProp* client)
{
    bp->setFxpClientProp(client);
    fxpLogStruct_Init(client, 1);
}

} // namespace

void fxpBlockProp_SetDtaPath(fxpBlockProperties* bp, _cvDataTypeAccess_tag* access, const char* /*originPath*/)
{
    bind(bp, new fxpClientPropDtaPath(access));
}

void fxpBlockProp_SetInternalCalc(fxpBlockProperties* bp, FxpUseDivisionForNetSlopeComputation method)
{
    bind(bp, new fxpClientPropInternalCalc(method));
}

void fxpBlockProp_SetZel(fxpBlockProperties* bp, const char* name)
{
    bind(bp, new fxpClientPropZel(name));
}

void fxpBlockProp_SetSlopeDivCheck(fxpBlockProperties* bp, const char* identifier,
                                   FxpUseDivisionForNetSlopeComputation method)
{
    bind(bp, new fxpClientPropSlopeDivCheck(identifier, method));
}

void fxpSetBlockPropertiesDefault(fxpBlockProperties* bp)
{
    fxpBlockProp_SetInternalCalc(bp, FXP_NET_SLOPE_MULTIPLY);
}

// A client class added above must also be listed here, or `Call` treats it as a foreign client and
// takes the reporting path for its events.
bool tarvon::isLibraryClient(const fxpClientProp& client)
{
    // The classes are final, so each is told by its type alone.
    const std::type_info& type = typeid(client);
    return type == typeid(fxpClientPropInternalCalc) || type == typeid(fxpClientPropZel) ||
           type == typeid(fxpClientPropDtaPath) || type == typeid(fxpClientPropSlopeDivCheck);
}
