#pragma once

// Operations on the bits of stored integers, under the rules of array_descriptor.hpp. The input is first cast
// into the output's type, the only step that can be an event; a scalar input is cast once. Each operation
// checks that input and output are real, then the sizes. They are meant for outputs that store integers: of any
// other they take the low bits of the double that holds its value.

#include <tarvon/array_descriptor.hpp>

/// y[i] &= u[i], y[i] |= u[i] and y[i] ^= u[i]. The cast input is logged, the result is not.
TARVON_API void* fxpBitwiseAndEqual(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                    const void* u, const fxpArrayProp_tag* uProp,
                                    const fxpOperationChoices* choices);
TARVON_API void* fxpBitwiseOrEqual(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                   const void* u, const fxpArrayProp_tag* uProp,
                                   const fxpOperationChoices* choices);
TARVON_API void* fxpBitwiseXorEqual(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                    const void* u, const fxpArrayProp_tag* uProp,
                                    const fxpOperationChoices* choices);

/// Combines all stored input elements into an output of one element; no elements give stored 0. Logs nothing.
TARVON_API void* fxpBitwiseAndCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                       const void* u, const fxpArrayProp_tag* uProp,
                                       const fxpOperationChoices* choices);
TARVON_API void* fxpBitwiseOrCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                      const void* u, const fxpArrayProp_tag* uProp,
                                      const fxpOperationChoices* choices);
TARVON_API void* fxpBitwiseXorCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                       const void* u, const fxpArrayProp_tag* uProp,
                                       const fxpOperationChoices* choices);

/// y[i] = ~u[i]. Logs nothing.
TARVON_API void* fxpBitwiseComplement(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                      const void* u, const fxpArrayProp_tag* uProp,
                                      const fxpOperationChoices* choices);
