#pragma once

// Overflows or saturations in bulk, for blocks of elements.

#include <tarvon/math_events.hpp>

#include <tarvon_host/operation_choices.hpp>

#include <cstddef>

namespace tarvon {

/// Whether the next event of the kind would become a warning or an error.
bool isNextEventReported(const fxpBlockProperties* bp, fxpModeOverflow_tag kind);

/// Does what reporting `count` events one by one does when none of them becomes a warning or an error.
void countUnreportedEvents(const fxpBlockProperties* bp, fxpModeOverflow_tag kind, std::size_t count);

} // namespace tarvon
