// Bitwise and logical operations on values.

#include "fxp_data/datastorage.hpp"

#include <tarvon/fat_scalar.hpp>

#include <functional>

using namespace tarvon;

namespace FXP {
namespace {

const fxpDataTypeProp& fixedPointTypeOf(const DataValue& value)
{
    // Other types are refused here. The returned reference points into `value` and must not
    // outlive it.
    require<key::fxpDefaultMsg>(value.type().isTrueFixpt());
    return encodingOf(value);
}

template <class Operator>
DataValue bitwise(Operator combine, const DataValue& a, Fat b)
{
    // Only the stored integers are combined; scaling plays no part. The type of `b` is not tested,
    // and the result is cut to the word of `a`: for an unsigned 8-bit `a`, 0x0F | 0x1F0 = 0x1FF
    // wraps to 0xFF.
    return valueOf(a.type(), Word(fixedPointTypeOf(a)).wrap(combine(bitsOf(a.getFatVal()), bitsOf(b))));
}

template <class Count>
DataValue shifted(void (*shift)(Fat*, const fxpDataTypeProp*, Count), const DataValue& value, int count)
{
    // The shift works on a copy, so the operand stays as it is and the result keeps its type.
    Fat bits = value.getFatVal();
    shift(&bits, &fixedPointTypeOf(value), static_cast<Count>(count));
    return valueOf(value.type(), bits);
}

bool truthOf(const DataValue& value, MathControl& control)
{
    bool truth = false;
    value.toBool(&truth, control);
    return truth;
}

DataValue booleanOf(bool truth)
{
    return valueOf(DataType::booleanT(), fromBits(truth));
}

} // namespace

DataValue DataValue::fixptBitwiseAnd(const DataValue& other) const
{
    return bitwise(std::bit_and(), *this, other.getFatVal());
}

DataValue DataValue::fixptBitwiseOr(const DataValue& other) const
{
    return bitwise(std::bit_or(), *this, other.getFatVal());
}

DataValue DataValue::fixptBitwiseXor(const DataValue& other) const
{
    return bitwise(std::bit_xor(), *this, other.getFatVal());
}

DataValue DataValue::fixptBitwiseNot(MathControl& control) const
{
    if (fType.equals(DataType::booleanT()))
        return fixptLogicalNot(control);
    // All 128 bits are flipped and then wrapped to the word, so an unsigned 8-bit 0x0F gives 0xF0
    // and a signed 5 gives -6.
    return bitwise(std::bit_xor(), *this, fromBits(~UInt128{0}));
}

DataValue DataValue::fixptShiftArith(int count) const
{
    return shifted(fxp_FATPT_ShiftRightArith, *this, count);
}

DataValue DataValue::fixptShiftLeft(int count) const
{
    return shifted(fxp_FATPT_ShiftLeft, *this, count);
}

DataValue DataValue::fixptShiftRightArith(int count) const
{
    // A negative count is replaced by the longest word length, whereas fixptShiftArith passes it
    // on unchanged.
    return fixptShiftArith(count < 0 ? kMaxWordLength : count);
}

DataValue DataValue::fixptShiftRightLogical(int count) const
{
    return shifted(fxp_FATPT_ShiftRightLogical, *this, count);
}

DataValue DataValue::performLogicalOperator(const DataValue& other, MathControl& control, LogicalOp op) const
{
    // Both operands are converted before they are combined, so the control also hears of the
    // second when the first already decides the result. Any operator other than FXP_LOGICAL_AND
    // counts as OR.
    const bool a = truthOf(*this, control);
    const bool b = truthOf(other, control);
    return booleanOf(op == FXP_LOGICAL_AND ? a && b : a || b);
}

DataValue DataValue::fixptLogicalAnd(const DataValue& other, MathControl& control) const
{
    return performLogicalOperator(other, control, FXP_LOGICAL_AND);
}

DataValue DataValue::fixptLogicalOr(const DataValue& other, MathControl& control) const
{
    return performLogicalOperator(other, control, FXP_LOGICAL_OR);
}

DataValue DataValue::fixptLogicalNot(MathControl& control) const
{
    return booleanOf(!truthOf(*this, control));
}

DataValue DataValue::getBitRegion(int start, int length) const
{
    // The region is the stored integer over 2^start, rounded down and wrapped.
    const fxpDataTypeProp& type = encodingOf(fType);
    const DataType region = DataType::unsignedT(length);
    // Signedness must be kept and the rounding must go down for the bits to come out right. Signed
    // 8-bit 0xB5 is -75; for start 2 and length 3, -75 / 4 rounds down to -19, which wraps to 5,
    // the bits 101. Rounding toward zero would give -18 and so 6.
    const DataValue integer = valueOf(fxpDataTypeProp(type.isSigned(), Word(type).length, start), getFatVal());
    return integer.convert(region, MathMode::floorWrap());
}

std::uint32_t DataValue::getU32BitRegion(unsigned index) const
{
    return fxp_FATPT_GetU32Chunk(&fStorage.fValue, &encodingOf(fType), index);
}

std::uint32_t DataValue::setU32BitRegion(unsigned index, std::uint32_t bits)
{
    // This changes the stored value in place, unlike the other operations here, which return a new
    // one. The callee takes the bits before the index, the reverse of this method's order.
    return fxp_FATPT_SetU32Chunk(&fStorage.fValue, &encodingOf(fType), bits, index);
}

} // namespace FXP
