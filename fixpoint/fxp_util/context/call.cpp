#include "fxp_util/context/call.hpp"

#include "fxp_util/context/math_events.hpp"
#include "fxp_util/derived_types.hpp"

#include <tarvon/diagnostics.hpp>
#include <tarvon/math_events.hpp>

namespace tarvon {

void Call::refuse(const resource_core::BaseMsgID& id)
{
    report([&] { return fxpReportErrorMessageID(bp_, id); });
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
    requireUsable(*type);
    return *type;
}

void Call::join(Call& second)
{
    second_ = &second;
    second.lead_ = this;
    stopped_ = second.stopped_ = stopped_ || second.stopped_;
}

void Call::reportFirstOutOfRange(fxpModeOverflow_tag overflow)
{
    leftRange_ = true;
    if (stopped_ && !std::exchange(reportsFirstStep_, false))
        return;
    if (hasLibraryClient()) [[likely]] {
        countForLibraryClient(overflow);
        return;
    }
    absorb(reportRangeEvent(bp_, overflow, false));
}

void Call::reportOutOfRange(fxpModeOverflow_tag overflow, std::int64_t count)
{
    if (count <= 0)
        return;
    // Each event is followed by the stop test, so a call that has stopped, or that came with an error and is
    // making its first step, goes no further than the first.
    if (stopped_)
        return reportOutOfRange(overflow);
    int reported = 0;
    for (; count > 0 && goesOn() && reported < kMostReportedEvents && isNextEventReported(bp_, overflow);
         --count, ++reported)
        reportOutOfRange(overflow);
    if (count == 0 || !goesOn())
        return;
    leftRange_ = true;
    // The rest report nothing: because of the bound, or because only a first event is reported. The stop test
    // follows as after any report.
    if (reported == kMostReportedEvents && isNextEventReported(bp_, overflow))
        countEventsPastReports(bp_, overflow, static_cast<std::size_t>(count));
    else
        countUnreportedEvents(bp_, overflow, static_cast<std::size_t>(count));
    absorb(nullptr);
}

void Call::reportDivisionByZero()
{
    report([&] { return FixPt_ReportDivisionByZero(bp_); });
}

void Call::throwIfStopped()
{
    if (stopped_)
        cvsvThrowIExceptionFromDiagnostic(static_cast<cvsvDiagnosticImpl*>(finish()), nullptr);
}

void Call::absorb(void* diagnostic)
{
    (lead_ ? lead_ : this)->diagnostic_ = diagnostic;
    // The test of fxpIsErrorOrHoldErrorFlag, made here since it follows every report.
    const fxpClientProp* client = clientOf(bp_);
    if (diagnostic || (client && client->getHoldErrorFlag()))
        end();
}

bool Call::hasLibraryClient()
{
    // Such a client reports nothing, so nothing can replace it during the call.
    if (libraryClient_ == Known::NotYet) [[unlikely]]
        libraryClient_ =
            client_ && client_ == clientOf(bp_) && isLibraryClient(*client_) ? Known::Yes : Known::No;
    return libraryClient_ == Known::Yes;
}

} // namespace tarvon
