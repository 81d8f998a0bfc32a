#pragma once

// Calls of a few elements into a complex output, in machine words. Both parts of an element are formed from its
// inputs, which are read before anything is stored, so an output that overlaps an input at a later element is
// left to the element loop (loop/overlap.hpp).

#include "fxp_util/loop/word_arrays.hpp"

namespace tarvon {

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

/// y = u into a complex y, cast into y's type. A scalar input is cast anew for each output.
[[gnu::noinline]] inline bool convertComplexInWords(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                    const void* u, const fxpArrayProp_tag* uProp)
{
    WordArray out;
    WordArray in;
    if (!WordArray::describe(y, yProp, WordArray::kMaxWidth, out, false, true) ||
        !WordArray::describe(u, uProp, WordArray::kMaxWidth, in, true, true) ||
        !expandsTo(in.width(), out.width()) || !out.isComplex() || !in.reachesElements() ||
        in.isOverwrittenAheadBy(out))
        return false;
    const Shift shift(out.exponent() - in.exponent(), in.word().magnitudeBits(), out.word());
    if (const WordCall taken = wordCall(call, shift); taken != WordCall::Runs)
        return taken == WordCall::Done;

    const WordResults results(call, out, shift.left);
    const WordRounder round(shift.right, call.modes().rounding);
    convertParts(out, in, results, round);
    return true;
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

/// y += u, or y -= u, into a complex y, for all outputs or the first only. A scalar input is cast and logged
/// once.
[[gnu::noinline]] inline bool accumulateComplexInWords(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                       const void* u, const fxpArrayProp_tag* uProp,
                                                       bool subtract, bool firstOnly)
{
    WordArray out;
    WordArray in;
    if (!WordArray::describe(y, yProp, WordArray::kMaxWidth, out, false, true) ||
        !WordArray::describe(u, uProp, WordArray::kMaxWidth, in, true, true) ||
        !(firstOnly || expandsTo(in.width(), out.width())) || !out.isComplex())
        return false;
    if (firstOnly) {
        // Only the first element of each is there to be read, whatever the widths say.
        out.narrowTo(0, 1);
        in.narrowTo(0, 1);
    }
    if (!in.reachesElements() || in.isOverwrittenAheadBy(out))
        return false;
    const Shift shift(out.exponent() - in.exponent(), in.word().magnitudeBits(), out.word());
    if (const WordCall taken = wordCall(call, shift); taken != WordCall::Runs)
        return taken == WordCall::Done;

    const std::size_t count = firstOnly ? 1 : out.width();
    const bool logs = MinMaxLog::recordOf(call.client()) != nullptr;
    const WordResults terms(call, out, shift.left, nullptr, logs);
    const WordResults sums(call, out, 0, nullptr, logs);
    const WordRounder round(shift.right, call.modes().rounding);
    accumulateParts(out, in, count, subtract, terms, sums, round);
    return true;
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

/// y = a * b into a complex y. A scalar input enters every product.
[[gnu::noinline]] inline bool multiplyComplexInWords(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                     const void* a, const fxpArrayProp_tag* aProp,
                                                     const void* b, const fxpArrayProp_tag* bProp)
{
    WordArray out;
    WordArray left;
    WordArray right;
    if (!WordArray::describe(y, yProp, WordArray::kMaxWidth, out, false, true) ||
        !WordArray::describe(a, aProp, WordArray::kMaxWidth, left, true, true) ||
        !WordArray::describe(b, bProp, WordArray::kMaxWidth, right, true, true) ||
        !expandsTo(left.width(), out.width()) || !expandsTo(right.width(), out.width()) || !out.isComplex() ||
        !left.reachesElements() || !right.reachesElements() || left.isOverwrittenAheadBy(out) ||
        right.isOverwrittenAheadBy(out))
        return false;
    const Shift shift(out.exponent() - left.exponent() - right.exponent(),
                      left.word().magnitudeBits() + right.word().magnitudeBits(), out.word());
    if (const WordCall taken = wordCall(call, shift); taken != WordCall::Runs)
        return taken == WordCall::Done;

    const WordRounder round(shift.right, call.modes().rounding);
    multiplyParts(call, out, left, right, shift.left, round);
    return true;
}

} // namespace tarvon
