#pragma once

// Products of arrays, under the rules of array_descriptor.hpp. Operands enter a product in their own types, and
// the product is rounded straight into the output's. Sums of products are formed in the output's type, one term
// after the other. Every product and every running sum, also within a complex product, can be an event and is
// logged. An operation that updates a complex output from real inputs leaves the imaginary parts alone.

#include <tarvon/array_descriptor.hpp>

#include <tarvon_host/scalar_oversized.hpp>

/// y[i] = a[i] * b[i], computed anew for each output. Checks the sizes, then that the output is complex if an
/// input is.
TARVON_API void* fxpMultiply(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* a,
                             const fxpArrayProp_tag* aProp, const void* b, const fxpArrayProp_tag* bProp,
                             const fxpOperationChoices* choices);

/// y[i] += a[i] * b[i]. Checks that the output has no bias, then as `fxpMultiply` does.
TARVON_API void* fxpMultiplyAccum(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* a,
                                  const fxpArrayProp_tag* aProp, const void* b, const fxpArrayProp_tag* bProp,
                                  const fxpOperationChoices* choices);

/// y = the sum of conj(a[k]) * b[k] over the longer input; no terms give stored 0. Checks that the output has
/// one element, that the inputs have one size unless one is a scalar, then that the output is complex if an
/// input is.
TARVON_API void* fxpDotProduct(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* a,
                               const fxpArrayProp_tag* aProp, const void* b, const fxpArrayProp_tag* bProp,
                               const fxpOperationChoices* choices);

/// y[i] = the sum of the squares of the parts of u[i]. The log always takes in 0. Checks the input's size.
TARVON_API void* fxpMagSquared(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                               const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);

/// Writes the running product of each slice. The slices are those of `fxpAccumPosCollapse`; an empty one gives
/// the value nearest to 1. Each slice checks that the output is complex if the input is. An input whose slices
/// have one element goes to `fxpConvert` instead.
TARVON_API void* fxpMultiplyCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                     const void* u, const fxpArrayProp_tag* uProp, int dim,
                                     const fxpOperationChoices* choices);

/// The same for one slice: `count` elements, `stride` elements apart from `u` on, into the element at `y`. A
/// single element is cast and logged.
TARVON_API void* fxpMultiplyCollapseHelper(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                           const void* u, const fxpArrayProp_tag* uProp,
                                           unsigned long long stride, unsigned long long count,
                                           const fxpOperationChoices* choices);

/// Y = A * B, for matrices of `dim0` rows and `dim1` columns that are stored column by column. Y is computed
/// row by row, each element from a logged zero on, and must not overlap an input. Checks that the dimensions
/// agree, with each other and with the number of stored elements, that the output is complex if an input is,
/// then that the inputs are contiguous.
TARVON_API void* fxpMultiplyMatrix(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                   const void* a, const fxpArrayProp_tag* aProp, const void* b,
                                   const fxpArrayProp_tag* bProp, const fxpOperationChoices* choices);

/// Y += A * B. Checks that the output has no bias, then as `fxpMultiplyMatrix` does.
TARVON_API void* fxpMultiplyMatrixAccum(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                        const void* a, const fxpArrayProp_tag* aProp, const void* b,
                                        const fxpArrayProp_tag* bProp, const fxpOperationChoices* choices);

/// 1 when generated code can write the product as a plain integer expression, else 0. `rounding` and
/// `checkSign` are those of `fxpConversionIsExpressionFriendly`, which judges the cast of the full product.
TARVON_API int fxpMultiplyIsExpressionFriendly(fxpBlockProperties* bp, const fxpDataTypeProp* outType,
                                               const fxpDataTypeProp* aType, const fxpDataTypeProp* bType,
                                               int rounding, int checkSign);

/// Writes the 64-bit product of two words as a fat scalar.
TARVON_API void fxpMulU32Wide(fxpScalarOversized* out, std::uint32_t a, std::uint32_t b);
