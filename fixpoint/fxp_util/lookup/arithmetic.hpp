#pragma once

// The two sets of primitives that the lookups are written over. Where both apply they give the same values and
// the same events in the same order; the second is several times as fast.

#include "fxp_util/lookup/search.hpp"
#include "fxp_util/loop/arrays.hpp"
#include "fxp_util/scalar/product.hpp"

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
    /// Whether two stored integers of one type are equal.
    static bool isSame(Fat a, Fat b) { return bitsOf(a) == bitsOf(b); }

    /// Compares inputs with breakpoints.
    class Order {
    public:
        Order(Call& call, const fxpDataTypeProp& inputType, const fxpDataTypeProp& breakpointType)
            : isBelow(call, inputType, breakpointType), inputType_(inputType), breakpointType_(breakpointType)
        {}

        fxpCompareResult compare(Fat u, Fat x) const { return compareMixed(u, inputType_, x, breakpointType_); }

        const fxpLookupLessThan isBelow;

    private:
        fxpDataTypeProp inputType_;
        fxpDataTypeProp breakpointType_;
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

    /// Whether `Order` can compare them too: both fit when brought to the finer exponent.
    static bool orders(const fxpDataTypeProp& a, const fxpDataTypeProp& b)
    {
        return relates(a, b) &&
               std::max(topOf(a), topOf(b)) - std::min(exponentOf(a), exponentOf(b)) < kBits<Value>;
    }

    static Fat toFat(Value value, Word word) { return word.wrap(static_cast<UInt128>(value)); }
    static bool isSame(Value a, Value b) { return a == b; }

    template <class Int>
    static Value fitted(Call& call, const Fitter<Int>& fit, Int value)
    {
        if (!fit.holds(value)) [[unlikely]]
            call.reportOutOfRange(fit.overflow());
        return static_cast<Value>(fit(value));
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
            return fitted(call_, fit_, subtract ? y - u : y + u);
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
            : call_(call),
              narrowing_(planNarrowing(Word(outType), Word(aType).magnitudeBits() + Word(bType).magnitudeBits(),
                                       exponentOf(outType) - exponentOf(aType) - exponentOf(bType),
                                       call.modes()))
        {}

        Value operator()(Value a, Value b) const
        {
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

        Value real(std::size_t i) const { return load(data_ + i * stride_); }
        Value imag(std::size_t i) const { return load(data_ + i * stride_ + partSize_); }

    private:
        Value load(const std::byte* element) const { return format_.loadWord(element); }

        const std::byte* data_;
        std::size_t partSize_;
        std::size_t stride_;
        ThinFormat format_;
    };

    class Order {
    public:
        Order(Call&, const fxpDataTypeProp& inputType, const fxpDataTypeProp& breakpointType)
            : inputShift_(std::max(inputType.fixedExponent - breakpointType.fixedExponent, 0)),
              breakpointShift_(std::max(breakpointType.fixedExponent - inputType.fixedExponent, 0))
        {}

        fxpCompareResult compare(Value u, Value x) const
        {
            return compareNumbers(u << inputShift_, x << breakpointShift_);
        }
        bool isBelow(Value u, Value x) const { return u << inputShift_ >> breakpointShift_ < x; }

    private:
        int inputShift_;
        int breakpointShift_;
    };
};

} // namespace tarvon
