#include "fxp_util/context/net_scaling.hpp"

#include "fxp_util/context/arguments.hpp"
#include "fxp_util/scalar/real_world.hpp"
#include "fxp_util/scalar/thin.hpp"

#include <tarvon/diagnostics.hpp>

#include <cmath>
#include <limits>

namespace tarvon {
namespace {

/// The table whose settings apply, or null when nothing is to be reported.
const CVTypeSys::DataTypeTable* settingsFor(const Call& call)
{
    const CVTypeSys::DataTypeTable* table = fxpBlockPropGetDataTypeTable(call.context());
    return table && !call.client()->getDoingParameterInit() ? table : nullptr;
}

/// What tells the three verdicts apart.
struct Complaint {
    decltype(&fxpMsgId_fxpNetScalingDiagnosticOverflow) message;
    bool (fxpClientProp::*isWanted)() const;
    void (fxpClientProp::*markGiven)();
};

Complaint complaintFor(fxpDataConvertionStatus status)
{
    using Client = fxpClientProp;
    if (status == FXP_CONVERSION_OVERFLOW)
        return {fxpMsgId_fxpNetScalingDiagnosticOverflow, &Client::isReportFixptConstOverflowDiagnosticEnabled,
                &Client::disableReportFixptConstOverflowDiagnostic};
    if (status == FXP_CONVERSION_UNDERFLOW)
        return {fxpMsgId_fxpNetScalingDiagnosticUnderflow,
                &Client::isReportFixptConstUnderflowDiagnosticEnabled,
                &Client::disableReportFixptConstUnderflowDiagnostic};
    return {fxpMsgId_fxpNetScalingDiagnosticPrecisionLoss,
            &Client::isReportFixptConstPrecisionLossDiagnosticEnabled,
            &Client::disableReportFixptConstPrecisionLossDiagnostic};
}

/// Judges and reports a constant that is used once.
void* fxpNetScalingCheckAndReport(fxpBlockProperties* bp, Fat quantised, const fxpDataTypeProp& type,
                                  double ideal, bool isSlope)
{
    Call call(bp);
    const NetScalingCheck check(call, quantised, type, ideal, isSlope ? NetTerm::Slope : NetTerm::Bias);
    check(call);
    return call.finish();
}

} // namespace

NetScalingCheck::NetScalingCheck(const Call& call, Fat quantised, const fxpDataTypeProp& type, double ideal,
                                 NetTerm term)
    : ideal_(ideal), term_(term)
{
    if (const auto* table = settingsFor(call)) {
        const Fat original = fromDouble(ideal);
        quantised_ = realWorldValue(quantised, type);
        judge(*table, fhpFsoDiagnoseConvertedDataWithOriginal(&quantised, &type, &original, &kDoubleType));
    }
}

NetScalingCheck::NetScalingCheck(const Call& call, double ratio, double idealSlope)
    : ideal_(idealSlope), quantised_(ratio)
{
    const auto* table = settingsFor(call);
    if (table && std::abs(1.0 - ratio / idealSlope) > std::numeric_limits<double>::epsilon())
        judge(*table, FXP_CONVERSION_PRECISION_LOSS);
}

void NetScalingCheck::judge(const CVTypeSys::DataTypeTable& table, fxpDataConvertionStatus status)
{
    const int precisionLossLevel = table.getFixptConstPrecisionLossDiagnosticSetting();
    const bool countsAsPrecisionLoss =
        status == FXP_CONVERSION_UNDERFLOW && precisionLossLevel != FXP_DIAG_NONE;
    status_ = countsAsPrecisionLoss ? FXP_CONVERSION_PRECISION_LOSS : status;
    if (status_ == FXP_CONVERSION_PRECISION_LOSS)
        level_ = precisionLossLevel;
    else if (status_ == FXP_CONVERSION_OVERFLOW)
        level_ = table.getFixptConstOverflowDiagnosticSetting();
    else if (status_ == FXP_CONVERSION_UNDERFLOW)
        level_ = table.getFixptConstUnderflowDiagnosticSetting();
}

void* NetScalingCheck::report(const Call& call) const
{
    const Complaint complaint = complaintFor(status_);
    const auto message = [&] {
        return complaint.message(term_ == NetTerm::Slope ? "NetSlope" : "NetBias", cvsv_dtoa(ideal_, false),
                                 cvsv_dtoa(quantised_, false), cvsv_dtoa(ideal_ - quantised_, false));
    };
    if (level_ != FXP_DIAG_WARNING)
        return fxpReportErrorMessageID(call.context(), message());

    fxpClientProp& client = *call.client();
    if ((client.*complaint.isWanted)()) {
        fxpReportWarningMessageID(call.context(), message());
        (client.*complaint.markGiven)();
    }
    return nullptr;
}

} // namespace tarvon

using namespace tarvon;

void* fxpScReportNetScalingDiagnostic(fxpBlockProperties* bp, const char* element, const fxpDataTypeProp* type,
                                      double value, bool isSlope)
{
    if (const auto refusal = argumentRefusal(bp, {}, {type}))
        return *refusal;
    return fxpNetScalingCheckAndReport(bp, ThinFormat(*type).load(element), *type, value, isSlope);
}

void* fxpScNetScalingCastAndDiagnostic(fxpBlockProperties* bp, char* element, const fxpDataTypeProp* type,
                                       double value, bool isSlope)
{
    if (const auto refusal = argumentRefusal(bp, {{element, "element"}}, {type}))
        return *refusal;
    const Fat quantised = constant(*type, value);
    ThinFormat(*type).store(element, quantised);
    return fxpNetScalingCheckAndReport(bp, quantised, *type, value, isSlope);
}
