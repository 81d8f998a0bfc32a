#include "fxp_util/context/call.hpp"

#include "fxp_util/context/math_events.hpp"
#include "fxp_util/derived_types.hpp"

#include <tarvon/diagnostics.hpp>
#include <tarvon/math_events.hpp>

namespace tarvon {

void Call::refuse(const resource_core::BaseMsgID& id)
{
    if (!stopped_ || std::exchange(mayStillRefuse_, false))
        absorb(fxpReportErrorMessageID(bp_, id));
}

void Call::refuse(MessageKey key)
{
    refuse(key());
}

void Call::refuseType(const fxpDataTypeProp& type)
{
    const UString origin = originText(bp_);
    if (!type.isKnownMode())
        refuse(fxpMsgId_IllegalFixedPointDataType_unknown_data_type_mode(origin));
    else if (type.isScaled() && std::isnan(type.slopeAdjustment))
        refuse(fxpMsgId_IllegalFixedPointDataType_slope_NaN(origin));
    else if (type.isScaled() && std::isinf(type.slopeAdjustment))
        refuse(fxpMsgId_IllegalFixedPointDataType_slope_Inf(origin));
    else if (type.isScaled() && std::isnan(type.bias))
        refuse(fxpMsgId_IllegalFixedPointDataType_bias_NaN(origin));
    else if (type.isScaled() && std::isinf(type.bias))
        refuse(fxpMsgId_IllegalFixedPointDataType_bias_Inf(origin));
    else if (type.isScaled() && !(type.slopeAdjustment > 0.0))
        refuse(fxpMsgId_SlopeWasNotFiniteAndStrictlyPositive());
    else if (type.wordLength > kMaxWordLength)
        refuse(fxpMsgId_IllegalFixedPointDataType_too_many_bits(origin));
    else if (type.isSigned())
        refuse(fxpMsgId_IllegalFixedPointDataType_signed_one_bit(origin));
    else
        refuse(fxpMsgId_IllegalFixedPointDataType_unsigned_zero_bits(origin));
    end();
}

void Call::refuseNullArgument(const std::string& name)
{
    refuse(fxpMsgId_fxpNullArrayArgument(name));
    end();
}

const fxpDataTypeProp& Call::legalType(const fxpDataTypeProp* type)
{
    requireOrEnd(type != nullptr, fxpMsgId_Unsupporteddatatype);
    if (!type)
        return kDoubleType;
    requireLegal(*type);
    return *type;
}

void Call::join(Call& second)
{
    second_ = &second;
    second.lead_ = this;
    stopped_ = second.stopped_ = stopped_ || second.stopped_;
}

void Call::reportOutOfRange(fxpModeOverflow_tag overflow)
{
    leftRange_ = true;
    attempt([&] {
        return overflow == FXP_OVERFLOW_SATURATE ? FixPt_ReportSaturation(bp_) : FixPt_ReportOverflow(bp_);
    });
}

void Call::reportOutOfRange(fxpModeOverflow_tag overflow, std::int64_t count)
{
    // Where each event is a warning, a few say as much as billions would.
    constexpr int kMostReported = 1024;
    for (int reported = 0;
         count > 0 && !stopped_ && reported < kMostReported && isNextEventReported(bp_, overflow);
         --count, ++reported)
        reportOutOfRange(overflow);
    if (count > 0) {
        leftRange_ = true;
        if (!stopped_)
            countUnreportedEvents(bp_, overflow, static_cast<std::size_t>(count));
    }
}

void Call::reportDivisionByZero()
{
    attempt([&] { return FixPt_ReportDivisionByZero(bp_); });
}

void Call::throwIfStopped()
{
    if (stopped_)
        cvsvThrowIExceptionFromDiagnostic(static_cast<cvsvDiagnosticImpl*>(finish()), nullptr);
}

void Call::absorb(void* diagnostic)
{
    (lead_ ? lead_ : this)->diagnostic_ = diagnostic;
    if (fxpIsErrorOrHoldErrorFlag(bp_, diagnostic))
        end();
}

} // namespace tarvon
