#pragma once

// The functions that an engineer would write for the calls of a simulator's step, for fixed types: each takes
// the same pointers and count as the library's call, rounds to nearest (ties up) and saturates as it does, and
// returns the number of its events. None may be inlined, so that each pays a call as the library does.

#include "rows.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace bench::by_hand {

/// s16.12 times s16.12 into s16.12.
[[gnu::noinline]] inline int multiply(std::int16_t* y, const std::int16_t* a, const std::int16_t* b,
                                      std::size_t count)
{
    int events = 0;
    for (std::size_t i = 0; i < count; ++i)
        y[i] = saturate<std::int16_t>((a[i] * b[i] + 2048) >> 12, events);
    return events;
}

/// s32.24 into s16.12.
[[gnu::noinline]] inline int convert(std::int16_t* y, const std::int32_t* u, std::size_t count)
{
    int events = 0;
    for (std::size_t i = 0; i < count; ++i)
        y[i] = saturate<std::int16_t>((std::int64_t{u[i]} + 2048) >> 12, events);
    return events;
}

/// Doubles into s16.12.
[[gnu::noinline]] inline int fromDouble(std::int16_t* y, const double* u, std::size_t count)
{
    int events = 0;
    for (std::size_t i = 0; i < count; ++i)
        y[i] = saturate<std::int16_t>(std::floor(u[i] * 4096 + 0.5), events);
    return events;
}

/// s16.12 added to s16.12.
[[gnu::noinline]] inline int accumulate(std::int16_t* y, const std::int16_t* u, std::size_t count)
{
    int events = 0;
    for (std::size_t i = 0; i < count; ++i)
        y[i] = saturate<std::int16_t>(y[i] + u[i], events);
    return events;
}

/// The dot product of Q15 vectors into s40.30. Every product is exact there, and 64 of them cannot leave its
/// range, so only the sum is clamped.
[[gnu::noinline]] inline int dot(std::int64_t* y, const std::int16_t* a, const std::int16_t* b,
                                 std::size_t count)
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += std::int32_t{a[i]} * b[i];
    constexpr std::int64_t kHighest = (std::int64_t{1} << 39) - 1;
    const std::int64_t clamped = std::clamp(sum, -kHighest - 1, kHighest);
    *y = clamped;
    return clamped != sum;
}

/// Complex s16.12 times complex s16.12 into s16.12, parts interleaved: each of the four products is rounded
/// into the output's type, and the difference and the sum are formed there.
[[gnu::noinline]] inline int complexMultiply(std::int16_t* y, const std::int16_t* a, const std::int16_t* b,
                                             std::size_t count)
{
    int events = 0;
    const auto product = [&](std::int32_t x, std::int32_t z) {
        return std::int32_t{saturate<std::int16_t>((x * z + 2048) >> 12, events)};
    };
    for (std::size_t i = 0; i < 2 * count; i += 2) {
        const std::int32_t real = product(a[i], b[i]);
        const std::int32_t imaginaryTimesImaginary = product(a[i + 1], b[i + 1]);
        const std::int32_t imaginary = product(a[i], b[i + 1]);
        const std::int32_t imaginaryTimesReal = product(a[i + 1], b[i]);
        y[i] = saturate<std::int16_t>(real - imaginaryTimesImaginary, events);
        y[i + 1] = saturate<std::int16_t>(imaginary + imaginaryTimesReal, events);
    }
    return events;
}

/// Linear interpolation in a table of one type, whose `breakpoints` are ascending, with every step formed in
/// that type: the ends of the table beyond its breakpoints, and inside it yL + round((yR - yL)(u - xL) / (xR -
/// xL)).
[[gnu::noinline]] inline int interpolate(std::int16_t* y, const std::int16_t* u, std::size_t count,
                                         const std::int16_t* xs, const std::int16_t* ys,
                                         std::size_t breakpoints)
{
    int events = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t input = u[i];
        std::size_t low = 0;
        std::size_t high = breakpoints - 1;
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
        const std::int32_t run = saturate<std::int16_t>(xs[high] - xs[low], events);
        const std::int32_t offset = saturate<std::int16_t>(input - xs[low], events);
        const std::int32_t raised = saturate<std::int16_t>(ys[high] - ys[low], events) * offset + run / 2;
        const std::int32_t step = saturate<std::int16_t>(raised / run - (raised % run < 0), events);
        y[i] = saturate<std::int16_t>(ys[low] + step, events);
    }
    return events;
}

} // namespace bench::by_hand
