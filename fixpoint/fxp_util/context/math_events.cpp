#include "fxp_util/context/math_events.hpp"

#include "fxp_util/context/context.hpp"

#include <tarvon/diagnostics.hpp>
#include <tarvon/message_ids.hpp>

#include <algorithm>
#include <climits>

using namespace tarvon;

namespace {

/// What tells the three events apart.
struct EventKind {
    std::int32_t fxpOverflowLogs_tag::*counter;
    fxpClientDiagnosticSetting (fxpClientProp::*setting)() const;
    resource_core::BaseMsgID (*message)(const resource_core::MessageArgument& origin);
};

constexpr EventKind kOverflow{&fxpOverflowLogs_tag::overflowCount,
                              &fxpClientProp::getDiagnosticSetting_Overflow, fxpMsgId_Overflowoccurred};
constexpr EventKind kSaturation{&fxpOverflowLogs_tag::saturationCount,
                                &fxpClientProp::getDiagnosticSetting_Saturation, fxpMsgId_Saturationoccurred};
constexpr EventKind kDivisionByZero{&fxpOverflowLogs_tag::divByZeroCount,
                                    &fxpClientProp::getDiagnosticSetting_DivByZero, fxpMsgId_fxpDivisionByZero};

struct Outcome {
    bool wasError = false;
    void* diagnostic = nullptr;
};

/// The counter of the kind; null while the client counts nothing, and so hears of every event.
std::int32_t* counterOf(fxpClientProp& client, const EventKind& kind)
{
    const bool counts = !client.getDoingParameterInit() && client.isLogOverflowSetupValid();
    return counts ? &(client.getFxpLogs()->*kind.counter) : nullptr;
}

Outcome countAndReport(fxpBlockProperties* bp, fxpClientProp& client, const EventKind& kind)
{
    if (std::int32_t* count = counterOf(client, kind)) {
        *count = clampToInt(std::int64_t{*count} + 1);
        if (*count != 1)
            return {};
    }

    const fxpClientDiagnosticSetting setting = (client.*kind.setting)();
    if (setting == FXP_DIAG_ERROR)
        return {true, fxpReportErrorMessageID(bp, kind.message(originText(bp)))};
    if (setting == FXP_DIAG_WARNING && !client.getDoingParameterInit())
        fxpReportWarningMessageID(bp, kind.message(originText(bp)));
    return {};
}

/// The client, unless there is none or it is silenced.
fxpClientProp* listenerForRangeEvents(const fxpBlockProperties* bp)
{
    fxpClientProp* client = clientOf(bp);
    return client && !client->getSilenceReportOfSatOverflow() ? client : nullptr;
}

const EventKind& rangeEvent(fxpModeOverflow_tag kind)
{
    return kind == FXP_OVERFLOW_SATURATE ? kSaturation : kOverflow;
}

} // namespace

bool tarvon::isNextEventReported(const fxpBlockProperties* bp, fxpModeOverflow_tag kind)
{
    fxpClientProp* client = listenerForRangeEvents(bp);
    if (!client)
        return false;
    const std::int32_t* count = counterOf(*client, rangeEvent(kind));
    return (!count || *count <= 0) && (client->*rangeEvent(kind).setting)() != FXP_DIAG_NONE;
}

void tarvon::countUnreportedEvents(const fxpBlockProperties* bp, fxpModeOverflow_tag kind, std::size_t count)
{
    fxpClientProp* client = listenerForRangeEvents(bp);
    if (!client || count == 0)
        return;
    // A counter stops at its limit, so the events can be added at once; a quotient may have billions.
    if (std::int32_t* counter = counterOf(*client, rangeEvent(kind)))
        *counter = clampToInt(std::int64_t{*counter} +
                              static_cast<std::int64_t>(std::min<std::size_t>(count, INT_MAX)));
    if (kind == FXP_OVERFLOW_SATURATE) {
        for (; count != 0; --count)
            client->handleSaturationToMin();
    }
}

bool FixPt_LogOverflowSetupValid(const fxpBlockProperties* bp)
{
    const fxpClientProp* client = clientOf(bp);
    return client && client->isLogOverflowSetupValid();
}

bool FixPt_OverflowsOrSaturationsPosCount(const fxpBlockProperties* bp)
{
    if (!FixPt_LogOverflowSetupValid(bp))
        return false;
    const fxpLogStruct_tag& logs = *clientOf(bp)->getFxpLogs();
    return logs.overflowCount > 0 || logs.saturationCount > 0;
}

void* FixPt_ReportOverflow(fxpBlockProperties* bp)
{
    fxpClientProp* client = listenerForRangeEvents(bp);
    return client ? countAndReport(bp, *client, kOverflow).diagnostic : nullptr;
}

void* FixPt_ReportSaturation(fxpBlockProperties* bp)
{
    fxpClientProp* client = listenerForRangeEvents(bp);
    if (!client)
        return nullptr;
    const auto [wasError, diagnostic] = countAndReport(bp, *client, kSaturation);
    if (!wasError || !fxpIsErrorOrHoldErrorFlag(bp, diagnostic))
        client->handleSaturationToMin();
    return diagnostic;
}

void* FixPt_ReportDivisionByZero(fxpBlockProperties* bp)
{
    fxpClientProp* client = clientOf(bp);
    return client ? countAndReport(bp, *client, kDivisionByZero).diagnostic : nullptr;
}

cvsvDiagnosticImpl* fxpCreateOriginatedFromDiagnostic(const fxpClientProp* client)
{
    const UString identifier = client ? client->getUStrIdentifier() : UString();
    return identifier.empty() ? nullptr
                              : cvsvCreateDiagnosticFromMessageID(fxpMsgId_fxpThisOriginatedFrom(identifier));
}

UString tarvon::originText(const fxpBlockProperties* bp)
{
    const host::Diagnostic origin(fxpCreateOriginatedFromDiagnostic(clientOf(bp)));
    UString text;
    fxpDiagnosticFirstMessage(origin.get(), text);
    return text;
}
