#pragma once

// The exact operations on stored integers. They look at signedness, word length and exponent only. Each is
// planned once for its types and then applied to any number of values; the call must outlive it.

#include "fxp_util/derived_types.hpp"
#include "fxp_util/scalar/rounding.hpp"

namespace tarvon {

/// The binary-point cast.
class Rescale {
public:
    Rescale(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType, Modes modes)
        : call_(call), in_(inType), narrowing_(planNarrowing(Word(outType), in_.magnitudeBits(),
                                                             exponentOf(outType) - exponentOf(inType), modes))
    {}

    Fat operator()(Fat x) const
    {
        const auto* narrow = inOneWord(narrowing_);
        return narrow ? (*narrow)(call_, in_.valueOf<std::int64_t>(x)) : wide(x);
    }

private:
    Fat wide(Fat x) const;

    Call& call_;
    Word in_;
    AnyNarrowing narrowing_;
};

/// The sum or difference of two values in their own type.
class RadixSum {
public:
    RadixSum(Call& call, const fxpDataTypeProp& type, fxpModeOverflow_tag overflow)
        : call_(call), word_(type),
          narrowing_(planNarrowing(word_, word_.magnitudeBits() + 1, 0, {FXP_ROUNDING_FLOOR, overflow}))
    {}

    Fat operator()(Fat a, Fat b, bool subtract) const
    {
        const auto* narrow = inOneWord(narrowing_);
        return narrow ? apply(*narrow, a, b, subtract) : wide(a, b, subtract);
    }

private:
    template <class Int>
    Fat apply(const Narrowing<Int>& narrow, Fat a, Fat b, bool subtract) const
    {
        const Int x = word_.valueOf<Int>(a);
        const Int y = word_.valueOf<Int>(b);
        return narrow.fitted(call_, subtract ? x - y : x + y);
    }
    Fat wide(Fat a, Fat b, bool subtract) const;

    Call& call_;
    Word word_;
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
        if (magnitudeBits <= kMaxMagnitudeBits)
            return Squeeze::None;
        return droppedBits >= kSqueezedBits + 2 ? Squeeze::LowBits : Squeeze::HighBits;
    }

    RadixProduct(Call& call, Word out, Word a, Word b, std::int64_t droppedBits, Modes modes)
        : call_(call), a_(a), b_(b), squeeze_(squeezeFor(a.magnitudeBits() + b.magnitudeBits(), droppedBits)),
          narrowing_(planNarrowing(out, std::min(a.magnitudeBits() + b.magnitudeBits(), kMaxMagnitudeBits),
                                   droppedBits - (squeeze_ == Squeeze::LowBits ? kSqueezedBits : 0), modes))
    {}

    template <class Int>
    Fat apply(const Narrowing<Int>& narrow, Fat a, Fat b) const
    {
        return narrow(call_, a_.valueOf<Int>(a) * b_.valueOf<Int>(b));
    }
    Fat apply(const Narrowing<Int256>& narrow, Fat a, Fat b) const;
    Fat wide(Fat a, Fat b) const;

    Call& call_;
    Word a_;
    Word b_;
    Squeeze squeeze_;
    AnyNarrowing narrowing_;
};

/// The quotient. Division by zero is an event and gives the extreme of the numerator's sign.
class RadixQuotient {
public:
    RadixQuotient(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& numeratorType,
                  const fxpDataTypeProp& denominatorType, Modes modes);

    Fat operator()(Fat numerator, Fat denominator) const;

private:
    template <class Int>
    Fat apply(const Narrowing<Int>& narrow, UInt128 numerator, UInt128 denominator, bool isNegative) const;

    Call& call_;
    Word out_;
    Word numerator_;
    Word denominator_;
    std::int64_t scale_; ///< The quotient of the stored integers times 2^scale counts half steps of the result.
    AnyNarrowing narrowing_;
};

/// Reports a division by zero and returns what it gives in a word.
Fat divideByZero(Call& call, Word out, bool numeratorIsNegative);

} // namespace tarvon
