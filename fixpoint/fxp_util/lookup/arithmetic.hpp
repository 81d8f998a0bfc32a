#pragma once

// The two sets of primitives that the lookups are written over. Where both apply they give the same values and
// the same events in the same order; the second is several times as fast.

#include "fxp_util/lookup/search.hpp"
#include "fxp_util/loop/arrays.hpp"
#include "fxp_util/scalar/product.hpp"

#include <array>

namespace tarvon {

/// Fat scalars, for all types and layouts.
struct FatArithmetic {
    using Value = Fat;
    using Cast = tarvon::Cast;
    using Sum = tarvon::Sum;
    using Product = tarvon::Product;
    using Quotient = tarvon::Quotient;
    using Comparison = tarvon::Comparison;
    using Reader = Input;

    static Fat toFat(Fat value, Word) { return value; }
    static Fat fromFat(Fat value, Word) { return value; }
    /// Whether two stored integers of one type are equal.
    static bool isSame(Fat a, Fat b) { return bitsOf(a) == bitsOf(b); }

    /// Finds the elements of an input among breakpoints.
    class Search {
    public:
        Search(Call& call, const Input& input, const Input& breakpoints)
            : inputType_(input.type()), breakpoints_(breakpoints),
              isBelow_(call, input.type(), breakpoints.type())
        {}

        fxpCompareResult compare(Fat u, Fat x) const
        {
            return compareMixed(u, inputType_, x, breakpoints_.type());
        }

        /// The interval of an element whose value `u` lies inside the table. Elements are asked for in order.
        std::size_t intervalOf(std::size_t /*element*/, Fat u) const
        {
            return fxpLookupBisect(0, breakpoints_.width() - 1,
                                   [&](std::size_t k) { return isBelow_(u, breakpoints_.real(k)); });
        }

    private:
        const fxpDataTypeProp& inputType_;
        const Input& breakpoints_;
        fxpLookupLessThan isBelow_;
    };
};

/// Stored integers in a machine word. Only signedness, word length and exponent are looked at.
struct WordArithmetic {
    using Value = std::int64_t;

    /// Leaves the headroom that rounding needs in 64 bits, and for a product in 128.
    static constexpr int kLongestWord = 60;

    /// Whether `Reader` can read the array.
    static bool reads(const Input& array) { return array.width() != 0 && !array.hasElementPointers(); }

    /// Whether values of the two types differ by a shift only, and fit.
    static bool relates(const fxpDataTypeProp& a, const fxpDataTypeProp& b)
    {
        return a.isFixedPoint() && b.isFixedPoint() && a.hasFactorAndBiasOf(b) &&
               std::max(a.wordLength, b.wordLength) <= kLongestWord;
    }

    /// Whether `Search` can compare them too: both fit when brought to the finer exponent.
    static bool orders(const fxpDataTypeProp& a, const fxpDataTypeProp& b)
    {
        return relates(a, b) &&
               std::max(topOf(a), topOf(b)) - std::min(exponentOf(a), exponentOf(b)) < kBits<Value>;
    }

    static Fat toFat(Value value, Word word) { return word.wrap(static_cast<UInt128>(value)); }
    static Value fromFat(Fat value, Word word) { return word.valueOf<Value>(value); }
    static bool isSame(Value a, Value b) { return a == b; }

    /// Reports a value that is out of range, and wraps or saturates it.
    template <class Int>
    [[gnu::cold, gnu::noinline]] static Value refitted(Call& call, const Fitter<Int>& fit, Int value)
    {
        call.reportOutOfRange(fit.overflow());
        return static_cast<Value>(fit(value));
    }

    template <class Int>
    static Value fitted(Call& call, const Fitter<Int>& fit, Int value)
    {
        return fit.holds(value) ? static_cast<Value>(fit.saturated(value)) : refitted(call, fit, value);
    }

    class Cast {
    public:
        Cast(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType)
            : call_(call), isCopy_(outType == inType),
              narrow_(
                  Word(outType),
                  Shift(exponentOf(outType) - exponentOf(inType), Word(inType).magnitudeBits(), Word(outType)),
                  call.modes())
        {}

        Value operator()(Value x) const { return isCopy_ ? x : fitted(call_, narrow_.fit, narrow_.round(x)); }

    private:
        Call& call_;
        bool isCopy_;
        Narrowing<Value> narrow_;
    };

    /// For two values of one type.
    class Sum {
    public:
        Sum(Call& call, const fxpDataTypeProp& type, const fxpDataTypeProp&, Modes modes)
            : call_(call), fit_(Word(type), 0, modes.overflow)
        {}

        Value operator()(Value y, Value u, bool subtract) const
        {
            const Value sign = -Value{subtract};
            const Value exact = y + ((u ^ sign) - sign);
            return fit_.holds(exact) ? exact : refitted(call_, fit_, exact);
        }
        Value subtract(Value y, Value u) const { return (*this)(y, u, true); }

    private:
        Call& call_;
        Fitter<Value> fit_;
    };

    class Product {
    public:
        Product(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& aType,
                const fxpDataTypeProp& bType)
            : call_(call), isExact_(exponentOf(outType) == exponentOf(aType) + exponentOf(bType) &&
                                    outType.wordLength >= aType.wordLength + bType.wordLength &&
                                    outType.isSigned() == (aType.isSigned() || bType.isSigned())),
              narrowing_(planNarrowing(Word(outType), Word(aType).magnitudeBits() + Word(bType).magnitudeBits(),
                                       exponentOf(outType) - exponentOf(aType) - exponentOf(bType),
                                       call.modes()))
        {}

        Value operator()(Value a, Value b) const
        {
            if (isExact_)
                return a * b;
            const auto* narrow = inOneWord(narrowing_);
            return narrow ? apply(*narrow, a, b) : apply(std::get<Narrowing<Int128>>(narrowing_), a, b);
        }

    private:
        template <class Int>
        Value apply(const Narrowing<Int>& narrow, Value a, Value b) const
        {
            return fitted(call_, narrow.fit, narrow.round(Int{a} * b));
        }

        Call& call_;
        bool isExact_;
        AnyNarrowing narrowing_;
    };

    struct Quotient : RadixQuotient {
        Quotient(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& numeratorType,
                 const fxpDataTypeProp& denominatorType)
            : RadixQuotient(call, outType, numeratorType, denominatorType, call.modes())
        {}
    };

    struct Comparison {
        explicit Comparison(const fxpDataTypeProp&) {}

        fxpCompareResult operator()(Value a, Value b) const { return compareNumbers(a, b); }
    };

    /// Reads elements that exist; unlike `Input` it does not check the index.
    class Reader {
    public:
        explicit Reader(const Input& array)
            : data_(array.data()), partSize_(array.partSize()),
              stride_(array.isComplex() ? 2 * partSize_ : partSize_), format_(array.format())
        {}

        [[gnu::always_inline]] Value real(std::size_t i) const { return format_.loadWord(data_ + i * stride_); }
        Value imag(std::size_t i) const { return format_.loadWord(data_ + i * stride_ + partSize_); }

    private:
        const std::byte* data_;
        std::size_t partSize_;
        std::size_t stride_;
        ThinFormat format_;
    };

    class Search {
    public:
        Search(Call&, const Input& input, const Input& breakpoints)
            : input_(input), breakpoints_(breakpoints), inputCount_(input.width()),
              maxIndex_(breakpoints.width() - 1),
              inputShift_(std::max(input.type().fixedExponent - breakpoints.type().fixedExponent, 0)),
              breakpointShift_(std::max(breakpoints.type().fixedExponent - input.type().fixedExponent, 0))
        {}

        fxpCompareResult compare(Value u, Value x) const
        {
            return compareNumbers(u << inputShift_, x << breakpointShift_);
        }

        std::size_t intervalOf(std::size_t element, Value)
        {
            if (element >= batchEnd_)
                bisectBatch(element);
            return batch_[element - batchStart_].left;
        }

    private:
        static constexpr std::size_t kBatchSize = 64;

        void bisectBatch(std::size_t start);

        Reader input_;
        Reader breakpoints_;
        std::size_t inputCount_;
        std::size_t maxIndex_;
        int inputShift_;
        int breakpointShift_;
        std::size_t batchStart_ = 0;
        std::size_t batchEnd_ = 0;
        std::array<Bracket, kBatchSize> batch_;
    };
};

} // namespace tarvon
