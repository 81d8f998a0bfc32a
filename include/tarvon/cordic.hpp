#pragma once

// Trigonometry by CORDIC: shifts and additions against a table of arctangents, bit for bit as a target would
// run them. Angles are in radians. Arrays follow the rules of array_descriptor.hpp, with these differences.
//
// - The three operations fail by throwing. A failed check, an event that becomes an error and an error that the
//   client holds all throw, with or without a context; what was stored before stays.
// - The checks are those of size ("fxpSqrt_inputoutputmismatchsize"), of complexity
//   ("fxpCordic_complexinputnotsupported") and of slope or bias ("fxpCordic_slopebiasscaledinputnotsupported").
// - An angle beyond 2 pi either way throws "fxpCordic_inputvaluenotinrange". A floating-point angle must lie in
//   [-2 pi, 2 pi). Any other is compared with the nearest values of its type, and only if that has at least
//   four integer bits, the sign included.
// - `table` holds `iterations` packed elements of `tableType`, as `fxp_cordic_getLutData` writes them. The
//   angle is accumulated in that type.
// - Shifts of stored integers round toward minus infinity. All other steps use `choices`, and report their
//   events. A work type that would exceed 128 bits gives up its lowest bits.
// - Results are logged in the output's operation type.

#include <tarvon/array_descriptor.hpp>

/// What `fxpCordicSinCos` writes.
enum fxpCordicOutputs : int {
    FXP_CORDIC_SINE,            ///< The sine to `y1`.
    FXP_CORDIC_COSINE,          ///< The cosine to `y2`.
    FXP_CORDIC_SINE_AND_COSINE, ///< Both of these; the cosine is logged through `bp2`.
    FXP_CORDIC_EXPONENTIAL,     ///< Cosine + j sine to `y1`: two values per angle, even if `yProp` says real.
};

/// The sine and cosine of the angles `u`. `which` is one of `fxpCordicOutputs`; any other value writes nothing.
/// `yProp` describes both outputs, and one that is not written may be null.
///
/// `gain` is one element of `tableType`, normally from `fxp_cordic_getKFactor`. It is not cast: its stored
/// integer is taken as one of the output's type, so table and output must share a type.
TARVON_API void fxpCordicSinCos(fxpBlockProperties* bp, fxpBlockProperties* bp2, void* y1, void* y2,
                                const fxpArrayProp_tag* yProp, const void* u, const fxpArrayProp_tag* uProp,
                                const fxpDataTypeProp* tableType, const void* gain, const void* table,
                                const fxpOperationChoices* choices, int which, unsigned iterations);

/// y[i] = r[i] (cos theta[i] + j sin theta[i]): two values per element, even if `yProp` says real. `r` is cast
/// into the output's type with nearest rounding and saturation, for every element: a scalar `r` reports its
/// saturation once per output element. `bp2` is not used.
///
/// The rotation grows the values by about 1.65, which the output's type must hold. With `applyGain` they are
/// then multiplied by `gain`, one element of `gainType`; without it those two arguments may be null.
TARVON_API void fxpCordicPol2Cart(fxpBlockProperties* bp, fxpBlockProperties* bp2, void* y,
                                  const fxpArrayProp_tag* yProp, const void* r, const fxpArrayProp_tag* rProp,
                                  const void* theta, const fxpArrayProp_tag* thetaProp, const void* gain,
                                  const fxpDataTypeProp* gainType, const void* table,
                                  const fxpDataTypeProp* tableType, const fxpOperationChoices* choices,
                                  unsigned iterations, bool applyGain);

/// y[i] = the angle of the point (u2[i], u1[i]), in (-pi, pi]; that of the origin is 0. The inputs must share a
/// type: `u2` is not cast. `tableType` must hold pi, which otherwise saturates without an event. A
/// floating-point input that is not finite throws "fxpCordic_inputisInforNaN".
TARVON_API void fxpCordicATan2(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u1,
                               const void* u2, const fxpArrayProp_tag* u1Prop, const fxpArrayProp_tag* u2Prop,
                               const void* table, const fxpDataTypeProp* tableType,
                               const fxpOperationChoices* choices, unsigned iterations);

/// The factor that undoes the growth of so many iterations; 1 when there are none.
TARVON_API double fxp_cordic_getDblKFactor(int iterations);
/// Writes it as one element of `type`, with nearest rounding and saturation. After an error nothing is written.
TARVON_API void* fxp_cordic_getKFactor(fxpBlockProperties* bp, int iterations, char* out,
                                       const fxpDataTypeProp* type);

/// Writes atan(2^-i) for each i below `count`, which may have any size. Returns null.
TARVON_API void* fxp_cordic_getDblLutData(int count, double* out);
/// Writes them as packed elements of `type`, with nearest rounding and saturation, up to the first error.
TARVON_API void* fxp_cordic_getLutData(fxpBlockProperties* bp, int count, char* out,
                                       const fxpDataTypeProp* type);
