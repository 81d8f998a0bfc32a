#pragma once

// Dot products in machine words: of few terms, checked after each, or of any number where the types prove that
// no sum leaves the output's range.

#include "fxp_util/loop/vectorised.hpp"
#include "fxp_util/loop/word_arrays.hpp"

namespace tarvon {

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

/// The sum of all products, each rounded away by `right` bits in `mode`, where no sum can leave the output's
/// range.
inline WordArray::Int sumOfProducts(const WordArray& a, const WordArray& b, std::size_t count, int right,
                                    fxpModeRounding_tag mode)
{
    const bool areExact = right == 0;
    const bool areSideBySide = areExact && a.width() == count && b.width() == count;
    if (areSideBySide && a.isDenseIn(2) && b.isDenseIn(2))
        return exactSumOfProducts<std::uint16_t>(a, b, count);
    if (areSideBySide && a.isDenseIn(1) && b.isDenseIn(1))
        return exactSumOfProducts<std::uint8_t>(a, b, count);
    if (areSideBySide && a.isDenseIn(4) && b.isDenseIn(4))
        return exactSumOfProducts<std::uint32_t>(a, b, count);

    // Inputs in other forms are read a block at a time.
    const WordRounder round(right, mode);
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
    // count * 2^termBits < 2^magnitudeBits, for a magnitude of at most 62 bits.
    const int magnitudeBits = out.word().magnitudeBits();
    const bool sumsStayInRange = termsHaveOneSign && shift.left == 0 && termBits <= magnitudeBits &&
                                 (count >> (magnitudeBits - termBits)) == 0;
    const bool isChecked = !sumsStayInRange || MinMaxLog::recordOf(call.client()) != nullptr;
    if (isChecked && count > WordArray::kMaxWidth)
        return false;
    if (call.stopped())
        return !call.makesOnlyFirstStep(); // nothing that a stopped call does can be seen, but a first report

    if (!isChecked) {
        const WordArray::Int total = sumOfProducts(left, right, count, shift.right, call.modes().rounding);
        out.storeFirst(1, &total);
        return true;
    }

    const WordRounder round(shift.right, call.modes().rounding);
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
    out.storeFirst(1, &total);
    return true;
}

} // namespace tarvon
