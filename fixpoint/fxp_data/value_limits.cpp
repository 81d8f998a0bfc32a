// The extremes and the powers of two of a type.

#include "fxp_data/datastorage.hpp"

#include <tarvon/fat_scalar.hpp>

#include <cmath>
#include <limits>

using namespace tarvon;

namespace FXP {
namespace {

// Builds a type's extreme values and powers of two as DataValue objects. The max and min calls and
// the container calls end in one helper, which reads a floating limit or an extreme integer word
// and wraps it in the requested type. Types with infinities leave that path in max and min. The
// power functions set stored bits directly for true fixed-point types, and the overloads without a
// type first pick one just wide enough.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

/// A scaled double's extreme is that of the number it stores.
DataValue finiteLimit(const DataType& type, fixptTypeLimit limit)
{
    const fxpDataTypeProp& encoding = encodingOf(type);
    // Without an integer word the limit is a real number, so it goes through a double.
    if (!encoding.storesInteger())
        return valueOf(type, fromDouble(fxpDataTypeRWVLimit(&encoding, limit)));
    // A boolean borrows the one-bit type here, so its extremes are those of a single bit.
    const Word word(encoding.isBoolean() ? kOneBitType : encoding);
    return valueOf(type, limit == FXP_UPPER_LIMIT ? word.largest() : word.smallest());
}

} // namespace

DataValue DataValue::finiteMax(const DataType& type)
{
    return finiteLimit(type, FXP_UPPER_LIMIT);
}

DataValue DataValue::finiteMin(const DataType& type)
{
    return finiteLimit(type, FXP_LOWER_LIMIT);
}

DataValue DataValue::max(const DataType& type)
{
    return type.hasInfs() ? fromDouble(type, kInfinity, MathMode::nearSaturate()) : finiteMax(type);
}

DataValue DataValue::min(const DataType& type)
{
    return type.hasInfs() ? fromDouble(type, -kInfinity, MathMode::nearSaturate()) : finiteMin(type);
}

DataValue DataValue::limitValueForContainer(int wordLength, bool isSigned, fixptTypeLimit limit)
{
    const DataType type = DataType::intT(isSigned, wordLength);
    // finiteLimit treats whatever is not the upper limit as the lower one, so other enumerator
    // values must be stopped here.
    require<key::InvalidTypeLimit>(limit == FXP_UPPER_LIMIT || limit == FXP_LOWER_LIMIT);
    return finiteLimit(type, limit);
}

DataValue DataValue::maxValueForContainer(int wordLength, bool isSigned)
{
    return limitValueForContainer(wordLength, isSigned, FXP_UPPER_LIMIT);
}

DataValue DataValue::minValueForContainer(int wordLength, bool isSigned)
{
    return limitValueForContainer(wordLength, isSigned, FXP_LOWER_LIMIT);
}

DataValue DataValue::power2(const DataType& type, int exponent)
{
    if (!type.isTrueFixpt()) {
        require<key::ShouldNotHere>(type.hasInfs());
        require<key::DTNotNominallyScaled>(type.isTrueFloat() || type.isNominallyScaled());
        return fromDouble(type, std::ldexp(1.0, exponent), MathMode::zeroWrap());
    }

    const fxpDataTypeProp& encoding = encodingOf(type);
    require<key::DTBiasNotZero>(!encoding.hasBias());
    // The exponent must fall on one of the word's bits: not below the weight of the lowest bit,
    // and strictly below the range exponent.
    require<key::DTNotPower2>(encoding.isBinaryPoint() && exponent >= encoding.fixedExponent &&
                              exponent < fxpDataTypeRangeExponent(encoding));
    Fat bits;
    fxp_FATPT_SetBitOfWeight(&bits, &encoding, exponent);
    return valueOf(type, bits);
}

DataValue DataValue::power2(int exponent)
{
    // An unsigned word for 2^exponent needs exponent + 1 bits, so from kMaxWordLength on only a
    // double is left.
    if (exponent >= kMaxWordLength)
        return power2(DataType::doubleT(), exponent);
    // Exponent 3 gives a 4-bit unsigned word holding 1000 in binary. Zero and negative exponents
    // give a single bit whose own weight is 2^exponent.
    return power2(exponent > 0 ? DataType::unsignedT(exponent + 1)
                               : DataType::fixptT(false, 1, 1.0, exponent, 0.0),
                  exponent);
}

DataValue DataValue::power2MinusOne(const DataType& type, unsigned exponent)
{
    require<key::ShouldNotHere>(type.isTrueFixpt());
    require<key::DTNotNominallyScaled>(type.isNominallyScaled());
    // The exponent may equal the number of non-sign bits, since 2^8 - 1 = 255 still fits 8 bits.
    // Widening to 64 bits keeps a large unsigned exponent from turning negative in the comparison.
    require<key::DTNotPower2>(std::int64_t{exponent} <= encodingOf(type).getWordLengthNonSign());
    return valueOf(type, fromBits(lowMask<UInt128>(static_cast<int>(exponent))));
}

DataValue DataValue::power2MinusOne(unsigned exponent)
{
    return exponent == 0 ? DataValue() : power2MinusOne(DataType::unsignedT(clampToInt(exponent)), exponent);
}

} // namespace FXP
