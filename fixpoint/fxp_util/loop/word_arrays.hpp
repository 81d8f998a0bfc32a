#pragma once

// A simulator calls with one element or a few at every step, and then setting up views and steps would cost
// more than the arithmetic. Such calls are done in machine words: real, contiguous arrays of binary-point types
// of up to 62 bits, too short for lanes, complex pairs and dot products (word_elementwise.hpp,
// word_complex.hpp, word_dot.hpp). The routines take only arguments that pass every check, and return false,
// having done nothing, for all others. Element by element they do what the element loop does, in its order: the
// same events, logs and results, and they stop where it stops. Their callers inline them and keep the general
// way out of line, since a second stack frame would be a good part of the cost.
//
// This file holds what they share: an array described for them, and the fitting and logging of results.

#include "fxp_util/context/min_max_log.hpp"
#include "fxp_util/derived_types.hpp"
#include "fxp_util/loop/element_pointers.hpp"
#include "fxp_util/loop/lanes.hpp"
#include "fxp_util/loop/overlap.hpp"
#include "fxp_util/loop/word_span.hpp"
#include "fxp_util/scalar/rounding.hpp"

#include <tarvon/array_descriptor.hpp>

#include <cstring>

namespace tarvon {

/// An array of a binary-point type of up to 62 bits, so that the sum or difference of two of its values fits a
/// machine word: real or complex, contiguous or, for an input, by element pointers. All that its loops need is
/// worked out once, when it is described.
class WordArray {
public:
    using Int = std::int64_t;

    /// Longer arrays go to lanes.
    static constexpr std::size_t kMaxWidth = Block::kMinSize - 1;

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
        const std::uint32_t bytes = wordContainerBytes(length);
        const bool hasPointers = prop->isDiscontiguous == 1;
        const bool isComplex = prop->isComplex != 0;
        const bool isWordArray = prop->width - 1 < maxWidth && (!isComplex || mayBeComplex) &&
                                 (prop->isDiscontiguous == 0 || (hasPointers && isInput)) &&
                                 isMachineWordType(type) && prop->dtSize >= bytes;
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

    /// Where part `part` of element `i` lies.
    const std::byte* addressOf(std::size_t i, int part) const
    {
        return (hasPointers_ ? pointerAt(i) : data_ + i * stride_) + part * partSize_;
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

    /// From one element to the next, or to the next element pointer.
    std::size_t stride() const { return stride_; }
    bool hasPointers() const { return hasPointers_; }

    /// Runs `use(Stored{})` with the unsigned integer that holds a stored integer.
    template <class Use>
    void withContainer(Use use) const
    {
        withWordContainer(bytes_, use);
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
    using Int = std::int64_t;

    /// Results are logged in the output's storage type, or in `logType`.
    WordResults(Call& call, const WordArray& out, int leftShift, const fxpDataTypeProp* logType = nullptr)
        : WordResults(call, out, leftShift, logType, MinMaxLog::recordOf(call.client()) != nullptr)
    {}
    /// The same where it is known whether the client logs.
    WordResults(Call& call, const WordArray& out, int leftShift, const fxpDataTypeProp* logType, bool logs)
        : WordResults(call, out.word(), logType ? *logType : out.storageType(), leftShift, logs)
    {}
    /// Results of the word `out`, logged in `logType`, which must outlive them.
    WordResults(Call& call, Word out, const fxpDataTypeProp& logType, int leftShift, bool logs)
        : call_(call), word_(out), logType_(logType), leftShift_(leftShift), logs_(logs)
    {
        // A shifted value always takes the slow way: no value lies from 1 up to 0. A word of a machine-word
        // routine has at most 62 bits.
        highest_ = leftShift == 0 ? static_cast<Int>((std::uint64_t{1} << out.magnitudeBits()) - 1) : 0;
        lowest_ = leftShift != 0 ? 1 : out.isSigned ? -highest_ - 1 : 0;
    }

    /// Fits a rounded value, shifted left, into the word. Returns false, having reported it, where a value out
    /// of range has stopped the call. Most values need nothing.
    [[gnu::always_inline]] bool fit(Int& value) const
    {
        if (value >= lowest_ && value <= highest_) [[likely]]
            return true;
        // Out of range, since the bounds hold the word's range. Where the event is only a count, it costs no
        // call; the first of a call is reported out of line.
        const fxpModeOverflow_tag overflow = call_.modes().overflow;
        if (leftShift_ == 0) [[likely]] {
            value = overflow == FXP_OVERFLOW_SATURATE ? (value < lowest_ ? lowest_ : highest_) : wrapped(value);
            call_.reportOutOfRange(overflow);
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

    /// Whether a value out of range is now a count and nothing else, as it is for a client of the library's own
    /// once the call has reported an event to it: nothing is logged, no value is shifted, and the call goes on.
    /// Then `fitted` fits it and `countOutOfRange` counts such values, as many as there are.
    bool onlyCounts() const { return leftShift_ == 0 && !logs_ && call_.onlyCounts(); }
    /// Whether a value out of range saturates.
    bool saturates() const { return call_.modes().overflow == FXP_OVERFLOW_SATURATE; }
    /// A value out of range, fitted as `fit` fits it, for results that `onlyCounts`.
    Int fitted(Int value) const
    {
        return call_.modes().overflow == FXP_OVERFLOW_SATURATE ? (value < lowest_ ? lowest_ : highest_)
                                                               : wrapped(value);
    }
    [[gnu::always_inline]] void countOutOfRange(std::int64_t count) const
    {
        call_.countOutOfRange(call_.modes().overflow, count);
    }

    /// The range of values that are stored as they are; empty where the output shifts every value.
    Int lowest() const { return lowest_; }
    Int highest() const { return highest_; }

    /// Logs a value of the output's type, and passes it on.
    Int logged(Int value) const
    {
        if (logs_) [[unlikely]]
            addToLog(call_, word_, logType_, value);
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
        const Fitter<Int> fit(word_, leftShift_, overflow);
        if (fit.holds(value))
            return {fit(value), true};
        call_.reportOutOfRange(fit.overflow());
        return {fit(value), !call_.stopped()};
    }

    Int wrapped(Int value) const { return word_.valueOf<Int>(fromBits(std::uint64_t(value))); }

    [[gnu::noinline]] static void addToLog(const Call& call, Word word, const fxpDataTypeProp& type, Int value)
    {
        const MinMaxLog logged(call, type);
        logged(word.wrap(static_cast<UInt128>(value)));
    }

    Call& call_;
    Word word_;
    const fxpDataTypeProp& logType_;
    int leftShift_;
    bool logs_;
    Int lowest_; ///< The range of values that are stored as they are.
    Int highest_;
};

/// What a machine-word routine does with a call whose arguments it takes, once it has planned how far its exact
/// values move to reach the output's word.
enum class WordCall {
    Declined, ///< Its exact values need more than a word; or it came with an error, and so is the general
              ///< way's, which makes its first step alone.
    Done,     ///< It has stopped: nothing that it would do could be seen.
    Runs,
};

[[gnu::always_inline]] inline WordCall wordCall(const Call& call, const Shift& shift)
{
    if (shift.bitsNeeded > kBits<std::int64_t>)
        return WordCall::Declined;
    if (call.stopped())
        return call.makesOnlyFirstStep() ? WordCall::Declined : WordCall::Done;
    return WordCall::Runs;
}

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

} // namespace tarvon
