#pragma once

// The first half of a split lookup: from inputs to indices and fractions, which interpolation_nd.hpp takes.

#include <tarvon/array_descriptor.hpp>
#include <tarvon/lookup_methods.hpp>

namespace FXP {
class DataValue;
}

/// Finds for each input u the interval x[i] <= u < x[i + 1] among the ascending breakpoints x[0] to
/// x[maxIndex], and stores the index that `interpolation` asks for. Unless `indexOnly`, it also stores a
/// fraction: (u - x[i]) / (x[i + 1] - x[i]) for `LOOKUP_INTRP_BELOW` and `LOOKUP_INTRP_LINEAR`, else 0. All
/// searches find the same interval. A scalar input gives the first output only, and nothing is logged.
///
/// - Below the breakpoints the result is (0, 0). At or above the last, and for a NaN, it is (maxIndex, 0) or,
///   with a fraction and `lastIntervalAtUpperEnd`, (maxIndex - 1, 1). When extrapolating with floating input,
///   breakpoints and fraction, the fraction there is measured on the end interval, whichever index it goes
///   with. One breakpoint always gives (0, 0).
/// - `isOutOfRange` (may be null) is set, and never cleared, by an input outside the breakpoints. The
///   comparison is exact, except that a double less than 2e-16 above a single last breakpoint is on it.
/// - With `usePreviousIndex` the linear and the binary search start at the element's entry of `previousIndex`,
///   which has the type of its own descriptor, and every search leaves the index there.
/// - With a `firstBreakpoint` the breakpoints are x[0] + k * spacing and `breakpoints` is not read. The
///   spacing's own type is ignored: it is stored in that of the breakpoints, unsigned if fixed point.
/// - Input and breakpoints of different types are cast into `subtractionType`, which must hold their
///   difference. Those casts report nothing. The fraction reports to `fractionBp`. A quotient of integers is
///   never saturated, so a fraction type that cannot hold 1 calls for a mode that does not round up.
///
/// Every failure is handed to the client and thrown, as a diagnostic of the host's if the client leaves none;
/// earlier elements stay stored. After the arrays, the checks are, in order: a `subtractionType` that cannot be
/// computed with, as the arrays' types are judged; the size of the input; a complex input or
/// breakpoints; a complex index or fraction; breakpoints through element pointers; different types without a
/// subtraction type; a bias in the input or the breakpoints; no breakpoints, too few for `maxIndex`, or a first
/// one without a spacing. The last argument is not used.
TARVON_API void fxpPreLookup(fxpBlockProperties* bp, fxpBlockProperties* fractionBp, void* index,
                             const fxpArrayProp_tag* indexProp, void* previousIndex,
                             const fxpArrayProp_tag* previousIndexProp, void* fraction,
                             const fxpArrayProp_tag* fractionProp, bool* isOutOfRange, const void* u,
                             const fxpArrayProp_tag* uProp, const void* breakpoints,
                             const fxpArrayProp_tag* breakpointProp, const fxpOperationChoices* choices,
                             LookupSearch search, LookupIntrp interpolation, LookupExtrp extrapolation,
                             bool indexOnly, bool usePreviousIndex, unsigned maxIndex,
                             bool lastIntervalAtUpperEnd, const fxpDataTypeProp* subtractionType,
                             const void* firstBreakpoint, const FXP::DataValue* spacing, unsigned);

/// Chooses the subtraction type for an input of `typeA` and breakpoints of `typeB`: double or single if one of
/// them is floating; their common type if that is unsigned; a signed one that holds the other, with room for
/// its magnitudes; and else the type of their difference, unsigned on an ASIC.
TARVON_API void* fxpCalculatePrelookupSubtractionType(fxpBlockProperties* bp, const fxpDataTypeProp* typeA,
                                                      const fxpDataTypeProp* typeB, fxpDataTypeProp* result,
                                                      const fxpOperationChoices* choices);
