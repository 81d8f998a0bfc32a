#pragma once

// A simulator calls with one element or a few at every step, and then setting up views and steps would cost
// more than the arithmetic. The routines here do such calls in machine words from load to store: real,
// contiguous arrays of binary-point types of up to 62 bits, too short for lanes, and dot products. They take
// only arguments that pass every check, and return false, having done nothing, for all others. Element by
// element they do what the element loop does, in its order: the same events, logs and stores, and they stop
// where it stops. Their callers inline them and keep the general way out of line, since a second stack frame
// would be a good part of the cost.

#include "fxp_util/context/min_max_log.hpp"
#include "fxp_util/derived_types.hpp"
#include "fxp_util/loop/lanes.hpp"
#include "fxp_util/scalar/rounding.hpp"

#include <tarvon/array_descriptor.hpp>

#include <cstring>

namespace tarvon {

/// A real, contiguous array of 1 to `kMaxWidth` elements of a binary-point type of up to 62 bits, so that the
/// sum or difference of two of its values fits a machine word.
class WordArray {
public:
    using Int = std::int64_t;

    /// Longer arrays go to lanes.
    static constexpr std::size_t kMaxWidth = Block::kMinSize - 1;
    static constexpr int kMaxWordLength = kBits<Int> - 2;

    /// Whether the arguments describe such an array of at most `maxWidth` elements. Null arguments, which the
    /// general way refuses, are not.
    static bool describes(const void* data, const fxpArrayProp_tag* prop, std::size_t maxWidth = kMaxWidth)
    {
        if (!data || !prop)
            return false;
        const fxpDataTypeProp* type = prop->operationDataType;
        return prop->width - 1 < maxWidth && (prop->isComplex | prop->isDiscontiguous) == 0 && type &&
               type->isFixedPoint() && type->wordLength >= 1 && type->wordLength <= kMaxWordLength &&
               isPlainlyBinaryPoint(*type) && prop->dtSize >= containerBytes(type->wordLength);
    }

    /// The arguments must be described.
    WordArray(const void* data, const fxpArrayProp_tag* prop)
        : word(*prop->operationDataType), prop_(*prop), data_(static_cast<std::byte*>(const_cast<void*>(data))),
          stride_(prop->dtSize == FXP_UNKNOWN_SIZE ? containerBytes(word.length) : prop->dtSize)
    {}

    const fxpDataTypeProp& type() const { return *prop_.operationDataType; }
    /// The type that results are logged in.
    const fxpDataTypeProp& storageType() const
    {
        return prop_.storageDataType ? *prop_.storageDataType : type();
    }
    std::size_t width() const { return prop_.width; }
    std::int64_t exponent() const { return exponentOf(type()); }
    const std::byte* data() const { return data_; }
    /// The bytes of the integer that holds an element.
    std::uint32_t containerBytes() const { return containerBytes(word.length); }
    /// Whether the elements lie side by side.
    bool isDense() const { return stride_ == containerBytes(); }

    /// The stored integer of element `i`, which must exist.
    Int operator[](std::size_t i) const
    {
        return word.valueOf<Int>(fromBits(withContainer([&](auto stored) {
            std::memcpy(&stored, data_ + i * stride_, sizeof stored);
            return std::uint64_t{stored};
        })));
    }

    /// Writes element `i` as the element loop writes it.
    void store(std::size_t i, Int value) const
    {
        withContainer([&]<class Stored>(Stored) {
            const auto stored = static_cast<Stored>(value);
            std::memcpy(data_ + i * stride_, &stored, sizeof stored);
        });
    }

    const Word word;

private:
    /// Bit patterns are cheaper to compare than doubles; a bias of minus zero takes the general way.
    static bool isPlainlyBinaryPoint(const fxpDataTypeProp& type)
    {
        return std::bit_cast<Int>(type.slopeAdjustment) == std::bit_cast<Int>(1.0) &&
               std::bit_cast<Int>(type.bias) == 0;
    }

    /// The bytes of the integer that holds a word, as the element loop reads and writes it.
    static constexpr std::uint32_t containerBytes(int wordLength)
    {
        return wordLength > 32 ? 8 : wordLength > 16 ? 4 : wordLength > 8 ? 2 : 1;
    }

    template <class Use>
    std::invoke_result_t<Use, std::uint8_t> withContainer(Use use) const
    {
        if (word.length > 16)
            return word.length > 32 ? use(std::uint64_t{}) : use(std::uint32_t{});
        return word.length > 8 ? use(std::uint16_t{}) : use(std::uint8_t{});
    }

    const fxpArrayProp_tag& prop_;
    std::byte* data_;
    std::size_t stride_;
};

/// The results of a call into a word array: fitted with the call's overflow mode, logged as the output logs
/// them, and stored unless the call has stopped.
class WordResults {
public:
    using Int = WordArray::Int;

    WordResults(Call& call, const WordArray& out)
        : call_(call), out_(out), logs_(MinMaxLog::recordOf(call.client()) != nullptr)
    {}

    /// A rounded value, shifted left and fitted into the output's word, with an event if it is out of range.
    Int fitted(Int rounded, int leftShift) const
    {
        const bool isUnchanged =
            leftShift == 0 && out_.word.valueOf<Int>(fromBits(static_cast<std::uint64_t>(rounded))) == rounded;
        return isUnchanged ? rounded : fit(call_, out_.word, rounded, leftShift);
    }

    bool logsValues() const { return logs_; }

    /// Logs a value of the output's type, and passes it on.
    Int logged(Int value) const
    {
        if (logs_) [[unlikely]]
            addToLog(call_, out_, value);
        return value;
    }

    void store(std::size_t i, Int value) const
    {
        if (!call_.stopped())
            out_.store(i, value);
    }

private:
    [[gnu::noinline]] static Int fit(Call& call, Word word, Int rounded, int leftShift)
    {
        const Fitter<Int> fit(word, leftShift, call.modes().overflow);
        if (!fit.holds(rounded))
            call.reportOutOfRange(fit.overflow());
        return fit(rounded);
    }

    [[gnu::noinline]] static void addToLog(const Call& call, const WordArray& out, Int value)
    {
        const MinMaxLog logged(call, out.storageType());
        logged(out.word.wrap(static_cast<UInt128>(value)));
    }

    Call& call_;
    const WordArray& out_;
    bool logs_;
};

/// Element `i` of an input that is as long as the output or, as a scalar, read once before anything is stored.
class WordOperand {
public:
    explicit WordOperand(const WordArray& in) : in_(in), isScalar_(in.width() == 1), first_(in[0]) {}

    WordArray::Int operator[](std::size_t i) const { return isScalar_ ? first_ : in_[i]; }

private:
    const WordArray& in_;
    bool isScalar_;
    WordArray::Int first_;
};

/// Whether an input of `width` elements expands to `count`, as `Input::expandsTo` says.
constexpr bool expandsTo(std::size_t width, std::size_t count)
{
    return width == 1 || width == count;
}

/// The rounding of a value from the `right` bits below its lowest kept one, with the call's mode.
using WordRounder = Rounder<WordArray::Int>;

/// y = u, cast into y's type. A scalar input is cast anew for each output.
[[gnu::always_inline]] inline bool convertInWords(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                  const void* u, const fxpArrayProp_tag* uProp)
{
    if (!WordArray::describes(y, yProp) || !WordArray::describes(u, uProp) ||
        !expandsTo(uProp->width, yProp->width))
        return false;
    const WordArray out(y, yProp);
    const WordArray in(u, uProp);
    const Shift shift(out.exponent() - in.exponent(), in.word.magnitudeBits(), out.word);
    if (shift.bitsNeeded > kBits<WordArray::Int>)
        return false;
    const WordResults results(call, out);
    const WordOperand x(in);
    const WordRounder round(shift.right, call.modes().rounding);
    for (std::size_t i = 0; i < out.width() && !call.stopped(); ++i)
        results.store(i, results.logged(results.fitted(round(x[i]), shift.left)));
    return true;
}

/// y += u, or y -= u, for the first `count` outputs. A scalar input is cast and logged once.
[[gnu::always_inline]] inline bool accumulateInWords(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                     const void* u, const fxpArrayProp_tag* uProp,
                                                     bool subtract, bool firstOnly)
{
    if (!WordArray::describes(y, yProp) || !WordArray::describes(u, uProp) ||
        !(firstOnly || expandsTo(uProp->width, yProp->width)))
        return false;
    const WordArray out(y, yProp);
    const WordArray in(u, uProp);
    const Shift shift(out.exponent() - in.exponent(), in.word.magnitudeBits(), out.word);
    if (shift.bitsNeeded > kBits<WordArray::Int>)
        return false;
    const WordResults results(call, out);
    const WordRounder round(shift.right, call.modes().rounding);
    const auto term = [&](std::size_t i) { return results.logged(results.fitted(round(in[i]), shift.left)); };
    const std::size_t count = firstOnly ? 1 : out.width();
    const bool isScalar = in.width() == 1;
    WordArray::Int scalarTerm = isScalar ? term(0) : 0;
    for (std::size_t i = 0; i < count && !call.stopped(); ++i) {
        const WordArray::Int x = isScalar ? scalarTerm : term(i);
        results.store(i, results.logged(results.fitted(out[i] + (subtract ? -x : x), 0)));
    }
    return true;
}

/// y = a * b. A scalar input enters every product.
[[gnu::always_inline]] inline bool multiplyInWords(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                   const void* a, const fxpArrayProp_tag* aProp, const void* b,
                                                   const fxpArrayProp_tag* bProp)
{
    if (!WordArray::describes(y, yProp) || !WordArray::describes(a, aProp) || !WordArray::describes(b, bProp) ||
        !expandsTo(aProp->width, yProp->width) || !expandsTo(bProp->width, yProp->width))
        return false;
    const WordArray out(y, yProp);
    const WordArray left(a, aProp);
    const WordArray right(b, bProp);

    const Shift shift(out.exponent() - left.exponent() - right.exponent(),
                      left.word.magnitudeBits() + right.word.magnitudeBits(), out.word);
    if (shift.bitsNeeded > kBits<WordArray::Int>)
        return false;
    const WordResults results(call, out);
    const WordOperand first(left);
    const WordOperand second(right);
    const WordRounder round(shift.right, call.modes().rounding);
    for (std::size_t i = 0; i < out.width() && !call.stopped(); ++i)
        results.store(i, results.logged(results.fitted(round(first[i] * second[i]), shift.left)));
    return true;
}

/// The sum of the products a[k] * b[k] of two inputs that both have `count` elements, stored in `Stored` and
/// side by side, when the products need no rounding and no sum can leave the output's range.
template <class Stored>
WordArray::Int exactSumOfProducts(const WordArray& a, const WordArray& b, std::size_t count)
{
    using Value = std::conditional_t<sizeof(Stored) <= 2, std::int32_t, std::int64_t>;
    const auto extend = [](Word word) {
        return [padding = kBits<Value> - word.length, isSigned = word.isSigned](Stored stored) {
            const auto bits = static_cast<std::make_unsigned_t<Value>>(stored) << padding;
            return isSigned ? static_cast<Value>(bits) >> padding : static_cast<Value>(bits >> padding);
        };
    };
    return vectorised([=, first = a.data(), second = b.data(), ofA = extend(a.word), ofB = extend(b.word)] {
        WordArray::Int sum = 0;
        for (std::size_t k = 0; k < count; ++k) {
            Stored x;
            Stored y;
            std::memcpy(&x, first + k * sizeof(Stored), sizeof x);
            std::memcpy(&y, second + k * sizeof(Stored), sizeof y);
            sum += static_cast<WordArray::Int>(ofA(x)) * ofB(y);
        }
        return sum;
    });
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
    if (!WordArray::describes(y, yProp, 1) || !WordArray::describes(a, aProp, kAnyLength) ||
        !WordArray::describes(b, bProp, kAnyLength))
        return false;
    const std::size_t count = std::max(aProp->width, bProp->width);
    if (!expandsTo(aProp->width, count) || !expandsTo(bProp->width, count))
        return false;
    const WordArray out(y, yProp);
    const WordArray left(a, aProp);
    const WordArray right(b, bProp);
    const int productBits = left.word.magnitudeBits() + right.word.magnitudeBits();
    const Shift shift(out.exponent() - left.exponent() - right.exponent(), productBits, out.word);
    if (shift.bitsNeeded > kBits<WordArray::Int>)
        return false;
    const WordResults results(call, out);
    const WordRounder round(shift.right, call.modes().rounding);

    // A product of magnitude 2^productBits at most rounds to at most 2^(productBits - right), or to 1.
    const int termBits = std::max(productBits - shift.right, 0);
    const bool termsHaveOneSign = out.word.isSigned || (!left.word.isSigned && !right.word.isSigned);
    const bool sumsStayInRange = termsHaveOneSign && shift.left == 0 && termBits < kBits<WordArray::Int> &&
                                 (UInt128{count} << termBits) < (UInt128{1} << out.word.magnitudeBits());
    if (sumsStayInRange && !results.logsValues()) {
        const bool areSideBySide = left.width() == count && right.width() == count && shift.right == 0 &&
                                   left.isDense() && right.isDense() &&
                                   left.containerBytes() == right.containerBytes();
        WordArray::Int sum = 0;
        if (areSideBySide && left.containerBytes() == 2)
            sum = exactSumOfProducts<std::uint16_t>(left, right, count);
        else if (areSideBySide && left.containerBytes() == 1)
            sum = exactSumOfProducts<std::uint8_t>(left, right, count);
        else if (areSideBySide && left.containerBytes() == 4)
            sum = exactSumOfProducts<std::uint32_t>(left, right, count);
        else {
            const WordOperand first(left);
            const WordOperand second(right);
            for (std::size_t k = 0; k < count; ++k)
                sum += round(first[k] * second[k]);
        }
        results.store(0, sum);
        return true;
    }
    if (count > WordArray::kMaxWidth)
        return false;

    const WordOperand first(left);
    const WordOperand second(right);
    const auto term = [&](std::size_t k) {
        return results.logged(results.fitted(round(first[k] * second[k]), shift.left));
    };
    WordArray::Int total = term(0);
    for (std::size_t k = 1; k < count && !call.stopped(); ++k)
        total = results.logged(results.fitted(total + term(k), 0));
    results.store(0, total);
    return true;
}

} // namespace tarvon
