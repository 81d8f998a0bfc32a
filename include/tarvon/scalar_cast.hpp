#pragma once

// Casts of one value. `rounding` is an `fxpModeRounding_tag`, any other value acting as floor; `overflow` is an
// `fxpModeOverflow_tag`. Types that store integers must have 1 to 128 bits. A result out of range wraps or
// saturates with one event, and the event's error is returned.

#include <tarvon/block_properties.hpp>

#include <tarvon_host/operation_choices.hpp>
#include <tarvon_host/scalar_oversized.hpp>

/// Casts between any two types. A boolean result tells whether the value is not zero. Where factor or bias
/// differ, the correction is quantised (see net_scaling.hpp) and the result is exact to within one step.
TARVON_API void* fhpFsoConvertFat2Fat(fxpBlockProperties* bp, fxpScalarOversized* out,
                                      const fxpDataTypeProp* outType, const fxpScalarOversized& in,
                                      const fxpDataTypeProp* inType, int rounding, int overflow);

/// The exact cast between integer types of one factor and bias, neither of which it looks at.
TARVON_API void* fhpFsoConvertFat2FatRad(fxpBlockProperties* bp, fxpScalarOversized* out,
                                         const fxpDataTypeProp* outType, const fxpScalarOversized& in,
                                         const fxpDataTypeProp* inType, int rounding, int overflow);
TARVON_API void* FatPt_ConvertFat2FatRad_Prime(fxpBlockProperties* bp, fxpScalarOversized* out,
                                               const fxpDataTypeProp* outType, fxpScalarOversized in,
                                               const fxpDataTypeProp* inType, int rounding, int overflow);

/// One step between integer types, without guard bits: corrects the slope into `outType`, then adds the
/// difference of the biases there.
TARVON_API void* fhpFsoConvertFat2FatScaled(fxpBlockProperties* bp, fxpScalarOversized* out,
                                            const fxpDataTypeProp* outType, const fxpScalarOversized& in,
                                            const fxpDataTypeProp* inType, int rounding, int overflow);

/// Corrects the slope by an integer product and quotient where that is possible, which `used` tells; otherwise
/// does nothing. The net types are the two types with factor 1 and bias 0.
TARVON_API void* fhpFsoConvertFat2FatRational(fxpBlockProperties* bp, fxpScalarOversized* out,
                                              const fxpDataTypeProp* outType, const fxpDataTypeProp* outNetType,
                                              const fxpScalarOversized& in, const fxpDataTypeProp* inType,
                                              const fxpDataTypeProp* inNetType, bool* used, int rounding,
                                              int overflow);

/// Casts through floating-point arithmetic, as is done when either type is a floating mode.
TARVON_API void* fhpFsoConvertFat2FatFloat(fxpBlockProperties* bp, fxpScalarOversized* out,
                                           const fxpDataTypeProp* outType, const fxpScalarOversized& in,
                                           const fxpDataTypeProp* inType, int rounding, int overflow);

/// Whether the client lets the cast's net slope be applied as a ratio of two integers, which are then written.
TARVON_API bool fxpCanComputeNetSlopeViaRationalApprox(fxpBlockProperties* bp, const fxpDataTypeProp* outType,
                                                       const fxpDataTypeProp* inType,
                                                       fxpDataTypeProp* numeratorType,
                                                       fxpScalarOversized* numerator,
                                                       fxpDataTypeProp* denominatorType,
                                                       fxpScalarOversized* denominator, int rounding);

/// Casts a thin element into a fat scalar and logs the result.
TARVON_API void* fxpConvertThin2FatAndLog(fxpBlockProperties* bp, fxpScalarOversized* out,
                                          const fxpDataTypeProp* outType, const void* in,
                                          const fxpDataTypeProp* inType, const fxpOperationChoices* choices);

/// Casts a thin element into another and logs the result. Nothing is stored after an error.
TARVON_API void* fxpScConvert_WithErrmsg(fxpBlockProperties* bp, void* out, const fxpDataTypeProp* outType,
                                         const void* in, const fxpDataTypeProp* inType,
                                         const fxpOperationChoices* choices);

/// The same, but an error reaches the client only. Always returns 1.
TARVON_API int fxpScConvert(fxpBlockProperties* bp, void* out, const fxpDataTypeProp* outType, const void* in,
                            const fxpDataTypeProp* inType, const fxpOperationChoices* choices);
