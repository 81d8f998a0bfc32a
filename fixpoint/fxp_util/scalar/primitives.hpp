#pragma once

// Two sets of primitives with one interface, for algorithms that take many steps per element. An algorithm is
// written once, over a parameter `On`, and gives the same results and events with either set. `OnFatScalars`
// serves all types; `OnIntegers` keeps the stored integers of binary-point types in one or two registers.

#include "fxp_util/scalar/compare.hpp"
#include "fxp_util/scalar/product.hpp"

#include <tarvon/fat_scalar.hpp>

namespace tarvon {

struct OnFatScalars {
    using Value = Fat;
    using Bits = UInt128;
    using Cast = tarvon::Cast;
    using Product = tarvon::Product;

    /// The value of a stored integer that is not negative.
    static Value ofBits(Bits bits) { return fromBits(bits); }

    /// The operations within one type.
    class Arithmetic {
    public:
        Arithmetic(Call& call, const fxpDataTypeProp& type) : Arithmetic(call, type, call.modes()) {}
        Arithmetic(Call& call, const fxpDataTypeProp& type, Modes modes)
            : call_(call), type_(type), sum_(call, type, type, modes), negate_(call, type, modes.overflow),
              compare_(type)
        {}

        Value fromFat(Fat x) const { return x; }
        Fat toFat(Value x) const { return x; }

        bool isNegative(Value x) const { return tarvon::isNegative(x, type_); }
        bool isZero(Value x) const { return tarvon::isZero(x, type_); }
        bool isEqual(Value a, Value b) const { return compare_(a, b) == FXP_COMPARE_EQUAL; }
        bool isLess(Value a, Value b) const { return compare_(a, b) == FXP_COMPARE_LESS; }
        bool isAtMost(Value a, Value b) const { return isLess(a, b) || isEqual(a, b); }

        Value sum(Value a, Value b, bool subtract) const { return sum_(a, b, subtract); }
        Value add(Value a, Value b) const { return sum(a, b, false); }
        Value subtract(Value a, Value b) const { return sum(a, b, true); }
        Value negate(Value x) const { return negate_(x); }

        /// x / 2^count, rounded toward minus infinity if the type stores an integer.
        Value shiftRight(Value x, std::int64_t count) const
        {
            if (!type_.storesInteger())
                return fromReal(call_, type_, timesPowerOfTwo(realWorldValue(x, type_), -count), call_.modes());
            fxp_FATPT_ShiftRightArith(&x, &type_, clampToInt(count));
            return x;
        }

    private:
        Call& call_;
        fxpDataTypeProp type_;
        Sum sum_;
        Negation negate_;
        Comparison compare_;
    };
};

/// The size of the integer in which values of the types can be added and cast: rounding needs four bits beyond
/// the word. No integer is large enough for a type that is not binary point.
inline int bitsToHold(std::initializer_list<fxpDataTypeProp> types)
{
    int bits = 0;
    for (const fxpDataTypeProp& type : types) {
        if (!type.isFixedPoint() || !type.isBinaryPoint())
            return std::numeric_limits<int>::max();
        bits = std::max(bits, Word(type).length + 4);
    }
    return bits;
}

/// How far the exact product moves to reach its type, and the size of the integer that it needs.
inline Shift productShift(const fxpDataTypeProp& outType, const fxpDataTypeProp& aType,
                          const fxpDataTypeProp& bType)
{
    return {exponentOf(outType) - exponentOf(aType) - exponentOf(bType),
            Word(aType).magnitudeBits() + Word(bType).magnitudeBits(), Word(outType)};
}

template <class Int>
struct OnIntegers {
    using Value = Int;
    using Bits = Int;

    static Value ofBits(Bits bits) { return bits; }

    /// Takes exact values into a type.
    class Narrow {
    public:
        Narrow(Call& call, const fxpDataTypeProp& type, Shift shift, Modes modes)
            : call_(call), steps_(Word(type), shift, modes), leftShift_(shift.left)
        {}

        Value operator()(Value exact) const { return fitted(steps_.round(exact), leftShift_); }
        /// The same, when the shift is none.
        Value unshifted(Value exact) const { return fitted(exact, 0); }

        bool raisesEvent(Value exact) const { return !steps_.fit.holds(steps_.round(exact)); }
        /// The largest exact value whose result does not exceed `limit`, which lies between 0 and some result.
        Value largestUpTo(Value limit) const { return steps_.round.largestGiving(limit >> leftShift_); }

    private:
        Value fitted(Value rounded, int leftShift) const
        {
            if (steps_.fit.isTooLow(rounded) || steps_.fit.isTooHigh(rounded)) [[unlikely]]
                return outOfRange(rounded);
            call_.stepped();
            return rounded << leftShift;
        }
        [[gnu::noinline]] Value outOfRange(Value rounded) const
        {
            call_.reportOutOfRange(steps_.fit.overflow());
            return steps_.fit(rounded);
        }

        Call& call_;
        Narrowing<Value> steps_;
        int leftShift_;
    };

    struct Cast : Narrow {
        Cast(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType)
            : Narrow(
                  call, outType,
                  Shift(exponentOf(outType) - exponentOf(inType), Word(inType).magnitudeBits(), Word(outType)),
                  call.modes())
        {}
    };

    struct Product {
        Product(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& aType,
                const fxpDataTypeProp& bType)
            : narrow(call, outType, productShift(outType, aType, bType), call.modes())
        {}

        Value operator()(Value a, Value b) const { return narrow(a * b); }

        Narrow narrow;
    };

    class Arithmetic {
    public:
        Arithmetic(Call& call, const fxpDataTypeProp& type) : Arithmetic(call, type, call.modes()) {}
        Arithmetic(Call& call, const fxpDataTypeProp& type, Modes modes)
            : word_(type), narrow_(call, type, Shift(0, word_.magnitudeBits(), word_), modes)
        {}

        Value fromFat(Fat x) const { return word_.valueOf<Value>(x); }
        Fat toFat(Value x) const { return fromBits(static_cast<Wrapping<Int>>(x) & mask_); }

        bool isNegative(Value x) const { return x < 0; }
        bool isZero(Value x) const { return x == 0; }
        bool isEqual(Value a, Value b) const { return a == b; }
        bool isLess(Value a, Value b) const { return a < b; }
        bool isAtMost(Value a, Value b) const { return a <= b; }

        /// Has no branch on `subtract`, which may be as good as random.
        Value sum(Value a, Value b, bool subtract) const
        {
            const Value flip = -Value{subtract};
            return narrow_.unshifted(a + ((b ^ flip) - flip));
        }
        Value add(Value a, Value b) const { return narrow_.unshifted(a + b); }
        Value subtract(Value a, Value b) const { return narrow_.unshifted(a - b); }
        Value negate(Value x) const { return narrow_.unshifted(-x); }
        Value shiftRight(Value x, std::int64_t count) const
        {
            return x >> std::min<std::int64_t>(count, kBits<Value> - 1);
        }

    private:
        Word word_;
        Wrapping<Int> mask_ = lowMask<Wrapping<Int>>(word_.length);
        Narrow narrow_;
    };
};

/// Whether a set of primitives works on plain integers.
template <class On>
inline constexpr bool kIsOnIntegers = !std::same_as<On, OnFatScalars>;

/// Runs `algorithm(on)` with the fastest set of primitives that has the bits.
template <class Algorithm>
void withPrimitives(int bitsNeeded, Algorithm algorithm)
{
    if (bitsNeeded <= kBits<std::int64_t>)
        algorithm(OnIntegers<std::int64_t>{});
    else if (bitsNeeded <= kBits<Int128>)
        algorithm(OnIntegers<Int128>{});
    else
        algorithm(OnFatScalars{});
}

/// A real-world number in a type. It is converted once; if it is out of range, each use reports that.
template <class On>
class Constant {
public:
    Constant(Call& call, const fxpDataTypeProp& type, double number, Modes modes = kNearestSaturate)
        : call_(call), overflow_(modes.overflow)
    {
        Call silent;
        const Fat converted = fromReal(silent, type, number, modes);
        isOutOfRange_ = silent.leftRange();
        if constexpr (kIsOnIntegers<On>)
            value_ = Word(type).valueOf<typename On::Value>(converted);
        else
            value_ = converted;
    }

    typename On::Value operator()() const
    {
        if (isOutOfRange_) [[unlikely]]
            call_.reportOutOfRange(overflow_);
        return value_;
    }

private:
    Call& call_;
    fxpModeOverflow_tag overflow_;
    bool isOutOfRange_;
    typename On::Value value_;
};

} // namespace tarvon
