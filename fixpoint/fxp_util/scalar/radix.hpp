#pragma once

// The exact operations on stored integers. They look at signedness, word length and exponent only. Each is
// planned once for its types and then applied to any number of values; the call must outlive it.

#include "fxp_util/derived_types.hpp"
#include "fxp_util/scalar/long_division.hpp"
#include "fxp_util/scalar/rounding.hpp"

#include <cstdlib>
#include <limits>

namespace tarvon {

class MinMaxLog;

/// The binary-point cast.
class Rescale {
public:
    Rescale(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType, Modes modes)
        : call_(call), in_(inType), plan_(Word(outType), in_.magnitudeBits(), Bound::NotReached,
                                          exponentOf(outType) - exponentOf(inType), modes),
          narrowing_(plan_.inShortest())
    {}

    Fat operator()(Fat x) const
    {
        const auto* narrow = inOneWord(narrowing_);
        return narrow ? (*narrow)(call_, in_.valueOf<std::int64_t>(x)) : wide(x);
    }
    Lanes operator()(Lanes x) const;

private:
    Fat wide(Fat x) const;

    Call& call_;
    Word in_;
    NarrowingPlan plan_;
    AnyNarrowing narrowing_;
};

/// The sum or difference of two values in their own type.
class RadixSum {
public:
    RadixSum(Call& call, const fxpDataTypeProp& type, fxpModeOverflow_tag overflow)
        : call_(call), plan_(Word(type), Word(type).magnitudeBits() + 1, Bound::NotReached, 0,
                             {FXP_ROUNDING_FLOOR, overflow}),
          narrowing_(plan_.inShortest())
    {}

    Fat operator()(Fat a, Fat b, bool subtract) const
    {
        const auto* narrow = inOneWord(narrowing_);
        return narrow ? apply(*narrow, a, b, subtract) : wide(a, b, subtract);
    }
    Lanes operator()(Lanes a, Lanes b, bool subtract) const;
    /// Adds the lanes to `sum`, or subtracts them, one after the other. The result is to be kept only if the
    /// block is committed. The lanes of the running sums are made only if `steps` is there to log them.
    Fat fold(Fat sum, Lanes terms, bool subtract, const MinMaxLog& steps) const;

private:
    template <class Int>
    Fat apply(const Narrowing<Int>& narrow, Fat a, Fat b, bool subtract) const
    {
        const Int x = plan_.out.valueOf<Int>(a);
        const Int y = plan_.out.valueOf<Int>(b);
        return narrow.fitted(call_, subtract ? x - y : x + y);
    }
    Fat wide(Fat a, Fat b, bool subtract) const;

    Call& call_;
    NarrowingPlan plan_;
    AnyNarrowing narrowing_;
};

/// The product.
class RadixProduct {
public:
    RadixProduct(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& aType,
                 const fxpDataTypeProp& bType, Modes modes)
        : RadixProduct(call, Word(outType), Word(aType), Word(bType),
                       exponentOf(outType) - exponentOf(aType) - exponentOf(bType), modes)
    {}

    Fat operator()(Fat a, Fat b) const
    {
        const auto* narrow = inOneWord(narrowing_);
        return narrow ? apply(*narrow, a, b) : wide(a, b);
    }
    Lanes operator()(Lanes a, Lanes b) const;

    const NarrowingPlan& plan() const { return plan_; }

private:
    /// How the magnitude of a product of up to 256 bits is brought within `kMaxMagnitudeBits`.
    enum class Squeeze {
        None,
        /// Many bits are dropped anyway, so the lowest ones can be merged into one sticky bit.
        LowBits,
        /// Few are dropped, so a large product is far out of range and the top bits can be merged into one.
        HighBits,
    };
    static constexpr int kSqueezedBits = kBits<Int256> - kMaxMagnitudeBits;

    static Squeeze squeezeFor(int magnitudeBits, std::int64_t droppedBits)
    {
        constexpr int kTightFit = kBits<Int256> - 2;
        if (magnitudeBits <= (droppedBits <= kTightFit ? kTightFit : kMaxMagnitudeBits))
            return Squeeze::None;
        return droppedBits >= kSqueezedBits + 2 ? Squeeze::LowBits : Squeeze::HighBits;
    }

    RadixProduct(Call& call, Word out, Word a, Word b, std::int64_t droppedBits, Modes modes)
        : call_(call), a_(a), b_(b), squeeze_(squeezeFor(a.magnitudeBits() + b.magnitudeBits(), droppedBits)),
          plan_(out, squeeze_ == Squeeze::None ? a.magnitudeBits() + b.magnitudeBits() : kMaxMagnitudeBits,
                a.isSigned && b.isSigned ? Bound::Reached : Bound::NotReached,
                droppedBits - (squeeze_ == Squeeze::LowBits ? kSqueezedBits : 0), modes),
          narrowing_(plan_.inShortest())
    {}

    template <class Int>
    Fat apply(const Narrowing<Int>& narrow, Fat a, Fat b) const
    {
        return narrow(call_, a_.valueOf<Int>(a) * b_.valueOf<Int>(b));
    }
    Fat apply(const Narrowing<Int256>& narrow, Fat a, Fat b) const;
    /// The fitted product of 256 bits, and the number of its events.
    std::pair<Int256, int> longest(const Narrowing<Int256>& narrow, Fat a, Fat b) const;
    Fat wide(Fat a, Fat b) const;
    /// For operands and a result that fit `Half`, and a product twice as long that loses some of its low half.
    template <class Half>
    Lanes inHalves(Lanes a, Lanes b) const;

    Call& call_;
    Word a_;
    Word b_;
    Squeeze squeeze_;
    NarrowingPlan plan_;
    AnyNarrowing narrowing_;
};

/// The quotient. Division by zero is an event and gives the extreme of the numerator's sign.
class RadixQuotient {
public:
    RadixQuotient(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& numeratorType,
                  const fxpDataTypeProp& denominatorType, Modes modes);

    Fat operator()(Fat numerator, Fat denominator) const;
    Lanes operator()(Lanes numerator, Lanes denominator) const;

    /// The same for stored integers, when all three words are shorter than 64 bits.
    [[gnu::always_inline]] std::int64_t operator()(std::int64_t numerator, std::int64_t denominator) const
    {
        const auto* narrow = inOneWord(narrowing_);
        if (!narrow || denominator == 0)
            return plan_.out.valueOf<std::int64_t>(
                (*this)(numerator_.wrap(numerator), denominator_.wrap(denominator)));
        return apply(*narrow, std::abs(numerator), std::abs(denominator), (numerator ^ denominator) < 0);
    }

private:
    /// A quotient is rounded from two bits below its step: the half bit, and one that tells of a remainder.
    static constexpr int kGuardBits = 2;

    /// The quotient of two magnitudes with those guard bits, where the plan fits `Int`.
    template <class Int>
    static Int quarterSteps(Wrapping<Int> numerator, Wrapping<Int> denominator, std::int64_t scale)
    {
        const auto dividend = numerator << std::max<std::int64_t>(scale, 0);
        const auto divisor = denominator << std::max<std::int64_t>(-scale, 0);
        // A division of short words is quicker, and the words of lookups are mostly short.
        if constexpr (sizeof dividend > sizeof(std::uint32_t)) {
            if ((dividend | divisor) <= std::numeric_limits<std::uint32_t>::max()) {
                const auto shortDividend = static_cast<std::uint32_t>(dividend);
                const auto shortDivisor = static_cast<std::uint32_t>(divisor);
                return static_cast<Int>(Int{shortDividend / shortDivisor} << 1 |
                                        Int{shortDividend % shortDivisor != 0});
            }
        }
        return static_cast<Int>((dividend / divisor) << 1 | (dividend % divisor != 0));
    }
    /// Whether a quotient has events. A divider on a target notices a quotient below the minimum before it
    /// rounds. That is one event when it saturates, and `wrapEvents` when it wraps.
    template <class Int>
    static bool isEvent(const Narrowing<Int>& narrow, Int quarters, Int rounded)
    {
        return narrow.fit.isTooLow(quarters >> kGuardBits) != narrow.fit.isTooHigh(rounded);
    }
    /// The number of events of a quotient that wraps. A divider on a target finds the bits of the magnitude,
    /// truncated to steps, from the top, and reports a negative quotient of an unsigned type before the first;
    /// then each bit above the word, of which there are `onesAbove`, except the sign bit of a quotient that is
    /// exactly the most negative value; and last a rounding step that wraps the truncated quotient.
    template <class Int>
    static std::int64_t wrapEvents(const Narrowing<Int>& narrow, Word out, Int quarters, Int rounded,
                                   std::int64_t onesAbove)
    {
        const bool isNegative = quarters < 0;
        const Int magnitude = isNegative ? -quarters : quarters;
        const Int steps = magnitude >> kGuardBits;
        const bool isMostNegative = isNegative && out.isSigned && (magnitude & lowMask<Int>(kGuardBits)) == 0 &&
                                    (steps & lowMask<Int>(out.length)) == lowMask<Int>(out.length - 1) + 1;
        const Int truncated = isNegative ? -steps : steps;
        const Int wrapped = narrow.fit.wrapped(truncated);
        const bool roundingWraps =
            rounded != truncated && (rounded > truncated) != (narrow.fit.wrapped(rounded) > wrapped);
        return std::int64_t{isNegative && !out.isSigned} + onesAbove - isMostNegative + roundingWraps;
    }
    /// The bits above the word of a quotient's truncated magnitude, where `Int` holds the quotient exactly.
    template <class Int>
    static std::int64_t onesAboveWord(Word out, Int quarters)
    {
        // No magnitude reaches the sign bit of `Int`.
        const int shift = std::min(kGuardBits + out.magnitudeBits(), kBits<Int> - 1);
        return countOnes((quarters < 0 ? -quarters : quarters) >> shift);
    }
    /// Reports the events of a quotient of two magnitudes that has some.
    template <class Int>
    [[gnu::cold]] void reportEvents(const Narrowing<Int>& narrow, Int quarters, Int rounded, UInt128 numerator,
                                    UInt128 denominator) const;
    /// The fitted quotient of two magnitudes.
    template <class Int>
    Int apply(const Narrowing<Int>& narrow, UInt128 numerator, UInt128 denominator, bool isNegative) const
    {
        Int quarters = 0;
        if constexpr (std::same_as<Int, Int256>) {
            const auto [halves, isInexact] = scaledQuotient(numerator, denominator, scale_);
            quarters = halves << 1 | int{isInexact};
        } else {
            quarters = quarterSteps<Int>(static_cast<Wrapping<Int>>(numerator),
                                         static_cast<Wrapping<Int>>(denominator), scale_);
        }
        // Negates without a branch, which the signs of real data would defeat.
        const Int sign = -int{isNegative};
        quarters = (quarters ^ sign) - sign;

        const Int rounded = narrow.round(quarters);
        if (isEvent(narrow, quarters, rounded)) [[unlikely]]
            reportEvents(narrow, quarters, rounded, numerator, denominator);
        // A quotient is a step even without an event.
        call_.stepped();
        return narrow.fit(rounded);
    }

    Call& call_;
    Word numerator_;
    Word denominator_;
    std::int64_t scale_; ///< The quotient of the stored integers times 2^scale counts half steps of the result.
    NarrowingPlan plan_;
    AnyNarrowing narrowing_;
};

/// Reports a division by zero and returns what it gives in a word.
Fat divideByZero(Call& call, Word out, bool numeratorIsNegative);

} // namespace tarvon
