#pragma once

// Reporting overflows and saturations, one at a time or in bulk for blocks of elements.

#include <tarvon/block_properties.hpp>
#include <tarvon/math_events.hpp>

#include <tarvon_host/operation_choices.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tarvon {

/// Reports an overflow that wrapped or a saturation, as `FixPt_ReportOverflow` and `FixPt_ReportSaturation`
/// do. `isLibrary` says that the context's client is one of the library's own, which only count it: their
/// answers are known without asking.
void* reportRangeEvent(fxpBlockProperties* bp, fxpModeOverflow_tag kind, bool isLibrary);

/// What reporting an overflow or a saturation does for one of the library's own clients: it counts it, unless
/// the client is silenced, and nothing else, since such a client always counts, never initialises parameters,
/// reports nothing and takes no notice of saturation.
inline void countRangeEvent(fxpClientProp& client, fxpModeOverflow_tag kind)
{
    if (client.getSilenceReportOfSatOverflow())
        return;
    // They keep the log of the base class, so it is read without a virtual call.
    fxpLogStruct_tag& log = *client.fxpClientPropBase::getFxpLogs();
    std::int32_t& count = kind == FXP_OVERFLOW_SATURATE ? log.saturationCount : log.overflowCount;
    count += count < 2147483647 ? 1 : 0;
}

/// `countRangeEvent` for that many events at once.
inline void countRangeEvents(fxpClientProp& client, fxpModeOverflow_tag kind, std::int64_t count)
{
    if (client.getSilenceReportOfSatOverflow())
        return;
    fxpLogStruct_tag& log = *client.fxpClientPropBase::getFxpLogs();
    std::int32_t& counter = kind == FXP_OVERFLOW_SATURATE ? log.saturationCount : log.overflowCount;
    counter = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{counter} + count, 2147483647));
}

/// Whether the client is one of the library's own (the default one and the auxiliary ones).
bool isLibraryClient(const fxpClientProp& client);

/// Whether the next event of the kind would become a warning or an error.
bool isNextEventReported(const fxpBlockProperties* bp, fxpModeOverflow_tag kind);

/// Does what reporting `count` events one by one does when none of them becomes a warning or an error.
void countUnreportedEvents(fxpBlockProperties* bp, fxpModeOverflow_tag kind, std::size_t count);

/// What `count` events do that are not to be reported at all, whatever the client's level: each is counted if
/// the log set-up is valid and parameters are not being initialised, and a saturation is noticed.
void countEventsPastReports(fxpBlockProperties* bp, fxpModeOverflow_tag kind, std::size_t count);

} // namespace tarvon
