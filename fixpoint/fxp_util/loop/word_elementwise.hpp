#pragma once

// The element-wise calls of a few elements, in machine words: conversion, accumulation and product of real
// arrays, and the product of complex ones. The loop is chosen once a call for the integers that hold the
// operands, and it loads, computes and stores element by element, in the order of the element loop: element i
// is read after element i - 1 has been stored, so an output that overlaps an input gives what the element loop
// gives, and no element passes through memory of ours. A scalar input is read once, before the first store, as
// the element loop reads it, or the call is left to the element loop where an output is stored over it.
//
// All that the loop reads of the arrays is copied into values of its own first, which stores to the output
// cannot change, so that it stays in registers. The loop leaves at the first value out of range, or at every
// value where the client logs in a type whose log cannot be folded; that value, and the rest, are then fitted,
// reported, logged and stored as the element loop does it. So the loop over quiet elements calls nothing.

#include "fxp_util/loop/word_arrays.hpp"
#include "fxp_util/loop/word_span.hpp"

namespace tarvon {

/// Runs `use(Stored{}...)` with the integer type that holds the words of each array.
template <class Use>
[[gnu::always_inline]] inline void withContainers(Use use, const WordSpan& array)
{
    array.withContainer(use);
}
template <class Use, class... Arrays>
[[gnu::always_inline]] inline void withContainers(Use use, const WordSpan& array, const Arrays&... arrays)
{
    array.withContainer([&]<class Stored>(Stored) {
        withContainers([&]<class... Rest>(Rest...) { use(Stored{}, Rest{}...); }, arrays...);
    });
}

/// What a reader knows of an input: where its elements lie, `stride` bytes apart or at element pointers that
/// lie so, and how a word is extended from its sign bit, which is the bit in `sign`, or zero for an unsigned
/// word. The bits above a word are not looked at.
class WordElements {
public:
    using Int = WordSpan::Int;

protected:
    /// A scalar input of a loop of several elements gives its one element at every index. Part 1 is the
    /// imaginary part of a complex array. Its words have at most 62 bits.
    WordElements(const WordSpan& in, std::size_t count, int part)
        : data_(in.data() + part * in.partSize()), stride_(in.width() == count ? in.stride() : 0),
          low_((std::uint64_t{1} << in.word().length) - 1),
          sign_(std::uint64_t{in.word().isSigned} << (in.word().length - 1)), hasPointers_(in.hasPointers())
    {}

    /// Where element `i` lies.
    [[gnu::always_inline]] const std::byte* elementAt(std::size_t i) const
    {
        const std::byte* element = data_ + i * stride_;
        if (hasPointers_) [[unlikely]]
            std::memcpy(&element, element, sizeof(const std::byte*));
        return element;
    }
    /// The word in the low bits of `stored`.
    [[gnu::always_inline]] Int extended(std::uint64_t stored) const
    {
        return static_cast<Int>(((stored & low_) ^ sign_) - sign_);
    }

    const std::byte* data_;
    std::size_t stride_;
    std::uint64_t low_;
    std::uint64_t sign_;
    bool hasPointers_;
};

/// How a loop reads the words of an input from integers of `Stored`.
template <class Stored>
class WordReader : WordElements {
public:
    WordReader(const WordSpan& in, std::size_t count, int part = 0) : WordElements(in, count, part) {}

    /// Whether its elements lie side by side, one for each index.
    bool isDense() const { return !hasPointers_ && stride_ == sizeof(Stored); }
    /// Whether its words are signed and fill their integers, so that they load as the signed integer.
    bool fillsSigned() const { return sign_ == std::uint64_t{1} << (kBits<Stored> - 1); }

    /// The word of element `i`.
    [[gnu::always_inline]] Int operator()(std::size_t i) const { return load(elementAt(i)); }
    /// The same for a reader that is dense.
    [[gnu::always_inline]] Int dense(std::size_t i) const { return load(data_ + i * sizeof(Stored)); }
    /// The same for a reader that is dense and `fillsSigned`.
    [[gnu::always_inline]] Int denseSigned(std::size_t i) const
    {
        return loadSigned(data_ + i * sizeof(Stored));
    }
    /// The same for a reader without element pointers that `fillsSigned`, whose elements lie `stride` apart.
    [[gnu::always_inline]] Int stridedSigned(std::size_t i) const { return loadSigned(data_ + i * stride_); }

private:
    [[gnu::always_inline]] Int load(const std::byte* element) const
    {
        Stored stored;
        std::memcpy(&stored, element, sizeof stored);
        return extended(stored);
    }
    [[gnu::always_inline]] static Int loadSigned(const std::byte* element)
    {
        std::make_signed_t<Stored> stored;
        std::memcpy(&stored, element, sizeof stored);
        return stored;
    }
};

/// A reader as `WordReader` reads, of integers that each load chooses by their size: the factors of a product
/// that lie in integers of two sizes are read so, and their loop is compiled once for all such pairs. It has no
/// dense forms; each of them reads as the general one.
class AnyWordReader : WordElements {
public:
    AnyWordReader(const WordSpan& in, std::size_t count, int part = 0)
        : WordElements(in, count, part), bytes_(in.bytes())
    {}

    /// It takes the general form of a loop.
    bool isDense() const { return false; }
    bool fillsSigned() const { return false; }

    /// The word of element `i`.
    [[gnu::always_inline]] Int operator()(std::size_t i) const
    {
        const std::byte* element = elementAt(i);
        std::uint64_t stored = 0;
        withWordContainer(bytes_, [&]<class Stored>(Stored) {
            Stored word;
            std::memcpy(&word, element, sizeof word);
            stored = word;
        });
        return extended(stored);
    }
    Int dense(std::size_t i) const { return (*this)(i); }
    Int denseSigned(std::size_t i) const { return (*this)(i); }
    Int stridedSigned(std::size_t i) const { return (*this)(i); }

private:
    std::uint8_t bytes_;
};

/// Where the values of an element-wise loop go: quiet values, in range, are stored in integers of `Stored`
/// straight away, and the loop leaves at any other, which `settle` then fits, reports, logs and stores as the
/// element loop does. Where the client logs, quiet values are folded into their extremes, which are written to
/// the log before anything else can read it; a log that cannot be folded makes no value quiet. The loop needs
/// only the range of quiet values, so what fits, reports and logs the others is made when one comes.
template <class Stored>
class WordStores {
public:
    using Int = WordSpan::Int;

    /// Results of `out`, shifted left by `leftShift`; `record` is the client's log if it logs extremes, else
    /// null. The call and `out` must outlive the stores.
    WordStores(Call& call, fxpLogStruct_tag* record, const WordSpan& out, int leftShift)
        : call_(call), out_(out), data_(out.data()), stride_(out.stride()), record_(record),
          leftShift_(leftShift)
    {
        // A word of at most 62 bits: its values lie from minus its sign bit on, 2^length of them. A shifted
        // value always takes the slow way.
        const Word word = out.word();
        lowest_ = -static_cast<Int>(std::uint64_t{word.isSigned} << (word.length - 1));
        span_ = leftShift == 0 ? std::uint64_t{1} << word.length : 0;
        folds_ = record && ExtremesLog::folds(word, out.storageType());
        if (record && !folds_)
            span_ = 0;
    }

    bool isDense() const { return stride_ == sizeof(Stored); }

    /// What fits, reports and logs the results.
    WordResults results() const
    {
        return WordResults(call_, out_.word(), out_.storageType(), leftShift_, record_ != nullptr);
    }

    /// Runs `element(i)` for each index from 0 to `count` - 1 and stores the value it gives, until the call
    /// stops. `kDense` says that the output is dense.
    template <bool kDense, class Element>
    [[gnu::always_inline]] void each(std::size_t count, const Element& element) const
    {
        if (folds_) [[unlikely]]
            return loop<kDense, true>(count, element);
        loop<kDense, false>(count, element);
    }

    /// Fits, reports, logs and stores the value of element `i` with `results`; false where the call has
    /// stopped.
    [[gnu::noinline]] bool settle(const WordResults& results, std::size_t i, Int value) const
    {
        return settleInLine(results, i, value);
    }

private:
    template <bool kDense, bool kFolds, class Element>
    [[gnu::always_inline]] void loop(std::size_t count, const Element& element) const
    {
        // Copies that no store can change, so that they stay in registers.
        const Element quiet = element;
        std::byte* const data = data_;
        const std::size_t stride = kDense ? sizeof(Stored) : stride_;
        const Int lowest = lowest_;
        const std::uint64_t span = span_;
        FoldedExtremes folded;
        for (std::size_t i = 0; i < count; ++i) {
            const Int value = quiet(i);
            if (static_cast<std::uint64_t>(value - lowest) < span) [[likely]] {
                if constexpr (kFolds)
                    folded.add(value);
                const auto stored = static_cast<Stored>(value);
                std::memcpy(data + i * stride, &stored, sizeof stored);
            } else {
                if constexpr (kFolds) {
                    folded.count = i;
                    if (i != 0)
                        ExtremesLog::write(*record_, out_.storageType(), folded);
                }
                return settleEach(i, value, count, element);
            }
        }
        if constexpr (kFolds) {
            folded.count = count;
            ExtremesLog::write(*record_, out_.storageType(), folded);
        }
    }

    /// `settle`, where the count of an event after the first costs no call.
    [[gnu::always_inline]] bool settleInLine(const WordResults& results, std::size_t i, Int value) const
    {
        if (!results.fit(value))
            return false;
        const auto stored = static_cast<Stored>(results.logged(value));
        std::memcpy(data_ + i * stride_, &stored, sizeof stored);
        return true;
    }

    /// Settles the value of element `i` and goes on with every element after it in the same way: once one
    /// value has needed more than a store, the rest of a short call is likely to. Where events are then only
    /// counted, they are counted together at the end.
    template <class Element>
    [[gnu::noinline]] void settleEach(std::size_t i, Int value, std::size_t count, const Element& element) const
    {
        const Element local = element;
        const WordResults results = this->results();
        if (!settleInLine(results, i, value))
            return;
        if (results.onlyCounts()) [[likely]]
            return countEach(results, i + 1, count, local);
        while (++i < count && settleInLine(results, i, local(i))) {
        }
    }

    /// Fits and stores the values of the elements from `first` on, for results that `onlyCounts`, and counts
    /// those out of range. The overflow mode is chosen once, so that a saturated value costs a selection.
    template <class Element>
    [[gnu::always_inline]] void countEach(const WordResults& results, std::size_t first, std::size_t count,
                                          const Element& element) const
    {
        const Int lowest = results.lowest();
        const Int highest = results.highest();
        if (results.saturates()) [[likely]]
            return countEach(results, first, count, element,
                             [=](Int value) { return value < lowest ? lowest : highest; });
        countEach(results, first, count, element, [&results](Int value) { return results.fitted(value); });
    }
    template <class Element, class Fit>
    [[gnu::always_inline]] void countEach(const WordResults& results, std::size_t first, std::size_t count,
                                          const Element& element, Fit fit) const
    {
        std::byte* const data = data_;
        const std::size_t stride = stride_;
        const Int lowest = lowest_;
        const std::uint64_t span = span_;
        std::int64_t events = 0;
        for (std::size_t i = first; i < count; ++i) {
            Int value = element(i);
            if (static_cast<std::uint64_t>(value - lowest) >= span) [[unlikely]] {
                value = fit(value);
                ++events;
            }
            const auto stored = static_cast<Stored>(value);
            std::memcpy(data + i * stride, &stored, sizeof stored);
        }
        results.countOutOfRange(events);
    }

    Call& call_;
    const WordSpan& out_;
    std::byte* data_;
    std::size_t stride_;
    fxpLogStruct_tag* record_;
    int leftShift_;
    Int lowest_;
    std::uint64_t span_; ///< The number of quiet values, from `lowest_` on.
    bool folds_;         ///< Whether the client logs, and quiet values are folded.
};

/// How far the exact product of two words moves to reach the output's word.
[[gnu::always_inline]] inline Shift productShift(const WordSpan& out, const WordSpan& left,
                                                 const WordSpan& right)
{
    return {out.exponent() - left.exponent() - right.exponent(),
            left.word().magnitudeBits() + right.word().magnitudeBits(), out.word()};
}

/// Whether a scalar input of several outputs could be read again after an output has been stored over it. The
/// element loop reads a scalar once, and the loops here read it at every index, so they leave such calls to it.
inline bool isScalarStoredOver(const WordSpan& in, const WordSpan& out)
{
    if (in.width() == out.width() || out.width() < 2)
        return false;
    const auto element = reinterpret_cast<std::uintptr_t>(in.addressOf(0));
    const auto first = reinterpret_cast<std::uintptr_t>(out.data());
    return element + sizeof(WordSpan::Int) > first && element < first + out.width() * out.stride();
}

/// Runs `loop(read...)` with readers of the inputs in their dense form where the output and every input are
/// dense and rounding `right` bits takes one addition, else in their general form, and the rounding with them.
/// Dense words that are all signed and fill their integers load as those integers.
template <class Loop, class... Readers>
[[gnu::always_inline]] inline void withReaders(bool isOutputDense, int right, fxpModeRounding_tag mode,
                                               Loop loop, const Readers&... readers)
{
    using Int = WordSpan::Int;
    Int addend = 0;
    if (isOutputDense && (readers.isDense() && ...) && hasConstantAddend(right, mode, addend)) [[likely]] {
        const auto rounded = [addend, right](Int value) { return (value + addend) >> right; };
        if ((readers.fillsSigned() && ...))
            return loop(std::true_type{}, rounded,
                        [readers](std::size_t i) { return readers.denseSigned(i); }...);
        return loop(std::true_type{}, rounded, [readers](std::size_t i) { return readers.dense(i); }...);
    }
    const WordRounder rounder(right, mode);
    loop(
        std::false_type{}, [rounder](Int value) { return rounder(value); },
        [readers](std::size_t i) { return readers(i); }...);
}

/// Whether every term cast from `in` into `out` with `shift` is in range, so that a sum needs no test of its
/// terms. A term that is not rounded is any value of its word, which lies in `out` if its magnitude bits do,
/// the sign aside; one of magnitude up to 2^m rounds to at most 2^(m - right), or to 1.
inline bool termsStayInRange(Word in, Word out, const Shift& shift)
{
    if (shift.left != 0 || (in.isSigned && !out.isSigned))
        return false;
    if (shift.right == 0)
        return in.magnitudeBits() <= out.magnitudeBits();
    return std::max(in.magnitudeBits() - shift.right, 0) < out.magnitudeBits();
}

/// y = u, cast into y's type; a scalar input is cast anew for each output.
[[gnu::always_inline]] inline bool convertRealInWords(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                      const void* u, const fxpArrayProp_tag* uProp)
{
    WordSpan out;
    WordSpan in;
    if (!WordSpan::read(y, yProp, false, out) || !WordSpan::read(u, uProp, true, in) ||
        !expandsTo(in.width(), out.width()) || !in.reachesElements(in.width()) || isScalarStoredOver(in, out))
        return false;
    const Shift shift(out.exponent() - in.exponent(), in.word().magnitudeBits(), out.word());
    if (const WordCall taken = wordCall(call, shift); taken != WordCall::Runs)
        return taken == WordCall::Done;

    fxpLogStruct_tag* const record = MinMaxLog::recordOf(call.client());
    const std::size_t count = out.width();
    withContainers(
        [&]<class OutStored, class InStored>(OutStored, InStored) {
            const WordStores<OutStored> stores(call, record, out, shift.left);
            withReaders(
                stores.isDense(), shift.right, call.modes().rounding,
                [&](auto isDense, auto rounded, auto x) {
                    stores.template each<isDense()>(count, [=](std::size_t i) { return rounded(x(i)); });
                },
                WordReader<InStored>(in, count));
        },
        out, in);
    return true;
}

/// y = a * b. A scalar input enters every product.
[[gnu::always_inline]] inline bool multiplyRealInWords(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                       const void* a, const fxpArrayProp_tag* aProp,
                                                       const void* b, const fxpArrayProp_tag* bProp)
{
    WordSpan out;
    WordSpan left;
    WordSpan right;
    if (!WordSpan::read(y, yProp, false, out) || !WordSpan::read(a, aProp, true, left) ||
        !WordSpan::read(b, bProp, true, right) || !expandsTo(left.width(), out.width()) ||
        !expandsTo(right.width(), out.width()) || !left.reachesElements(left.width()) ||
        !right.reachesElements(right.width()) || isScalarStoredOver(left, out) ||
        isScalarStoredOver(right, out))
        return false;
    const Shift shift = productShift(out, left, right);
    if (const WordCall taken = wordCall(call, shift); taken != WordCall::Runs)
        return taken == WordCall::Done;

    fxpLogStruct_tag* const record = MinMaxLog::recordOf(call.client());
    const std::size_t count = out.width();
    const auto multiply = [&]<class OutStored>(OutStored, const auto& first, const auto& second) {
        const WordStores<OutStored> stores(call, record, out, shift.left);
        withReaders(
            stores.isDense(), shift.right, call.modes().rounding,
            [&](auto isDense, auto rounded, auto a, auto b) {
                stores.template each<isDense()>(count, [=](std::size_t i) { return rounded(a(i) * b(i)); });
            },
            first, second);
    };
    // Factors mostly share their integers; the loops of those that do not are fewer and slower.
    if (left.sharesContainerWith(right)) [[likely]] {
        withContainers(
            [&]<class OutStored, class Stored>(OutStored, Stored) {
                multiply(OutStored{}, WordReader<Stored>(left, count), WordReader<Stored>(right, count));
            },
            out, left);
    } else {
        out.withContainer([&]<class OutStored>(OutStored) {
            multiply(OutStored{}, AnyWordReader(left, count), AnyWordReader(right, count));
        });
    }
    return true;
}

/// y += u, or y -= u, for all outputs or the first only. A scalar input is cast and logged once.
[[gnu::always_inline]] inline bool accumulateRealInWords(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                         const void* u, const fxpArrayProp_tag* uProp,
                                                         bool subtract, bool firstOnly)
{
    using Int = WordSpan::Int;
    WordSpan out;
    WordSpan in;
    // The one element of a first-only sum is the first of each array, whatever the widths say.
    if (!WordSpan::read(y, yProp, false, out) || !WordSpan::read(u, uProp, true, in) ||
        !(firstOnly || expandsTo(in.width(), out.width())) || !in.reachesElements(firstOnly ? 1 : in.width()))
        return false;
    const Shift shift(out.exponent() - in.exponent(), in.word().magnitudeBits(), out.word());
    if (const WordCall taken = wordCall(call, shift); taken != WordCall::Runs)
        return taken == WordCall::Done;

    const std::size_t count = firstOnly ? 1 : out.width();
    fxpLogStruct_tag* const record = MinMaxLog::recordOf(call.client());
    const bool logs = record != nullptr;
    const bool isScalar = !firstOnly && in.width() != count;
    const auto accumulate = [&]<class OutStored>(OutStored, const auto& x) {
        const WordReader<OutStored> totals(out, count);
        const WordStores<OutStored> stores(call, record, out, 0);
        if (isScalar || logs || !termsStayInRange(in.word(), out.word(), shift)) {
            // Terms that may need the client are cast, fitted and logged one by one.
            const WordResults terms(call, out.word(), out.storageType(), shift.left, logs);
            const WordResults sums = stores.results();
            const WordRounder round(shift.right, call.modes().rounding);
            Int scalarTerm = 0;
            for (std::size_t i = 0; i < count; ++i) {
                Int value = scalarTerm;
                if (!isScalar || i == 0) {
                    value = round(x(i));
                    if (!terms.fit(value))
                        return;
                    scalarTerm = value = terms.logged(value);
                }
                if (!stores.settle(sums, i, totals(i) + (subtract ? -value : value)))
                    return;
            }
            return;
        }
        // The direction is chosen once, so that a quiet element takes no test of it.
        const auto sumsIn = [&](auto subtracts) {
            withReaders(
                stores.isDense(), shift.right, call.modes().rounding,
                [&](auto isDense, auto rounded, auto term, auto total) {
                    stores.template each<isDense()>(count, [=](std::size_t i) {
                        const Int value = rounded(term(i));
                        return total(i) + (subtracts() ? -value : value);
                    });
                },
                x, totals);
        };
        if (subtract)
            sumsIn(std::true_type{});
        else
            sumsIn(std::false_type{});
    };
    // Terms mostly lie in integers of the output's size; the loops of those that do not are fewer and slower.
    const std::size_t termCount = isScalar ? 0 : count;
    if (in.sharesContainerWith(out)) [[likely]] {
        out.withContainer(
            [&]<class Stored>(Stored) { accumulate(Stored{}, WordReader<Stored>(in, termCount)); });
    } else {
        out.withContainer(
            [&]<class OutStored>(OutStored) { accumulate(OutStored{}, AnyWordReader(in, termCount)); });
    }
    return true;
}

/// y = a * b of complex arrays, each part of a product rounded into y's type, and y's real part the difference
/// of two of them, its imaginary part their sum, fitted there: (ar br - ai bi) + (ar bi + ai br) i, in that
/// order. Each partial product and sum is logged in the output's type. A scalar input enters every product.
[[gnu::always_inline]] inline bool multiplyComplexPairsInWords(Call& call, void* y,
                                                               const fxpArrayProp_tag* yProp, const void* a,
                                                               const fxpArrayProp_tag* aProp, const void* b,
                                                               const fxpArrayProp_tag* bProp)
{
    using Int = WordSpan::Int;
    WordSpan out;
    WordSpan left;
    WordSpan right;
    if (!WordSpan::readComplex(y, yProp, out) || !WordSpan::readComplex(a, aProp, left) ||
        !WordSpan::readComplex(b, bProp, right) || !expandsTo(left.width(), out.width()) ||
        !expandsTo(right.width(), out.width()) || isScalarStoredOver(left, out) ||
        isScalarStoredOver(right, out))
        return false;
    const Shift shift = productShift(out, left, right);
    if (const WordCall taken = wordCall(call, shift); taken != WordCall::Runs)
        return taken == WordCall::Done;

    fxpLogStruct_tag* const record = MinMaxLog::recordOf(call.client());
    const std::size_t count = out.width();
    const auto multiply = [&]<class OutStored>(OutStored, const auto& ar, const auto& ai, const auto& br,
                                               const auto& bi) {
        std::byte* const data = out.data();
        const std::size_t stride = out.stride();
        const std::size_t partSize = out.partSize();
        const auto store = [&](std::size_t i, Int re, Int im) {
            const auto real = static_cast<OutStored>(re);
            const auto imaginary = static_cast<OutStored>(im);
            std::memcpy(data + i * stride, &real, sizeof real);
            std::memcpy(data + i * stride + partSize, &imaginary, sizeof imaginary);
        };
        std::size_t i = 0;
        // Quiet elements, whose every step is in range and nothing is logged, are stored as they come; parts
        // that are signed and fill their integers load as those integers. Their words have at most 62 bits.
        Int addend = 0;
        if (!record && shift.left == 0 && hasConstantAddend(shift.right, call.modes().rounding, addend)) {
            const Word word = out.word();
            const Int lowest = -static_cast<Int>(std::uint64_t{word.isSigned} << (word.length - 1));
            const std::uint64_t span = (std::uint64_t{1} << word.length) - 1;
            const int right = shift.right;
            const auto rounded = [=](Int value) { return (value + addend) >> right; };
            const auto quiet = [&](auto loadAr, auto loadAi, auto loadBr, auto loadBi) {
                for (; i < count; ++i) {
                    const Int x = loadAr(i);
                    const Int xi = loadAi(i);
                    const Int z = loadBr(i);
                    const Int zi = loadBi(i);
                    const Int first = rounded(x * z);
                    const Int second = rounded(xi * zi);
                    const Int third = rounded(x * zi);
                    const Int fourth = rounded(xi * z);
                    const Int re = first - second;
                    const Int im = third + fourth;
                    // Counted rather than tested one by one, so that a quiet element takes one branch.
                    const auto outside = [&](Int value) {
                        return static_cast<int>(static_cast<std::uint64_t>(value - lowest) > span);
                    };
                    const int outsides = outside(first) + outside(second) + outside(third) + outside(fourth) +
                                         outside(re) + outside(im);
                    if (outsides != 0) [[unlikely]]
                        break;
                    store(i, re, im);
                }
            };
            const auto signedParts = [](const auto& reader) {
                return [reader](std::size_t k) { return reader.stridedSigned(k); };
            };
            const auto anyParts = [](const auto& reader) {
                return [reader](std::size_t k) { return reader(k); };
            };
            if (ar.fillsSigned() && br.fillsSigned()) [[likely]]
                quiet(signedParts(ar), signedParts(ai), signedParts(br), signedParts(bi));
            else
                quiet(anyParts(ar), anyParts(ai), anyParts(br), anyParts(bi));
            if (i == count) [[likely]]
                return;
        }
        // The others step by step, each step fitted, reported and logged in its order.
        const fxpDataTypeProp& outType = *yProp->operationDataType;
        const WordResults products(call, out.word(), outType, shift.left, record != nullptr);
        const WordResults sums(call, out.word(), outType, 0, record != nullptr);
        const WordRounder round(shift.right, call.modes().rounding);
        const auto product = [&](Int x, Int z, Int& value) {
            value = round(x * z);
            if (!products.fit(value))
                return false;
            value = products.logged(value);
            return true;
        };
        const auto sum = [&](Int first, Int second, bool subtract, Int& value) {
            value = first + (subtract ? -second : second);
            if (!sums.fit(value))
                return false;
            value = sums.logged(value);
            return true;
        };
        for (; i < count; ++i) {
            Int first = 0;
            Int second = 0;
            Int re = 0;
            Int im = 0;
            if (!product(ar(i), br(i), first) || !product(ai(i), bi(i), second) ||
                !sum(first, second, true, re) || !product(ar(i), bi(i), first) ||
                !product(ai(i), br(i), second) || !sum(first, second, false, im))
                return;
            store(i, re, im);
        }
    };
    // Factors mostly share their integers; the loops of those that do not are fewer and slower.
    if (left.sharesContainerWith(right)) [[likely]] {
        withContainers(
            [&]<class OutStored, class Stored>(OutStored, Stored) {
                multiply(OutStored{}, WordReader<Stored>(left, count, 0), WordReader<Stored>(left, count, 1),
                         WordReader<Stored>(right, count, 0), WordReader<Stored>(right, count, 1));
            },
            out, left);
    } else {
        out.withContainer([&]<class OutStored>(OutStored) {
            multiply(OutStored{}, AnyWordReader(left, count, 0), AnyWordReader(left, count, 1),
                     AnyWordReader(right, count, 0), AnyWordReader(right, count, 1));
        });
    }
    return true;
}

} // namespace tarvon
