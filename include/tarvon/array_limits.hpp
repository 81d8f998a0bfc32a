#pragma once

// Minimum, maximum and dead zone of real arrays, under the rules of array_descriptor.hpp. In a minimum or
// maximum a NaN loses against a number.

#include <tarvon/array_descriptor.hpp>

#include <tarvon_host/scalar_oversized.hpp>

/// Finds the largest or the smallest stored input element in the input's own type, then casts it into an output
/// of one element and logs it; no elements count as a stored 0. Checks that both are real, then the output's
/// size. An input of one element goes to `fxpConvert` instead.
TARVON_API void* fxpMaxCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                                const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);
TARVON_API void* fxpMinCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                                const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);

/// y[i] = the larger or the smaller of y[i] and u[i]. The input is cast into the output's type and logged, a
/// scalar once; the result is not logged. Checks that both are real, then the input's size.
TARVON_API void* fxpMaxRefine(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                              const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);
TARVON_API void* fxpMinRefine(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                              const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);

/// Casts the input element at `index`, or the last one if there are fewer, into `type` and logs it; no elements
/// count as a stored 0. Checks, with the keys of `fxpMinRefine`, that the input is real, then its size against
/// `outputWidth`. After an error `out` is unchanged.
TARVON_API void* fxp_FAT_GetExpandedValueFromBlkInput(fxpBlockProperties* bp, fxpScalarOversized* out,
                                                      const void* u, const fxpArrayProp_tag* uProp,
                                                      fxpDataTypeProp* type, unsigned long long index,
                                                      unsigned long long outputWidth,
                                                      const fxpOperationChoices* choices);

/// y[i] = u[i] - upper[i] above the upper limit, u[i] - lower[i] below the lower one, and otherwise, also for a
/// NaN, zero. All three are first cast into the output's operation type, a scalar once. The result is stored so
/// that it reads right with the bias of the output's storage type. Logs nothing. Checks the sizes, that all
/// four arrays are real, then that the limits are contiguous.
TARVON_API void* fxpDeadZone(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                             const fxpArrayProp_tag* uProp, const void* lower,
                             const fxpArrayProp_tag* lowerProp, const void* upper,
                             const fxpArrayProp_tag* upperProp, const fxpOperationChoices* choices);
