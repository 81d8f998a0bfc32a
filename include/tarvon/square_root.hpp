#pragma once

// Square roots of arrays, under the rules of array_descriptor.hpp. Each is formed in an internal type of the
// caller's choice. Their checks are the input's size ("fxpSqrt_inputoutputmismatchsize") and then those of
// `fxpSqrtCheckParams`. Results are logged in the output's operation type.

#include <tarvon/array_descriptor.hpp>

#include <tarvon_host/scalar_oversized.hpp>

/// y[i] = sqrt(u[i]), with u[i] cast into the internal type.
///
/// When all three types store integers, the root is the largest output value whose square, formed in the
/// internal type, does not exceed the input. Ceiling, and the modes that round to nearest, may take the next
/// one if there is one; "nearest" is judged by the squares, and a tie stays below. The root is exact if the
/// internal type holds the square of every output value; otherwise the trial squares raise events. The root of
/// zero is not logged. With any other types the root is taken in double, or in single if that is the internal
/// type, and converted.
///
/// When the internal type stores integers, a negative input anywhere is the error
/// "fxpSqrt_negativeinputnotsupported", before anything is written. Otherwise it gives NaN.
TARVON_API void* fxpSqrt(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                         const fxpArrayProp_tag* uProp, const fxpDataTypeProp* internalType,
                         const fxpOperationChoices* choices);

/// The root of one fat scalar; only the descriptors' operation types are looked at, and nothing else is
/// checked. When both store integers the root is found on stored integers, whatever the internal type.
/// Otherwise `u` is replaced by its cast into the internal type, and the root is taken in floating point.
TARVON_API void* fxpSqrtScalar(fxpBlockProperties* bp, fxpScalarOversized* y, const fxpArrayProp_tag* yProp,
                               fxpScalarOversized* u, const fxpArrayProp_tag* uProp,
                               const fxpDataTypeProp* internalType, const fxpOperationChoices* choices);

/// y[i] = sqrt(|u[i]|) with the sign of u[i]. The input is cast into the internal type, and the root is always
/// taken in floating point. The output may be complex; its imaginary parts are zero and are not logged.
TARVON_API void* fxpSignedSqrt(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                               const fxpArrayProp_tag* uProp, const fxpDataTypeProp* internalType,
                               const fxpOperationChoices* choices);

/// y[i] = 1 / sqrt(u[i]). Zero gives infinity and the warning "fxpDivisionByZero"; a negative input gives NaN
/// and a warning. Both are converted into the output's type.
///
/// When all three types store integers, the input is normalised into [0.25, 1), and a quadratic estimate is
/// refined by `iterations` Newton-Raphson steps in the internal type, which should be signed and hold 4. The
/// warning is then "fxpSqrt_negativeinputnotsupported", and only roots of positive inputs are logged.
///
/// Otherwise the input is cast into the internal type, or into double if that stores integers, and the root is
/// taken in floating point: by the same steps if `useNewtonRaphson` is not zero, else directly. The warning is
/// then "fxpSqrt_negativeinput".
TARVON_API void* fxpRcpSqrt(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                            const fxpArrayProp_tag* uProp, const fxpDataTypeProp* internalType,
                            const fxpOperationChoices* choices, int useNewtonRaphson, unsigned iterations);

/// Checks that the input and then the output is real ("fxpSqrt_complexinputnotsupported",
/// "fxpSqrt_complexoutputnotsupported"), and then as `fxpSqrtSlopeBiasError` does.
TARVON_API void* fxpSqrtCheckParams(fxpBlockProperties* bp, const fxpArrayProp_tag* yProp,
                                    const fxpArrayProp_tag* uProp);

/// Checks that the input and then the output has a power-of-two slope and no bias
/// ("fxpSqrt_slopebiasscaledinputnotsupported", "fxpSqrt_slopebiasscaledoutputnotsupported").
TARVON_API void* fxpSqrtSlopeBiasError(fxpBlockProperties* bp, const fxpArrayProp_tag* yProp,
                                       const fxpArrayProp_tag* uProp);

namespace FXP_FLAGS {

/// How a type with k integer bits, the sign included, gets an even number of them.
enum NormBranch : int {
    NORM_BRANCH_NONE = -1,          ///< It cannot.
    NORM_BRANCH_EVEN,               ///< k is even and positive: the word stays as it is.
    NORM_BRANCH_ODD_SIGNED_MAXWL,   ///< k is odd in a signed word of 128 bits, which drops its sign bit.
    NORM_BRANCH_ODD_UNSIGNED_MAXWL, ///< k is odd in an unsigned word of 128 bits, which drops its lowest bit.
    NORM_BRANCH_ODD_GROW,           ///< k is odd in a shorter word, which grows by a bit.
    NORM_BRANCH_FRACTION,           ///< k is even and not positive: the word grows up to the binary point.
};

} // namespace FXP_FLAGS

/// How the reciprocal square root splits a value of `inType` into 4^shift times a fraction. Sets the word
/// length, at most 128, and the exponent of the fraction's type `normType`, and leaves its other fields.
///
/// An unsigned type of 128 bits with an odd k of 127 or more is the error
/// "fxpSqrt_outoffxprepresentationrange"; the shift is then 0 and the branch `NORM_BRANCH_NONE`.
TARVON_API void* fxpNormalizationAssignment(fxpBlockProperties* bp, const fxpDataTypeProp* inType,
                                            fxpDataTypeProp& normType, int& shift,
                                            FXP_FLAGS::NormBranch& branch);
