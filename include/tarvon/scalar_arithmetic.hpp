#pragma once

// Arithmetic on single values of any types, with the modes and events of scalar_cast.hpp. Binary-point results
// are exact but for one rounding. The `fxp_CRUDE_` forms do the same as their namesakes, except that an error
// reaches the client only.

#include <tarvon/block_properties.hpp>

#include <tarvon_host/operation_choices.hpp>
#include <tarvon_host/scalar_oversized.hpp>

/// `y += u`. The operand is first cast into y's type less its bias, so there can be two events. After an error
/// y is unchanged.
TARVON_API void* fhpFsoAccumPos(fxpBlockProperties* bp, fxpScalarOversized* y, const fxpDataTypeProp* yType,
                                fxpScalarOversized u, const fxpDataTypeProp* uType, int rounding, int overflow);
TARVON_API void fxp_CRUDE_AccumPos(fxpBlockProperties* bp, fxpScalarOversized* y, const fxpDataTypeProp* yType,
                                   fxpScalarOversized u, const fxpDataTypeProp* uType, int rounding,
                                   int overflow);

/// `y -= u`, in the same way.
TARVON_API void* fhpFsoAccumNeg(fxpBlockProperties* bp, fxpScalarOversized* y, const fxpDataTypeProp* yType,
                                fxpScalarOversized u, const fxpDataTypeProp* uType, int rounding, int overflow);
TARVON_API void fxp_CRUDE_AccumNeg(fxpBlockProperties* bp, fxpScalarOversized* y, const fxpDataTypeProp* yType,
                                   fxpScalarOversized u, const fxpDataTypeProp* uType, int rounding,
                                   int overflow);

/// Adds a real-world offset, which is first brought into the type less its bias (nearest, saturating, silent).
TARVON_API void* fhpFsoAddDblOffset(fxpBlockProperties* bp, fxpScalarOversized* y, const fxpDataTypeProp* type,
                                    double offset, const fxpOperationChoices* choices);

/// `y = -y`. A boolean stays as it is; a biased value is rounded down. Without `checkMostNegative` the most
/// negative value stays as it is, silently.
TARVON_API void* fhpFsoUnaryMinus(fxpBlockProperties* bp, fxpScalarOversized* y, const fxpDataTypeProp* type,
                                  int overflow, bool checkMostNegative);
TARVON_API void fxp_CRUDE_UnaryMinus(fxpBlockProperties* bp, fxpScalarOversized* y, const fxpDataTypeProp* type,
                                     int overflow);

/// Writes a - b and its type. For integer types that is the modular difference in the unsigned type without
/// bias, which is exact when a >= b.
TARVON_API void* fhpFsoDifference(fxpBlockProperties* bp, fxpScalarOversized* difference,
                                  fxpDataTypeProp* differenceType, const fxpScalarOversized* a,
                                  const fxpScalarOversized* b, const fxpDataTypeProp* type);

/// `out = a * b`. A wrapping product that exceeds 128 bits is wrapped to those first, which is an event of its
/// own. With a bias the operands and the result go through binary-point types; with slopes alone the net slope
/// is quantised to the result's word length ("fxpZeroValueError" if that leaves nothing).
TARVON_API void* fhpFsoMultiply(fxpBlockProperties* bp, fxpScalarOversized* out, const fxpDataTypeProp* outType,
                                fxpScalarOversized a, const fxpDataTypeProp* aType, fxpScalarOversized b,
                                const fxpDataTypeProp* bType, int rounding, int overflow);
TARVON_API void fxp_CRUDE_Multiply(fxpBlockProperties* bp, fxpScalarOversized* out,
                                   const fxpDataTypeProp* outType, fxpScalarOversized a,
                                   const fxpDataTypeProp* aType, fxpScalarOversized b,
                                   const fxpDataTypeProp* bType, int rounding, int overflow);

/// The product's route for binary-point integer types.
TARVON_API void* fhpFsoMultiplyRadix(fxpBlockProperties* bp, fxpScalarOversized* out,
                                     const fxpDataTypeProp* outType, fxpScalarOversized a,
                                     const fxpDataTypeProp* aType, fxpScalarOversized b,
                                     const fxpDataTypeProp* bType, int rounding, int overflow);
/// Its route for integer types with a slope or bias.
TARVON_API void* fhpFsoMultiplyScaled(fxpBlockProperties* bp, fxpScalarOversized* out,
                                      const fxpDataTypeProp* outType, fxpScalarOversized a,
                                      const fxpDataTypeProp* aType, fxpScalarOversized b,
                                      const fxpDataTypeProp* bType, int rounding, int overflow);
/// Its route for a boolean result: 1 when neither operand is zero.
TARVON_API void* fhpFsoMultiplyBoolean(fxpBlockProperties* bp, fxpScalarOversized* out,
                                       const fxpDataTypeProp* outType, fxpScalarOversized a,
                                       const fxpDataTypeProp* aType, fxpScalarOversized b,
                                       const fxpDataTypeProp* bType);

/// The complex product. Each of the four partial products and two sums is formed in `outType` and logged.
TARVON_API void* fhpFsoMultiplyComplex_LogMinMax(fxpBlockProperties* bp, fxpScalarOversizedComplex_tag* out,
                                                 const fxpDataTypeProp* outType,
                                                 fxpScalarOversizedComplex_tag a, const fxpDataTypeProp* aType,
                                                 fxpScalarOversizedComplex_tag b, const fxpDataTypeProp* bType,
                                                 int rounding, int overflow);

/// `out = conj(a) * b`, logging each partial result as a value of `logType`. The imaginary part of a real
/// operand is not read, and that of `out` is not written when both are real.
TARVON_API void* fhpFsoMultiplyComplexConj(fxpBlockProperties* bp, fxpScalarOversizedComplex_tag* out,
                                           const fxpDataTypeProp* outType,
                                           const fxpScalarOversizedComplex_tag* a, const fxpDataTypeProp* aType,
                                           bool aIsComplex, const fxpScalarOversizedComplex_tag* b,
                                           const fxpDataTypeProp* bType, bool bIsComplex,
                                           const fxpOperationChoices* choices, const fxpDataTypeProp* logType);

/// Writes the slope `factor` * 2^`exponent`, factor in [1, 2), whose reciprocal is 1 / `value` quantised to the
/// word length of `type`. Fails with "fxpZeroValueError", writing zeros, when either is zero.
TARVON_API void* fhpBestPrecisionQuantizeParts(fxpBlockProperties* bp, fxpDataTypeProp type, double value,
                                               double* factor, int* exponent);

/// `out = numerator / denominator`; after an error `out` is unchanged.
///
/// "Simplest" rounds as the client's hardware divides, and an unknown mode toward zero. A quotient below the
/// type's minimum is an event even when it rounds into range. Division by zero is an event and gives the
/// extreme of the numerator's sign (the maximum for 0 / 0), or with a floating mode an infinity or NaN.
TARVON_API void* fhpFsoDivide(fxpBlockProperties* bp, fxpScalarOversized* out, const fxpDataTypeProp* outType,
                              fxpScalarOversized numerator, const fxpDataTypeProp* numeratorType,
                              fxpScalarOversized denominator, const fxpDataTypeProp* denominatorType,
                              int rounding, int overflow);
TARVON_API void fxp_CRUDE_Divide(fxpBlockProperties* bp, fxpScalarOversized* out,
                                 const fxpDataTypeProp* outType, fxpScalarOversized numerator,
                                 const fxpDataTypeProp* numeratorType, fxpScalarOversized denominator,
                                 const fxpDataTypeProp* denominatorType, int rounding, int overflow);

/// Writes the binary-point types in which a division with slopes or biases is done: the quotient is formed in
/// `quotientWork` from operands in `numeratorWork` and `denominatorWork`, and `resultWork` reads as the output.
/// Each flag tells whether a value must be cast into its work type (the quotient into `resultWork`) rather than
/// just read in it.
TARVON_API void* prepareDataTypesForNonRadixDiv(fxpBlockProperties* bp, const fxpDataTypeProp* outType,
                                                const fxpDataTypeProp* numeratorType,
                                                const fxpDataTypeProp* denominatorType,
                                                fxpDataTypeProp& resultWork, fxpDataTypeProp& quotientWork,
                                                fxpDataTypeProp& numeratorWork,
                                                fxpDataTypeProp& denominatorWork, bool& convertNumerator,
                                                bool& convertDenominator, bool& convertResult);
