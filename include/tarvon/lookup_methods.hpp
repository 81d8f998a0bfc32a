#pragma once

// The methods that the two halves of a split lookup, prelookup.hpp and interpolation_nd.hpp, are asked for.

#include <tarvon/export.hpp>

#include <cstdint>

/// How the interval that holds an input is found.
enum LookupSearch : std::int32_t {
    LOOKUP_SEARCH_EVEN_SPACING, ///< By a division; the breakpoints must be evenly spaced.
    LOOKUP_SEARCH_LINEAR,       ///< By stepping from one interval to the next.
    LOOKUP_SEARCH_BINARY,       ///< By bisection.
};

/// What stands for an input between two breakpoints.
enum LookupIntrp : std::int32_t {
    LOOKUP_INTRP_BELOW,   ///< The breakpoint at or below it.
    LOOKUP_INTRP_LINEAR,  ///< Both, weighted by the fraction of the way from the one to the other.
    LOOKUP_INTRP_ABOVE,   ///< The breakpoint at or above it.
    LOOKUP_INTRP_NEAREST, ///< The nearer breakpoint; half-way, the upper one.
};

/// What stands for an input outside the breakpoints. Any value but the first means the second.
enum LookupExtrp : std::int32_t {
    LOOKUP_EXTRP_CLIP,   ///< The breakpoint at that end.
    LOOKUP_EXTRP_LINEAR, ///< The end interval, extended.
};

/// Whether a lookup by these methods needs no fractions: it clips, and picks one breakpoint.
TARVON_API bool fxpDetermineLookupndIndexOnly(LookupIntrp interpolation, LookupExtrp extrapolation);
