/*
 * Multiplies real and complex values whose operands and output may each have a type of their own.
 * The entry points put a `Call` around the work, check pointers and types, and then, except for
 * the boolean one, run a `Product` or `ComplexProduct`. `planGeneral` picks a route from the three
 * types, and `general` applies the stored route to a pair of values.
 */
#include "fxp_util/scalar/product.hpp"

#include "fxp_util/context/arguments.hpp"

#include <tarvon/scalar_arithmetic.hpp>
#include <tarvon/type_rules.hpp>

using namespace tarvon;

namespace {

/// The working types of a product of integer types with slopes or biases, whose output is no boolean.
WorkingTypes productWorkingTypes(Call& call, OperandTypes types, fxpModeRounding_tag rounding)
{
    // A bias adds terms beside the product of the stored integers, so no single factor could stand
    // for the scaling.
    if (types.anyHasBias())
        return coveringTypes(call, types.out, types.a, types.b);

    // Without biases the three factors fold into one, which is applied to the product.
    const double netFactor = types.out.slopeAdjustment / (types.a.slopeAdjustment * types.b.slopeAdjustment);
    // The operands' slope adjustments are now part of the net factor and would count twice if they
    // stayed in the types. With 1.5 for the output and 1.25 and 1.0 for the operands, the product
    // is still to be divided by 1.5 / 1.25 = 1.2.
    fxpDataTypeProp a = withFactor(types.a, 1.0);
    const fxpDataTypeProp b = withFactor(types.b, 1.0);

    fxpDataTypeProp netOut = withFactor(types.out, netFactor);
    call.attempt([&] { return fxpSlopeNormalize(call.context(), &netOut); });

    fxpDataTypeProp fullProduct;
    bool dividesAfterwards = false;
    if (!call.stopped())
        fxpDataTypePropMulUseIntDivNetSlope(call.context(), &netOut, &fullProduct, &a, &b, &dividesAfterwards,
                                            rounding);
    // The product is taken in `fullProduct` first; restating it in `netOut`, whose slope holds the
    // net factor, does the division.
    if (dividesAfterwards)
        return {Restatement::readAs(a), Restatement::readAs(b), {fullProduct, netOut}, {}};

    const QuantisedSlope slope = quantiseSlope(call, types.out, netFactor);
    // The slope's power of two moves into the exponent of `a`, which leaves at most the factor to
    // divide by.
    a = withExponent(a, exponentOf(a) - slope.exponent);
    Restatement result = Restatement::readAs(withFactor(types.out, 1.0));
    // With an output exponent of -4 and operand exponents that add up to -6, the intermediate
    // exponent is max(-3, -6) = -3: the same word then spans twice the range.
    if (slope.factor != 1.0) {
        // The factor is below 2, so the product needs up to twice the output's range until it is divided by it.
        result.from =
            withExponent(result.from, std::max(exponentOf(types.out) + 1, exponentOf(a) + exponentOf(b)));
        result.to = withFactor(types.out, slope.factor);
    }
    return {Restatement::readAs(a), Restatement::readAs(b), result, slope.check};
}

} // namespace

Product::Route Product::planGeneral(Call& call, OperandTypes types, Modes modes)
{
    // Tested before the boolean output, so an operand without a stored integer takes the floating
    // route even into a boolean.
    if (!types.allStoreIntegers())
        return Floating{{call, types.out, types.a, types.b, modes}};
    if (types.out.isBoolean())
        return IntoBoolean{types.a, types.b};
    return Route(std::in_place_type<Restated<RadixProduct>>, call,
                 productWorkingTypes(call, types, modes.rounding), modes);
}

Fat Product::general(Fat a, Fat b) const
{
    return std::visit([&](const auto& multiply) { return multiply(a, b); }, route_);
}

Complex ComplexProduct::operator()(Complex a, Complex b) const
{
    // The flag tells whether the second product is subtracted: 1 + 2i times 3 + 4i gives 3 - 8 =
    // -5 and 4 + 6 = 10.
    return {withTerm(term(a.re, b.re), a.im, b.im, true), withTerm(term(a.re, b.im), a.im, b.re, false)};
}

// Conjugates `a`, which swaps the two signs of the plain product: 1 + 2i and 3 + 4i give 3 + 8 =
// 11 and 4 - 6 = -2.
Complex ComplexProduct::conjugated(Complex a, bool aIsComplex, Complex b, bool bIsComplex) const
{
    const Fat real = term(a.re, b.re);
    if (aIsComplex && bIsComplex)
        return {withTerm(real, a.im, b.im, false), withTerm(term(a.re, b.im), a.im, b.re, true)};
    // With `b` real, the imaginary part is 0 - a.im * b.re. The zero has to be a value of the
    // output type, since the product is subtracted from it there.
    if (aIsComplex)
        return {real, withTerm(logged_(fromReal(call_, outType_, 0.0, call_.modes())), a.im, b.re, true)};
    return {real, bIsComplex ? term(a.re, b.im) : Fat{}};
}

void* fhpFsoMultiply(fxpBlockProperties* bp, Fat* out, const fxpDataTypeProp* outType, Fat a,
                     const fxpDataTypeProp* aType, Fat b, const fxpDataTypeProp* bType, int rounding,
                     int overflow)
{
    Call call(bp, rounding, overflow);
    if (!acceptsArguments(call, {{out, "out"}}, {outType, aType, bType}))
        return call.finish();
    *out = Product(call, *outType, *aType, *bType)(a, b);
    return call.finish();
}

void fxp_CRUDE_Multiply(fxpBlockProperties* bp, Fat* out, const fxpDataTypeProp* outType, Fat a,
                        const fxpDataTypeProp* aType, Fat b, const fxpDataTypeProp* bType, int rounding,
                        int overflow)
{
    discard(fhpFsoMultiply(bp, out, outType, a, aType, b, bType, rounding, overflow));
}

void* fhpFsoMultiplyRadix(fxpBlockProperties* bp, Fat* out, const fxpDataTypeProp* outType, Fat a,
                          const fxpDataTypeProp* aType, Fat b, const fxpDataTypeProp* bType, int rounding,
                          int overflow)
{
    return fhpFsoMultiply(bp, out, outType, a, aType, b, bType, rounding, overflow);
}

void* fhpFsoMultiplyScaled(fxpBlockProperties* bp, Fat* out, const fxpDataTypeProp* outType, Fat a,
                           const fxpDataTypeProp* aType, Fat b, const fxpDataTypeProp* bType, int rounding,
                           int overflow)
{
    return fhpFsoMultiply(bp, out, outType, a, aType, b, bType, rounding, overflow);
}

// The output type is ignored: the result is 1 if both operands differ from zero in their own
// types, otherwise 0.
void* fhpFsoMultiplyBoolean(fxpBlockProperties* bp, Fat* out, const fxpDataTypeProp*, Fat a,
                            const fxpDataTypeProp* aType, Fat b, const fxpDataTypeProp* bType)
{
    Call call(bp);
    if (!acceptsArguments(call, {{out, "out"}}, {aType, bType}))
        return call.finish();
    *out = fromBits(!isZero(a, *aType) && !isZero(b, *bType));
    return nullptr;
}

void* fhpFsoMultiplyComplex_LogMinMax(fxpBlockProperties* bp, Complex* out, const fxpDataTypeProp* outType,
                                      Complex a, const fxpDataTypeProp* aType, Complex b,
                                      const fxpDataTypeProp* bType, int rounding, int overflow)
{
    Call call(bp, rounding, overflow);
    if (!acceptsArguments(call, {{out, "out"}}, {outType, aType, bType}))
        return call.finish();
    *out = ComplexProduct(call, *outType, *aType, *bType, *outType)(a, b);
    return call.finish();
}

void* fhpFsoMultiplyComplexConj(fxpBlockProperties* bp, Complex* out, const fxpDataTypeProp* outType,
                                const Complex* a, const fxpDataTypeProp* aType, bool aIsComplex,
                                const Complex* b, const fxpDataTypeProp* bType, bool bIsComplex,
                                const fxpOperationChoices* choices, const fxpDataTypeProp* logType)
{
    Call call(bp, choices);
    if (!acceptsArguments(call, {{out, "out"}}, {outType, aType, bType, logType}))
        return call.finish();
    const Complex product =
        ComplexProduct(call, *outType, *aType, *bType, *logType).conjugated(*a, aIsComplex, *b, bIsComplex);
    out->re = product.re;
    // Two real operands leave `out->im` as it was; the imaginary part that `conjugated` returns
    // for them is just a filler.
    if (aIsComplex || bIsComplex)
        out->im = product.im;
    return call.finish();
}
