#pragma once

// Types that differ from a given one in a field or two.

#include <tarvon_host/data_type.hpp>

#include <cstdint>

namespace tarvon {

inline constexpr fxpDataTypeProp kDoubleType = fxpDataTypeProp::doubleDataType();
inline constexpr fxpDataTypeProp kSingleType = fxpDataTypeProp::singleDataType();
inline constexpr fxpDataTypeProp kBooleanType = fxpDataTypeProp::booleanDataType();
/// The fixed-point type that has the values of a boolean.
inline constexpr fxpDataTypeProp kOneBitType{false, 1, 0};

constexpr fxpDataTypeProp withBias(fxpDataTypeProp type, double bias)
{
    type.bias = bias;
    return type;
}

constexpr fxpDataTypeProp withFactor(fxpDataTypeProp type, double slopeAdjustment)
{
    type.slopeAdjustment = slopeAdjustment;
    return type;
}

/// An exponent beyond the range of an int is clamped.
constexpr fxpDataTypeProp withExponent(fxpDataTypeProp type, std::int64_t fixedExponent)
{
    type.fixedExponent = clampToInt(fixedExponent);
    return type;
}

/// The type with factor 1 and bias 0.
constexpr fxpDataTypeProp binaryPointPart(const fxpDataTypeProp& type)
{
    return withFactor(withBias(type, 0.0), 1.0);
}

/// The type of the stored integer.
constexpr fxpDataTypeProp nominal(const fxpDataTypeProp& type)
{
    return withExponent(binaryPointPart(type), 0);
}

/// The exponent in 64 bits, in which sums and differences of exponents cannot overflow.
constexpr std::int64_t exponentOf(const fxpDataTypeProp& type)
{
    return type.fixedExponent;
}

/// The exponent of the weight just above the highest bit.
constexpr std::int64_t topOf(const fxpDataTypeProp& type)
{
    return exponentOf(type) + type.wordLength;
}

/// The exponent of the power of two that bounds the type's magnitudes, factor and bias aside.
constexpr std::int64_t fxpDataTypeRangeExponent(const fxpDataTypeProp& type)
{
    return topOf(type) - type.isSigned();
}

/// Drops the low bits of a type that is longer than `maxWordLength`. Returns whether it was.
constexpr bool dropLowBitsAbove(int maxWordLength, fxpDataTypeProp& type)
{
    if (type.wordLength <= maxWordLength)
        return false;
    type.fixedExponent = clampToInt(topOf(type) - maxWordLength);
    type.wordLength = maxWordLength;
    return true;
}

/// Replaces a boolean by the unsigned 1-bit type.
constexpr void fhp_DtChangeBooleanToUfix1(fxpDataTypeProp* type)
{
    if (type->isBoolean())
        *type = kOneBitType;
}

} // namespace tarvon
