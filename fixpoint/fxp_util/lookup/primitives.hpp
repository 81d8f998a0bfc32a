#pragma once

// What the lookups add to the two sets of primitives: a quotient, and the reading and searching of arrays.

#include "fxp_util/lookup/search.hpp"
#include "fxp_util/loop/arrays.hpp"
#include "fxp_util/scalar/primitives.hpp"

#include <array>
#include <type_traits>

namespace tarvon {

struct LookupOnFatScalars : OnFatScalars {
    using Quotient = tarvon::Quotient;
    using Reader = Input;

    static Fat toFat(Value value, Word) { return value; }
    static Value fromFat(Fat value, Word) { return value; }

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

struct LookupOnWords : OnIntegers<std::int64_t> {
    /// Whether `Reader` can read the array.
    static bool reads(const Input& array) { return array.width() != 0 && !array.hasElementPointers(); }

    /// Whether values of the two types can be held, and differ by a shift only.
    static bool relates(const fxpDataTypeProp& a, const fxpDataTypeProp& b)
    {
        return a.hasFactorAndBiasOf(b) && bitsToHold({binaryPointPart(a), binaryPointPart(b)}) <= kBits<Value>;
    }

    /// Whether `Search` can compare them too: both fit when brought to the finer exponent.
    static bool orders(const fxpDataTypeProp& a, const fxpDataTypeProp& b)
    {
        return relates(a, b) &&
               std::max(topOf(a), topOf(b)) - std::min(exponentOf(a), exponentOf(b)) < kBits<Value>;
    }

    static Fat toFat(Value value, Word word) { return word.wrap(static_cast<UInt128>(value)); }
    static Value fromFat(Fat value, Word word) { return word.valueOf<Value>(value); }

    /// Most casts of a lookup are between equal types.
    class Cast {
    public:
        Cast(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType)
            : isCopy_(outType == inType), cast_(call, outType, inType)
        {}

        Value operator()(Value x) const { return isCopy_ ? x : cast_(x); }

    private:
        bool isCopy_;
        OnIntegers::Cast cast_;
    };

    /// Takes any types that can be held, so the exact product may need two words.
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
        {
            // A narrowing planned for a shorter `b` rounds the same products the same way. Fractions below one,
            // which a lookup mostly multiplies by, have a bit fewer than their type.
            const int aBits = Word(aType).magnitudeBits();
            const int bBits = kBits<Value> - 2 - aBits;
            if (isExact_ || inOneWord(narrowing_) || bBits < 1 || bBits >= Word(bType).magnitudeBits())
                return;
            const AnyNarrowing shorter =
                planNarrowing(Word(outType), aBits + bBits,
                              exponentOf(outType) - exponentOf(aType) - exponentOf(bType), call.modes());
            if (const auto* narrow = inOneWord(shorter)) {
                shortNarrowing_ = *narrow;
                shortFactors_ = Value{1} << bBits;
            }
        }

        Value operator()(Value a, Value b) const
        {
            if (isExact_)
                return a * b;
            if (const auto* narrow = inOneWord(narrowing_))
                return apply(*narrow, a, b);
            if (shortNarrowing_ && b < shortFactors_ && b > -shortFactors_) [[likely]]
                return apply(*shortNarrowing_, a, b);
            return apply(std::get<Narrowing<Int128>>(narrowing_), a, b);
        }

    private:
        template <class Int>
        Value apply(const Narrowing<Int>& narrow, Value a, Value b) const
        {
            const Int rounded = narrow.round(Int{a} * b);
            if (!narrow.fit.holds(rounded)) [[unlikely]]
                call_.reportOutOfRange(narrow.fit.overflow());
            return static_cast<Value>(narrow.fit(rounded));
        }

        Call& call_;
        bool isExact_;
        AnyNarrowing narrowing_;
        std::optional<Narrowing<Value>> shortNarrowing_;
        Value shortFactors_ = 0; ///< The bound of the factors `b` that `shortNarrowing_` takes.
    };

    struct Quotient : RadixQuotient {
        Quotient(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& numeratorType,
                 const fxpDataTypeProp& denominatorType)
            : RadixQuotient(call, outType, numeratorType, denominatorType, call.modes())
        {}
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
        /// Returns `use(real)` for elements in `Stored`: a plain load where the word fills the container and
        /// the elements lie side by side, which is how most tables are stored.
        template <class Stored, class Use>
        [[gnu::always_inline]] auto withPartsIn(Use& use) const
        {
            const Word word = format_.word();
            if (stride_ == sizeof(Stored) && word.length == kBits<Stored>) {
                const auto* data = data_;
                const auto whole = [data]<class Int>(Int) {
                    return [data](std::size_t i) {
                        Int stored;
                        std::memcpy(&stored, data + i * sizeof stored, sizeof stored);
                        return static_cast<Value>(stored);
                    };
                };
                return word.isSigned ? use(whole(std::make_signed_t<Stored>{})) : use(whole(Stored{}));
            }
            return use([data = data_, stride = stride_, padding = kBits<Value> - word.length,
                        isSigned = word.isSigned](std::size_t i) {
                Stored stored;
                std::memcpy(&stored, data + i * stride, sizeof stored);
                const std::uint64_t atTop = std::uint64_t{stored} << padding;
                return isSigned ? static_cast<Value>(atTop) >> padding : static_cast<Value>(atTop >> padding);
            });
        }

    public:
        /// Returns `use(real)` for a `real(i)` that knows the container at compile time.
        template <class Use>
        [[gnu::always_inline]] auto withRealParts(Use use) const
        {
            switch (format_.container()) {
            case ThinFormat::Container::Int8:
                return withPartsIn<std::uint8_t>(use);
            case ThinFormat::Container::Int16:
                return withPartsIn<std::uint16_t>(use);
            case ThinFormat::Container::Int32:
                return withPartsIn<std::uint32_t>(use);
            default:
                return use([this](std::size_t i) { return real(i); });
            }
        }

    private:
        const std::byte* data_;
        std::size_t partSize_;
        std::size_t stride_;
        ThinFormat format_;
    };

    /// Stores values of the output's type as `Output` does, without the round trip through a fat scalar.
    class Writer {
    public:
        explicit Writer(const Output& out)
            : data_(out.data()), partSize_(out.partSize()),
              stride_(out.isComplex() ? 2 * partSize_ : partSize_), width_(out.width()),
              padding_(kBits<Value> - out.format().word().length), isSigned_(out.format().word().isSigned),
              container_(out.format().container())
        {}

        [[gnu::always_inline]] void real(std::size_t i, Value value) const
        {
            store(data_ + i * stride_, i, value);
        }
        [[gnu::always_inline]] void imag(std::size_t i, Value value) const
        {
            store(data_ + i * stride_ + partSize_, i, value);
        }

    private:
        [[gnu::always_inline]] void store(std::byte* element, std::size_t i, Value value) const
        {
            if (i >= width_)
                return;
            // The stored integer as a fat scalar of the type gives it, sign-extended or cleared above the word.
            const auto atTop = static_cast<std::uint64_t>(value) << padding_;
            const auto bits = isSigned_ ? static_cast<std::uint64_t>(static_cast<Value>(atTop) >> padding_)
                                        : atTop >> padding_;
            switch (container_) {
            case ThinFormat::Container::Boolean:
            case ThinFormat::Container::Int8:
                return write(element, static_cast<std::uint8_t>(bits));
            case ThinFormat::Container::Int16:
                return write(element, static_cast<std::uint16_t>(bits));
            case ThinFormat::Container::Int32:
                return write(element, static_cast<std::uint32_t>(bits));
            default:
                return write(element, bits);
            }
        }

        template <class Stored>
        static void write(std::byte* element, Stored stored)
        {
            std::memcpy(element, &stored, sizeof stored);
        }

        std::byte* data_;
        std::size_t partSize_;
        std::size_t stride_;
        std::size_t width_;
        int padding_;
        bool isSigned_;
        ThinFormat::Container container_;
    };

    class Search {
    public:
        Search(Call&, const Input& input, const Input& breakpoints)
            : input_(input), breakpoints_(breakpoints), inputCount_(input.width()),
              maxIndex_(breakpoints.width() - 1),
              inputShift_(std::max(input.type().fixedExponent - breakpoints.type().fixedExponent, 0)),
              breakpointShift_(std::max(breakpoints.type().fixedExponent - input.type().fixedExponent, 0)),
              first_(breakpoints_.real(0) << breakpointShift_),
              last_(breakpoints_.real(maxIndex_) << breakpointShift_)
        {}

        fxpCompareResult compare(Value u, Value x) const
        {
            return compareNumbers(u << inputShift_, x << breakpointShift_);
        }

        /// What `fxpLookupBracket` gives for an element, with the values of the input and of the breakpoints.
        struct Found {
            Bracket bracket;
            Value u;
            Value left;
            Value right;
        };

        /// From now on `find` leaves the values out.
        void findBracketsOnly() { findsValues_ = false; }

        /// Elements are to be asked for in order.
        [[gnu::always_inline]] const Found& find(std::size_t element)
        {
            if (element >= batchEnd_)
                bisectBatch(element);
            return batch_[element - batchStart_];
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
        Value first_; ///< The ends of the table, brought to the finer exponent.
        Value last_;
        bool findsValues_ = true;
        std::size_t batchStart_ = 0;
        std::size_t batchEnd_ = 0;
        std::array<Found, kBatchSize> batch_;
    };
};

} // namespace tarvon
