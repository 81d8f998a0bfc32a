/*
 * Holds the out-of-line parts of the sum classes and the entry points that accumulate, offset,
 * negate and subtract fat scalars. Each fhpFso function sets up a Call, ends early if
 * acceptsArguments refuses, builds one operation from sum.hpp and passes the result to finishWith.
 * The fxp_CRUDE variants take the same path and discard what it returns.
 */
#include "fxp_util/scalar/sum.hpp"

#include "fxp_util/context/arguments.hpp"

#include <tarvon/scalar_arithmetic.hpp>

using namespace tarvon;

// operator() comes here only when route_ holds FloatingOperands, so std::get finds its
// alternative. The output type decides whether the operation itself runs in float or double.
Fat Sum::floating(Fat y, Fat u, bool subtract) const
{
    const auto& operands = std::get<FloatingOperands>(route_);
    const auto sum = [&](auto a, auto b) { return subtract ? a - b : a + b; };
    return operands.outType.isSingle() ? operands.apply<float>(sum, y, u) : operands.apply<double>(sum, y, u);
}

Fat Negation::general(Fat x) const
{
    // With a bias, the negative can fall between two steps, hence the rounding mode. For slope 1
    // and bias 0.25, stored 3 means 3.25; -3.25 would need stored -3.5, which floor takes to -4.
    return type_.isBoolean()
               ? x
               : fromReal(call_, type_, -realWorldValue(x, type_), {FXP_ROUNDING_FLOOR, overflow_});
}

// The bias is dropped for the steps because an offset is a difference. In an unsigned type of
// slope 0.5, -1.5 becomes 3 steps with subtract_ set. subtract_ must stay declared before steps_,
// whose initialiser reads it.
Offset::Offset(Call& call, const fxpDataTypeProp& type, double offset)
    : isZero_(offset == 0.0), subtract_(!type.isSigned() && !(offset > 0.0)),
      steps_(constant(withBias(type, 0.0), subtract_ ? -offset : offset)), sum_(call, type, withBias(type, 0.0))
{}

namespace {

/// Ends a call that replaces `y`, which it does only if it has not stopped.
void* finishWith(Call& call, Fat* y, Fat result)
{
    // The result was computed before this test, so an event that stopped the call during the
    // computation also leaves `y` untouched.
    if (!call.stopped())
        *y = result;
    return call.finish();
}

} // namespace

void* fhpFsoAccumPos(fxpBlockProperties* bp, Fat* y, const fxpDataTypeProp* yType, Fat u,
                     const fxpDataTypeProp* uType, int rounding, int overflow)
{
    Call call(bp, rounding, overflow);
    if (!acceptsArguments(call, {{y, "y"}}, {yType, uType}))
        return call.finish();
    return finishWith(call, y, Sum(call, *yType, *uType).add(*y, u));
}

void* fhpFsoAccumNeg(fxpBlockProperties* bp, Fat* y, const fxpDataTypeProp* yType, Fat u,
                     const fxpDataTypeProp* uType, int rounding, int overflow)
{
    Call call(bp, rounding, overflow);
    if (!acceptsArguments(call, {{y, "y"}}, {yType, uType}))
        return call.finish();
    return finishWith(call, y, Sum(call, *yType, *uType).subtract(*y, u));
}

void fxp_CRUDE_AccumPos(fxpBlockProperties* bp, Fat* y, const fxpDataTypeProp* yType, Fat u,
                        const fxpDataTypeProp* uType, int rounding, int overflow)
{
    discard(fhpFsoAccumPos(bp, y, yType, u, uType, rounding, overflow));
}

void fxp_CRUDE_AccumNeg(fxpBlockProperties* bp, Fat* y, const fxpDataTypeProp* yType, Fat u,
                        const fxpDataTypeProp* uType, int rounding, int overflow)
{
    discard(fhpFsoAccumNeg(bp, y, yType, u, uType, rounding, overflow));
}

void* fhpFsoAddDblOffset(fxpBlockProperties* bp, Fat* y, const fxpDataTypeProp* type, double offset,
                         const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    if (!acceptsArguments(call, {{y, "y"}}, {type}))
        return call.finish();
    return finishWith(call, y, Offset(call, *type, offset)(*y));
}

void* fhpFsoUnaryMinus(fxpBlockProperties* bp, Fat* y, const fxpDataTypeProp* type, int overflow,
                       bool checkMostNegative)
{
    Call call(bp, FXP_ROUNDING_FLOOR, overflow);
    if (!acceptsArguments(call, {{y, "y"}}, {type}))
        return call.finish();
    const Negation negate(call, *type);
    // The two differ for signed integers without bias: in 8 bits, unchecked keeps -128 as -128,
    // while the checked form subtracts it from zero and leaves 128 to the overflow mode.
    return finishWith(call, y, checkMostNegative ? negate(*y) : negate.unchecked(*y));
}

void fxp_CRUDE_UnaryMinus(fxpBlockProperties* bp, Fat* y, const fxpDataTypeProp* type, int overflow)
{
    discard(fhpFsoUnaryMinus(bp, y, type, overflow, true));
}

void* fhpFsoDifference(fxpBlockProperties* bp, Fat* difference, fxpDataTypeProp* differenceType, const Fat* a,
                       const Fat* b, const fxpDataTypeProp* type)
{
    Call call(bp);
    if (!acceptsArguments(call, {{difference, "difference"}, {differenceType, "differenceType"}}, {type}))
        return call.finish();
    const Difference subtract(call, *type);
    *differenceType = subtract.type();
    return finishWith(call, difference, subtract(*a, *b));
}
