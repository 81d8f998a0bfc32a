/*
 * Calls the value and type classes of FXP with operands drawn from a Source, to exercise them
 * rather than to check their answers. Two tables hold lambdas without captures, and each row works
 * on one shared Operands object. A value run draws its rows first, then the operands, then
 * executes the rows in order, so what one row stores is what the next one reads. A type run
 * executes a single row. Nothing is caught here, so an exception from a draw or a row ends the
 * run.
 */
#include "values.hpp"

#include <array>

namespace fuzz {

using namespace FXP;

namespace {

TargetProperties drawTarget(Source& source)
{
    TargetProperties target;
    target.setTargetHardware(source.hardware(), source.enumerator(FXP_NET_SLOPE_DIVIDE));
    return target;
}

/// Everything that a row of the tables below may need.
struct Operands {
    // The members below are initialised in the order of their declaration, and most of them draw
    // from `source`. Moving one therefore changes which part of the input feeds which operand.
    explicit Operands(Source& from) : source(from) {}

    Source& source;
    // Value rows leave their results in `a`. Both start default-constructed and are drawn only by
    // `valueOperations`; a type row sees them as they start.
    DataValue a;
    DataValue b;
    DataType type = source.type();
    // Some rows borrow single fields of this type as loose arguments, such as `p.bias` for a bias
    // next to `n` and `x`.
    Type p = source.type();
    Type q = source.type();
    Type r = source.type();
    bool flag = source.flag();
    int n = source.integer();
    int m = source.integer();
    double x = source.number();
    // Rows that write to a buffer ask the source for this many bytes and pass the same number to
    // the call, so the two must stay in step.
    std::size_t size = source.upTo(255);

    // May be null; a row that needs a reference has to test it first.
    fxpBlockProperties* bp = source.context();
    MathMode mode = source.mathMode();
    TargetProperties target = drawTarget(source);
    // Holds pointers to `mode` and `target` of this same object, so a copy of Operands would still
    // point into the original; rows take it by reference. Each pointer is dropped on its own draw,
    // so any mix of null and set can occur.
    MathControl control{source.rarely() ? nullptr : &mode, source.rarely() ? nullptr : &target, nullptr};
    DataTypeRule rule{target};

    // Places for answers, not drawn from the source.
    Type result;
    FractionCorrection correction;
};

using Operation = void (*)(Operands&);

// `flag` mostly selects between two related calls, yet some rows also store their answer in it. If
// `equal` sets it to true, a following addition takes the overload with a mode instead of the one
// with a type and control. `n` and `x` carry over likewise: the exponent from `normalize` can
// become the next shift count. Only the swap row assigns `b`, which lets a result become a right
// operand.
constexpr Operation kValueOperations[] = {
    [](Operands& o) { o.a = DataValue::fromDouble(o.type, o.x, o.mode); },
    [](Operands& o) { o.a = DataValue::fromInt64(o.n); },
    [](Operands& o) { o.a = DataValue::canonicalFixpt(o.x); },
    [](Operands& o) { o.a = o.flag ? DataValue::finiteMax(o.type) : DataValue::finiteMin(o.type); },
    [](Operands& o) { o.a = o.flag ? DataValue::max(o.type) : DataValue::min(o.type); },
    [](Operands& o) { o.a = DataValue::limitValueForContainer(o.n, o.flag, static_cast<fixptTypeLimit>(o.m)); },
    [](Operands& o) { o.a = o.flag ? DataValue::power2(o.type, o.n) : DataValue::power2(o.n); },
    [](Operands& o) { o.a = o.flag ? DataValue::power2MinusOne(o.type, o.n) : DataValue::power2MinusOne(o.n); },
    [](Operands& o) { o.x = o.a.toDouble(); },
    [](Operands& o) { o.a.toBool(&o.flag, o.control); },
    [](Operands& o) { o.a.toCompact(o.source.buffer(o.size), o.size); },
    [](Operands& o) { o.a.toString(o.source.buffer(o.size), o.size, o.flag); },
    [](Operands& o) { o.a = o.flag ? o.a.convert(o.type, o.control) : o.a.convert(o.type, o.mode); },
    [](Operands& o) { o.a = o.a.rescale(o.type); },
    [](Operands& o) { o.a = o.a.nominallyScaledValue(); },
    [](Operands& o) { o.a = o.a.normalize(&o.n); },
    [](Operands& o) { o.a = o.a.removeTrailingZeros(); },
    [](Operands& o) { o.a = o.a.fixptShrinkWordLength(); },
    [](Operands& o) { o.a = o.a.fxpQuantizeStoredInteger(o.type, FXP_REMOVE_TRAILING_ZEROS, o.mode); },
    [](Operands& o) { o.a = o.flag ? o.a.add(o.b, o.mode) : o.a.add(o.type, o.b, o.control); },
    [](Operands& o) { o.a = o.flag ? o.a.minus(o.b, o.mode) : o.a.minus(o.type, o.b, o.control); },
    [](Operands& o) { o.a = o.flag ? o.a.multiplyBy(o.b, o.mode) : o.a.multiplyBy(o.type, o.b, o.control); },
    [](Operands& o) { o.a = o.flag ? o.a.divideBy(o.b, o.mode) : o.a.divideBy(o.type, o.b, o.control); },
    [](Operands& o) { o.a = o.a.uminus(o.type, o.control); },
    [](Operands& o) { o.a = o.a.abs(o.control); },
    [](Operands& o) { o.n = o.flag ? o.a.compare(o.b, o.control) : o.a.compare(o.b, o.bp); },
    [](Operands& o) { o.n = o.a.compareToZero(o.bp); },
    [](Operands& o) { o.flag = DataValueComparator::equal(o.a, o.b); },
    [](Operands& o) { o.flag = o.a.isZero(o.bp) || o.a.isNegative(o.bp) || o.a.isLargeThanZero(o.bp); },
    [](Operands& o) { o.flag = o.a.isInf() || o.a.isNaN() || o.a.isNegativeOne(o.control, o.bp); },
    [](Operands& o) { o.flag = o.flag ? o.a.isInteger() : o.a.isEvenInteger(); },
    [](Operands& o) { o.flag = o.a.isPower2(o.bp); },
    [](Operands& o) { o.n = o.flag ? o.a.log2Value(o.bp) : o.a.floorLog2Value(); },
    [](Operands& o) { o.flag = o.a.fitsIn(o.type, o.bp) || o.a.fitsInHostInt(o.bp); },
    [](Operands& o) { o.flag ? o.a.fitsInDouble() : o.a.fitsInSingle(); },
    [](Operands& o) { o.a = o.flag ? o.a.fixptBitwiseAnd(o.b) : o.a.fixptBitwiseOr(o.b); },
    [](Operands& o) { o.a = o.flag ? o.a.fixptBitwiseXor(o.b) : o.a.fixptBitwiseNot(o.control); },
    [](Operands& o) { o.a = o.flag ? o.a.fixptShiftArith(o.n) : o.a.fixptShiftLeft(o.n); },
    [](Operands& o) { o.a = o.flag ? o.a.fixptShiftRightArith(o.n) : o.a.fixptShiftRightLogical(o.n); },
    [](Operands& o) { o.a = o.flag ? o.a.fixptLogicalAnd(o.b, o.control) : o.a.fixptLogicalNot(o.control); },
    [](Operands& o) { o.a = o.a.getBitRegion(o.n, o.m); },
    [](Operands& o) { o.a.setU32BitRegion(o.n, o.a.getU32BitRegion(o.m)); },
    [](Operands& o) { isDivOverflowPossible(o.p, o.q, o.a, o.flag, o.mode.rounding()); },
    [](Operands& o) { canPostCastAfterSlopeCorrectViaRationalApproxOverflow(&o.p, &o.q, o.a, o.b); },
    [](Operands& o) { std::swap(o.a, o.b); },
};

// Just one of these rows runs for each input, so results may be dropped or overwrite operands
// without affecting another row.
constexpr Operation kTypeOperations[] = {
    [](Operands& o) { DataType::fixptT(o.flag, o.n, o.m); },
    [](Operands& o) { DataType::fixptT(o.flag, o.n, o.x, o.p.bias); },
    [](Operands& o) { DataType::fixptT(o.p.mode, o.flag, o.n, o.x, o.m, o.p.bias, FXP_DTO_INHERIT); },
    [](Operands& o) { DataType::scaledDoubleT(o.flag, o.n, o.m, o.x, o.p.bias).scaledDoubleToFixpt(); },
    [](Operands& o) { o.x = o.type.totalSlope(); },
    [](Operands& o) { o.type.canRepresentZero(); },
    [](Operands& o) { o.type.nominallyScaledType().container(o.bp); },
    [](Operands& o) { o.type.fitsIn(o.p); },
    [](Operands& o) { o.flag ? o.type.fitsInDouble() : o.type.fitsInSingle(); },
    [](Operands& o) {
        // The temporary array lives until the end of the full expression, so its pointer is good
        // for this call only. The 2 must match its number of elements.
        DataTypeRule::bestPrecision(std::array{o.x, o.p.bias}.data(), 2, o.type);
    },
    [](Operands& o) {
        // `n > 0` supplies a second boolean that varies independently of `flag`.
        o.rule.fullFxpPrecision(std::array{o.x, o.p.bias}.data(), 2, o.flag, o.n > 0, o.type);
    },
    [](Operands& o) {
        release(o.rule.dotProductFractionCorrection(false, &o.p, &o.q, &o.r, &o.correction, &o.result));
    },
    [](Operands& o) { release(o.rule.getFractionCorrectionForReciprocal(false, o.p, o.q, o.correction)); },
    [](Operands& o) { release(o.rule.getFractionCorrectionForSquare(false, o.p, o.q, o.mode, o.correction)); },
    [](Operands& o) { fxpMultiplyIsExpressionFriendly(o.bp, &o.p, &o.q, &o.r, o.n, o.flag); },
    [](Operands& o) { isDivOverflowPossible(&o.p, &o.q, &o.r, &o.flag, o.mode.rounding()); },
    [](Operands& o) { fxpGetInterpIntermediate(o.bp, &o.p, &o.q, &o.r, o.n, &o.result); },
    [](Operands& o) { release(fxpReciprocalTypesRemoveBias(o.bp, &o.p, &o.q, &o.r, &o.result)); },
    [](Operands& o) { fxpGetContainerSize(o.bp, o.n); },
    [](Operands& o) { fxpGreaterPositiveRangeDtp(&o.p, &o.q); },
    [](Operands& o) { fxpBestPrecisionExponent(o.x, &o.p); },
    [](Operands& o) {
        HowLinInterp method{};
        fxpMakeDifferenceType(o.bp, &o.p, &o.q, &o.r, &o.result, &method);
    },
    [](Operands& o) {
        // Taken before the block is tested, so the draws are the same with or without one.
        fxpOperationChoices choices = *o.source.choices();
        // The callee takes the block by dereference, so without one this row does nothing.
        if (o.bp)
            fxpCastCanComputNetSlopeViaRationalApproximation(*o.bp, o.a, o.b, o.p, o.q, choices, &o.flag);
    },
};

} // namespace

// The type comes first because the element requested from the source depends on it. The value is
// built from stored data, not from a double, so it does not pass through a conversion.
DataValue drawValue(Source& source)
{
    const Type& type = source.type();
    return DataValue::fromCompact(type, source.elements(type, 1));
}

void valueOperations(Source& source)
{
    // The added 1 keeps the sequence from being empty: a draw of 0 runs one row, a draw of 2 runs
    // three.
    std::vector<Operation> operations(1 + source.upTo(2));
    // Each pick is independent, so a row may repeat. Choosing them all before the operands keeps
    // the operands' draws from shifting the choice.
    for (Operation& each : operations)
        each = source.pick(kValueOperations);
    Operands operands(source);
    // If either value cannot be made, the exception leaves before any row has run.
    operands.a = drawValue(source);
    operands.b = drawValue(source);
    for (const Operation each : operations)
        each(operands);
}

void typeOperations(Source& source)
{
    const Operation operation = source.pick(kTypeOperations);
    Operands operands(source);
    operation(operands);
}

} // namespace fuzz
