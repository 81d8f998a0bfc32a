#pragma once

// Operations on truth values, under the rules of array_descriptor.hpp. An element of any type is true when its
// real-world value is not zero; a result is the value of the output's type that is nearest to 1 or to 0.
//
// Each operation checks that input and output are real, then the sizes. Nothing else stops it, not even an
// error that the client already holds. Nothing is logged, and `choices` is not read.

#include <tarvon/array_descriptor.hpp>

/// y[i] = y[i] and, or, exclusive or u[i].
TARVON_API void* fxpAndEqual(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                             const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);
TARVON_API void* fxpOrEqual(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                            const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);
TARVON_API void* fxpXorEqual(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                             const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);

/// Combines all stored input elements into an output of one element. No elements give 0, also for "and".
TARVON_API void* fxpAndCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                                const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);
TARVON_API void* fxpOrCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                               const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);
TARVON_API void* fxpXorCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                                const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);

/// y[i] = not u[i]. An empty input gives 0 everywhere.
TARVON_API void* fxpComplement(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                               const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);
/// y[i] = the truth of u[i]. An empty input gives 0 everywhere.
TARVON_API void* fxpCleanBoolean(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                                 const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);
