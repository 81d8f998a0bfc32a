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

constexpr std::int32_t kLargestCount = 2147483647;

/// Counts an event and reports it as the client's setting says, asking the client each question in turn.
/// `isRepeated` says whether it was only counted, as an event after the first of its kind.
Outcome countAndReport(fxpBlockProperties* bp, fxpClientProp& client, const EventKind& kind, bool& isRepeated)
{
    isRepeated = false;
    if (client.isLogOverflowSetupValid()) {
        std::int32_t& count = client.getFxpLogs()->*kind.counter;
        if (count < kLargestCount && !client.getDoingParameterInit())
            ++count;
        if (count != 1 && !client.getDoingParameterInit()) {
            isRepeated = true;
            return {};
        }
    }

    const UString origin = originText(bp);
    const fxpClientDiagnosticSetting setting = (client.*kind.setting)();
    if (setting == FXP_DIAG_ERROR)
        return {true, fxpReportErrorMessageID(bp, kind.message(origin))};
    if (setting == FXP_DIAG_WARNING && !client.getDoingParameterInit())
        fxpReportWarningMessageID(bp, kind.message(origin));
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

void* reportSaturation(fxpBlockProperties* bp, fxpClientProp& client)
{
    bool isRepeated = false;
    const auto [wasError, diagnostic] = countAndReport(bp, client, kSaturation, isRepeated);
    if (isRepeated || !wasError || !fxpIsErrorOrHoldErrorFlag(bp, diagnostic))
        client.handleSaturationToMin();
    return diagnostic;
}

} // namespace

void* tarvon::reportRangeEvent(fxpBlockProperties* bp, fxpModeOverflow_tag kind, bool isLibrary)
{
    fxpClientProp* client = listenerForRangeEvents(bp);
    if (!client)
        return nullptr;
    if (isLibrary) {
        countRangeEvent(*client, kind);
        return nullptr;
    }
    if (kind == FXP_OVERFLOW_SATURATE)
        return reportSaturation(bp, *client);
    bool isRepeated = false;
    return countAndReport(bp, *client, kOverflow, isRepeated).diagnostic;
}

bool tarvon::isNextEventReported(const fxpBlockProperties* bp, fxpModeOverflow_tag kind)
{
    fxpClientProp* client = listenerForRangeEvents(bp);
    if (!client || isLibraryClient(*client))
        return false;
    const bool counts = !client->getDoingParameterInit() && client->isLogOverflowSetupValid();
    const std::int32_t* count = counts ? &(client->getFxpLogs()->*rangeEvent(kind).counter) : nullptr;
    return (!count || *count <= 0) && (client->*rangeEvent(kind).setting)() != FXP_DIAG_NONE;
}

void tarvon::countUnreportedEvents(fxpBlockProperties* bp, fxpModeOverflow_tag kind, std::size_t count)
{
    fxpClientProp* client = listenerForRangeEvents(bp);
    if (!client || count == 0)
        return;
    const EventKind& event = rangeEvent(kind);
    if (isLibraryClient(*client)) {
        // They only count, and a counter stops at its limit, so a run is added at once.
        std::int32_t& counter = client->fxpClientPropBase::getFxpLogs()->*event.counter;
        counter = clampToInt(std::int64_t{counter} +
                             static_cast<std::int64_t>(std::min<std::size_t>(count, INT_MAX)));
        return;
    }
    // A caller's client is asked for each event what it would be asked one by one. A long quotient may make
    // billions; past the first few, the rest are counted at once, with one question each.
    constexpr std::size_t kAskedOneByOne = 1024;
    for (std::size_t asked = 0; count != 0 && asked < kAskedOneByOne; --count, ++asked)
        reportRangeEvent(bp, kind, false);
    countEventsPastReports(bp, kind, count);
}

void tarvon::countEventsPastReports(fxpBlockProperties* bp, fxpModeOverflow_tag kind, std::size_t count)
{
    fxpClientProp* client = listenerForRangeEvents(bp);
    if (!client || count == 0)
        return;
    if (client->isLogOverflowSetupValid() && !client->getDoingParameterInit()) {
        std::int32_t& counter = client->getFxpLogs()->*rangeEvent(kind).counter;
        counter = clampToInt(std::int64_t{counter} +
                             static_cast<std::int64_t>(std::min<std::size_t>(count, INT_MAX)));
    }
    if (kind == FXP_OVERFLOW_SATURATE)
        for (; count != 0; --count)
            client->handleSaturationToMin();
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
    const fxpClientProp* client = clientOf(bp);
    return reportRangeEvent(bp, FXP_OVERFLOW_WRAP, client && isLibraryClient(*client));
}

void* FixPt_ReportSaturation(fxpBlockProperties* bp)
{
    const fxpClientProp* client = clientOf(bp);
    return reportRangeEvent(bp, FXP_OVERFLOW_SATURATE, client && isLibraryClient(*client));
}

void* FixPt_ReportDivisionByZero(fxpBlockProperties* bp)
{
    fxpClientProp* client = clientOf(bp);
    bool isRepeated = false;
    return client ? countAndReport(bp, *client, kDivisionByZero, isRepeated).diagnostic : nullptr;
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
