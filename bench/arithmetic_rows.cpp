/*
 * Sets the library's fixed-point arithmetic against hand-written loops for the same types. A row's
 * function draws its inputs and gives `contest` an output signal and two closures: one makes the
 * library call, the other fills the output by hand and returns its number of events. The closures
 * capture by value, so the inputs outlive the function that drew them. Types, input ranges,
 * rounding and overflow handling are written out on both sides and have to be changed together.
 */
#include "rows.hpp"

#include <numeric>

using namespace bench;
using std::int16_t, std::int32_t, std::int64_t, std::size_t;
using Int128 = __int128;
using UInt128 = unsigned __int128;

namespace {

constexpr fxpDataTypeProp kS16{true, 16, 12};
constexpr const char* kAccumulate = "accumulate s16.12";
constexpr const char* kMultiply = "multiply s16.12";

/// Of two factors below this, one product in a hundred is beyond 8.
constexpr double kFactorLimit = 3.04;

/// An operation of one input, whose output starts as `start`; `byHand(y, u, events)` gives one element.
template <class Operation, class ByHand>
Contest unary(Operation operation, const Signal<int16_t>& start, const Signal<int16_t>& u, ByHand byHand,
              OutputIs use)
{
    return contest(
        start,
        [=](fxpBlockProperties* bp, int16_t* y, auto yProp) {
            operation(bp, y, yProp, u.data.data(), u.prop(), &kNearestSaturate);
        },
        [=](int16_t* y) {
            int events = 0;
            const int16_t* x = u.data.data();
            for (size_t i = 0; i < kElements; ++i)
                y[i] = static_cast<int16_t>(byHand(y[i], x[i], events));
            return events;
        },
        use);
}

// Two values within 4.44 add up to at most 8.88. With even draws, (0.88 / 8.88)^2 or about one sum
// in a hundred lies beyond 8 and has to saturate.
template <class Operation, class ByHand>
Contest updating(Operation operation, ByHand byHand)
{
    const auto random = [] { return Signal<int16_t>::random(kS16, -4.44, 4.44); };
    return unary(operation, random(), random(), byHand, OutputIs::Updated);
}

template <class Operation, class ByHand>
Contest mapping(Operation operation, ByHand byHand)
{
    auto u = Signal<int16_t>::random(kS16, -8, 8);
    // -32768 is the one 16-bit value whose negation and absolute value do not fit. The result,
    // 32768, is clamped to 32767 and counts as an event.
    for (size_t i = 50; i < kElements; i += 100)
        u.data[i] = std::numeric_limits<int16_t>::min();
    return unary(operation, Signal<int16_t>(kS16), u, byHand, OutputIs::Written);
}

/// An operation of two inputs of the output's type; `byHand(a, b, events)` gives one element.
template <class Stored, class Operation, class ByHand>
Contest binary(Operation operation, const Signal<Stored>& a, const Signal<Stored>& b, ByHand byHand,
               fxpOperationChoices choices = kNearestSaturate)
{
    return contest(
        Signal<Stored>(a.type),
        [=](fxpBlockProperties* bp, Stored* y, auto yProp) {
            // The closure holds its own copy of `choices`, so this address stays valid after
            // `binary` has returned.
            operation(bp, y, yProp, a.data.data(), a.prop(), b.data.data(), b.prop(), &choices);
        },
        [=](Stored* y) {
            int events = 0;
            const Stored* first = a.data.data();
            const Stored* second = b.data.data();
            for (size_t i = 0; i < kElements; ++i)
                y[i] = static_cast<Stored>(byHand(first[i], second[i], events));
            return events;
        });
}

/// The product of a signed type with four integer bits.
template <class Stored, class Wide>
Contest multiply()
{
    constexpr int kFractionLength = 8 * sizeof(Stored) - 4;
    const auto random = [] {
        return Signal<Stored>::random({true, kFractionLength + 4, kFractionLength}, -kFactorLimit,
                                      kFactorLimit);
    };
    return binary(fxpMultiply, random(), random(), [](Stored a, Stored b, int& events) {
        // `Wide` needs twice the bits of `Stored` to hold the full product. Adding half a step
        // before the flooring shift rounds ties up: in s16.12 a product of 6144 is 1.5 steps and
        // gives 2, while -6144 gives -1.
        return saturate<Stored>((Wide{a} * b + (Wide{1} << (kFractionLength - 1))) >> kFractionLength, events);
    });
}

Contest multiplyUnsignedWrap()
{
    using std::uint16_t;
    const auto random = [] { return Signal<uint16_t>::random({false, 12, 9}, 0, kFactorLimit); };
    const auto byHand = [](uint16_t a, uint16_t b, int& events) {
        // Adding 511 before dropping 9 bits rounds every inexact product up. For example, 1556 *
        // 1556 = 2421136 becomes 4729, which exceeds 4095, counts as an event and wraps to 633.
        const int product = (a * b + 511) >> 9;
        events += product > 4095;
        return product & 4095;
    };
    return binary(fxpMultiply, random(), random(), byHand, {FXP_ROUNDING_CEILING, FXP_OVERFLOW_WRAP});
}

// Builds the 256-bit product from 64-bit halves, adds half a step (2^99) and shifts right by 100.
// `top` and `bottom` are its high and low 128 bits. One times one is 2^100 * 2^100, so `top` is
// 2^72 and the result is 2^72 << 28 = 2^100.
Int128 multiplyS128(Int128 a, Int128 b, int& events)
{
    const auto low = [](UInt128 x) { return UInt128{static_cast<std::uint64_t>(x)}; };
    const auto x = static_cast<UInt128>(a);
    const auto y = static_cast<UInt128>(b);
    const UInt128 lowest = low(x) * low(y);
    const UInt128 cross = (x >> 64) * low(y) + (lowest >> 64);
    const UInt128 middle = low(x) * (y >> 64) + low(cross);
    const UInt128 bottom = (middle << 64 | low(lowest)) + (UInt128{1} << 99);
    // The halves are multiplied as unsigned numbers, where a negative `a` reads as a + 2^128 and
    // leaves a surplus `y` in the high part; the same holds for `b`. The last term is the carry
    // from rounding: `bottom` wrapped exactly when it is now less than the 2^99 added to it.
    const auto top = static_cast<Int128>((x >> 64) * (y >> 64) + (cross >> 64) + (middle >> 64) -
                                         (a < 0 ? y : 0) - (b < 0 ? x : 0) + (bottom < (UInt128{1} << 99)));
    // Bit 99 of `top` becomes the sign bit of the result, so the result fits only if bits 99 to
    // 127 are all equal.
    if (top >> 99 == top >> 127)
        return static_cast<Int128>(static_cast<UInt128>(top) << 28 | bottom >> 100);
    ++events;
    // The sign mask is 0 or -1, which leaves the highest value as it is or flips it into the
    // lowest.
    return (top >> 127) ^ static_cast<Int128>(~UInt128{0} >> 1);
}

Contest multiplyWidest()
{
    const auto random = [] {
        // The type reaches 2^27. Factors 4096 times larger give products 2^24 times larger, and 8
        // * 2^24 = 2^27, so the share of overflows matches the narrower types.
        return Signal<Int128>::random({true, 128, 100}, -kFactorLimit * 4096, kFactorLimit * 4096);
    };
    return binary(fxpMultiply, random(), random(),
                  [](Int128 a, Int128 b, int& events) { return multiplyS128(a, b, events); });
}

Contest divide()
{
    auto denominators = Signal<int16_t>::random(kS16, -8, 8);
    // The hand-written loop divides by this value, so a stored zero must not reach it.
    std::ranges::replace(denominators.data, 0, 1);
    const auto byHand = [](int16_t a, int16_t b, int& events) {
        // Nearest is floor((2n + d) / 2d) for a positive d.
        const int32_t numerator = (b < 0 ? -a : a) * 8192 + std::abs(b);
        const int32_t denominator = 2 * std::abs(b);
        // Integer division truncates toward zero, so a negative remainder takes off one more to
        // give the floor. For a = -3 and b = 2, -24574 / 4 is -6143 with remainder -2, which
        // becomes the exact quotient -6144.
        return saturate<int16_t>(numerator / denominator - (numerator % denominator < 0), events);
    };
    return binary(fxpDivide, Signal<int16_t>::random(kS16, -1.28, 1.28), denominators, byHand);
}

Contest compare()
{
    const auto a = Signal<int16_t>::random(kS16, -8, 8);
    const auto b = Signal<int16_t>::random(kS16, -8, 8);
    return contest(
        Signal<std::uint8_t>(fxpDataTypeProp::booleanDataType()),
        [=](fxpBlockProperties* bp, std::uint8_t* y, auto yProp) {
            fxpCompare(bp, FXP_RELATION_LESS, y, yProp, &kS16, a.data.data(), a.prop(), b.data.data(), b.prop(),
                       &kNearestSaturate);
        },
        [=](std::uint8_t* y) {
            // Both inputs have the same scaling, so their stored integers order as their values
            // do.
            std::ranges::transform(a.data, b.data, y, std::less());
            return 0;
        });
}

Contest sumOfAll()
{
    // The hand-written sum is neither clamped nor counted, so the elements must be small enough
    // for their total to fit 16 bits. Here each is at most 64 steps.
    const auto u = Signal<int16_t>::random(kS16, -1.0 / 64, 1.0 / 64);
    return contest(
        Signal<int16_t>(kS16, 1),
        [=](fxpBlockProperties* bp, int16_t* y, auto yProp) {
            fxpSumPosCollapse(bp, y, yProp, u.data.data(), u.prop(), -1, &kNearestSaturate);
        },
        [=](int16_t* y) {
            *y = static_cast<int16_t>(std::accumulate(u.data.begin(), u.data.end(), 0));
            return 0;
        });
}

Contest dotProduct()
{
    const auto a = Signal<int16_t>::random(kS16, -1, 1);
    const auto b = Signal<int16_t>::random(kS16, -1, 1);
    // Products of s16.12 values have 24 fraction bits, as the output does, so the raw products add
    // up without rounding. Each is at most 2^24 in magnitude, so up to 32,767 of them fit 40 bits.
    return contest(
        Signal<int64_t>({true, 40, 24}, 1),
        [=](fxpBlockProperties* bp, int64_t* y, auto yProp) {
            fxpDotProduct(bp, y, yProp, a.data.data(), a.prop(), b.data.data(), b.prop(), &kNearestSaturate);
        },
        [=](int64_t* y) {
            *y = std::inner_product(a.data.begin(), a.data.end(), b.data.begin(), int64_t{0});
            return 0;
        });
}

// The hand-written matrix product adds in `int32_t` without a clamp: 64 products of magnitude at
// most 1 stay within 64, and s32.24 reaches 128.
constexpr size_t kOrder = 64;

Contest matrixProduct()
{
    const auto a = Signal<int16_t>::random(kS16, -1, 1, kOrder, kOrder);
    const auto b = Signal<int16_t>::random(kS16, -1, 1, kOrder, kOrder);
    return contest(
        Signal<int32_t>({true, 32, 24}, kOrder, kOrder),
        [=](fxpBlockProperties* bp, int32_t* y, auto yProp) {
            fxpMultiplyMatrix(bp, y, yProp, a.data.data(), a.prop(), b.data.data(), b.prop(),
                              &kNearestSaturate);
        },
        [=](int32_t* y) {
            const int16_t* left = a.data.data();
            const int16_t* right = b.data.data();
            std::fill_n(y, kOrder * kOrder, 0);
            for (size_t j = 0; j < kOrder; ++j)
                for (size_t k = 0; k < kOrder; ++k)
                    for (size_t i = 0; i < kOrder; ++i)
                        y[i + j * kOrder] += left[i + k * kOrder] * right[k + j * kOrder];
            return 0;
        });
}

// The rows hold functions, so inputs are drawn when a row's function is called. The matrix row
// passes 64^3 = 262,144, its number of multiply-and-add steps, rather than its 4,096 outputs.
const Rows rows{
    {kAccumulate, 1.25,
     [] {
         return updating(fxpAccumPos,
                         [](int y, int u, int& events) { return saturate<int16_t>(y + u, events); });
     }},
    {kMultiply, 1.25, multiply<int16_t, int32_t>},
    {"multiply s32.28", 1.25, multiply<int32_t, int64_t>},
    {"multiply u12.9, ceiling, wrap", 1.25, multiplyUnsignedWrap, kElements, kMultiply},
    {"dot product s16.12 into s40.24", 1.25, dotProduct},
    {"64 x 64 matrix product s16.12 into s32.24", 1.25, matrixProduct, kOrder* kOrder* kOrder},
    {"negate s16.12", 1.25,
     [] {
         return mapping(fxpUnaryMinus, [](int, int u, int& events) { return saturate<int16_t>(-u, events); });
     },
     kElements, kAccumulate},
    {"absolute value s16.12", 1.25,
     [] {
         return mapping(fxpAbs, [](int, int u, int& events) { return saturate<int16_t>(std::abs(u), events); });
     },
     kElements, kAccumulate},
    {"compare s16.12", 1.25, compare, kElements, kAccumulate},
    {"minimum s16.12", 1.25,
     [] { return updating(fxpMinRefine, [](int y, int u, int&) { return std::min(y, u); }); }, kElements,
     kAccumulate},
    {"bitwise AND s16.12", 1.25,
     [] { return updating(fxpBitwiseAndEqual, [](int y, int u, int&) { return y & u; }); }, kElements,
     kAccumulate},
    {"sum of all elements s16.12", 1.25, sumOfAll, kElements, kAccumulate},
    {"multiply s64.60", 3, multiply<int64_t, Int128>},
    {"multiply s128.100", 3, multiplyWidest},
    {"divide s16.12", 3, divide},
};

} // namespace
