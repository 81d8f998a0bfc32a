#include <tarvon/array_divide.hpp>

#include "fxp_util/context/arguments.hpp"
#include "fxp_util/loop/collapse.hpp"
#include "fxp_util/loop/fold.hpp"
#include "fxp_util/loop/steps.hpp"
#include "fxp_util/scalar/quotient.hpp"
#include "fxp_util/type_properties.hpp"

#include <tarvon_host/terminate.hpp>

#include <complex>

using namespace tarvon;

namespace {

/// The quotient by Smith's method, which divides through by the denominator's larger part so that no square can
/// overflow. Over a denominator on an axis, one zero part of the numerator gives +0 without a division.
template <class Real>
std::complex<Real> smithQuotient(std::complex<Real> numerator, std::complex<Real> denominator)
{
    const Real a = numerator.real();
    const Real b = numerator.imag();
    const Real c = denominator.real();
    const Real d = denominator.imag();
    if (d == 0)
        return {a == 0 && b != 0 ? 0 : a / c, b == 0 ? 0 : b / c};
    if (c == 0)
        return {b == 0 && a != 0 ? 0 : b / d, a == 0 ? 0 : -(a / d)};
    if (std::abs(c) > std::abs(d)) {
        const Real ratio = d / c;
        return {(a + ratio * b) / (c + ratio * d), (b - ratio * a) / (c + ratio * d)};
    }
    if (std::abs(c) == std::abs(d)) {
        const Real halfC = std::copysign(Real(0.5), c);
        const Real halfD = std::copysign(Real(0.5), d);
        return {(halfC * a + halfD * b) / std::abs(c), (halfC * b - halfD * a) / std::abs(c)};
    }
    const Real ratio = c / d;
    return {(ratio * a + b) / (ratio * c + d), (ratio * b - a) / (ratio * c + d)};
}

template <class Real>
Complex divideInPrecision(Call& call, OperandTypes types, const Complex& numerator, Fat denominator)
{
    const std::complex<Real> quotient = smithQuotient<Real>(
        {computedValue<Real>(numerator.re, types.a), computedValue<Real>(numerator.im, types.a)},
        computedValue<Real>(denominator, types.b));
    return {fromReal(call, types.out, quotient.real(), call.modes()),
            fromReal(call, types.out, quotient.imag(), call.modes())};
}

/// A complex number over a real one, when some type is a floating mode.
Complex fxpDivideComplexByRealFloat(Call& call, OperandTypes types, const Complex& numerator, Fat denominator)
{
    if (computedValue<double>(denominator, types.b) == 0.0)
        call.reportDivisionByZero();
    else if (computesInSingle(types.out, types.a, types.b))
        return divideInPrecision<float>(call, types, numerator, denominator);
    return divideInPrecision<double>(call, types, numerator, denominator);
}

fxpDataTypeProp withoutBias(Call& call, const fxpDataTypeProp& type)
{
    return type.hasBias() ? coveringType(call, type) : type;
}

/// A reciprocal restated as `numerator` over a value of `inType`, into `outType`.
struct ReciprocalTypes {
    fxpDataTypeProp outType;
    fxpDataTypeProp inType;
    double numerator;
    fxpDataTypeProp numeratorType;
};

/// The type that holds 2^exponent exactly: as an integer in the shortest word that can, else with one bit set.
fxpDataTypeProp typeOfPowerOfTwo(int exponent, bool isSigned, std::span<const int> wordLengths)
{
    const auto magnitudeBits = [&](int wordLength) { return std::int64_t{wordLength} - isSigned; };
    if (exponent < 1)
        return withExponent({isSigned, wordLengths.front(), 0}, exponent);
    if (exponent >= magnitudeBits(wordLengths.back()))
        return withExponent({isSigned, wordLengths.back(), 0},
                            exponent + 1 - magnitudeBits(wordLengths.back()));
    return {isSigned,
            *std::ranges::find_if(wordLengths, [&](int each) { return magnitudeBits(each) > exponent; }), 0};
}

/// For integer types. With the slopes Sy and Su, Sy * Y = 1 / (Su * U); so the stored integers obey
/// Y = (1 / (Su * Sy)) / U.
ReciprocalTypes fxpReciprocalNumerator(const fxpBlockProperties* bp, const fxpDataTypeProp& outType,
                                       const fxpDataTypeProp& inType)
{
    const double numerator = timesPowerOfTwo(1.0 / (inType.slopeAdjustment * outType.slopeAdjustment),
                                             -(exponentOf(inType) + exponentOf(outType)));
    const std::span<const int> wordLengths = fxpGetTargetIntWordLengths(bp, &inType);

    // A target's word lengths never descend, so the last is the most precise.
    fxpDataTypeProp numeratorType(inType.isSigned(), wordLengths.back(), 0);
    if (int top = 0; std::frexp(numerator, &top) == 0.5)
        numeratorType = typeOfPowerOfTwo(top - 1, inType.isSigned(), wordLengths);
    else
        numeratorType.fixedExponent = fxpBestPrecisionExponent(numerator, &numeratorType);
    return {withBias(nominal(outType), outType.bias), withBias(nominal(inType), inType.bias), numerator,
            numeratorType};
}

/// The reciprocal between integer types with a factor or bias.
class ScaledReciprocal {
public:
    ScaledReciprocal(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType)
        : call_(call), out_(outType), inWork_(withoutBias(call, inType)), outWork_(withoutBias(call, outType)),
          types_(fxpReciprocalNumerator(call.context(), outWork_, inWork_)), removeBias_(call, inWork_, inType),
          numerator_(call, types_.numeratorType, types_.numerator, NetTerm::Slope),
          divide_(call, types_.outType, types_.numeratorType, types_.inType, call.modes()),
          restoreBias_(call, outType, outWork_)
    {}

    Fat operator()(Fat x) const
    {
        const Fat denominator = removeBias_(x);
        const Fat numerator = numerator_();
        // The extreme of the working type is not that of an output with a bias.
        return bitsOf(denominator) == 0 ? divideByZero(call_, out_, false)
                                        : restoreBias_(divide_(numerator, denominator));
    }

private:
    Call& call_;
    Word out_;
    fxpDataTypeProp inWork_;
    fxpDataTypeProp outWork_;
    ReciprocalTypes types_;
    Cast removeBias_;
    NetConstant numerator_;
    RadixQuotient divide_;
    Cast restoreBias_;
};

/// The reciprocal between any two types. Binary-point types need no constant: it is a power of two.
class fxpReciprocalScalar {
public:
    fxpReciprocalScalar(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType)
        : route_(plan(call, {outType, kTypeOfOne, inType}))
    {}

    Fat operator()(Fat x) const
    {
        const auto* divide = std::get_if<Quotient>(&route_);
        return divide ? (*divide)(fromBits(1), x) : std::get<ScaledReciprocal>(route_)(x);
    }

private:
    using Route = std::variant<Quotient, ScaledReciprocal>;

    static constexpr fxpDataTypeProp kTypeOfOne{false, 2, 0};

    static Route plan(Call& call, OperandTypes types)
    {
        if (types.allStoreIntegers() && !types.allBinaryPoint())
            return Route(std::in_place_type<ScaledReciprocal>, call, types.out, types.b);
        return Route(std::in_place_type<Quotient>, call, types.out, types.a, types.b);
    }

    Route route_;
};

} // namespace

void* fxpDivide(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* numerator,
                const fxpArrayProp_tag* numeratorProp, const void* denominator,
                const fxpArrayProp_tag* denominatorProp, const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input top(call, numerator, numeratorProp, "numerator");
    const Input bottom(call, denominator, denominatorProp, "denominator");
    call.require(top.expandsTo(out) && bottom.expandsTo(out),
                 fxpMsgId_fxpDivide_nonscalarinputsbethesamesizeastheoutput);
    call.require(!bottom.isComplex(), fxpMsgId_fxpDivide_secondinputdenominatorcannotcomplex);
    call.require(out.isComplex() || (!top.isComplex() && !bottom.isComplex()),
                 fxpMsgId_fxpDivide_outputbecomplexifeitherinputcomplex);

    const OperandTypes types{out.type(), top.type(), bottom.type()};
    const Quotient divide(call, types.out, types.a, types.b);
    const auto quotient = [&](const Complex& a, const Complex& b) -> Complex {
        if (top.isComplex() && !types.allStoreIntegers()) {
            const Complex result = fxpDivideComplexByRealFloat(call, types, a, b.re);
            return {out.logged(result.re), out.logged(result.im)};
        }
        return {out.logged(divide(a.re, b.re)), top.isComplex() ? out.logged(divide(a.im, b.re)) : Fat{}};
    };
    const Either quotients{quotient, [&](Lanes a, Lanes b) { return out.logged(divide(a, b)); }};
    return storeEach(call, out, top.isComplex(), pairwise(top, bottom, quotients));
}

void* fxpReciprocal(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                    const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    call.require(in.expandsTo(out), fxpMsgId_fxpReciprocal_nonscalarinputsbethesamesizeastheoutput);
    call.require(!in.isComplex(), fxpMsgId_fxpReciprocal_inputdenominatorcannotcomplex);

    const fxpReciprocalScalar invert(call, out.type(), in.type());
    auto elements = expandedReal(in);
    return storeEach(call, out, false, [&](std::size_t i) {
        return Complex{out.logged(invert(elements[i])), {}};
    });
}

void* fxpDivideCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                        const fxpArrayProp_tag* uProp, int dim, const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");

    const Deferred invert([&] { return fxpReciprocalScalar(call, out.type(), in.type()); });
    const Deferred divide([&] { return Quotient(call, out.type(), out.type(), in.type()); });
    const auto reciprocalOf = [&](Slice slice) {
        if (slice.count == 0)
            return constant(out.type(), 1.0);
        const auto element = [&](std::size_t k) { return in.real(slice[k]); };
        return foldOnto(call, out.logged(invert(element(0))), 1, slice.count, element,
                        [&](Fat total, Fat x) { return out.logged(divide(total, x)); });
    };
    return collapse(call, out, in, dim, [&](std::size_t i, Slice slice) {
        call.require(!in.isComplex(), fxpMsgId_fxpDivideCollapse_inputdenominatorcannotcomplex);
        storeResult(out, i, false, [&] { return Complex{reciprocalOf(slice), {}}; });
    });
}

void* fxpReciprocalTypesRemoveBias(fxpBlockProperties* bp, const fxpDataTypeProp* outType,
                                   const fxpDataTypeProp* inType, fxpDataTypeProp* outWork,
                                   fxpDataTypeProp* inWork)
{
    if (const auto refusal = argumentRefusal(bp, {{outWork, "outWork"}, {inWork, "inWork"}}))
        return *refusal;
    Call call(bp);
    *inWork = withoutBias(call, *inType);
    *outWork = withoutBias(call, *outType);
    return call.finish();
}

void* fxpReciprocalTypesRemoveSlope(fxpBlockProperties* bp, const fxpDataTypeProp* outType,
                                    const fxpDataTypeProp* inType, fxpDataTypeProp* outWork,
                                    fxpDataTypeProp* inWork, double* numerator, fxpDataTypeProp* numeratorType)
{
    if (const auto refusal = argumentRefusal(bp, {{outWork, "outWork"},
                                                  {inWork, "inWork"},
                                                  {numerator, "numerator"},
                                                  {numeratorType, "numeratorType"}}))
        return *refusal;
    const ReciprocalTypes types =
        outType->storesInteger() && inType->storesInteger()
            ? fxpReciprocalNumerator(bp, *outType, *inType)
            : ReciprocalTypes{*outType, *inType, 1.0,
                              isKindOfDouble(*outType) || isKindOfDouble(*inType) ? kDoubleType : kSingleType};
    *outWork = types.outType;
    *inWork = types.inType;
    *numerator = types.numerator;
    *numeratorType = types.numeratorType;
    return nullptr;
}

bool isDivOverflowPossible(const fxpDataTypeProp* outType, const fxpDataTypeProp* numeratorType,
                           const fxpDataTypeProp* denominatorType, bool* signOnly, fxpModeRounding_tag rounding)
{
    for (const fxpDataTypeProp* type : {outType, numeratorType, denominatorType})
        if (!fxpDataTypeIsProper(type) && rk_diag_terminate())
            rk::diag::terminate("Data type not properly formed.", __FILE__, __LINE__, __PRETTY_FUNCTION__);

    // The largest quotient is that of the largest numerator and one step of the denominator. Where its bound
    // equals the output's, it reaches that bound only as minimum / -1 or by rounding up.
    const std::int64_t excess = fxpDataTypeRangeExponent(*numeratorType) - exponentOf(*denominatorType) -
                                fxpDataTypeRangeExponent(*outType);
    const bool dropsBits = exponentOf(*numeratorType) - exponentOf(*denominatorType) < exponentOf(*outType);
    const bool reachesBound =
        (numeratorType->isSigned() && denominatorType->isSigned()) || (dropsBits && canRoundUp(rounding));
    const bool isTooLarge = excess > 0 || (excess == 0 && reachesBound);

    const bool losesSign = (numeratorType->isSigned() || denominatorType->isSigned()) && !outType->isSigned();
    *signOnly = losesSign && !isTooLarge;
    return losesSign || isTooLarge;
}
