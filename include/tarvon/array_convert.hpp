#pragma once

// Conversion of arrays, under the rules of array_descriptor.hpp.

#include <tarvon/array_descriptor.hpp>

/// y[i] = u[i], cast into the output's type and logged. A scalar input is cast anew, with its events, for each
/// output. Checks that the output is complex if the input is, then the input's size.
TARVON_API void* fxpConvert(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                            const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);

/// y[i] = 1 where u[i] is not zero, else 0; the extremes are logged. Checks that both are real, then the size.
TARVON_API void* fxpConvert_Thin2Bool(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                      const void* u, const fxpArrayProp_tag* uProp);

/// y[i] = u[i] * 2^gain[i], cast and logged, with the checks and keys of `fxpConvert`. Each gain is truncated
/// to an int, a NaN counting as 0. The gains are real and contiguous; the last one serves all further elements.
/// A boolean input into a fixed-point or boolean output is cast without the gain.
TARVON_API void* fxpPower2Gain(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                               const fxpArrayProp_tag* uProp, const char* gain,
                               const fxpArrayProp_tag* gainProp, const fxpOperationChoices* choices);
