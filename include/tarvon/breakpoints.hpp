#pragma once

// Checks of breakpoint vectors, for a host to run before it hands one to a lookup.
//
// `data` holds `count` contiguous elements of `dataType`. They are judged as the lookup will see them: cast
// into `type`, to nearest and with saturation. The checks report nothing but the events of those casts and
// their arguments: null `data` where `count` is not 0, then a null answer, with "fxpNullArrayArgument" and the
// argument's name; then a type that is null or cannot be computed with, as array_descriptor.hpp says.

#include <tarvon/block_properties.hpp>

/// Sets `firstBad` to the index of the first breakpoint that is not above the one before it. Leaves it as it is
/// when there is none; a NaN passes.
TARVON_API void* fxpLookUpBreakPointsCheckMono(fxpBlockProperties* bp, const fxpDataTypeProp* type,
                                               const void* data, unsigned count,
                                               const fxpDataTypeProp* dataType, int& firstBad);
/// The same, for the breakpoints of a prelookup.
TARVON_API void* fxpPrelookUpBreakPointsCheckMono(fxpBlockProperties* bp, const fxpDataTypeProp* type,
                                                  const void* data, unsigned count,
                                                  const fxpDataTypeProp* dataType, int& firstBad);

/// Tells whether all neighbours are exactly as far apart as the first two; so they are when there are fewer
/// than three. Integer distances are taken modulo the word, so check the order too.
TARVON_API void* fxpLookUpBreakPointsCheckEvenSpace(fxpBlockProperties* bp, const fxpDataTypeProp* type,
                                                    const void* data, unsigned count, bool* evenlySpaced,
                                                    const fxpDataTypeProp* dataType);

/// The same, and tells whether the spacing, counted in stored units, is 2^`exponent`. A negative exponent,
/// which a floating mode can have, is stored modulo 2^32. Without `power2Spacing` the exponent means nothing.
/// Booleans, and fewer than two breakpoints, have no such spacing. Note the order of the two types.
TARVON_API void* fxpCheckPower2Evenspacing(fxpBlockProperties* bp, const fxpDataTypeProp* dataType,
                                           const fxpDataTypeProp* type, const void* data,
                                           unsigned long long count, bool* evenlySpaced, bool* power2Spacing,
                                           unsigned* exponent);
