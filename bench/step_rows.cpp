// The calls that a block simulator makes at every time step: one element or a few, short dot products and a
// lookup of one frame. Times are per call. Each yardstick is a function that the compiler may not inline,
// taking the same pointers and count and doing the same arithmetic for fixed types.

#include "rows.hpp"

#include <array>

using namespace bench;
using std::int16_t, std::int32_t, std::int64_t, std::size_t;

namespace {

constexpr fxpDataTypeProp kS16{true, 16, 12};
constexpr fxpDataTypeProp kQ15{true, 16, 15};
constexpr fxpDataTypeProp kS40{true, 40, 30};

[[gnu::noinline]] int multiplyByHand(int16_t* y, const int16_t* a, const int16_t* b, size_t count)
{
    int events = 0;
    for (size_t i = 0; i < count; ++i)
        y[i] = saturate<int16_t>((a[i] * b[i] + 2048) >> 12, events);
    return events;
}

[[gnu::noinline]] int convertByHand(int16_t* y, const int32_t* u, size_t count)
{
    int events = 0;
    for (size_t i = 0; i < count; ++i)
        y[i] = saturate<int16_t>((int64_t{u[i]} + 2048) >> 12, events);
    return events;
}

[[gnu::noinline]] int accumulateByHand(int16_t* y, const int16_t* u, size_t count)
{
    int events = 0;
    for (size_t i = 0; i < count; ++i)
        y[i] = saturate<int16_t>(y[i] + u[i], events);
    return events;
}

/// Every product of two Q15 values is exact in s40.30, and 64 of them cannot leave its range.
[[gnu::noinline]] int dotByHand(int64_t* y, const int16_t* a, const int16_t* b, size_t count)
{
    int64_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += int32_t{a[i]} * b[i];
    int events = 0;
    constexpr int64_t kHighest = (int64_t{1} << 39) - 1;
    const int64_t clamped = std::clamp(sum, -kHighest - 1, kHighest);
    events += clamped != sum;
    *y = clamped;
    return events;
}

Contest multiplyFew(size_t count)
{
    const auto a = Signal<int16_t>::random(kS16, -3.04, 3.04, count);
    const auto b = Signal<int16_t>::random(kS16, -3.04, 3.04, count);
    return contest(
        Signal<int16_t>(kS16, count),
        [=](fxpBlockProperties* bp, int16_t* y, auto yProp) {
            fxpMultiply(bp, y, yProp, a.data.data(), a.prop(), b.data.data(), b.prop(), &kNearestSaturate);
        },
        [=](int16_t* y) { return multiplyByHand(y, a.data.data(), b.data.data(), count); });
}

Contest convertFew(size_t count)
{
    const auto u = Signal<int32_t>::random({true, 32, 24}, -8.08, 8.08, count);
    return contest(
        Signal<int16_t>(kS16, count),
        [=](fxpBlockProperties* bp, int16_t* y, auto yProp) {
            fxpConvert(bp, y, yProp, u.data.data(), u.prop(), &kNearestSaturate);
        },
        [=](int16_t* y) { return convertByHand(y, u.data.data(), count); });
}

Contest accumulateFew(size_t count)
{
    const auto u = Signal<int16_t>::random(kS16, -4.44, 4.44, count);
    return contest(
        Signal<int16_t>::random(kS16, -4.44, 4.44, count),
        [=](fxpBlockProperties* bp, int16_t* y, auto yProp) {
            fxpAccumPos(bp, y, yProp, u.data.data(), u.prop(), &kNearestSaturate);
        },
        [=](int16_t* y) { return accumulateByHand(y, u.data.data(), count); }, OutputIs::Updated);
}

Contest dotProduct(size_t taps)
{
    const auto a = Signal<int16_t>::random(kQ15, -1, 1, taps);
    const auto b = Signal<int16_t>::random(kQ15, -1, 1, taps);
    return contest(
        Signal<int64_t>(kS40, 1),
        [=](fxpBlockProperties* bp, int64_t* y, auto yProp) {
            fxpDotProduct(bp, y, yProp, a.data.data(), a.prop(), b.data.data(), b.prop(), &kNearestSaturate);
        },
        [=](int64_t* y) { return dotByHand(y, a.data.data(), b.data.data(), taps); });
}

/// A FIR filter of 31 taps over a frame of 64 samples, one dot product a sample: times are per sample.
constexpr size_t kTaps = 31;
constexpr size_t kFrame = 64;

Contest firFilter()
{
    const auto taps = Signal<int16_t>::random(kQ15, -0.5, 0.5, kTaps);
    const auto samples = Signal<int16_t>::random(kQ15, -1, 1, kFrame + kTaps - 1);
    return contest(
        Signal<int64_t>(kS40, kFrame),
        [=](fxpBlockProperties* bp, int64_t* y, auto) {
            fxpArrayProp_tag window = *samples.prop();
            window.width = window.numElements = window.dim0 = kTaps;
            Signal<int64_t> sample(kS40, 1);
            for (size_t n = 0; n < kFrame; ++n)
                fxpDotProduct(bp, y + n, sample.prop(), taps.data.data(), taps.prop(), samples.data.data() + n,
                              &window, &kNearestSaturate);
        },
        [=](int64_t* y) {
            int events = 0;
            for (size_t n = 0; n < kFrame; ++n)
                events += dotByHand(y + n, taps.data.data(), samples.data.data() + n, kTaps);
            return events;
        });
}

const Rows rows{
    {"multiply s16.12, one element", 4, [] { return multiplyFew(1); }, 1},
    {"convert s32.24 to s16.12, one element", 4, [] { return convertFew(1); }, 1},
    {"accumulate s16.12, one element", 4, [] { return accumulateFew(1); }, 1},
    {"multiply s16.12, 4 elements", 3, [] { return multiplyFew(4); }, 1, {}, false, 4},
    {"convert s32.24 to s16.12, 4 elements", 3, [] { return convertFew(4); }, 1, {}, false, 4},
    {"accumulate s16.12, 4 elements", 3, [] { return accumulateFew(4); }, 1, {}, false, 4},
    {"dot product Q15 into s40.30, 8 taps", 3, [] { return dotProduct(8); }, 1},
    {"dot product Q15 into s40.30, 31 taps", 2, [] { return dotProduct(31); }, 1},
    {"dot product Q15 into s40.30, 64 taps", 2, [] { return dotProduct(64); }, 1},
    {"FIR filter, 31 taps, a sample", 2, firFilter, kFrame},
};

} // namespace
