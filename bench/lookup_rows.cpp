/*
 * Sets the library's 1-D table lookups against hand-written searches. `Uneven` makes sorted
 * breakpoints, a table and inputs, and `interpolation` and `lookup` wrap them in a `contest`. The
 * hand-written side bisects the breakpoints for each input and passes what it finds to a small
 * function that forms the result and counts its events. `longLookup` makes plain integer data of
 * its own and searches with `std::upper_bound`. All the searches rely on ascending breakpoints.
 */
#include "rows.hpp"

using namespace bench;
using std::int16_t, std::int32_t, std::int64_t;

namespace {

constexpr std::size_t kBreakpoints = 64;
constexpr const char* kFirstRow = "interpolate s16.12, 64 uneven breakpoints";

/// Uneven breakpoints from `lowest` to `highest`, a table over them, and inputs of which one in a hundred lies
/// beyond them.
template <class Stored>
struct Uneven {
    // `u` and `table` start as placeholders of the right type. The range of the inputs depends on
    // the first and last breakpoint, which are known only after sorting.
    Uneven(const fxpDataTypeProp& type, double lowest, double highest, std::size_t count)
        : x(Signal<Stored>::random(type, lowest, highest, kBreakpoints)), u(type, count), table(type)
    {
        std::ranges::sort(x.data);
        const double first = std::ldexp(x.data.front(), type.fixedExponent);
        const double last = std::ldexp(x.data.back(), type.fixedExponent);
        u = Signal<Stored>::random(type, first, last + (last - first) / 100, count);
        // The factor 0.8 keeps the other segments in range. With limits of 4.4 the table stays
        // within 3.52, so a plain segment rises by at most 7.04 and a neighbour of the steep one
        // by at most 3.52 + 4.4 = 7.92, both below 8.
        table = Signal<Stored>::random(type, 0.8 * lowest, 0.8 * highest, kBreakpoints);
        // The segment that gets about one input in a hundred rises too far for a signed type.
        const auto offOnePercent = [&](std::size_t k) {
            return std::abs(std::ldexp(x.data[k + 1] - x.data[k], type.fixedExponent) - (last - first) / 100);
        };
        std::size_t steep = 0;
        // Finds the segment whose width is nearest to a hundredth of the whole span. The bound
        // keeps `k + 1` a valid breakpoint.
        for (std::size_t k = 1; k + 1 < kBreakpoints; ++k)
            steep = offOnePercent(k) < offOnePercent(steep) ? k : steep;
        table.data[steep] = x.data.front();
        table.data[steep + 1] = x.data.back();
    }

    Signal<Stored> x;
    Signal<Stored> u;
    Signal<Stored> table;
};

/// Interpolates over uneven breakpoints from `lowest` to `highest`; one input in a hundred lies beyond them.
/// `between(u, xL, xR, yL, yR, events)` is the hand-written segment.
template <class Stored, class Between>
Contest interpolation(const fxpDataTypeProp& type, double lowest, double highest, fxpOperationChoices choices,
                      Between between, std::size_t count = kElements)
{
    const Uneven<Stored> data(type, lowest, highest, count);
    // These are references into a local object, but the closures below capture by value and so
    // copy the signals themselves.
    const Signal<Stored>& x = data.x;
    const Signal<Stored>& u = data.u;
    const Signal<Stored>& table = data.table;
    return contest(
        Signal<Stored>(type, count),
        [=](fxpBlockProperties* bp, Stored* y, auto yProp) {
            fxpLook1DInterp(bp, y, yProp, u.data.data(), u.prop(), x.data.data(), x.prop(), table.data.data(),
                            table.prop(), &choices);
        },
        [=](Stored* y) {
            int events = 0;
            const Stored* inputs = u.data.data();
            const Stored* xs = x.data.data();
            const Stored* ys = table.data.data();
            for (std::size_t i = 0; i < count; ++i) {
                const Stored input = inputs[i];
                std::size_t low = 0;
                std::size_t high = kBreakpoints - 1;
                // Inputs at or beyond an end take the end's table value. That leaves the search
                // with xs[low] <= input < xs[high], which each halving keeps, so the segment
                // passed to `between` has a width above zero even if breakpoints repeat.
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

// Lambdas rather than functions, so that the loops that take them inline them.
constexpr auto segment16 = [](int32_t u, int32_t xL, int32_t xR, int32_t yL, int32_t yR, int& events) {
    const int32_t run = saturate<int16_t>(xR - xL, events);
    const int32_t offset = saturate<int16_t>(u - xL, events);
    const int32_t raised = saturate<int16_t>(yR - yL, events) * offset + run / 2;
    const int32_t step = saturate<int16_t>(raised / run - (raised % run < 0), events);
    return saturate<int16_t>(yL + step, events);
};

Contest signed16(std::size_t count = kElements)
{
    return interpolation<int16_t>({true, 16, 12}, -4.4, 4.4, kNearestSaturate, segment16, count);
}

// Ascending breakpoints and an unsigned table leave nothing that could overflow.
Contest unsigned11()
{
    return interpolation<std::uint16_t>({false, 11, 7}, 0, 15.5, {FXP_ROUNDING_FLOOR, FXP_OVERFLOW_WRAP},
                                        [](int32_t u, int32_t xL, int32_t xR, int32_t yL, int32_t yR, int&) {
                                            // The magnitude of the step is rounded down and then
                                            // added or subtracted, so a falling segment errs
                                            // toward `yL`: halfway from 10 to 5 the step is 2 and
                                            // the result 8. The result lies between `yL` and `yR`
                                            // and needs no mask.
                                            const int32_t step = std::abs(yR - yL) * (u - xL) / (xR - xL);
                                            return static_cast<std::uint16_t>(yR < yL ? yL - step : yL + step);
                                        });
}

// Rounds twice, first the position within the segment to 31 fraction bits, then its product with
// the rise. Halfway along, the fraction is 2^30, and a rise of 10 gives (10 * 2^30 + 2^30) >> 31 =
// 5. With 32-bit differences both intermediate values fit 64 bits.
constexpr auto segment32 = [](int64_t u, int64_t xL, int64_t xR, int64_t yL, int64_t yR, int& events) {
    const int64_t run = saturate<int32_t>(xR - xL, events);
    const int64_t fraction = ((int64_t{saturate<int32_t>(u - xL, events)} << 31) + run / 2) / run;
    const int64_t product = saturate<int32_t>(yR - yL, events) * fraction;
    return saturate<int32_t>(yL + saturate<int32_t>((product + (1 << 30)) >> 31, events), events);
};

Contest signed32()
{
    return interpolation<int32_t>({true, 32, 28}, -4.4, 4.4, kNearestSaturate, segment32);
}

// The other methods, on the same data. At and beyond an end of the breakpoints `low` and `high` are that end.
template <class Stored>
using Wide = std::conditional_t<sizeof(Stored) < sizeof(int32_t), int32_t, int64_t>;

/// `element(u, xs, ys, low, high, events)` is the hand-written element.
template <class Stored, class Element>
Contest lookup(const fxpDataTypeProp& type, decltype(&fxpLook1DInterp) method, Element element)
{
    const Uneven<Stored> data(type, -4.4, 4.4, kElements);
    return contest(
        Signal<Stored>(type),
        [=](fxpBlockProperties* bp, Stored* y, auto yProp) {
            method(bp, y, yProp, data.u.data.data(), data.u.prop(), data.x.data.data(), data.x.prop(),
                   data.table.data.data(), data.table.prop(), &kNearestSaturate);
        },
        [=](Stored* y) {
            int events = 0;
            const Stored* inputs = data.u.data.data();
            const Stored* xs = data.x.data.data();
            const Stored* ys = data.table.data.data();
            for (std::size_t i = 0; i < kElements; ++i) {
                const Stored input = inputs[i];
                std::size_t low = 0;
                std::size_t high = kBreakpoints - 1;
                // Making both indices equal at an end skips the search. Otherwise it finishes with
                // `high` equal to `low + 1` and the input at or above xs[low] but below xs[high].
                if (input <= xs[low])
                    high = low;
                else if (input >= xs[high])
                    low = high;
                while (high - low > 1) {
                    const std::size_t middle = (low + high) / 2;
                    const bool below = input < xs[middle];
                    high = below ? middle : high;
                    low = below ? low : middle;
                }
                y[i] = element(input, xs, ys, low, high, events);
            }
            return events;
        });
}

constexpr auto below = []<class Stored>(Stored, const Stored*, const Stored* ys, std::size_t low, std::size_t,
                                        int&) { return ys[low]; };

// An input that equals a breakpoint takes that breakpoint's own value. With breakpoints 10, 20 and
// 30, an input of 20 gives the second table value and 21 the third.
constexpr auto above = []<class Stored>(Stored u, const Stored* xs, const Stored* ys, std::size_t low,
                                        std::size_t high, int&) { return ys[u == xs[low] ? low : high]; };

constexpr auto nearest = []<class Stored>(Stored u, const Stored* xs, const Stored* ys, std::size_t low,
                                          std::size_t high, int& events) {
    // Beyond the ends there is no distance to compare, and returning early keeps the subtractions
    // below from counting events there.
    if (low == high)
        return ys[low];
    const Stored fromLow = saturate<Stored>(Wide<Stored>{u} - xs[low], events);
    const Stored toHigh = saturate<Stored>(Wide<Stored>{xs[high]} - u, events);
    // The strict comparison sends a tie to the upper breakpoint: 15 between 10 and 20 takes the
    // value at 20.
    return ys[fromLow < toHigh ? low : high];
};

/// The segment from breakpoint `left` to the next, extended in double precision.
template <class Stored>
Stored extended(Stored u, const Stored* xs, const Stored* ys, std::size_t left, int& events)
{
    // Stored integers are the real-world values times a power of two, which changes no rounding here.
    const double t = (static_cast<double>(u) - xs[left]) / (static_cast<double>(xs[left + 1]) - xs[left]);
    // `t` is negative below the segment and above 1 past it. From (10, 100) and (20, 120), an
    // input of 5 has t = -0.5 and gives 90.
    const double y = (static_cast<double>(ys[left + 1]) - ys[left]) * t + ys[left];
    // Going through `int64_t` lets a result outside `Stored` reach `saturate`, which clamps and
    // counts it.
    return saturate<Stored>(static_cast<int64_t>(std::floor(y + 0.5)), events);
}

/// Interpolates inside the table by `segment`, and extends the end segments.
template <class Stored, class Segment>
auto extrapolating(Segment segment)
{
    return [segment](Stored u, const Stored* xs, const Stored* ys, std::size_t low, std::size_t high,
                     int& events) {
        // The search leaves `high` at 0 only for inputs at or below the first breakpoint, and
        // `low` at the last index only for those at or above the last one. On the end breakpoint
        // itself the extension returns the table's own value.
        if (high == 0)
            return extended(u, xs, ys, 0, events);
        if (low == kBreakpoints - 1)
            return extended(u, xs, ys, kBreakpoints - 2, events);
        return segment(u, xs[low], xs[high], ys[low], ys[high], events);
    };
}

constexpr fxpDataTypeProp kS16{true, 16, 12};
constexpr fxpDataTypeProp kS32{true, 32, 28};
constexpr fxpDataTypeProp kInteger16{true, 16, 0};

/// How the inputs of a long lookup move: as a simulated signal does, slowly up and down over the breakpoints,
/// or at random between them.
enum class Inputs { Sweep, Random };

constexpr std::size_t kLongLookup = 65536;

/// Plain signed 16-bit integers between 64 uneven breakpoints, against the function an engineer would write
/// with `std::upper_bound`, which the processor's branch predictor learns on a sweep.
Contest longLookup(Inputs inputs)
{
    Signal<int16_t> x(kInteger16, kBreakpoints);
    Signal<int16_t> table(kInteger16, kBreakpoints);
    Signal<int16_t> u(kInteger16, kLongLookup);
    // Breakpoints, table and random inputs all come from this engine, so the two kinds of input
    // also run on different tables, each the same on every run.
    std::mt19937_64 engine(inputs == Inputs::Sweep ? 1 : 2);
    std::uniform_int_distribution<int> draw(-16000, 16000);
    std::ranges::generate(x.data, [&] { return static_cast<int16_t>(draw(engine)); });
    std::ranges::sort(x.data);
    // Makes the sorted breakpoints strictly ascending by pushing repeats up: 5, 5, 5, 6 becomes 5,
    // 6, 7, 8. The last one is at most 16000 + 63, so the whole span still fits 16 bits.
    for (std::size_t k = 1; k < kBreakpoints; ++k)
        x.data[k] = std::max<int16_t>(x.data[k], static_cast<int16_t>(x.data[k - 1] + 1));
    // Values within 4000 rise by at most 8000, so no segment saturates.
    std::ranges::generate(table.data, [&] { return static_cast<int16_t>(draw(engine) / 4); });
    const double first = x.data.front();
    const double last = x.data.back();
    std::uniform_int_distribution<int> inside(x.data.front(), x.data.back());
    for (std::size_t i = 0; i < kLongLookup; ++i) {
        // Two slow periods of a triangle over the breakpoints.
        const double phase = std::fmod(2.0 * static_cast<double>(i) / kLongLookup, 1.0);
        // The triangle climbs from 0 to 1 and back in 32,768 inputs: index 0 is at the first
        // breakpoint, 8,192 halfway and 16,384 at the last.
        const double triangle = phase < 0.5 ? 2 * phase : 2 - 2 * phase;
        u.data[i] = static_cast<int16_t>(
            inputs == Inputs::Sweep ? std::lround(first + (last - first) * triangle) : inside(engine));
    }
    return contest(
        Signal<int16_t>(kInteger16, kLongLookup),
        [=](fxpBlockProperties* bp, int16_t* y, auto yProp) {
            fxpLook1DInterp(bp, y, yProp, u.data.data(), u.prop(), x.data.data(), x.prop(), table.data.data(),
                            table.prop(), &kNearestSaturate);
        },
        [=](int16_t* y) {
            int events = 0;
            const int16_t* xs = x.data.data();
            const int16_t* ys = table.data.data();
            for (std::size_t i = 0; i < kLongLookup; ++i) {
                const int16_t input = u.data[i];
                if (input <= xs[0] || input >= xs[kBreakpoints - 1]) {
                    y[i] = ys[input <= xs[0] ? 0 : kBreakpoints - 1];
                    continue;
                }
                // `upper_bound` finds the first breakpoint above the input. The ends are already
                // handled, so `high` lies between 1 and 63 and `high - 1` is a valid index.
                const auto high = static_cast<std::size_t>(std::upper_bound(xs, xs + kBreakpoints, input) - xs);
                y[i] = segment16(input, xs[high - 1], xs[high], ys[high - 1], ys[high], events);
            }
            return events;
        });
}

// Both 1,024 in the frame row and `kLongLookup` in the last two appear a second time as the size
// of the data, so the two places have to change together.
const Rows rows{
    {kFirstRow, 3, [] { return signed16(); }},
    {"the same, a frame of 1,024 values, a call", 2, [] { return signed16(1024); }, 1, {}, false, 1024},
    {"interpolate u11.7, floor, wrap", 3, unsigned11, kElements, kFirstRow},
    {"interpolate s32.28", 3, signed32},
    {"look up below s16.12", 2, [] { return lookup<int16_t>(kS16, fxpLook1DBelow, below); }},
    {"look up below s32.28", 2, [] { return lookup<int32_t>(kS32, fxpLook1DBelow, below); }},
    {"look up above s16.12", 2, [] { return lookup<int16_t>(kS16, fxpLook1DAbove, above); }},
    {"look up above s32.28", 2, [] { return lookup<int32_t>(kS32, fxpLook1DAbove, above); }},
    {"look up nearest s16.12", 2, [] { return lookup<int16_t>(kS16, fxpLook1DNearest, nearest); }},
    {"look up nearest s32.28", 2, [] { return lookup<int32_t>(kS32, fxpLook1DNearest, nearest); }},
    {"interpolate, extrapolating s16.12", 2,
     [] { return lookup<int16_t>(kS16, fxpLook1DInterpExtrap, extrapolating<int16_t>(segment16)); }},
    {"interpolate, extrapolating s32.28", 2,
     [] { return lookup<int32_t>(kS32, fxpLook1DInterpExtrap, extrapolating<int32_t>(segment32)); }},
    {"1-D lookup s16, 65,536 values, slow sweep", 1.75, [] { return longLookup(Inputs::Sweep); }, kLongLookup},
    {"1-D lookup s16, 65,536 values, at random", 1, [] { return longLookup(Inputs::Random); }, kLongLookup},
};

} // namespace
