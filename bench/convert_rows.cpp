/*
 * Sets the library's type conversions against hand-written ones. Each row's function picks two
 * types, an input range and the rounding and overflow choices, and gives `conversion` a closure
 * that converts one element the same way. `conversion` sizes the output from the input and loops
 * over it. The input ranges reach slightly past the output type, so about one element in a hundred
 * overflows.
 */
#include "rows.hpp"

using namespace bench;
using std::int16_t, std::int32_t, std::int64_t;

namespace {

constexpr fxpDataTypeProp kS16{true, 16, 12};
// At this size one input signal takes 64 MiB and one output 32 MiB.
constexpr std::size_t kLarge = std::size_t{1} << 24;
constexpr const char* kFirstRow = "convert s32.24 to s16.12";

/// `byHand(element, events)` converts one element.
template <class Out, class In, class ByHand>
Contest conversion(const fxpDataTypeProp& outType, const Signal<In>& u, fxpOperationChoices choices,
                   ByHand byHand)
{
    return contest(
        Signal<Out>(outType, u.data.size()),
        [=](fxpBlockProperties* bp, Out* y, auto yProp) {
            fxpConvert(bp, y, yProp, u.data.data(), u.prop(), &choices);
        },
        [=](Out* y) {
            int events = 0;
            const In* x = u.data.data();
            for (std::size_t i = 0, count = u.data.size(); i < count; ++i)
                y[i] = byHand(x[i], events);
            return events;
        });
}

Contest fromS32(std::size_t count)
{
    // Shifting by 11, adding 1 and shifting once more rounds ties up without the 32-bit overflow
    // that adding 2048 first could cause near the top of the type. An input of 6144, or 1.5 steps,
    // goes 3, 4, 2.
    return conversion<int16_t>(
        kS16, Signal<int32_t>::random({true, 32, 24}, -8.08, 8.08, count), kNearestSaturate,
        [](int32_t x, int& events) { return saturate<int16_t>(((x >> 11) + 1) >> 1, events); });
}

Contest fromDouble()
{
    return conversion<int16_t>(
        kS16, Signal<double>::random(fxpDataTypeProp::doubleDataType(), -8.08, 8.08), kNearestSaturate,
        [](double x, int& events) { return saturate<int16_t>(std::floor(x * 4096 + 0.5), events); });
}

Contest convergentWrap()
{
    return conversion<std::uint16_t>({false, 11, 7}, Signal<std::uint32_t>::random({false, 27, 20}, 0, 16.16),
                                     {FXP_ROUNDING_CONVERGENT, FXP_OVERFLOW_WRAP},
                                     [](std::uint32_t x, int& events) {
                                         // Bit 13 is the lowest bit kept. Adding 4095 leaves a tie
                                         // below the next step, and an odd kept value adds the one
                                         // that lifts it, so ties go to even: 4096 gives 0 and
                                         // 12288 gives 2.
                                         const std::uint32_t rounded = (x + 4095 + (x >> 13 & 1)) >> 13;
                                         events += rounded > 2047;
                                         return static_cast<std::uint16_t>(rounded & 2047);
                                     });
}

// (0.01 x + 5 - 2) / 0.007 = (10 x + 3000) / 7, which is never a tie; one multiply with 24 fraction bits rounds
// it right.
Contest slopeAndBias()
{
    return conversion<int16_t>(
        {true, 16, 0.007, 2.0}, Signal<int16_t>::random({true, 16, 0.01, 5.0}, -229.7, 233.7), kNearestSaturate,
        [](int16_t x, int& events) {
            // Truncating the slope costs less than 2^-24 per unit of `x`, so under 0.002 in all,
            // while no quotient of sevenths comes nearer to a tie than 1/14. An `x` of 0 gives
            // 3000 / 7 = 428.57 and thus 429.
            constexpr int64_t kSlope = (int64_t{10} << 24) / 7;
            constexpr int64_t kBias = (int64_t{3000} << 24) / 7 + (1 << 23);
            return saturate<int16_t>(static_cast<int32_t>((x * kSlope + kBias) >> 24), events);
        });
}

const Rows rows{
    {kFirstRow, 1.25, [] { return fromS32(kElements); }},
    {"the same with min/max logging, against it", 2, [] { return fromS32(kElements); }, kElements, kFirstRow,
     true},
    {"the same with 2^24 elements", 1.25, [] { return fromS32(kLarge); }, kLarge},
    {"convert double to s16.12", 1.25, fromDouble},
    {"convert u27.20 to u11.7, convergent, wrap", 1.25, convergentWrap, kElements, kFirstRow},
    {"convert 16-bit between slope-and-bias types", 3, slopeAndBias},
};

} // namespace
