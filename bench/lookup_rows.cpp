#include "rows.hpp"

using namespace bench;
using std::int16_t, std::int32_t, std::int64_t;

namespace {

constexpr std::size_t kBreakpoints = 64;
constexpr const char* kFirstRow = "interpolate s16.12, 64 uneven breakpoints";

/// Interpolates over uneven breakpoints from `lowest` to `highest`; one input in a hundred lies beyond them.
/// `between(u, xL, xR, yL, yR, events)` is the hand-written segment.
template <class Stored, class Between>
Contest interpolation(const fxpDataTypeProp& type, double lowest, double highest, fxpOperationChoices choices,
                      Between between)
{
    auto x = Signal<Stored>::random(type, lowest, highest, kBreakpoints);
    std::ranges::sort(x.data);
    const double first = std::ldexp(x.data.front(), type.fixedExponent);
    const double last = std::ldexp(x.data.back(), type.fixedExponent);
    const auto u = Signal<Stored>::random(type, first, last + (last - first) / 100);
    auto table = Signal<Stored>::random(type, 0.8 * lowest, 0.8 * highest, kBreakpoints);
    // The segment that gets about one input in a hundred rises too far for a signed type.
    const auto offOnePercent = [&](std::size_t k) {
        return std::abs(std::ldexp(x.data[k + 1] - x.data[k], type.fixedExponent) - (last - first) / 100);
    };
    std::size_t steep = 0;
    for (std::size_t k = 1; k + 1 < kBreakpoints; ++k)
        steep = offOnePercent(k) < offOnePercent(steep) ? k : steep;
    table.data[steep] = x.data.front();
    table.data[steep + 1] = x.data.back();
    return contest(
        Signal<Stored>(type),
        [=](fxpBlockProperties* bp, Stored* y, auto yProp) {
            fxpLook1DInterp(bp, y, yProp, u.data.data(), u.prop(), x.data.data(), x.prop(), table.data.data(),
                            table.prop(), &choices);
        },
        [=](Stored* y) {
            int events = 0;
            const Stored* inputs = u.data.data();
            const Stored* xs = x.data.data();
            const Stored* ys = table.data.data();
            for (std::size_t i = 0; i < kElements; ++i) {
                const Stored input = inputs[i];
                std::size_t low = 0;
                std::size_t high = kBreakpoints - 1;
                if (input <= xs[low] || input >= xs[high]) {
                    y[i] = ys[input <= xs[low] ? low : high];
                    continue;
                }
                while (high - low > 1) {
                    const std::size_t middle = (low + high) / 2;
                    const bool below = input < xs[middle];
                    high = below ? middle : high;
                    low = below ? low : middle;
                }
                y[i] = between(input, xs[low], xs[high], ys[low], ys[high], events);
            }
            return events;
        });
}

Contest signed16()
{
    return interpolation<int16_t>({true, 16, 12}, -4.4, 4.4, kNearestSaturate,
                                  [](int32_t u, int32_t xL, int32_t xR, int32_t yL, int32_t yR, int& events) {
                                      const int32_t run = saturate<int16_t>(xR - xL, events);
                                      const int32_t offset = saturate<int16_t>(u - xL, events);
                                      const int32_t raised =
                                          saturate<int16_t>(yR - yL, events) * offset + run / 2;
                                      const int32_t step =
                                          saturate<int16_t>(raised / run - (raised % run < 0), events);
                                      return saturate<int16_t>(yL + step, events);
                                  });
}

// Ascending breakpoints and an unsigned table leave nothing that could overflow.
Contest unsigned11()
{
    return interpolation<std::uint16_t>({false, 11, 7}, 0, 15.5, {FXP_ROUNDING_FLOOR, FXP_OVERFLOW_WRAP},
                                        [](int32_t u, int32_t xL, int32_t xR, int32_t yL, int32_t yR, int&) {
                                            const int32_t step = std::abs(yR - yL) * (u - xL) / (xR - xL);
                                            return static_cast<std::uint16_t>(yR < yL ? yL - step : yL + step);
                                        });
}

Contest signed32()
{
    return interpolation<int32_t>(
        {true, 32, 28}, -4.4, 4.4, kNearestSaturate,
        [](int64_t u, int64_t xL, int64_t xR, int64_t yL, int64_t yR, int& events) {
            const int64_t run = saturate<int32_t>(xR - xL, events);
            const int64_t fraction = ((int64_t{saturate<int32_t>(u - xL, events)} << 31) + run / 2) / run;
            const int64_t product = saturate<int32_t>(yR - yL, events) * fraction;
            return saturate<int32_t>(yL + saturate<int32_t>((product + (1 << 30)) >> 31, events), events);
        });
}

const Rows rows{
    {kFirstRow, 3, signed16},
    {"interpolate u11.7, floor, wrap", 3, unsigned11, kElements, kFirstRow},
    {"interpolate s32.28", 3, signed32},
};

} // namespace
