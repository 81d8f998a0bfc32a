#pragma once

// Questions about one type or type id, and small changes to a type.

#include <tarvon/block_properties.hpp>

#include <tarvon_host/arrays.hpp>

/// Which end of a range is meant. Any value but the first means the lower.
enum fixptTypeLimit : std::int32_t { FXP_UPPER_LIMIT, FXP_LOWER_LIMIT };

/// The answer when a value has no best-precision exponent.
inline constexpr int FXP_NO_BEST_EXPONENT = -1000;

/// The descriptor of a built-in or fixed-point id, through aliases. Any other id, an enumeration's included, is
/// reported as "Unsupporteddatatype" and gives null. Built-in ids need no type table.
TARVON_API const fxpDataTypeProp* fxpGetDataTypeProperties(fxpBlockProperties* bp, int id);
/// The same, but an enumeration gives the descriptor of its storage type.
TARVON_API const fxpDataTypeProp* fxpGetDataTypeProperties_NumericOrEnum(fxpBlockProperties* bp, int id);
/// The descriptor of a built-in id; null for any other.
TARVON_API const fxpDataTypeProp* fhpGetBuiltinDataTypeProperties(int id);
/// The signed 16-bit integer type.
TARVON_API const fxpDataTypeProp* fxpGetDataTypePropertiesDefault();
/// The id in which a run-time parameter is stored: uint8 for boolean, else the id itself.
TARVON_API int fxpDataTypeForRunTimeParam(fxpBlockProperties* bp, int id);
/// The real-world value of the zero that is registered for the id; 0, and nothing reported, when none is found.
TARVON_API double fxpDataTypeZero2Dbl(fxpBlockProperties* bp, int id);

/// Whether the type is one of the host's built-in types.
TARVON_API bool fxpDataTypeProp_IsHostBuiltIn(const fxpDataTypeProp* type);
/// Whether the type is fixed point and longer than the target's largest integer.
TARVON_API bool fxpIsDataTypeMultiWord(fxpBlockProperties* bp, const fxpDataTypeProp* type);

/// The extreme stored integer of the word length, whatever the mode.
TARVON_API double fxpDataTypeStoredIntLimit(const fxpDataTypeProp* type, fixptTypeLimit which);
/// The extreme finite real-world value.
TARVON_API double fxpDataTypeRWVLimit(const fxpDataTypeProp* type, fixptTypeLimit which);
/// The unrounded stored integer of real-world zero.
TARVON_API double fxpDataTypeGetGround(const fxpDataTypeProp* type);

/// Whether a single has enough precision for every value of the type.
TARVON_API bool fxpDataTypeFitsInFloatSingle(const fxpDataTypeProp* type);
/// Whether the type allows single-precision arithmetic: it fits a single or, if `strict`, is no kind of double.
TARVON_API bool fxpDataTypeUseStrictSingleIfNeeded(const fxpDataTypeProp* type, bool strict);
/// Whether the feature StrictSingleMath is on.
TARVON_API bool fxpIsStrictSingleMathOn();

/// Whether the type's mode is known.
TARVON_API bool fxpDataTypeIsProper(const fxpDataTypeProp* type);
/// The relaxed tests accept everything.
TARVON_API bool fxpDataTypeIsProperRelaxed(const fxpDataTypeProp* type);
TARVON_API bool fxpDataTypeIsProperPartsRelaxed(bool isSigned, int wordLength, double slopeAdjustment,
                                                int fixedExponent, double bias, bool isScaledDouble);

/// 1 when generated code can write the cast as a plain expression, needing no rounding code and, with
/// `checkSign`, no range test; else 0.
TARVON_API int fxpConversionIsExpressionFriendly(fxpBlockProperties* bp, const fxpDataTypeProp* destination,
                                                 const fxpDataTypeProp* source, int rounding, int checkSign);

/// 1, 0 or -1 as the largest value of `a` is above, equal to or below that of `b`.
TARVON_API int fxpGreaterPositiveRangeDtp(const fxpDataTypeProp* a, const fxpDataTypeProp* b);
/// The same for two ids; 0 when one of them is reported as unsupported.
TARVON_API int fxpGreaterPositiveRange(fxpBlockProperties* bp, int idA, int idB);
/// The same, reading a scaled double as the fixed-point type that it stands for.
TARVON_API int fxpGreaterPositiveRangeIgnoreScaledDouble(fxpBlockProperties* bp, int idA, int idB);

/// The exponent that holds `value` most precisely in the type's word length and signedness; 0 for double and
/// single. `FXP_NO_BEST_EXPONENT` when the value is zero, not finite, or negative for an unsigned type.
TARVON_API int fxpBestPrecisionExponent(double value, const fxpDataTypeProp* type);
/// The type's own exponent or, with `bestPrecision` and a scaled type, the largest best-precision exponent of
/// the parts of a double array's elements. An array of another class has none.
TARVON_API int fxpZrParameterGetFixExp(const zrArray_tag* array, const fxpDataTypeProp* type,
                                       bool bestPrecision);

/// Replaces a boolean by the unsigned 8-bit integer type.
TARVON_API void fhp_DtChangeBooleanToUint8(fxpDataTypeProp* type);
/// Turns a scaled double into the fixed-point type that it stands for.
TARVON_API void fxpChangeScaledDouble2Fixpt(fxpDataTypeProp* type);
/// Sets the scaling and normalises it as `fxpSlopeNormalize` does. A boolean that gets a scaling becomes uint8.
TARVON_API void* fxpDataTypeSetScalingNorm(fxpBlockProperties* bp, fxpDataTypeProp* type,
                                           double slopeAdjustment, int fixedExponent, double bias);
/// Copies the type's identifier string and its terminator into a buffer that must hold them, as 128 bytes do.
TARVON_API void* fxpDataTypeNameCreate(fxpBlockProperties* bp, char* buffer, const fxpDataTypeProp* type);
