/*
 * Computes sums, differences, products, quotients, negatives and magnitudes of values. The
 * overloads that take a MathMode derive the result type from the left operand, while those that
 * take a MathControl are given it and hand the finished result to `reported` with that control.
 * CheckedMath does the arithmetic, and the helpers here choose the types it works in. Several
 * steps keep the stored bits and change only the type they are read with, so the types at both
 * ends of such a step have to match in what they store.
 */
#include "fxp_data/datastorage.hpp"
#include "fxp_util/scalar/real_world.hpp"

#include <tarvon/data_type_rule.hpp>
#include <tarvon/math_events.hpp>
#include <tarvon/sum_derivation.hpp>

using namespace tarvon;

namespace FXP {
namespace {

/// The type of a result for which none was named.
DataType widened(const DataValue& value)
{
    // Slope, bias and signedness stay those of the value, and only the word grows. Floating-point
    // types are returned unchanged.
    fxpDataTypeProp type = encodingOf(value);
    if (type.isFixedPoint())
        type.wordLength = kMaxWordLength;
    return type;
}

DataValue readAs(const DataValue& value, const DataType& type)
{
    // The bits stay and the meaning changes: a stored 12 with a step of 1 is 12, and read with a
    // step of 2^-2 it is 3.
    return valueOf(type, value.getFatVal());
}

DataValue sum(const DataType& resultType, const DataValue& a, const DataValue& b, bool isAdd,
              const MathControl& control)
{
    const CheckedMath math(control);
    const auto combine = [&](const DataValue& first, const DataValue& second, const DataType& type) {
        const DataValue x = math.convert(first, type);
        const DataValue y = math.convert(second, type);
        return isAdd ? math.checkedAdd(x, y) : math.checkedMinus(x, y);
    };
    // A floating-point result needs no plan: both operands are converted to it and combined there.
    if (resultType.isTrueFloat())
        return combine(a, b, resultType);

    const fxpSumDerivedInfo plan(encodingOf(a), encodingOf(b), encodingOf(resultType),
                                 control.getBlockProperties(), isAdd, math.saturates(), math.mode().rounding());
    // From here on the operands carry the plan's types instead of their own. The return statement
    // reverses this by converting to the plan's net-bias type and then reading those bits as
    // `resultType`.
    DataValue first = readAs(a, plan.fxpDtpU0ZeroBias());
    DataValue second = readAs(b, plan.fxpDtpU1ZeroBias());
    if (plan.hasSaturate()) {
        // Each operand saturates to the result's word, although the sum is formed in a longer one.
        fxpDataTypeProp clamped = plan.fxpDtpForOp();
        // This has to precede the new word length, which turning a boolean into uint8 would
        // otherwise overwrite.
        clamped.changeIfBooleanToUint8();
        clamped.wordLength = plan.fxpDtpY0().wordLength;
        // For a signed 8-bit result with steps of 1, 200 + (-100) becomes 127 + (-100) = 27, not
        // 100.
        first = math.convert(first, clamped);
        second = math.convert(second, clamped);
    }
    return readAs(math.convert(combine(first, second, plan.fxpDtpForOp()), plan.fxpDtpY0NetBias()), resultType);
}

/// Negates `input` in `opType`.
DataValue negated(const DataValue& input, const DataType& opType, MathControl& control)
{
    const CheckedMath math(control);
    const bool isSigned = opType.getFxpDataTypeProp().isSigned();
    // With a spare bit the negative cannot overflow: -128 from 8 bits becomes 128, which 16 bits
    // hold.
    const bool hasSpareBit = isSigned && opType.wordLength() > input.getWordLength();
    const bool mayClamp = opType.isTrueFixpt() && math.saturates() && !hasSpareBit;
    // An unsigned saturating type gives zero here without any subtraction, and a zero input gives
    // it without a saturation report.
    if (mayClamp && !isSigned) {
        if (!isZero(input.getFatVal(), encodingOf(input)))
            math.check(FixPt_ReportSaturation(control.getBlockProperties()));
        return valueOf(opType, {});
    }

    const DataValue operand = input.convert(opType, control);
    // The target's test for the most negative value is a step of its own.
    if (mayClamp)
        control.reportMathEvents();
    return math.checkedNegate(operand);
}

/// The negative of a fixed-point value, without rounding: both its stored integer and its bias are negated.
DataValue mirrored(const DataValue& value)
{
    fxpDataTypeProp type = encodingOf(value);
    // The word is taken before the type is edited, because sign and magnitude belong to the
    // original encoding. With a step of 1 and a bias of 10, -3 is stored as -13; it becomes an
    // unsigned 13 with a bias of -10, which is 3.
    const Word word(type);
    UInt128 magnitude = word.magnitude(value.getFatVal());
    type.bias = -type.bias;
    // The extra bit makes room for the sign: 255 from 8 unsigned bits becomes -255 in 9 signed
    // ones. At the maximum length there is no such bit, which the last step handles.
    type.wordLength = std::min(word.length + 1, kMaxWordLength);
    type.setIsSigned(!word.isNegative(value.getFatVal()));
    if (!type.isSigned())
        return valueOf(type, fromBits(magnitude));

    // No word holds the negative of more than 2^127, so that much moves into the bias.
    if (constexpr UInt128 kTopBit = UInt128{1} << (kMaxWordLength - 1); magnitude > kTopBit) {
        // A magnitude of 2^127 + 5 is stored as -5, and the bias drops by 2^127 steps.
        magnitude -= kTopBit;
        type.bias -= timesPowerOfTwo(type.slopeAdjustment, topOf(type) - 1);
    }
    return valueOf(type, Word(type).wrap(-magnitude));
}

} // namespace

DataValue DataValue::add(const DataValue& other, const MathMode& mode) const
{
    // Widening keeps the scaling, so converting the left operand does not change its value.
    return CheckedMath(mode).checkedAdd(convert(widened(*this), MathMode::nearSaturate()), other);
}

DataValue DataValue::minus(const DataValue& other, const MathMode& mode) const
{
    return CheckedMath(mode).checkedMinus(convert(widened(*this), MathMode::nearSaturate()), other);
}

DataValue DataValue::multiplyBy(const DataValue& other, const MathMode& mode) const
{
    // The product is delivered in the left operand's scaling, so `mode` decides its rounding: in
    // steps of 0.5, 1.5 * 1.5 = 2.25 has to become 2.0 or 2.5.
    return CheckedMath(mode).checkedMultiply(widened(*this), *this, other);
}

DataValue DataValue::divideBy(const DataValue& other, const MathMode& mode) const
{
    return CheckedMath(mode).checkedDivide(widened(*this), *this, other);
}

DataValue DataValue::add(const DataType& resultType, const DataValue& other, MathControl& control) const
{
    return reported(control, sum(resultType, *this, other, true, control));
}

DataValue DataValue::minus(const DataType& resultType, const DataValue& other, MathControl& control) const
{
    return reported(control, sum(resultType, *this, other, false, control));
}

DataValue DataValue::multiplyBy(const DataType& resultType, const DataValue& other, MathControl& control) const
{
    return reported(control, CheckedMath(control).checkedMultiply(resultType, *this, other));
}

DataValue DataValue::divideBy(const DataType& resultType, const DataValue& other, MathControl& control) const
{
    return reported(control, CheckedMath(control).checkedDivide(resultType, *this, other));
}

DataValue DataValue::uminus(const DataType& resultType, MathControl& control) const
{
    const TargetProperties* target = control.getTargetProperties();
    // Target properties take precedence. Without them the block properties are dereferenced, so
    // the control must supply one of the two.
    const DataTypeRule rule = target ? DataTypeRule(*target) : DataTypeRule(*control.getBlockProperties());
    DataType inForOp;
    DataType opType;
    DataType outForOp;
    rule.uminus(fType, resultType, inForOp, opType, outForOp);
    // The rule may ask for words longer than a value can store, so this is tested before anything
    // is converted.
    require<key::IntermediateDTExceedLimitation>(
        std::max({inForOp.wordLength(), opType.wordLength(), outForOp.wordLength()}) <= kMaxWordLength);

    const DataValue negative = negated(readAs(*this, inForOp), opType, control);
    return reported(control, readAs(negative.convert(outForOp, control), resultType));
}

DataValue DataValue::abs(MathControl& control) const
{
    // Zero and NaN also return here, since compareToZero does not call either of them less than
    // zero.
    if (!isNegative(nullptr))
        return *this;

    // Above a positive bias a small magnitude has a negative stored integer.
    fxpDataTypeProp resultType = encodingOf(fType);
    // With a step of 1 and a bias of 10, the magnitude 3 is stored as -7, so such a type has to
    // stay signed.
    if (resultType.isFloatingPoint() || (resultType.isScaled() && !(resultType.bias > 0.0)))
        resultType.setIsSigned(false);
    // The mirrored value is exact, so a fixed-point magnitude is rounded or saturated just once,
    // in the conversion to the result type.
    return fType.isTrueFixpt() ? mirrored(*this).convert(resultType, control) : uminus(resultType, control);
}

} // namespace FXP
