#pragma once

// Sums of arrays, under the rules of array_descriptor.hpp. Each input element is cast into the output's type
// and added there, so both steps can be events; the cast value and each running sum are logged. An operation
// that updates a complex output from a real input leaves the imaginary parts alone.

#include <tarvon/array_descriptor.hpp>

/// y[i] += u[i] and y[i] -= u[i]. A scalar input is cast once. Checks that the output has no bias, that it is
/// complex if the input is, then the input's size.
TARVON_API void* fxpAccumPos(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                             const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);
TARVON_API void* fxpAccumNeg(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                             const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);

/// The same for the first elements only, without the check of the size: the widths are not looked at, so each
/// array must hold its first element even where its width is 0. Both use the keys of `fxpAccumPos`.
TARVON_API void* fxpScAccumPos(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                               const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);
TARVON_API void* fxpScAccumNeg(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                               const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);

/// Adds to each output element, or subtracts from it, the input elements of its slice along dimension `dim`,
/// counted from 0. A `dim` of -1 makes one slice of all elements. A dimension that does not exist, or an output
/// of the wrong size, is "fxpSumPosCollapse_outputbescalar". Each slice then checks that the output and the
/// input have no bias, and that the output is complex if the input is. A slice that fails stores nothing.
TARVON_API void* fxpAccumPosCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                     const void* u, const fxpArrayProp_tag* uProp, int dim,
                                     const fxpOperationChoices* choices);
TARVON_API void* fxpAccumNegCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                     const void* u, const fxpArrayProp_tag* uProp, int dim,
                                     const fxpOperationChoices* choices);

/// Writes the sum of each slice, in the same way; an empty slice gives 0. An input of one logical element goes
/// to `fxpConvert` instead, whatever `dim` is.
TARVON_API void* fxpSumPosCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                   const void* u, const fxpArrayProp_tag* uProp, int dim,
                                   const fxpOperationChoices* choices);

/// The same three for one slice: `count` elements, `stride` apart from `u` on, into the element at `y`.
TARVON_API void* fxpAccumPosCollapseHelper(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                           const void* u, const fxpArrayProp_tag* uProp,
                                           unsigned long long stride, unsigned long long count,
                                           const fxpOperationChoices* choices);
TARVON_API void* fxpAccumNegCollapseHelper(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                           const void* u, const fxpArrayProp_tag* uProp,
                                           unsigned long long stride, unsigned long long count,
                                           const fxpOperationChoices* choices);
TARVON_API void* fxpSumPosCollapseHelper(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                         const void* u, const fxpArrayProp_tag* uProp,
                                         unsigned long long stride, unsigned long long count,
                                         const fxpOperationChoices* choices);
