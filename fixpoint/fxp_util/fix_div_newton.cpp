// The reciprocal by Newton-Raphson iteration. A magnitude is written as v * 2^k with v in [1/2, 1). The step
// x = x * (2 - v * x) squares the error 1 - v * x, which for the first guess x = 1 is at most 1/2; and the
// reciprocal is x * 2^-k.

#include <tarvon/array_divide.hpp>

#include "fxp_util/cordic_checks.hpp"
#include "fxp_util/loop/elementwise.hpp"
#include "fxp_util/scalar/sum.hpp"

using namespace tarvon;

namespace {

template <class Real>
Real reciprocalNR_float(Real value, unsigned iterations)
{
    if (value == 0)
        return std::numeric_limits<Real>::infinity();
    if (!std::isfinite(value))
        return std::isnan(value) ? value : 0;

    int k = 0;
    const Real v = std::frexp(std::abs(value), &k);
    Real x = 1;
    for (unsigned step = 0; step < iterations; ++step)
        x *= 2 - v * x;
    return std::copysign(std::ldexp(x, -k), value);
}

/// The iteration for an input that stores an integer, in unsigned words of the input's length.
class fxpNRReciprocalFixed {
public:
    fxpNRReciprocalFixed(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType,
                         unsigned iterations)
        : call_(call), outType_(outType), inType_(inType), word_(inType), iterations_(iterations),
          guessType_(false, word_.length, word_.length - 2),
          one_(fromReal(call, guessType_, 1.0, call.modes())),
          two_(fromReal(call, guessType_, 2.0, call.modes())), negateInput_(call, inType),
          timesMantissa_(call, guessType_, guessType_, {false, word_.length, word_.length}, call.modes()),
          sum_(call, guessType_, call.modes().overflow),
          multiply_(call, guessType_, guessType_, guessType_, call.modes()), negateOutput_(call, outType)
    {}

    Fat operator()(Fat u) const
    {
        const bool isNegative = word_.isNegative(u);
        const UInt128 magnitude = bitsOf(isNegative ? negateInput_(u) : u);
        const int bits = bitWidth(magnitude);
        const Fat v = fromBits(bits == 0 ? 0 : magnitude << (word_.length - bits));
        const std::int64_t k = exponentOf(inType_) + (bits == 0 ? word_.isSigned : bits);

        Fat x = one_;
        for (unsigned step = 0; step < iterations_ && !call_.stopped(); ++step)
            x = multiply_(x, sum_(two_, timesMantissa_(x, v), true));

        const Fat y = k < 1 ? scaledUp(x, k) : scaledDown(x, k);
        return isNegative ? negateOutput_(y) : y;
    }

private:
    /// x * 2^-k for an input below 1. It passes through the word that just holds the reciprocal of one input
    /// step, unless the output has finer steps than that.
    Fat scaledUp(Fat x, std::int64_t k) const
    {
        const fxpDataTypeProp exactType = withExponent(guessType_, exponentOf(guessType_) - k);
        const fxpDataTypeProp resultType = withExponent(guessType_, 1 - fxpDataTypeRangeExponent(inType_));
        if (!outType_.storesInteger() || outType_.fixedExponent < resultType.fixedExponent)
            return Cast(call_, outType_, exactType)(x);
        return intoOutput(Cast(call_, resultType, exactType)(x), resultType);
    }

    /// x * 2^-k for an input of 1 or more. A result that is known to be small enough keeps one more bit.
    Fat scaledDown(Fat x, std::int64_t k) const
    {
        const int gainedBits = exponentOf(inType_) >= word_.isSigned ? 1 : 0;
        const std::int64_t shift = k - gainedBits;
        return intoOutput(fromBits(shift < kBits<UInt128> ? bitsOf(x) >> shift : 0),
                          withExponent(guessType_, exponentOf(guessType_) - gainedBits));
    }

    Fat intoOutput(Fat result, fxpDataTypeProp resultType) const
    {
        resultType.setIsSigned(word_.isSigned);
        return Cast(call_, outType_, resultType)(result);
    }

    Call& call_;
    const fxpDataTypeProp& outType_;
    const fxpDataTypeProp& inType_;
    Word word_;
    unsigned iterations_;
    fxpDataTypeProp guessType_; ///< The type of x, with two integer bits.
    Fat one_;
    Fat two_;
    Negation negateInput_;
    RadixProduct timesMantissa_;
    RadixSum sum_;
    RadixProduct multiply_;
    Negation negateOutput_;
};

template <class Real>
auto floatingIteration(Call& call, const Output& out, const Input& in, unsigned iterations)
{
    return [&call, &out, &in, iterations](Fat u) {
        return fromReal(call, out.type(), reciprocalNR_float(computedValue<Real>(u, in.type()), iterations),
                        call.modes());
    };
}

} // namespace

void* fxpNRReciprocal(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                      const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices, unsigned iterations)
{
    Call call(bp, choices);
    const bool cameWithError = call.stopped();
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    fxpCordicCheckSize(call, out, in);
    fxpCordicCheckNotComplex(call, out, in);
    fxpCordicCheckTrivialScaling(call, out, in);
    // Only a failed check throws; an error that the client came with ends the call as it does elsewhere.
    call.ignoreEarlierError();
    call.throwIfStopped();
    if (cameWithError)
        return nullptr;

    const MinMaxLog logged(call, out.type());
    const auto mapWith = [&](const auto& invert) {
        return mapEachOutput(call, out, in, [&](Fat x, std::size_t) { return logged(invert(x)); });
    };
    if (in.type().storesInteger())
        return mapWith(fxpNRReciprocalFixed(call, out.type(), in.type(), iterations));
    return in.type().isSingle() ? mapWith(floatingIteration<float>(call, out, in, iterations))
                                : mapWith(floatingIteration<double>(call, out, in, iterations));
}
