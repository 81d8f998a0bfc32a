#pragma once

#include <tarvon_host/export.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

/// How the values of a type are stored.
enum fxpModeDataType : std::int32_t {
    FXP_MODE_FIXED_POINT,
    FXP_MODE_SCALED_DOUBLE, ///< A double that holds the unrounded stored integer of a fixed-point type.
    FXP_MODE_DOUBLE,
    FXP_MODE_SINGLE,
    FXP_MODE_BOOLEAN,
};

/// Whether a type follows the host's data-type override.
enum fxpDataTypeDTOMode : std::int32_t { FXP_DTO_INHERIT, FXP_DTO_EXEMPT };

/// The data-type override: what types are replaced with when they are registered.
enum fxpDataTypeOverride : int {
    FXP_OVERRIDE_OFF,
    FXP_OVERRIDE_SCALED_DOUBLE, ///< Fixed point becomes scaled double, and single becomes double.
    FXP_OVERRIDE_DOUBLE,
    FXP_OVERRIDE_SINGLE,
    FXP_OVERRIDE_IGNORED = 5, ///< The type stays as it is, and the client is not asked.
};

/// The types that the override applies to.
enum fxpDataTypeOverrideScope : int { FXP_OVERRIDE_ALL, FXP_OVERRIDE_FLOATING_POINT, FXP_OVERRIDE_FIXED_POINT };

namespace tarvon {

/// The longest word that the runtime computes with.
inline constexpr int kMaxWordLength = 128;

/// Brings an exponent or a word length that was computed in 64 bits into the range of a descriptor's field.
constexpr int clampToInt(std::int64_t value)
{
    using Limits = std::numeric_limits<int>;
    return static_cast<int>(std::clamp<std::int64_t>(value, Limits::min(), Limits::max()));
}

} // namespace tarvon

/// Describes a numeric type: real-world value = slopeAdjustment * 2^fixedExponent * stored integer + bias.
struct TARVON_HOST_API fxpDataTypeProp {
    fxpModeDataType mode = FXP_MODE_FIXED_POINT;
    std::int32_t signedness = 1; ///< Not zero for a signed type.
    std::int32_t wordLength = 16;
    std::int32_t fixedExponent = 0;
    double slopeAdjustment = 1.0; ///< In [1, 2) once normalised.
    double bias = 0.0;
    fxpDataTypeDTOMode overrideMode = FXP_DTO_INHERIT;

    /// The signed 16-bit integer type.
    constexpr fxpDataTypeProp() = default;

    /// A binary-point type.
    constexpr fxpDataTypeProp(bool isSigned, int wordLength, int fractionLength)
        : fxpDataTypeProp(isSigned, wordLength, 1.0, tarvon::clampToInt(-std::int64_t{fractionLength}), 0.0)
    {}

    /// A fixed-point type with the scaling as given.
    constexpr fxpDataTypeProp(bool isSigned, int wordLength, double slopeAdjustment, int fixedExponent,
                              double bias)
        : fxpDataTypeProp(FXP_MODE_FIXED_POINT, isSigned, wordLength, slopeAdjustment, fixedExponent, bias)
    {}

    /// A fixed-point type whose total slope is split into a normalised factor and an exponent.
    fxpDataTypeProp(bool isSigned, int wordLength, double slope, double bias);

    /// Any type, field by field.
    constexpr fxpDataTypeProp(fxpModeDataType mode, bool isSigned, int wordLength, double slopeAdjustment,
                              int fixedExponent, double bias, fxpDataTypeDTOMode overrideMode = FXP_DTO_INHERIT)
        : mode(mode), signedness(isSigned), wordLength(wordLength), fixedExponent(fixedExponent),
          slopeAdjustment(slopeAdjustment), bias(bias), overrideMode(overrideMode)
    {}

    /// The built-in types that are not fixed point.
    static constexpr fxpDataTypeProp doubleDataType() { return {FXP_MODE_DOUBLE, true, 64, 1.0, 0, 0.0}; }
    static constexpr fxpDataTypeProp singleDataType() { return {FXP_MODE_SINGLE, true, 32, 1.0, 0, 0.0}; }
    static constexpr fxpDataTypeProp booleanDataType() { return {FXP_MODE_BOOLEAN, false, 1, 1.0, 0, 0.0}; }

    constexpr bool isSigned() const { return signedness != 0; }
    constexpr void setIsSigned(bool isSigned) { signedness = isSigned; }
    constexpr int getWordLength() const { return wordLength; }
    constexpr void setWordLength(int bits) { wordLength = bits; }

    /// The word length less the sign bit.
    constexpr int getWordLengthNonSign() const
    {
        return tarvon::clampToInt(std::int64_t{wordLength} - isSigned());
    }
    /// The exponent of the weight of the highest bit that is not the sign.
    constexpr int getPow2WtMSNonSignBit() const
    {
        return tarvon::clampToInt(std::int64_t{fixedExponent} + wordLength - 1 - isSigned());
    }

    constexpr bool isKnownMode() const { return mode >= FXP_MODE_FIXED_POINT && mode <= FXP_MODE_BOOLEAN; }
    constexpr bool isFixedPoint() const { return mode == FXP_MODE_FIXED_POINT; }
    constexpr bool isScaledDouble() const { return mode == FXP_MODE_SCALED_DOUBLE; }
    constexpr bool isDouble() const { return mode == FXP_MODE_DOUBLE; }
    constexpr bool isSingle() const { return mode == FXP_MODE_SINGLE; }
    constexpr bool isBoolean() const { return mode == FXP_MODE_BOOLEAN; }
    /// Double or single.
    constexpr bool isFloatingPoint() const { return isDouble() || isSingle(); }
    /// Fixed point or boolean. Every other mode stores a floating-point number.
    constexpr bool storesInteger() const { return isFixedPoint() || isBoolean(); }
    /// Fixed point or scaled double: the modes whose word length and scaling can be chosen.
    constexpr bool isScaled() const { return isFixedPoint() || isScaledDouble(); }
    /// Whether the mode is known and a stored integer has 1 to 128 bits.
    constexpr bool canHaveValues() const
    {
        return isKnownMode() && (!storesInteger() || (wordLength >= 1 && wordLength <= tarvon::kMaxWordLength));
    }

    constexpr bool hasBias() const { return bias != 0.0; }
    /// Whether the slope is a power of two and there is no bias.
    constexpr bool isBinaryPoint() const { return slopeAdjustment == 1.0 && !hasBias(); }
    /// Whether the two scalings differ in the exponent at most.
    constexpr bool hasFactorAndBiasOf(const fxpDataTypeProp& other) const
    {
        return slopeAdjustment == other.slopeAdjustment && bias == other.bias;
    }

    /// Whether signedness, word length and scaling are equal.
    constexpr bool isEqualIgnoreMode(const fxpDataTypeProp& other) const
    {
        return isSigned() == other.isSigned() && wordLength == other.wordLength &&
               fixedExponent == other.fixedExponent && hasFactorAndBiasOf(other);
    }
    /// Type equality. The override mode takes no part in it.
    constexpr bool operator==(const fxpDataTypeProp& other) const
    {
        return mode == other.mode && isEqualIgnoreMode(other);
    }

    /// Brings the factor into [1, 2) without changing the slope. A factor that is not finite and positive is
    /// left as it is. Returns false, and changes nothing, when the exponent would overflow.
    bool normalizeScaling();

    /// Turns a boolean into the unsigned 8-bit integer type, whose fields may then be changed.
    constexpr void changeIfBooleanToUint8()
    {
        if (isBoolean())
            *this = {FXP_MODE_FIXED_POINT, false, 8, 1.0, 0, 0.0, overrideMode};
    }
};

/// The type's name: a C identifier that no other type has, valid until the host is unloaded. Built-in types
/// have their usual names ("int16", "double"); others read like "sfix16_En4" or "ufix8_E2_F1p5_Bn10". Threads
/// may ask at once.
TARVON_HOST_API const char* fxpDataTypeToIdentifierString(const fxpDataTypeProp* type);

/// Prints the type's fields to the standard output.
TARVON_HOST_API void displayFxpDTP(const fxpDataTypeProp* type);
