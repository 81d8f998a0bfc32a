// The exact questions: what kind of number a value is, and which types hold it.

#include "fxp_data/datastorage.hpp"
#include "fxp_util/scalar/exact_value.hpp"

#include <tarvon/fat_scalar.hpp>
#include <tarvon/type_rules.hpp>

#include <cmath>
#include <limits>

using namespace tarvon;
using boost::logic::tribool;

namespace FXP {
namespace {

std::optional<BitSpan> spanOf(const std::optional<DataValue>& fixed)
{
    // The result is empty when the value has no exact fixed-point form, and callers must test for
    // that before they read the span.
    return fixed ? bitSpanOf(fixed->getFatVal(), encodingOf(*fixed)) : std::nullopt;
}

/// Whether the floating-point type `holder`, whose range ends at 2^`rangeExponent`, holds all values of `type`.
tribool holdsAllValues(const DataType& holder, int rangeExponent, const DataType& type)
{
    const fxpDataTypeProp& descriptor = type.getFxpDataTypeProp();
    if (!type.isFxpBinaryPoint() ||
        (descriptor.isSigned() && fxpDataTypeRangeExponent(descriptor) >= rangeExponent))
        return false;
    // The two extremes are enough, because the largest value has all its bits set and so needs the
    // most precision. A single has 24 significant bits: it holds 2^24 - 1, the maximum of a signed
    // 25-bit integer, but not 2^25 - 1, that of an unsigned one.
    return DataValue::finiteMin(type).fitsIn(holder, nullptr) &&
           DataValue::finiteMax(type).fitsIn(holder, nullptr);
}

} // namespace

bool DataValue::isNegativeOne(MathControl& control, fxpBlockProperties*) const
{
    if (!isNegative(nullptr))
        return false;
    // The magnitude is formed with the control, whose logger hears what that costs, but the answer comes from
    // the exact value: a magnitude that saturates could not give it.
    abs(control);
    const auto span = spanOf(toFixptIfPossible());
    // Minus one is a negative single bit at 2^0; -2 has its bit at 2^1 and fails the last test.
    return span && span->sign < 0 && span->isSingleBit() && span->lowest == 0;
}

bool DataValue::isInteger() const
{
    // With a fractional bias the question is answered only for values that fit a double or an
    // integer of the maximum length. Other values raise the error instead of returning false.
    if (const double bias = fType.bias();
        fType.isTrueFixpt() && (!std::isfinite(bias) || bias != std::floor(bias)))
        require<key::DTBiasNotZero>(fitsIn(DataType::doubleT(), nullptr) ||
                                    fitsIn(DataType::intT(isSigned(), kMaxWordLength), nullptr));
    const auto span = spanOf(toFixptIfPossible());
    return span && span->isMultipleOfPowerOfTwo(0);
}

bool DataValue::isEvenInteger() const
{
    require<key::NotSupportBoolean>(fType.mode() != FXP_MODE_BOOLEAN);
    const auto span = spanOf(toFixptIfPossible());
    // isInteger is called for its bias check as well; the span alone would settle evenness. 6 is a
    // multiple of 2^1, 3 is not.
    return isInteger() && span && span->isMultipleOfPowerOfTwo(1);
}

bool DataValue::isPower2(fxpBlockProperties*) const
{
    const auto span = spanOf(toFixptIfPossible());
    // Fractions count too: 0.25 is the single bit 2^-2.
    return span && span->sign > 0 && span->isSingleBit();
}

int DataValue::log2Value(fxpBlockProperties*) const
{
    const auto span = spanOf(toFixptIfPossible());
    // Unlike isPower2, this throws when there is no answer. For 0.25 the lowest bit gives -2.
    if (!span || span->sign < 0 || !span->isSingleBit())
        fail<key::DTNotPower2>();
    return checkedExponent(span->lowest);
}

int DataValue::floorLog2Value() const
{
    return fxpLog2OfThinPower2(&fStorage.fValue, &encodingOf(fType));
}

bool DataValue::fitsIn(const DataType& type, fxpBlockProperties*) const
{
    const fxpDataTypeProp& holder = type.getFxpDataTypeProp();
    // This comes first so that a value without a fixed-point form still fits its own type.
    if (holder == encodingOf(fType))
        return true;
    // Infinities and NaN have no fixed-point form either, yet each floating-point type holds them.
    if (fType.isTrueFloat() && type.isTrueFloat() && !std::isfinite(toDouble()))
        return true;

    const std::optional<DataValue> fixed = toFixptIfPossible();
    // A scaled double has to share slope factor and bias with the value before its number can be
    // tested.
    if (!fixed || (holder.isScaledDouble() && !holder.hasFactorAndBiasOf(encodingOf(*fixed))))
        return false;
    return isValueOf(holder, fixed->getFatVal(), encodingOf(*fixed));
}

bool DataValue::fitsIn(const DataType& type, MathControl& control) const
{
    return fitsIn(type, control.getBlockProperties());
}

tribool DataValue::fitsInDouble() const
{
    return fitsIn(DataType::doubleT(), nullptr);
}

tribool DataValue::fitsInSingle() const
{
    return fitsIn(DataType::singleT(), nullptr);
}

bool DataValue::fitsInHostInt(fxpBlockProperties* bp) const
{
    return fitsIn(DataType::signedT(kBits<std::int32_t>), bp);
}

tribool DataType::fitsIn(const DataType& other) const
{
    // Scaled doubles and other special types are left to the library rule, which takes the outer
    // type first.
    if (!(isTrueFixpt() || isTrueFloat()) || !(other.isTrueFixpt() || other.isTrueFloat()))
        return fxpDataTypeSupersetsDataType(&other.fProp, &fProp);
    if (equals(other))
        return true;
    if (other.isTrueFloat())
        return other.fProp.isDouble() ? fitsInDouble() : fitsInSingle();
    // Each step here must be a whole number of steps there: steps of 2^-2 fit into steps of 2^-4,
    // but not the other way round.
    if (isTrueFloat() || !fProp.hasFactorAndBiasOf(other.fProp) || fixedExponent() < other.fixedExponent() ||
        (fProp.isSigned() && !other.fProp.isSigned()))
        return false;

    // Factor and bias are equal by now, so they can be dropped and the ranges compared on the
    // binary parts. Unsigned 8 bits fail against signed 8 bits, as 255 exceeds 127.
    const DataType inner = binaryPart();
    const DataType outer = other.binaryPart();
    return DataValue::finiteMax(inner).isLessThanOrEqual(DataValue::finiteMax(outer), nullptr) &&
           DataValue::finiteMin(inner).isGreaterThanOrEqual(DataValue::finiteMin(outer), nullptr);
}

tribool DataType::fitsInDouble() const
{
    if (isTrueFloat())
        return true;
    return holdsAllValues(doubleT(), std::numeric_limits<double>::max_exponent, *this);
}

tribool DataType::fitsInSingle() const
{
    // A double does not fit a single as a type, even though some of its values do.
    if (isTrueFloat())
        return fProp.isSingle();
    return holdsAllValues(singleT(), std::numeric_limits<float>::max_exponent, *this);
}

} // namespace FXP
