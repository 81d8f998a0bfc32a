#pragma once

// A value between its three forms: thin element, fat scalar and real-world number. Thin elements need not be
// aligned. `rounding` is an `fxpModeRounding_tag` and `overflow` an `fxpModeOverflow_tag`.

#include <tarvon/block_properties.hpp>

#include <tarvon_host/operation_choices.hpp>
#include <tarvon_host/scalar_oversized.hpp>

/// Unpacks a thin element. Bits above the word length are dropped; a boolean that is not zero is true.
TARVON_API void fhpReformatThin2Fat(fxpScalarOversized* value, const fxpDataTypeProp* type,
                                    const void* element);
TARVON_API void fhpConvertThin2Fat(fxpScalarOversized* value, const fxpDataTypeProp* type, const void* element);

/// Packs a value as a thin element, sign-extended to its container.
TARVON_API void fhpReformatFat2Thin(void* element, const fxpScalarOversized* value,
                                    const fxpDataTypeProp* type);
TARVON_API void fhpConvertFat2Thin(void* element, const fxpScalarOversized* value, const fxpDataTypeProp* type);

/// The real-world value, summed from the 32-bit chunks.
TARVON_API double fhpConvertFat2RwvDbl(const fxpScalarOversized* value, const fxpDataTypeProp* type);
/// The real-world value as a target computes it, stored integer times slope plus bias, in either precision.
TARVON_API double fhpConvertFat2RwvDblViaStoredInt(const fxpScalarOversized* value,
                                                   const fxpDataTypeProp* type);
TARVON_API float fhpConvertFat2RwvSgl(const fxpScalarOversized* value, const fxpDataTypeProp* type);
/// The stored integer, summed from 64-bit words; for a floating mode the stored number.
TARVON_API double fhpConvertFatStoredInt2Dbl(const fxpScalarOversized* value, const fxpDataTypeProp* type);
TARVON_API float fhpConvertFatStoredInt2Sgl(const fxpScalarOversized* value, const fxpDataTypeProp* type);
/// The stored integer, summed from the 32-bit chunks.
TARVON_API double fhpConvertFat2StoredIntDbl(const fxpScalarOversized* value, const fxpDataTypeProp* type);

/// The real-world value, or the stored integer, of a thin element.
TARVON_API double fxpScGetRealWorldValue(fxpBlockProperties* bp, const void* element,
                                         const fxpDataTypeProp* type);
TARVON_API double fxpScGetStoredIntegerValue(fxpBlockProperties* bp, const void* element,
                                             const fxpDataTypeProp* type);

/// Converts a real-world number into a type. For fixed point: "simplest" rounds toward zero; a NaN gives stored
/// 0 silently; an infinity, or a number whose scaling overflows, saturates or wraps to stored 0, with an event.
/// If that event becomes an error, it gives stored 0 in either mode.
TARVON_API void* fhpConvertRwvDbl2Fat(fxpBlockProperties* bp, fxpScalarOversized* out,
                                      const fxpDataTypeProp* type, double value, int rounding, int overflow);
/// The same, removing bias and factor in single precision.
TARVON_API void* fhpConvertRwvSgl2Fat(fxpBlockProperties* bp, fxpScalarOversized* out,
                                      const fxpDataTypeProp* type, float value, int rounding, int overflow);

/// Writes the `precision` leading bits of `value` (53 for a double, 24 for a single, at most 127) and the
/// signed type of one bit more that they lie in. A NaN gives 0; so does an infinity, with a saturation event.
TARVON_API void* fhpConvertDbl2FatChunks(fxpBlockProperties* bp, fxpScalarOversized* out,
                                         fxpDataTypeProp* outType, double value, int precision);

/// The real-world value that `value` has once it is converted into the type. Nothing is reported.
TARVON_API double fxpScQuantize(fxpBlockProperties* bp, double value, const fxpDataTypeProp* type,
                                const fxpOperationChoices* choices);

/// The value of the type that is nearest to 0, 1 or -1, as a fat scalar or as a thin element.
TARVON_API void fhpDtpZeroRwv2Oversized(const fxpDataTypeProp* type, fxpScalarOversized* out);
TARVON_API void fhpDtpOneRwv2Oversized(const fxpDataTypeProp* type, fxpScalarOversized* out);
TARVON_API void fhpDtpMinusOneRwv2Oversized(const fxpDataTypeProp* type, fxpScalarOversized* out);
TARVON_API void fhpDtpZeroRwv2UnionAll(const fxpDataTypeProp* type, void* element);
TARVON_API void fhpDtpOneRwv2Thin(const fxpDataTypeProp* type, void* element);
TARVON_API void fhpDtpMinusOneRwv2Thin(const fxpDataTypeProp* type, void* element);
/// Writes -1, 0 or 1 by the sign of `sign`.
TARVON_API void fhpDtpSign2Thin(void* element, const fxpDataTypeProp* type, int sign);
/// Writes 1 when `flag` is not zero, else 0.
TARVON_API void fhpDtpOneOrZero2Thin(void* element, const fxpDataTypeProp* type, int flag);

/// Whether the stored number is negative, whatever the bias.
TARVON_API bool fxp_FAT_IsStoredIntegerNegative(const fxpScalarOversized* value, const fxpDataTypeProp* type);
/// Whether the real-world value is negative.
TARVON_API bool fxp_FAT_IsNegative(const fxpScalarOversized* value, const fxpDataTypeProp* type);
/// Whether the real-world value is zero.
TARVON_API bool fxp_FAT_IsZero(const fxpScalarOversized* value, const fxpDataTypeProp* type);
/// The same test of a thin element, as 1 or 0, and its negation.
TARVON_API int fxpScValueIsZero(fxpBlockProperties* bp, const void* element, const fxpDataTypeProp* type);
TARVON_API bool fxpThinValueIsNonZero(const void* element, const fxpDataTypeProp* type);
/// Whether zero is one of the type's values.
TARVON_API bool fxpDataTypeCanRepresentZero(const fxpDataTypeProp* type);

/// The unrounded stored integer of a real-world value; exactly 0 when it equals the bias.
TARVON_API double fxpRealWorldToStoredDouble(double value, double bias, double slopeAdjustment,
                                             int fixedExponent);

/// Tells whether the stored integer is a positive power of two and, only then, writes its exponent.
TARVON_API void* fxp_FAT_FindPower2Exponent(fxpBlockProperties* bp, const fxpDataTypeProp* type,
                                            const fxpScalarOversized* value, bool* found,
                                            std::uint32_t* exponent);

/// Prints the chunks, the double and, unless `type` is null, the real-world value to the standard output.
TARVON_API void fxpPrintScalarOversized(const fxpScalarOversized* value, const fxpDataTypeProp* type);
