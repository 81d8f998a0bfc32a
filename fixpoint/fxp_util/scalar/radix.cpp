/*
 * Completes the exact integer operations: the cast, sum and product in integers longer than one
 * word, and the planning, entry point and event reports of the quotient. The inline operators try
 * a one-word narrowing first and come here when the plan needs more. Each operation then visits
 * its narrowing, which fixes the integer type for the computation, rounding and fitting. Products
 * of 256 bits and wrapping quotients count their events themselves, as one value can have several.
 */
#include "fxp_util/scalar/radix.hpp"

namespace tarvon {
namespace {

// Both shifted operands must fit the working integer, plus one bit for the remainder flag.
// Magnitudes of 15 and 7 bits with scale 4 need max(19, 7) + 1 = 20 bits; with scale -10 they need
// max(15, 17) + 1 = 18. The cap also keeps an extreme scale within int.
int quotientMagnitudeBits(Word numerator, Word denominator, std::int64_t scale)
{
    const std::int64_t operandBits = std::max(numerator.magnitudeBits() + std::max<std::int64_t>(scale, 0),
                                              denominator.magnitudeBits() + std::max<std::int64_t>(-scale, 0));
    return static_cast<int>(std::min<std::int64_t>(operandBits + 1, kMaxMagnitudeBits));
}

} // namespace

Fat Rescale::wide(Fat x) const
{
    return std::visit(
        [&]<class Int>(const Narrowing<Int>& narrow) { return narrow(call_, in_.valueOf<Int>(x)); },
        narrowing_);
}

Fat RadixSum::wide(Fat a, Fat b, bool subtract) const
{
    return std::visit([&](const auto& narrow) { return apply(narrow, a, b, subtract); }, narrowing_);
}

Fat RadixProduct::wide(Fat a, Fat b) const
{
    // For Int256 the non-template overload of apply is chosen, which goes through longest; shorter
    // integers are multiplied directly.
    return std::visit([&](const auto& narrow) { return apply(narrow, a, b); }, narrowing_);
}

Fat RadixProduct::apply(const Narrowing<Int256>& narrow, Fat a, Fat b) const
{
    const auto [product, events] = longest(narrow, a, b);
    for (int event = 0; event < events; ++event)
        call_.reportOutOfRange(narrow.fit.overflow());
    call_.stepped();
    return narrow.fit.toFat(product);
}

std::pair<Int256, int> RadixProduct::longest(const Narrowing<Int256>& narrow, Fat a, Fat b) const
{
    Int256 magnitude = Int256::product(a_.magnitude(a), b_.magnitude(b));
    // The plan's dropped bits were reduced by kSqueezedBits to match this shift. At least two more
    // are still dropped, so the sticky bit stays below the half bit and only tells a tie from a
    // value above it.
    if (squeeze_ == Squeeze::LowBits) {
        const bool sticky = (magnitude.low() & lowMask<UInt128>(kSqueezedBits)) != 0;
        magnitude = ((magnitude >> kSqueezedBits) & lowMask<Int256>(kMaxMagnitudeBits)) | int{sticky};
    } else if (squeeze_ == Squeeze::HighBits) {
        // The low bits survive for a wrapping result, and the top bit keeps the magnitude too
        // large to pass as in range.
        const Int256 kept = magnitude & lowMask<Int256>(kMaxMagnitudeBits - 1);
        magnitude = kept == magnitude ? kept : kept | Int256(1) << (kMaxMagnitudeBits - 1);
    }
    // The sign is applied after squeezing, which works on magnitudes, but before rounding, whose
    // direction can depend on it.
    Int256 rounded = narrow.round(a_.isNegative(a) != b_.isNegative(b) ? -magnitude : magnitude);

    // A target wraps into its longest word first, and that is an event of its own.
    int events = 0;
    // In an unsigned 8-bit word, 2^128 + 300 first becomes 300 and then 44, which makes two
    // events.
    if (!narrow.fit.saturates()) {
        const Int256 wrapped = rounded < 0 ? Int256(static_cast<Int128>(rounded.low())) : Int256(rounded.low());
        events += std::exchange(rounded, wrapped) != wrapped;
    }
    return {narrow.fit(rounded), events + !narrow.fit.holds(rounded)};
}

// The 1 added to the scale yields half steps. With all exponents 0, 7 / 3 is computed as 14 / 3 =
// 4 with a remainder, so 9 quarter steps. The plan reads both words and the scale, so those
// members must be initialised before it.
RadixQuotient::RadixQuotient(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& numeratorType,
                             const fxpDataTypeProp& denominatorType, Modes modes)
    : call_(call), numerator_(numeratorType), denominator_(denominatorType),
      scale_(exponentOf(numeratorType) - exponentOf(denominatorType) - exponentOf(outType) + 1),
      plan_(Word(outType), quotientMagnitudeBits(numerator_, denominator_, scale_), Bound::Reached, kGuardBits,
            forDivision(call, modes)),
      narrowing_(plan_.inShortest())
{}

Fat RadixQuotient::operator()(Fat numerator, Fat denominator) const
{
    const UInt128 divisor = denominator_.magnitude(denominator);
    // This must precede the division, which has no zero check of its own. Only the numerator's
    // sign counts here.
    if (divisor == 0)
        return divideByZero(call_, plan_.out, numerator_.isNegative(numerator));
    const UInt128 dividend = numerator_.magnitude(numerator);
    const bool isNegative = numerator_.isNegative(numerator) != denominator_.isNegative(denominator);
    return std::visit(
        [&](const auto& narrow) { return narrow.fit.toFat(apply(narrow, dividend, divisor, isNegative)); },
        narrowing_);
}

template <class Int>
void RadixQuotient::reportEvents(const Narrowing<Int>& narrow, Int quarters, Int rounded, UInt128 numerator,
                                 UInt128 denominator) const
{
    if (narrow.fit.saturates())
        return call_.reportOutOfRange(FXP_OVERFLOW_SATURATE);
    std::int64_t onesAbove = 0;
    if constexpr (std::same_as<Int, Int256>) {
        // Beyond 192 bits the quotient in quarter steps keeps only its low bits. Its whole steps are
        // numerator * 2^(scale - 1) / denominator.
        onesAbove = onesOfScaledQuotient(numerator, denominator, scale_ - 1 - plan_.out.magnitudeBits());
    } else {
        // For an unsigned 8-bit result, a quotient of 1280 is 5120 quarter steps; shifted right by
        // 2 + 8 that leaves 5, whose two set bits are two events.
        onesAbove = onesAboveWord(plan_.out, quarters);
    }
    call_.reportOutOfRange(FXP_OVERFLOW_WRAP, wrapEvents(narrow, plan_.out, quarters, rounded, onesAbove));
}

// The inline apply in the header calls this template, whose body is only here, so each integer
// type of a narrowing needs its instantiation.
template void RadixQuotient::reportEvents(const Narrowing<std::int64_t>&, std::int64_t, std::int64_t, UInt128,
                                          UInt128) const;
template void RadixQuotient::reportEvents(const Narrowing<Int128>&, Int128, Int128, UInt128, UInt128) const;
template void RadixQuotient::reportEvents(const Narrowing<Int256>&, Int256, Int256, UInt128, UInt128) const;

// A zero numerator counts as not negative and gives the largest value. An unsigned word gives 0
// for a negative numerator.
Fat divideByZero(Call& call, Word out, bool numeratorIsNegative)
{
    call.reportDivisionByZero();
    return numeratorIsNegative ? out.smallest() : out.largest();
}

} // namespace tarvon
