/*
 * Divides one scalar by another and delivers the quotient in a third type. A plan is made once
 * from the three types and picks floating-point arithmetic, exact integer division, or integer
 * division through working types that absorb slopes and biases; applying the quotient then only
 * dispatches to that route. The C-style entry points wrap this in a Call that checks the
 * arguments, collects events and supplies the return value. The working types are computed in one
 * place, so the division and the function that exposes them agree.
 */
#include "fxp_util/scalar/quotient.hpp"

#include "fxp_util/context/arguments.hpp"

#include <tarvon/scalar_arithmetic.hpp>

#include <functional>

using namespace tarvon;

namespace {

// With stored integers A and B, the output integer is A / B times a power of two, divided by Fb *
// Fo / Fa, where F is a slope adjustment. A net factor of 2.25, split as 1.125 * 2^1, shifts an
// operand's exponent by 1 and leaves 1.125 for the result conversion.
WorkingTypes quotientWorkingTypes(Call& call, OperandTypes types)
{
    // A bias is an offset, which no single factor on the quotient can make up for.
    if (types.anyHasBias())
        return coveringTypes(call, types.out, types.a, types.b);

    // Without biases the three factors fold into one, which is applied to the quotient.
    const double netFactor = types.b.slopeAdjustment * types.out.slopeAdjustment / types.a.slopeAdjustment;
    const QuantisedSlope slope = quantiseSlope(call, types.out, netFactor);
    fxpDataTypeProp numerator = withFactor(types.a, 1.0);
    fxpDataTypeProp denominator = withFactor(types.b, 1.0);
    // Lowering the numerator's exponent and raising the denominator's scale the quotient alike. A
    // Boolean numerator keeps its type, so the denominator takes the shift instead.
    if (numerator.isBoolean())
        denominator = withExponent(denominator, exponentOf(denominator) + slope.exponent);
    else
        numerator = withExponent(numerator, exponentOf(numerator) - slope.exponent);

    Restatement result = Restatement::readAs(withFactor(types.out, 1.0));
    if (slope.factor != 1.0) {
        // The factor is below 2, so until it is divided by it the quotient needs twice the output's range.
        fhp_DtChangeBooleanToUfix1(&result.to);
        // The copy is made before the factor is set, so the quotient's type keeps factor 1.
        result.from = withExponent(result.to, exponentOf(types.out) + 1);
        result.to.slopeAdjustment = slope.factor;
    }
    return {Restatement::readAs(numerator), Restatement::readAs(denominator), result, slope.check};
}

} // namespace

Fat Quotient::Floating::operator()(Fat numerator, Fat denominator) const
{
    if (computedValue<double>(denominator, bType) != 0.0)
        return applyStrictly(std::divides(), numerator, denominator);
    // The division still runs after the report: 5 / 0 gives infinity, which a saturating
    // fixed-point output turns into its largest value, and 0 / 0 gives NaN, which becomes a stored
    // zero there.
    call.reportDivisionByZero();
    return apply<double>(std::divides(), numerator, denominator);
}

// The operand types are kept as given, with bias and factor, because zero and sign are judged on
// real-world values and not on the working types.
Quotient::Scaled::Scaled(Call& call, OperandTypes types, Modes modes)
    : call(call), out(types.out), numeratorType(types.a), denominatorType(types.b),
      divide(call, quotientWorkingTypes(call, types), modes)
{}

Fat Quotient::Scaled::operator()(Fat numerator, Fat denominator) const
{
    // With slope 1 and bias 4, a stored 0 is a valid divisor of 4, while a stored -4 is the zero
    // to catch.
    if (!isZero(denominator, denominatorType))
        return divide(numerator, denominator);
    // The division is not applied on this path, so its net slope is reported separately, ahead of
    // the division by zero.
    divide.reportNetSlope();
    return divideByZero(call, out, isNegative(numerator, numeratorType));
}

Quotient::Route Quotient::plan(Call& call, OperandTypes types, Modes modes)
{
    // Floating modes are sorted out first, since the remaining routes work on stored integers.
    // Only a slope adjustment or a bias makes the detour through working types necessary.
    if (!types.allStoreIntegers())
        return Floating{{call, types.out, types.a, types.b, modes}};
    if (types.allBinaryPoint())
        return Route(std::in_place_type<RadixQuotient>, call, types.out, types.a, types.b, modes);
    return Route(std::in_place_type<Scaled>, call, types, modes);
}

void* fhpFsoDivide(fxpBlockProperties* bp, Fat* out, const fxpDataTypeProp* outType, Fat numerator,
                   const fxpDataTypeProp* numeratorType, Fat denominator,
                   const fxpDataTypeProp* denominatorType, int rounding, int overflow)
{
    Call call(bp, rounding, overflow);
    if (!acceptsArguments(call, {{out, "out"}}, {outType, numeratorType, denominatorType}))
        return call.finish();
    const Fat quotient = Quotient(call, *outType, *numeratorType, *denominatorType)(numerator, denominator);
    // A stopped call leaves the caller's output untouched.
    if (!call.stopped())
        *out = quotient;
    return call.finish();
}

void fxp_CRUDE_Divide(fxpBlockProperties* bp, Fat* out, const fxpDataTypeProp* outType, Fat numerator,
                      const fxpDataTypeProp* numeratorType, Fat denominator,
                      const fxpDataTypeProp* denominatorType, int rounding, int overflow)
{
    discard(fhpFsoDivide(bp, out, outType, numerator, numeratorType, denominator, denominatorType, rounding,
                         overflow));
}

void* prepareDataTypesForNonRadixDiv(fxpBlockProperties* bp, const fxpDataTypeProp* outType,
                                     const fxpDataTypeProp* numeratorType,
                                     const fxpDataTypeProp* denominatorType, fxpDataTypeProp& resultWork,
                                     fxpDataTypeProp& quotientWork, fxpDataTypeProp& numeratorWork,
                                     fxpDataTypeProp& denominatorWork, bool& convertNumerator,
                                     bool& convertDenominator, bool& convertResult)
{
    Call call(bp);
    if (!acceptsArguments(call, {}, {outType, numeratorType, denominatorType}))
        return call.finish();
    const WorkingTypes types = quotientWorkingTypes(call, {*outType, *numeratorType, *denominatorType});
    types.check(call);
    // Operands are converted to their working types, divided into quotientWork, and that is
    // converted to resultWork. None of the outputs is written when the arguments are rejected.
    resultWork = types.result.to;
    quotientWork = types.result.from;
    numeratorWork = types.a.to;
    denominatorWork = types.b.to;
    convertNumerator = types.a.converts();
    convertDenominator = types.b.converts();
    convertResult = types.result.converts();
    return call.finish();
}
