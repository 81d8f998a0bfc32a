#pragma once

// Quotients and reciprocals of arrays, under the rules of array_descriptor.hpp.

#include <tarvon/array_descriptor.hpp>

/// y[i] = numerator[i] / denominator[i], as `fhpFsoDivide` gives it, computed anew and logged for each output.
/// A complex numerator is divided part by part. With a floating mode that is one division, in which a zero
/// imaginary part, or else a zero real part, gives +0 whatever the denominator. Checks the sizes, that the
/// denominator is real, then that the output is complex if the numerator is.
TARVON_API void* fxpDivide(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                           const void* numerator, const fxpArrayProp_tag* numeratorProp,
                           const void* denominator, const fxpArrayProp_tag* denominatorProp,
                           const fxpOperationChoices* choices);

/// y[i] = 1 / u[i], computed anew and logged for each output. With slopes the stored result is a quantised
/// constant (see `fxpReciprocalTypesRemoveSlope`) divided by the stored input. Checks the size, then that the
/// input is real.
TARVON_API void* fxpReciprocal(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                               const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);

/// Writes the reciprocal of the first element of each slice, divided in the output's type by each further one;
/// every step is logged. The slices are those of `fxpAccumPosCollapse`, and an empty one gives the value
/// nearest to 1. Each slice checks that the input is real.
TARVON_API void* fxpDivideCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                   const void* u, const fxpArrayProp_tag* uProp, int dim,
                                   const fxpOperationChoices* choices);

/// Approximates y[i] = 1 / u[i] by Newton-Raphson steps on the input's mantissa, starting from 1; n steps give
/// about 2^n bits. The results are logged.
///
/// An integer input is iterated in its own word length W, which limits the precision: the reciprocal of a
/// magnitude of 1 or more is cut to W - 2 fraction bits (W - 1 if the type's step is above 1, or 1 and
/// unsigned). Zero is no division by zero. As a floating input it gives infinity; as an integer it makes the
/// iteration run out of range, and the result means nothing.
///
/// A failed check is thrown, also without a client: the size ("fxpSqrt_inputoutputmismatchsize"), complex data
/// ("fxpCordic_complexinputnotsupported"), a factor or bias ("fxpCordic_slopebiasscaledinputnotsupported"). An
/// event that becomes an error is returned.
TARVON_API void* fxpNRReciprocal(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                                 const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices,
                                 unsigned iterations);

/// Writes the types without bias in which a reciprocal is formed. A type with a bias is replaced as by
/// `fxpSelectRadixDataType`, whose error is returned.
TARVON_API void* fxpReciprocalTypesRemoveBias(fxpBlockProperties* bp, const fxpDataTypeProp* outType,
                                              const fxpDataTypeProp* inType, fxpDataTypeProp* outWork,
                                              fxpDataTypeProp* inWork);

/// Restates a reciprocal without biases as a constant divided by the stored input. Writes the types of the
/// stored integers, the constant, and the type of one of the target's word lengths that holds it best. With a
/// floating mode the types stay, and the constant is 1 as a double or, if neither type is a kind of double, as
/// a single.
TARVON_API void* fxpReciprocalTypesRemoveSlope(fxpBlockProperties* bp, const fxpDataTypeProp* outType,
                                               const fxpDataTypeProp* inType, fxpDataTypeProp* outWork,
                                               fxpDataTypeProp* inWork, double* numerator,
                                               fxpDataTypeProp* numeratorType);

/// Whether a quotient of values of these types can lie outside `outType`; factors and biases are not looked at.
/// `signOnly` tells that it can do so only by being negative in an unsigned type. A type of unknown mode ends
/// the process if the host asks for that (see `rk_diag_terminate`).
TARVON_API bool isDivOverflowPossible(const fxpDataTypeProp* outType, const fxpDataTypeProp* numeratorType,
                                      const fxpDataTypeProp* denominatorType, bool* signOnly,
                                      fxpModeRounding_tag rounding);
