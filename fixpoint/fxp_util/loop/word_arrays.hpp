#pragma once

// A simulator calls with one element or a few at every step, and then setting up views and steps would cost
// more than the arithmetic. The routines here do such calls in machine words: real, contiguous arrays of
// binary-point types of up to 62 bits, too short for lanes, and dot products. They take only arguments that
// pass every check, and return false, having done nothing, for all others.
//
// Element by element they do what the element loop does, in its order: the same events, logs and results, and
// they stop where it stops. The inputs are read before anything is stored and the results stored after, which
// keeps the loop in registers; an output that overlaps an input at a later element could tell, so such calls
// are left to the loop, as lanes leave them (loop/overlap.hpp). Their callers inline them and keep the general
// way out of line, since a second stack frame would be a good part of the cost.

#include "fxp_util/context/min_max_log.hpp"
#include "fxp_util/derived_types.hpp"
#include "fxp_util/loop/element_pointers.hpp"
#include "fxp_util/loop/lanes.hpp"
#include "fxp_util/loop/overlap.hpp"
#include "fxp_util/scalar/rounding.hpp"

#include <tarvon/array_descriptor.hpp>

#include <cstring>

namespace tarvon {

/// A real, contiguous array of a binary-point type of up to 62 bits, so that the sum or difference of two of
/// its values fits a machine word. All that its loops need is worked out once, when it is described.
class WordArray {
public:
    using Int = std::int64_t;

    /// Longer arrays go to lanes.
    static constexpr std::size_t kMaxWidth = Block::kMinSize - 1;
    static constexpr int kMaxWordLength = kBits<Int> - 2;

    /// Reads the arguments into `array` if they describe such an array of 1 to `maxWidth` elements. Null
    /// arguments, which the general way refuses, do not.
    /// An input may also be given by element pointers, and where it is asked for, an array may be complex.
    [[gnu::always_inline]] static bool describe(const void* data, const fxpArrayProp_tag* prop,
                                                std::size_t maxWidth, WordArray& array, bool isInput = false,
                                                bool mayBeComplex = false)
    {
        if (!data || !prop || !prop->operationDataType)
            return false;
        const fxpDataTypeProp& type = *prop->operationDataType;
        const auto length = static_cast<unsigned>(type.wordLength);
        const std::uint32_t bytes = containerBytes(length);
        const bool hasPointers = prop->isDiscontiguous == 1;
        const bool isComplex = prop->isComplex != 0;
        const bool isWordArray = prop->width - 1 < maxWidth && (!isComplex || mayBeComplex) &&
                                 (prop->isDiscontiguous == 0 || (hasPointers && isInput)) &&
                                 type.isFixedPoint() && length - 1 < unsigned{kMaxWordLength} &&
                                 std::bit_cast<Int>(type.slopeAdjustment) == std::bit_cast<Int>(1.0) &&
                                 std::bit_cast<Int>(type.bias) == 0 && prop->dtSize >= bytes;
        if (!isWordArray)
            return false;
        const std::size_t partSize = prop->dtSize == FXP_UNKNOWN_SIZE ? bytes : prop->dtSize;
        array.prop_ = prop;
        array.data_ = static_cast<std::byte*>(const_cast<void*>(data));
        array.width_ = prop->width;
        array.partSize_ = partSize;
        array.elementSize_ = isComplex ? 2 * partSize : partSize;
        array.stride_ = hasPointers ? sizeof(const std::byte*) : array.elementSize_;
        array.bytes_ = static_cast<std::uint8_t>(bytes);
        array.hasPointers_ = hasPointers;
        // The length is known to be legal, so it needs no clamping.
        array.word_.length = static_cast<int>(length);
        array.word_.isSigned = type.isSigned();
        return true;
    }

    std::size_t width() const { return width_; }
    bool isComplex() const { return elementSize_ != partSize_; }
    const fxpArrayProp_tag& prop() const { return *prop_; }
    Word word() const { return word_; }
    std::int64_t exponent() const { return exponentOf(*prop_->operationDataType); }
    /// The type that results are logged in.
    const fxpDataTypeProp& storageType() const
    {
        return prop_->storageDataType ? *prop_->storageDataType : *prop_->operationDataType;
    }
    /// Whether none of the element pointers that the loads follow, one for each element of the width, is null;
    /// true for other arrays. Where one is, the call is the general way's: it refuses it, or in an operation of
    /// one element, which follows the first pointer alone, takes it if that one is set.
    bool reachesElements() const { return !hasPointers_ || holdsElementPointers(data_, width_); }
    /// Whether the elements lie side by side, in integers of `bytes`.
    bool isDenseIn(std::uint32_t bytes) const { return !hasPointers_ && bytes_ == bytes && stride_ == bytes; }
    const std::byte* data() const { return data_; }

    /// Whether storing the elements of `out` in order could change an element of this input before the element
    /// loop reads it. Such a call is the loop's, which reads element i after it has stored element i - 1.
    bool isOverwrittenAheadBy(const WordArray& out) const
    {
        const std::size_t count = std::min(width_, out.width_);
        const ElementSpan written{out.data_, out.stride_};
        if (!hasPointers_) [[likely]]
            return overwritesAhead(written, {data_, stride_}, count);
        return overwritesAhead(written, count, elementSize_, [&](std::size_t j) { return addressOf(j, 0); });
    }

    /// Leaves the `size` elements from index `first` on, which must exist.
    void narrowTo(std::size_t first, std::size_t size)
    {
        data_ += first * stride_;
        width_ = size;
    }

    /// The stored integer of element `i`, which must exist.
    Int operator[](std::size_t i) const { return (*this)(i, 0); }

    /// Part `part` of element `i`: 0 the real part, 1 the imaginary part of a complex element.
    Int operator()(std::size_t i, int part) const
    {
        Int value = 0;
        withContainer([&]<class Stored>(Stored) { value = extended(load<Stored>(addressOf(i, part))); });
        return value;
    }

    /// Writes element `i` as the element loop writes it.
    void store(std::size_t i, Int value, int part = 0) const
    {
        withContainer(
            [&]<class Stored>(Stored) { put<Stored>(data_ + i * stride_ + part * partSize_, value); });
    }

    /// The stored integers of all elements. The extension is chosen once, so that the loop is a load and a
    /// store.
    void loadAll(Int* values, int part = 0) const
    {
        const std::size_t offset = part * partSize_;
        withContainer([&]<class Stored>(Stored) {
            const auto each = [&](auto extend) {
                if (!hasPointers_) [[likely]] {
                    const std::byte* const first = data_ + offset;
                    for (std::size_t i = 0; i < width_; ++i)
                        values[i] = extend(load<Stored>(first + i * stride_));
                    return;
                }
                for (std::size_t i = 0; i < width_; ++i)
                    values[i] = extend(load<Stored>(pointerAt(i) + offset));
            };
            using Signed = std::make_signed_t<Stored>;
            const int padding = kBits<Int> - word_.length;
            if (word_.length == kBits<Stored>)
                return word_.isSigned ? each([](Stored stored) { return Int{static_cast<Signed>(stored)}; })
                                      : each([](Stored stored) { return static_cast<Int>(stored); });
            if (word_.isSigned)
                return each([padding](Stored stored) {
                    return static_cast<Int>(std::uint64_t{stored} << padding) >> padding;
                });
            each([padding](Stored stored) {
                return static_cast<Int>((std::uint64_t{stored} << padding) >> padding);
            });
        });
    }

    /// The real parts of all elements and, for a complex array, their imaginary parts, in one pass.
    void loadParts(Int* reals, Int* imaginaries) const
    {
        if (!isComplex())
            return loadAll(reals);
        withContainer([&]<class Stored>(Stored) {
            for (std::size_t i = 0; i < width_; ++i) {
                const std::byte* const element = addressOf(i, 0);
                reals[i] = extended(load<Stored>(element));
                imaginaries[i] = extended(load<Stored>(element + partSize_));
            }
        });
    }

    /// Writes both parts of the first `count` elements, as the element loop writes them.
    void storeParts(std::size_t count, const Int* reals, const Int* imaginaries) const
    {
        withContainer([&]<class Stored>(Stored) {
            for (std::size_t i = 0; i < count; ++i) {
                std::byte* const element = data_ + i * stride_;
                put<Stored>(element, reals[i]);
                put<Stored>(element + partSize_, imaginaries[i]);
            }
        });
    }

    /// Writes the first `count` elements as the element loop writes them.
    void storeFirst(std::size_t count, const Int* values, int part = 0) const
    {
        std::byte* const first = data_ + part * partSize_;
        withContainer([&]<class Stored>(Stored) {
            for (std::size_t i = 0; i < count; ++i)
                put<Stored>(first + i * stride_, values[i]);
        });
    }

private:
    template <class Stored>
    static Stored load(const std::byte* element)
    {
        Stored stored;
        std::memcpy(&stored, element, sizeof stored);
        return stored;
    }
    template <class Stored>
    static void put(std::byte* element, Int value)
    {
        const auto stored = static_cast<Stored>(value);
        std::memcpy(element, &stored, sizeof stored);
    }

    /// The stored integer in a container, whose bits above the word are not looked at.
    template <class Stored>
    Int extended(Stored stored) const
    {
        return word_.valueOf<Int>(fromBits(std::uint64_t{stored}));
    }

    const std::byte* pointerAt(std::size_t i) const
    {
        const std::byte* element = nullptr;
        std::memcpy(&element, data_ + i * sizeof element, sizeof element);
        return element;
    }
    /// Where part `part` of element `i` lies.
    const std::byte* addressOf(std::size_t i, int part) const
    {
        return (hasPointers_ ? pointerAt(i) : data_ + i * stride_) + part * partSize_;
    }

    /// The bytes of the integer that holds a word, as the element loop reads and writes it; any value for a
    /// length that is not one of a word array.
    static constexpr std::uint8_t kContainerBytes[] = {1, 2, 4, 4, 8, 8, 8, 8};
    static constexpr std::uint32_t containerBytes(unsigned length)
    {
        return kContainerBytes[((length - 1) >> 3) & 7];
    }

    template <class Use>
    void withContainer(Use use) const
    {
        switch (bytes_) {
        case 1:
            return use(std::uint8_t{});
        case 2:
            return use(std::uint16_t{});
        case 4:
            return use(std::uint32_t{});
        default:
            return use(std::uint64_t{});
        }
    }

    // Left as they are until `describe` fills them, which costs a call as much as its arithmetic.
    const fxpArrayProp_tag* prop_;
    std::byte* data_;
    std::size_t width_;
    std::size_t stride_;      ///< From one element to the next, or to the next pointer.
    std::size_t partSize_;    ///< The bytes of a real element, or of one part of a complex one.
    std::size_t elementSize_; ///< The bytes of a whole element.
    std::uint8_t bytes_;      ///< The integer that holds a stored integer.
    bool hasPointers_;
    Word word_{kOneBitType};
};

/// Fits results into an output's word with the call's overflow mode and logs them as the output does.
class WordResults {
public:
    using Int = WordArray::Int;

    /// Results are logged in the output's storage type, or in `logType`.
    WordResults(Call& call, const WordArray& out, int leftShift, const fxpDataTypeProp* logType = nullptr)
        : WordResults(call, out, leftShift, logType, MinMaxLog::recordOf(call.client()) != nullptr)
    {}
    /// The same where it is known whether the client logs.
    WordResults(Call& call, const WordArray& out, int leftShift, const fxpDataTypeProp* logType, bool logs)
        : call_(call), out_(out), logType_(logType), leftShift_(leftShift), logs_(logs)
    {
        // A shifted value always takes the slow way: no value lies from 1 up to 0.
        const Word word = out.word();
        highest_ = leftShift == 0 ? static_cast<Int>(lowMask<std::uint64_t>(word.magnitudeBits())) : 0;
        lowest_ = leftShift != 0 ? 1 : word.isSigned ? -highest_ - 1 : 0;
    }

    /// Fits a rounded value, shifted left, into the word. Returns false, having reported it, where a value out
    /// of range has stopped the call. Most values need nothing.
    [[gnu::always_inline]] bool fit(Int& value) const
    {
        if (value >= lowest_ && value <= highest_) [[likely]]
            return true;
        // Out of range, since the bounds hold the word's range. Where the event is only a count, it costs no
        // call.
        const fxpModeOverflow_tag overflow = call_.modes().overflow;
        if (leftShift_ == 0 && call_.countOutOfRange(overflow)) [[likely]] {
            value = overflow == FXP_OVERFLOW_SATURATE ? (value < lowest_ ? lowest_ : highest_) : wrapped(value);
            return !call_.stopped();
        }
        return fitOutOfLine(value);
    }
    /// The same, with every value out of range fitted out of line: for loops of many steps, which the counting
    /// of an event would crowd.
    [[gnu::always_inline]] bool fitRarely(Int& value) const
    {
        return (value >= lowest_ && value <= highest_) || fitOutOfLine(value);
    }

    /// Logs a value of the output's type, and passes it on.
    Int logged(Int value) const
    {
        if (logs_) [[unlikely]]
            addToLog(call_, out_, logType_, value);
        return value;
    }

private:
    bool fitOutOfLine(Int& value) const
    {
        // The value goes by value and comes back in registers, so that it never has to stay in memory.
        const Fitted fitted = fitShiftedOrOutOfRange(value);
        value = fitted.value;
        return fitted.goesOn;
    }

    struct Fitted {
        Int value;
        bool goesOn; ///< False where an event has stopped the call.
    };

    [[gnu::noinline]] Fitted fitShiftedOrOutOfRange(Int value) const
    {
        const fxpModeOverflow_tag overflow = call_.modes().overflow;
        if (leftShift_ == 0) [[likely]] {
            value = overflow == FXP_OVERFLOW_SATURATE ? (value < lowest_ ? lowest_ : highest_) : wrapped(value);
            call_.reportOutOfRange(overflow);
            return {value, !call_.stopped()};
        }
        const Fitter<Int> fit(out_.word(), leftShift_, overflow);
        if (fit.holds(value))
            return {fit(value), true};
        call_.reportOutOfRange(fit.overflow());
        return {fit(value), !call_.stopped()};
    }

    Int wrapped(Int value) const { return out_.word().valueOf<Int>(fromBits(std::uint64_t(value))); }

    [[gnu::noinline]] static void addToLog(const Call& call, const WordArray& out, const fxpDataTypeProp* type,
                                           Int value)
    {
        const MinMaxLog logged(call, type ? *type : out.storageType());
        logged(out.word().wrap(static_cast<UInt128>(value)));
    }

    Call& call_;
    const WordArray& out_;
    const fxpDataTypeProp* logType_; ///< Null for the output's storage type.
    int leftShift_;
    bool logs_;
    Int lowest_; ///< The range of values that are stored as they are.
    Int highest_;
};

/// Which arrays a routine takes: real ones, or those with a complex output.
enum class Parts { Real, Complex };

/// Whether an input of `width` elements expands to `count`, as `Input::expandsTo` says.
constexpr bool expandsTo(std::size_t width, std::size_t count)
{
    return width == 1 || width == count;
}

/// The values of an input as its elements are asked for: a scalar gives its one value to every index.
struct WordOperand {
    /// A scalar's value is repeated for every index, so that a loop reads each index alike.
    WordOperand(const WordArray& in, std::size_t count, int part = 0) : step(in.width() == count ? 1 : 0)
    {
        in.loadAll(values, part);
        if (step == 0)
            std::fill(values + 1, values + count, values[0]);
    }

    WordArray::Int operator[](std::size_t i) const { return values[i]; }

    std::size_t step;
    WordArray::Int values[WordArray::kMaxWidth];
};

using WordRounder = Rounder<WordArray::Int>;

/// Runs `loop(round)` with a rounding function chosen once: one addition and a shift where the mode allows it.
template <class Loop>
[[gnu::always_inline]] inline void withRounding(const WordRounder& round, Loop loop)
{
    if (round.hasConstantAddend())
        loop([&round](WordArray::Int value) { return round.withConstantAddend(value); });
    else
        loop([&round](WordArray::Int value) { return round(value); });
}

/// The results of a call: as many as were computed before the call stopped.
struct WordOutcome {
    void keep(WordArray::Int value) { values[count++] = value; }

    std::size_t count = 0;
    WordArray::Int values[WordArray::kMaxWidth];
};

/// A conversion into a complex output, part by part: the real part of an element is stored before the imaginary
/// one is cast. A real input gives every element the imaginary part zero, which is logged once.
inline void convertParts(const WordArray& out, const WordArray& in, const WordResults& results,
                         const WordRounder& round)
{
    const WordArray::Int zero = in.isComplex() ? 0 : results.logged(0);
    const WordOperand reals(in, out.width(), 0);
    const WordOperand imaginaries(in, out.width(), in.isComplex() ? 1 : 0);
    WordOutcome realParts;
    WordOutcome imaginaryParts;
    for (std::size_t i = 0; i < out.width(); ++i) {
        WordArray::Int value = round(reals[i]);
        if (!results.fit(value))
            break;
        realParts.keep(results.logged(value));
        if (in.isComplex()) {
            value = round(imaginaries[i]);
            if (!results.fit(value))
                break;
            value = results.logged(value);
        }
        imaginaryParts.keep(in.isComplex() ? value : zero);
    }
    out.storeFirst(realParts.count, realParts.values, 0);
    out.storeFirst(imaginaryParts.count, imaginaryParts.values, 1);
}

/// y = u, cast into y's type. A scalar input is cast anew for each output. `Parts::Complex` takes complex
/// outputs only, `Parts::Real` real arrays only.
template <Parts kParts>
[[gnu::always_inline]] inline bool convertInWordsOf(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                    const void* u, const fxpArrayProp_tag* uProp)
{
    constexpr bool kComplex = kParts == Parts::Complex;
    WordArray out;
    WordArray in;
    if (!WordArray::describe(y, yProp, WordArray::kMaxWidth, out, false, kComplex) ||
        !WordArray::describe(u, uProp, WordArray::kMaxWidth, in, true, kComplex) ||
        !expandsTo(in.width(), out.width()) || (kComplex && !out.isComplex()) || !in.reachesElements() ||
        in.isOverwrittenAheadBy(out))
        return false;
    const Shift shift(out.exponent() - in.exponent(), in.word().magnitudeBits(), out.word());
    if (shift.bitsNeeded > kBits<WordArray::Int>)
        return false;
    if (call.stopped())
        return !call.makesOnlyFirstStep(); // nothing that a stopped call does can be seen, but a first report

    const WordResults results(call, out, shift.left);
    const WordRounder round(shift.right, call.modes().rounding);
    if constexpr (kComplex) {
        convertParts(out, in, results, round);
    } else if (out.width() == 1) {
        WordArray::Int value = round(in[0]);
        if (results.fit(value))
            out.store(0, results.logged(value));
    } else {
        const WordOperand x(in, out.width());
        WordOutcome outcome;
        withRounding(round, [&](auto rounded) {
            for (std::size_t i = 0; i < out.width(); ++i) {
                WordArray::Int value = rounded(x[i]);
                if (!results.fit(value))
                    break;
                outcome.keep(results.logged(value));
            }
        });
        out.storeFirst(outcome.count, outcome.values);
    }
    return true;
}

[[gnu::always_inline]] inline bool convertInWords(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                  const void* u, const fxpArrayProp_tag* uProp)
{
    return convertInWordsOf<Parts::Real>(call, y, yProp, u, uProp);
}

/// Complex outputs, taken out of line.
[[gnu::noinline]] inline bool convertComplexInWords(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                    const void* u, const fxpArrayProp_tag* uProp)
{
    return convertInWordsOf<Parts::Complex>(call, y, yProp, u, uProp);
}

/// An accumulation into a complex output, part by part: both parts of a complex term are cast before the real
/// part is added and stored, and then the imaginary one. A real input leaves the imaginary parts as they are.
inline void accumulateParts(const WordArray& out, const WordArray& in, std::size_t count, bool subtract,
                            const WordResults& terms, const WordResults& sums, const WordRounder& round)
{
    const int parts = in.isComplex() ? 2 : 1;
    WordArray::Int totals[2][WordArray::kMaxWidth];
    WordArray::Int scalarTerms[2] = {};
    const WordOperand x[2] = {WordOperand(in, count, 0), WordOperand(in, count, parts - 1)};
    const bool isScalar = x[0].step == 0;
    // Casts both parts of term `i`; false where that stops the call.
    const auto term = [&](std::size_t i, WordArray::Int* values) {
        for (int part = 0; part < parts; ++part) {
            values[part] = round(x[part][i]);
            if (!terms.fit(values[part]))
                return false;
            values[part] = terms.logged(values[part]);
        }
        return true;
    };
    if (isScalar && !term(0, scalarTerms))
        return;
    for (int part = 0; part < parts; ++part)
        out.loadAll(totals[part], part);

    WordOutcome sumsOf[2];
    for (std::size_t i = 0; i < count; ++i) {
        WordArray::Int values[2] = {scalarTerms[0], scalarTerms[1]};
        if (!isScalar && !term(i, values))
            break;
        int part = 0;
        for (; part < parts; ++part) {
            WordArray::Int sum = totals[part][i] + (subtract ? -values[part] : values[part]);
            if (!sums.fit(sum))
                break;
            sumsOf[part].keep(sums.logged(sum));
        }
        if (part < parts)
            break;
    }
    for (int part = 0; part < parts; ++part)
        out.storeFirst(sumsOf[part].count, sumsOf[part].values, part);
}

/// y += u, or y -= u, for all outputs or the first only. A scalar input is cast and logged once. `Parts` as for
/// `convertInWordsOf`.
template <Parts kParts>
[[gnu::always_inline]] inline bool accumulateInWordsOf(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                       const void* u, const fxpArrayProp_tag* uProp,
                                                       bool subtract, bool firstOnly)
{
    constexpr bool kComplex = kParts == Parts::Complex;
    WordArray out;
    WordArray in;
    if (!WordArray::describe(y, yProp, WordArray::kMaxWidth, out, false, kComplex) ||
        !WordArray::describe(u, uProp, WordArray::kMaxWidth, in, true, kComplex) ||
        !(firstOnly || expandsTo(in.width(), out.width())) || (kComplex && !out.isComplex()))
        return false;
    if (firstOnly) {
        // Only the first element of each is there to be read, whatever the widths say.
        out.narrowTo(0, 1);
        in.narrowTo(0, 1);
    }
    if (!in.reachesElements() || in.isOverwrittenAheadBy(out))
        return false;
    const Shift shift(out.exponent() - in.exponent(), in.word().magnitudeBits(), out.word());
    if (shift.bitsNeeded > kBits<WordArray::Int>)
        return false;
    if (call.stopped())
        return !call.makesOnlyFirstStep(); // nothing that a stopped call does can be seen, but a first report

    const std::size_t count = firstOnly ? 1 : out.width();
    const bool logs = MinMaxLog::recordOf(call.client()) != nullptr;
    const WordResults terms(call, out, shift.left, nullptr, logs);
    const WordResults sums(call, out, 0, nullptr, logs);
    const WordRounder round(shift.right, call.modes().rounding);
    if constexpr (kComplex) {
        accumulateParts(out, in, count, subtract, terms, sums, round);
        return true;
    }
    if (count == 1) {
        WordArray::Int value = round(in[0]);
        if (!terms.fit(value))
            return true;
        value = out[0] + (subtract ? -terms.logged(value) : terms.logged(value));
        if (sums.fit(value))
            out.store(0, sums.logged(value));
        return true;
    }
    WordArray::Int totals[WordArray::kMaxWidth];
    out.loadAll(totals);
    const WordOperand x(in, count);
    const auto term = [&](std::size_t i, WordArray::Int& value) {
        value = round(x[i]);
        if (!terms.fit(value))
            return false;
        value = terms.logged(value);
        return true;
    };

    WordArray::Int scalarTerm = 0;
    const bool isScalar = x.step == 0;
    if (isScalar && !term(0, scalarTerm))
        return true;
    WordOutcome outcome;
    withRounding(round, [&](auto rounded) {
        for (std::size_t i = 0; i < count; ++i) {
            WordArray::Int value = scalarTerm;
            if (!isScalar) {
                value = rounded(x[i]);
                if (!terms.fit(value))
                    break;
                value = terms.logged(value);
            }
            value = totals[i] + (subtract ? -value : value);
            if (!sums.fit(value))
                break;
            outcome.keep(sums.logged(value));
        }
    });
    out.storeFirst(outcome.count, outcome.values);
    return true;
}

[[gnu::always_inline]] inline bool accumulateInWords(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                     const void* u, const fxpArrayProp_tag* uProp,
                                                     bool subtract, bool firstOnly)
{
    return accumulateInWordsOf<Parts::Real>(call, y, yProp, u, uProp, subtract, firstOnly);
}

/// Complex outputs, taken out of line.
[[gnu::noinline]] inline bool accumulateComplexInWords(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                       const void* u, const fxpArrayProp_tag* uProp,
                                                       bool subtract, bool firstOnly)
{
    return accumulateInWordsOf<Parts::Complex>(call, y, yProp, u, uProp, subtract, firstOnly);
}
/// A product into a complex output. Both parts of an element are formed before either is stored. Of two complex
/// operands each partial product and sum is logged in the output's type; otherwise each product is logged in
/// its storage type, and real operands give the imaginary part zero, which is logged once.
inline void multiplyParts(Call& call, const WordArray& out, const WordArray& left, const WordArray& right,
                          int leftShift, const WordRounder& round)
{
    using Int = WordArray::Int;
    const bool areBothComplex = left.isComplex() && right.isComplex();
    const fxpDataTypeProp& outType = *out.prop().operationDataType;
    const bool logs = MinMaxLog::recordOf(call.client()) != nullptr;
    const WordResults products(call, out, leftShift, areBothComplex ? &outType : nullptr, logs);
    const WordResults sums(call, out, 0, &outType, logs);
    const Int zero = left.isComplex() || right.isComplex() ? 0 : products.logged(0);
    // Part 1 of a real operand is never read.
    Int a[2][WordArray::kMaxWidth];
    Int b[2][WordArray::kMaxWidth];
    left.loadParts(a[0], a[1]);
    right.loadParts(b[0], b[1]);
    const std::size_t aStep = left.width() == out.width() ? 1 : 0;
    const std::size_t bStep = right.width() == out.width() ? 1 : 0;

    Int reals[WordArray::kMaxWidth];
    Int imaginaries[WordArray::kMaxWidth];
    std::size_t count = 0;
    withRounding(round, [&](auto rounded) {
        // a[x] * b[y] of element `i`, rounded, fitted and logged; false where that stops the call.
        const auto product = [&](std::size_t i, int x, int y, Int& value) {
            value = rounded(a[x][i * aStep] * b[y][i * bStep]);
            if (!products.fitRarely(value))
                return false;
            value = products.logged(value);
            return true;
        };
        const auto sum = [&](Int first, Int second, bool subtract, Int& value) {
            value = first + (subtract ? -second : second);
            if (!sums.fitRarely(value))
                return false;
            value = sums.logged(value);
            return true;
        };
        for (std::size_t i = 0; i < out.width(); ++i) {
            Int re = 0;
            Int im = zero;
            if (areBothComplex) {
                Int first = 0;
                Int second = 0;
                if (!product(i, 0, 0, first) || !product(i, 1, 1, second) || !sum(first, second, true, re) ||
                    !product(i, 0, 1, first) || !product(i, 1, 0, second) || !sum(first, second, false, im))
                    break;
            } else if (!product(i, 0, 0, re) || (left.isComplex() && !product(i, 1, 0, im)) ||
                       (right.isComplex() && !product(i, 0, 1, im)))
                break;
            reals[count] = re;
            imaginaries[count] = im;
            ++count;
        }
    });
    out.storeParts(count, reals, imaginaries);
}

/// y = a * b. A scalar input enters every product. `Parts` as for `convertInWordsOf`.
template <Parts kParts>
[[gnu::always_inline]] inline bool multiplyInWordsOf(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                     const void* a, const fxpArrayProp_tag* aProp,
                                                     const void* b, const fxpArrayProp_tag* bProp)
{
    constexpr bool kComplex = kParts == Parts::Complex;
    WordArray out;
    WordArray left;
    WordArray right;
    if (!WordArray::describe(y, yProp, WordArray::kMaxWidth, out, false, kComplex) ||
        !WordArray::describe(a, aProp, WordArray::kMaxWidth, left, true, kComplex) ||
        !WordArray::describe(b, bProp, WordArray::kMaxWidth, right, true, kComplex) ||
        !expandsTo(left.width(), out.width()) || !expandsTo(right.width(), out.width()) ||
        (kComplex && !out.isComplex()) || !left.reachesElements() || !right.reachesElements() ||
        left.isOverwrittenAheadBy(out) || right.isOverwrittenAheadBy(out))
        return false;
    const Shift shift(out.exponent() - left.exponent() - right.exponent(),
                      left.word().magnitudeBits() + right.word().magnitudeBits(), out.word());
    if (shift.bitsNeeded > kBits<WordArray::Int>)
        return false;
    if (call.stopped())
        return !call.makesOnlyFirstStep(); // nothing that a stopped call does can be seen, but a first report

    const WordRounder round(shift.right, call.modes().rounding);
    if constexpr (kComplex) {
        multiplyParts(call, out, left, right, shift.left, round);
        return true;
    }
    const WordResults results(call, out, shift.left);
    if (out.width() == 1) {
        WordArray::Int value = round(left[0] * right[0]);
        if (results.fit(value))
            out.store(0, results.logged(value));
        return true;
    }
    const WordOperand first(left, out.width());
    const WordOperand second(right, out.width());
    WordOutcome outcome;
    withRounding(round, [&](auto rounded) {
        for (std::size_t i = 0; i < out.width(); ++i) {
            WordArray::Int value = rounded(first[i] * second[i]);
            if (!results.fit(value))
                break;
            outcome.keep(results.logged(value));
        }
    });
    out.storeFirst(outcome.count, outcome.values);
    return true;
}

[[gnu::always_inline]] inline bool multiplyInWords(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                   const void* a, const fxpArrayProp_tag* aProp, const void* b,
                                                   const fxpArrayProp_tag* bProp)
{
    return multiplyInWordsOf<Parts::Real>(call, y, yProp, a, aProp, b, bProp);
}

/// Complex outputs, taken out of line.
[[gnu::noinline]] inline bool multiplyComplexInWords(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                     const void* a, const fxpArrayProp_tag* aProp,
                                                     const void* b, const fxpArrayProp_tag* bProp)
{
    return multiplyInWordsOf<Parts::Complex>(call, y, yProp, a, aProp, b, bProp);
}
/// The sum of the products a[k] * b[k] of two inputs that both have `count` elements, side by side in integers
/// of `Stored`, when the products need no rounding and no sum can leave the output's range.
template <class Stored>
WordArray::Int exactSumOfProducts(const WordArray& a, const WordArray& b, std::size_t count)
{
    using Value = std::conditional_t<sizeof(Stored) <= 2, std::int32_t, std::int64_t>;
    const auto sumOf = [=, first = a.data(), second = b.data()](auto ofA, auto ofB) {
        WordArray::Int total = 0;
        for (std::size_t k = 0; k < count; ++k) {
            Stored x;
            Stored y;
            std::memcpy(&x, first + k * sizeof(Stored), sizeof x);
            std::memcpy(&y, second + k * sizeof(Stored), sizeof y);
            total += static_cast<WordArray::Int>(ofA(x)) * ofB(y);
        }
        return total;
    };
    // Vector units pay off only over many terms.
    const auto run = [&](auto ofA, auto ofB) {
        const auto loop = [=] { return sumOf(ofA, ofB); };
        return count < Block::kMinSize ? loop() : vectorised(loop);
    };
    // Words that fill their integers, the usual case, need no shifts.
    constexpr int kContainerBits = 8 * sizeof(Stored);
    if (a.word().length == kContainerBits && b.word().length == kContainerBits) {
        const auto asItIs = [](bool isSigned) {
            return [isSigned](Stored stored) {
                return isSigned ? static_cast<Value>(static_cast<std::make_signed_t<Stored>>(stored))
                                : static_cast<Value>(stored);
            };
        };
        if (a.word().isSigned && b.word().isSigned)
            return run([](Stored x) { return static_cast<Value>(static_cast<std::make_signed_t<Stored>>(x)); },
                       [](Stored x) { return static_cast<Value>(static_cast<std::make_signed_t<Stored>>(x)); });
        return run(asItIs(a.word().isSigned), asItIs(b.word().isSigned));
    }
    const auto extend = [](Word word) {
        return [padding = kBits<Value> - word.length, isSigned = word.isSigned](Stored stored) {
            const auto bits = static_cast<std::make_unsigned_t<Value>>(stored) << padding;
            return isSigned ? static_cast<Value>(bits) >> padding : static_cast<Value>(bits >> padding);
        };
    };
    return run(extend(a.word()), extend(b.word()));
}

/// The sum of all products, each rounded, where no sum can leave the output's range.
inline WordArray::Int sumOfProducts(const WordArray& a, const WordArray& b, std::size_t count,
                                    const WordRounder& round, bool areExact)
{
    const bool areSideBySide = areExact && a.width() == count && b.width() == count;
    if (areSideBySide && a.isDenseIn(2) && b.isDenseIn(2))
        return exactSumOfProducts<std::uint16_t>(a, b, count);
    if (areSideBySide && a.isDenseIn(1) && b.isDenseIn(1))
        return exactSumOfProducts<std::uint8_t>(a, b, count);
    if (areSideBySide && a.isDenseIn(4) && b.isDenseIn(4))
        return exactSumOfProducts<std::uint32_t>(a, b, count);

    // Inputs in other forms are read a block at a time.
    WordArray::Int total = 0;
    WordArray::Int x[WordArray::kMaxWidth];
    WordArray::Int z[WordArray::kMaxWidth];
    const auto readFrom = [](const WordArray& in, std::size_t first, std::size_t size, WordArray::Int* values) {
        if (in.width() == 1)
            return in.loadAll(values);
        WordArray part = in;
        part.narrowTo(first, size);
        part.loadAll(values);
    };
    for (std::size_t first = 0; first < count; first += WordArray::kMaxWidth) {
        const std::size_t size = std::min(WordArray::kMaxWidth, count - first);
        readFrom(a, first, size, x);
        readFrom(b, first, size, z);
        const std::size_t xStep = a.width() == 1 ? 0 : 1;
        const std::size_t zStep = b.width() == 1 ? 0 : 1;
        for (std::size_t k = 0; k < size; ++k)
            total += round(x[k * xStep] * z[k * zStep]);
    }
    return total;
}

/// y = a[0] * b[0] + a[1] * b[1] + ..., each product rounded into y's type, the sum fitted after each term, and
/// every product and sum logged. Where the types prove that no sum can leave y's range and nothing is logged,
/// the sum is formed without a test per term, and without rounding where products are exact; then it takes
/// inputs of any length.
[[gnu::always_inline]] inline bool dotProductInWords(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                     const void* a, const fxpArrayProp_tag* aProp,
                                                     const void* b, const fxpArrayProp_tag* bProp)
{
    constexpr std::size_t kAnyLength = ~std::size_t{0} - 1;
    WordArray out;
    WordArray left;
    WordArray right;
    if (!WordArray::describe(y, yProp, 1, out) || !WordArray::describe(a, aProp, kAnyLength, left, true) ||
        !WordArray::describe(b, bProp, kAnyLength, right, true) || !left.reachesElements() ||
        !right.reachesElements())
        return false;
    const std::size_t count = std::max(left.width(), right.width());
    if (!expandsTo(left.width(), count) || !expandsTo(right.width(), count))
        return false;
    const int productBits = left.word().magnitudeBits() + right.word().magnitudeBits();
    const Shift shift(out.exponent() - left.exponent() - right.exponent(), productBits, out.word());
    if (shift.bitsNeeded > kBits<WordArray::Int>)
        return false;

    // A product of magnitude 2^productBits at most rounds to at most 2^(productBits - right), or to 1.
    const int termBits = std::max(productBits - shift.right, 0);
    const bool termsHaveOneSign = out.word().isSigned || (!left.word().isSigned && !right.word().isSigned);
    const bool sumsStayInRange = termsHaveOneSign && shift.left == 0 && termBits < kBits<WordArray::Int> &&
                                 (UInt128{count} << termBits) < (UInt128{1} << out.word().magnitudeBits());
    const bool isChecked = !sumsStayInRange || MinMaxLog::recordOf(call.client()) != nullptr;
    if (isChecked && count > WordArray::kMaxWidth)
        return false;
    if (call.stopped())
        return !call.makesOnlyFirstStep(); // nothing that a stopped call does can be seen, but a first report

    const WordRounder round(shift.right, call.modes().rounding);
    WordOutcome outcome;
    if (!isChecked) {
        outcome.keep(sumOfProducts(left, right, count, round, shift.right == 0));
        out.storeFirst(1, outcome.values);
        return true;
    }

    const WordOperand first(left, count);
    const WordOperand second(right, count);
    const bool logs = MinMaxLog::recordOf(call.client()) != nullptr;
    const WordResults products(call, out, shift.left, nullptr, logs);
    const WordResults sums(call, out, 0, nullptr, logs);
    WordArray::Int total = round(first[0] * second[0]);
    if (!products.fit(total))
        return true;
    total = products.logged(total);
    for (std::size_t k = 1; k < count; ++k) {
        WordArray::Int term = round(first[k] * second[k]);
        if (!products.fit(term))
            return true;
        total += products.logged(term);
        if (!sums.fit(total))
            return true;
        total = sums.logged(total);
    }
    outcome.keep(total);
    out.storeFirst(1, outcome.values);
    return true;
}

} // namespace tarvon
