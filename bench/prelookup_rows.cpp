// The two halves of a split lookup: prelookups by each search and index method, and the n-D interpolation, in
// two dimensions, of the indices and fractions that a prelookup gives.

#include "rows.hpp"

#include <tarvon/interpolation_nd.hpp>
#include <tarvon/prelookup.hpp>
#include <tarvon_host/array_inputs.hpp>

#include <array>

using namespace bench;
using std::int16_t, std::int32_t, std::int64_t, std::uint16_t, std::uint32_t, std::uint64_t, std::size_t;

namespace {

constexpr size_t kBreakpoints = 64;
// The index of the last breakpoint, 63. The last interval starts one below it, at 62.
constexpr uint32_t kMaxIndex = kBreakpoints - 1;
constexpr fxpDataTypeProp kIndexType{false, 32, 0};

/// The types of a word size: s16.12 or s32.28 data, and a fraction of as many bits with one of them integer.
template <class Stored>
struct Word {
    // For 16-bit data a difference of two values needs 17 signed bits, so `Wide` has 32; for
    // 32-bit data it has 64. A nonnegative difference fits the unsigned `Fraction`, and shifting
    // it by 15 or 31 bits still fits `Shifted`: 65535 * 32768 is below 2^31.
    static constexpr int kBits = 8 * sizeof(Stored);
    static constexpr int kFractionBits = kBits - 1;
    using Fraction = std::make_unsigned_t<Stored>;
    using Wide = std::conditional_t<sizeof(Stored) < sizeof(int32_t), int32_t, int64_t>;
    /// Holds a fraction shifted to the left by `kFractionBits`.
    using Shifted = std::conditional_t<sizeof(Stored) < sizeof(int32_t), uint32_t, uint64_t>;
    // 1.0 as a stored fraction, 32768 for 16 bits. The one integer bit makes it representable,
    // which the upper end of the last interval needs.
    static constexpr Fraction kOne = Fraction{1} << kFractionBits;

    static constexpr fxpDataTypeProp kType{true, kBits, kBits - 4};
    static constexpr fxpDataTypeProp kFractionType{false, kBits, kFractionBits};
};

/// Ascending breakpoints, and inputs from the first of them to one hundredth of their span beyond the last.
template <class Stored>
struct Axis {
    /// Uneven breakpoints.
    Axis() : Axis(Signal<Stored>::random(Word<Stored>::kType, -4.4, 4.4, kBreakpoints)) {}

    explicit Axis(Signal<Stored> breakpoints) : x(std::move(breakpoints)), u(Word<Stored>::kType)
    {
        // The order of steps matters: sort, then separate equal neighbours, then draw the inputs
        // from the final span. The loop raises each breakpoint to at least one more than its
        // predecessor, so that 5, 5, 5 becomes 5, 6, 7. Without it an interval could have zero
        // width, and `fractionOf` would divide by zero.
        std::ranges::sort(x.data);
        for (size_t k = 1; k < kBreakpoints; ++k)
            x.data[k] = std::max<Stored>(x.data[k], x.data[k - 1] + 1);
        // The ends are converted from stored integers to real values, because `random` takes its
        // bounds as real values. The span beyond the last breakpoint makes the loops' out-of-range
        // branch reachable.
        const double first = std::ldexp(x.data.front(), x.type.fixedExponent);
        const double last = std::ldexp(x.data.back(), x.type.fixedExponent);
        u = Signal<Stored>::random(x.type, first, last + (last - first) / 100);
    }

    /// Breakpoints with the spacing nearest to an even spread over the same span.
    static Axis evenlySpaced()
    {
        Signal<Stored> x(Word<Stored>::kType, kBreakpoints);
        const auto stored = [](double value) {
            return std::llround(std::ldexp(value, -Word<Stored>::kType.fixedExponent));
        };
        // The spacing is rounded once and then multiplied, so that all intervals are equally wide
        // in stored units, as the division in the evenly spaced loop requires. In s16.12 the first
        // breakpoint is -18022 and the spacing 572, so the last is -18022 + 63 * 572 = 18014
        // rather than the 18022 that 4.4 would give. Rounding each breakpoint by itself would make
        // the widths differ by one here and there.
        for (size_t k = 0; k < kBreakpoints; ++k)
            x.data[k] = static_cast<Stored>(stored(-4.4) + static_cast<long long>(k) * stored(8.8 / kMaxIndex));
        return Axis(x);
    }

    // The breakpoints, strictly ascending once the constructor is done. The inputs `u` are drawn
    // from their span, so changing the breakpoints later would leave the inputs out of step.
    Signal<Stored> x;
    Signal<Stored> u;
};

/// The outputs of a prelookup.
template <class Stored>
struct Located {
    std::vector<uint32_t> index = std::vector<uint32_t>(kElements);
    std::vector<typename Word<Stored>::Fraction> fraction =
        std::vector<typename Word<Stored>::Fraction>(kElements);
    std::vector<uint32_t> previous = std::vector<uint32_t>(kElements);
    bool isOutOfRange = false;

    // Compares every output, also those that a method does not use. The vectors start as zeros, so
    // a fraction that neither contestant writes agrees, and a library call that touched `previous`
    // where the hand-written loop does not would show up as a disagreement.
    bool operator==(const Located&) const = default;
};

/// How the library is asked. Clipping is the only extrapolation: for fixed-point types the extrapolated
/// fraction is 0, so that extrapolating changes no arithmetic.
struct Method {
    LookupSearch search;
    LookupIntrp interpolation;
    // Makes `prelookup` start each run from indices near the right ones, and tells the library to
    // search from them. If false, the starting indices are all zero.
    bool usePreviousIndex = false;
};

/// The interval x[k] <= u < x[k + 1] of an input inside the table.
template <class Stored>
size_t bisect(Stored u, const Stored* xs)
{
    size_t low = 0;
    size_t high = kMaxIndex;
    // Keeps xs[low] <= u < xs[high], which holds at the start because the caller has excluded
    // inputs outside the table. Each pass moves one end to the middle, and the loop stops when the
    // two are neighbours. The 63 intervals take five or six passes.
    while (high - low > 1) {
        const size_t middle = (low + high) / 2;
        const bool below = u < xs[middle];
        high = below ? middle : high;
        low = below ? low : middle;
    }
    return low;
}

/// (u - xL) / (xR - xL), rounded to the nearest fraction, ties up; the differences are unsigned.
template <class Stored>
typename Word<Stored>::Fraction fractionOf(typename Word<Stored>::Shifted distance,
                                           typename Word<Stored>::Shifted width)
{
    using W = Word<Stored>;
    // Adding half the width before the truncating division rounds to nearest. For 16-bit data, a
    // distance of 1 in a width of 3 gives (32768 + 1) / 3 = 10923, where the exact quotient is
    // 10922.67. The width must not be zero.
    return static_cast<typename W::Fraction>(((distance << W::kFractionBits) + width / 2) / width);
}

template <class Stored>
typename Word<Stored>::Fraction difference(Stored a, Stored b)
{
    // Expects a >= b, or else the result wraps. Widening first keeps the subtraction exact: 18014
    // - (-18022) = 36036 is too large for `int16_t` but fits the unsigned fraction type.
    return static_cast<typename Word<Stored>::Fraction>(typename Word<Stored>::Wide{a} - b);
}

/// A prelookup of the axis' inputs. `byHand(u, xs, located)` is the hand-written loop.
template <class Stored, class ByHand>
Contest prelookup(const Axis<Stored>& axis, Method method, ByHand byHand)
{
    // Anything but linear interpolation asks for the index alone. The library is told so below,
    // and the fractions on both sides then have to stay as they were.
    const bool indexOnly = method.interpolation != LOOKUP_INTRP_LINEAR;
    // A simulator's previous step has left each element a few intervals from its own.
    const auto start = std::make_shared<std::vector<uint32_t>>(kElements);
    if (method.usePreviousIndex) {
        // The engine has its default seed, so the starting indices do not change from one
        // execution to the next.
        std::mt19937 engine;
        std::uniform_int_distribution<int> step(-3, 3);
        for (size_t i = 0; i < kElements; ++i) {
            // An input at or above the last breakpoint must not reach `bisect`, whose precondition
            // it breaks, so it is given the last interval directly. The clamp keeps the shifted
            // index a valid interval: 61 with a step of +3 would be 64 and becomes 62. The linear
            // search reads the breakpoint after its starting index, so a larger one would lead
            // outside the table.
            const int k = axis.u.data[i] < axis.x.data.back()
                              ? static_cast<int>(bisect(axis.u.data[i], axis.x.data.data()))
                              : static_cast<int>(kMaxIndex - 1);
            (*start)[i] =
                static_cast<uint32_t>(std::clamp(k + step(engine), 0, static_cast<int>(kMaxIndex) - 1));
        }
    }
    // Shared, because the contest's callables are copied when they are registered as timers. All
    // copies then write to and compare the same outputs, where captured values would give each
    // callable its own.
    const auto ours = std::make_shared<Located<Stored>>();
    const auto theirs = std::make_shared<Located<Stored>>();
    // These two signals serve only for the descriptions that `prop()` gives the library; the
    // results go to `Located`.
    const auto index = std::make_shared<Signal<uint32_t>>(kIndexType);
    const auto fraction =
        std::make_shared<Signal<typename Word<Stored>::Fraction>>(Word<Stored>::kFractionType);
    // Runs at the start of both contestants. A linear search overwrites `previous` with its
    // results, so without the reset every run after the first would start at the right interval
    // and measure no search. Both contestants pay for the copy, so it weighs on both times.
    const auto restart = [start](Located<Stored>& located) {
        located.previous = *start;
        located.isOutOfRange = false;
    };
    // The lambdas capture the axis by copy, so the contest does not depend on the lifetime of the
    // caller's axis.
    return {[=](fxpBlockProperties* bp) {
                restart(*ours);
                fxpPreLookup(bp, bp, ours->index.data(), index->prop(), ours->previous.data(), index->prop(),
                             ours->fraction.data(), fraction->prop(), &ours->isOutOfRange, axis.u.data.data(),
                             axis.u.prop(), axis.x.data.data(), axis.x.prop(), &kNearestSaturate, method.search,
                             method.interpolation, LOOKUP_EXTRP_CLIP, indexOnly, method.usePreviousIndex,
                             kMaxIndex, !indexOnly, nullptr, nullptr, nullptr, 0);
            },
            [=] {
                restart(*theirs);
                byHand(axis.u.data.data(), axis.x.data.data(), *theirs);
                // The hand-written prelookups count no events, so the row's check expects the
                // library to log none either.
                return 0;
            },
            [=] { return *ours == *theirs; }};
}

/// At or above the last breakpoint the fraction names the last interval. With `previous`, each index is kept
/// there too.
template <class Stored, class Inside>
void locateEach(const Stored* inputs, const Stored* xs, Located<Stored>& located, Inside inside,
                uint32_t* previous = nullptr)
{
    uint32_t* index = located.index.data();
    auto* fraction = located.fraction.data();
    bool isOutOfRange = false;
    for (size_t i = 0; i < kElements; ++i) {
        const Stored u = inputs[i];
        // The two outer branches keep `inside` to inputs with xs[0] <= u < xs[63], the
        // precondition of both searches. They also ensure that xs[index + 1] below exists.
        if (u < xs[0]) {
            index[i] = 0;
            fraction[i] = 0;
            isOutOfRange = true;
        } else if (u >= xs[kMaxIndex]) {
            index[i] = kMaxIndex - 1;
            fraction[i] = Word<Stored>::kOne;
            // An input equal to the last breakpoint takes this branch too, with index 62 and
            // fraction 1, but it is still in range. Only a larger one sets the flag.
            isOutOfRange |= u != xs[kMaxIndex];
        } else {
            // `inside` may read the element's previous index, so `previous` is overwritten only
            // after the search. The out-of-range branches update it as well.
            index[i] = inside(u, i);
            fraction[i] =
                fractionOf<Stored>(difference(u, xs[index[i]]), difference(xs[index[i] + 1], xs[index[i]]));
        }
        if (previous)
            previous[i] = index[i];
    }
    located.isOutOfRange |= isOutOfRange;
}

template <class Stored>
Contest bisection(const Axis<Stored>& axis)
{
    return prelookup(axis, {LOOKUP_SEARCH_BINARY, LOOKUP_INTRP_LINEAR},
                     [](const Stored* inputs, const Stored* xs, Located<Stored>& located) {
                         locateEach(inputs, xs, located, [xs](Stored u, size_t) { return bisect(u, xs); });
                     });
}

template <class Stored>
Contest fromPrevious(const Axis<Stored>& axis)
{
    return prelookup(axis, {LOOKUP_SEARCH_LINEAR, LOOKUP_INTRP_LINEAR, true},
                     [](const Stored* inputs, const Stored* xs, Located<Stored>& located) {
                         uint32_t* previous = located.previous.data();
                         const auto search = [xs, previous](Stored u, size_t i) {
                             uint32_t k = previous[i];
                             // At most one of the two loops moves: from interval 20 to 18 the
                             // first takes two steps and the second none. Neither needs a bound
                             // check, since an input inside the table stops the first at index 0
                             // and the second at index 62 at the latest.
                             while (u < xs[k])
                                 --k;
                             while (u >= xs[k + 1])
                                 ++k;
                             return k;
                         };
                         // `previous` is passed twice, in the closure for reading the start and as
                         // an argument for storing the result.
                         locateEach(inputs, xs, located, search, previous);
                     });
}

template <class Stored>
Contest evenlySpaced(const Axis<Stored>& axis)
{
    return prelookup(axis, {LOOKUP_SEARCH_EVEN_SPACING, LOOKUP_INTRP_LINEAR},
                     [](const Stored* inputs, const Stored* xs, Located<Stored>& located) {
                         using W = Word<Stored>;
                         // One spacing stands for all intervals, so this loop is correct only for
                         // an axis from `Axis::evenlySpaced()`.
                         const typename W::Shifted spacing = difference(xs[1], xs[0]);
                         uint32_t* index = located.index.data();
                         auto* fraction = located.fraction.data();
                         bool isOutOfRange = false;
                         for (size_t i = 0; i < kElements; ++i) {
                             const Stored u = inputs[i];
                             if (u < xs[0]) {
                                 index[i] = 0;
                                 fraction[i] = 0;
                                 isOutOfRange = true;
                             } else if (u >= xs[kMaxIndex]) {
                                 index[i] = kMaxIndex - 1;
                                 fraction[i] = W::kOne;
                                 isOutOfRange |= u != xs[kMaxIndex];
                             } else {
                                 // The quotient is the interval and the remainder the distance
                                 // into it, so no search is needed. With a first breakpoint of
                                 // -18022 and a spacing of 572, the input -17000 has offset 1022,
                                 // which gives index 1, remainder 450 and the fraction 25779,
                                 // about 0.787. An offset below 63 spacings keeps the index at 62
                                 // or less.
                                 const typename W::Shifted offset = difference(u, xs[0]);
                                 index[i] = static_cast<uint32_t>(offset / spacing);
                                 fraction[i] = fractionOf<Stored>(offset % spacing, spacing);
                             }
                         }
                         located.isOutOfRange |= isOutOfRange;
                     });
}

/// Only the index, which `choose(u, xs, k)` takes from the interval k inside the table.
template <class Stored, class Choose>
Contest indexOnly(const Axis<Stored>& axis, LookupIntrp interpolation, Choose choose)
{
    return prelookup(axis, {LOOKUP_SEARCH_BINARY, interpolation},
                     [choose](const Stored* inputs, const Stored* xs, Located<Stored>& located) {
                         uint32_t* index = located.index.data();
                         bool isOutOfRange = false;
                         for (size_t i = 0; i < kElements; ++i) {
                             const Stored u = inputs[i];
                             if (u < xs[0]) {
                                 index[i] = 0;
                                 isOutOfRange = true;
                             } else if (u >= xs[kMaxIndex]) {
                                 // With no fraction to mark the upper end of an interval, the last
                                 // breakpoint is named by its own index, 63, not by the interval
                                 // 62 as in `locateEach`.
                                 index[i] = kMaxIndex;
                                 isOutOfRange |= u != xs[kMaxIndex];
                             } else {
                                 index[i] = choose(u, xs, bisect(u, xs));
                             }
                         }
                         located.isOutOfRange |= isOutOfRange;
                     });
}

template <class Stored>
Contest above(const Axis<Stored>& axis)
{
    return indexOnly(axis, LOOKUP_INTRP_ABOVE, [](Stored u, const Stored* xs, size_t k) {
        // An input that equals a breakpoint keeps that breakpoint's index; otherwise the next one
        // is taken. Between breakpoints 10 and 20, the input 10 gives k and 11 gives k + 1. As k
        // is at most 62, the result stays within the table.
        return static_cast<uint32_t>(k + (u > xs[k]));
    });
}

template <class Stored>
Contest nearest(const Axis<Stored>& axis)
{
    return indexOnly(axis, LOOKUP_INTRP_NEAREST, [](Stored u, const Stored* xs, size_t k) {
        // A tie goes to the upper breakpoint: between 10 and 20, the input 15 is 5 away from both
        // and gives k + 1.
        return static_cast<uint32_t>(k + (difference(xs[k + 1], u) <= difference(u, xs[k])));
    });
}

// The n-D interpolation of a table of 64 by 64, addressed by the prelookups of two inputs. The prelookups name
// the last interval at its upper end, as the lookup's indexing convention asks.

/// The indices and fractions of both dimensions, which the interpolation reads, and the table.
template <class Stored>
struct Grid {
    Grid() : table(Signal<Stored>::random(Word<Stored>::kType, -3.5, 3.5, kBreakpoints * kBreakpoints))
    {
        // This context serves only to prepare the inputs. The measured calls get theirs from the
        // caller, so events logged here do not enter a row's check.
        fxpBlockProperties context;
        fxpSetBlockPropertiesDefault(&context);
        for (size_t dim = 0; dim < 2; ++dim) {
            // The axis is needed only while its dimension is located. The interpolation works from
            // the indices and fractions alone, and these are always made by a linear, clipping
            // prelookup, whichever method the row measures.
            const Axis<Stored> axis;
            fxpPreLookup(&context, &context, index[dim].data.data(), index[dim].prop(), nullptr, nullptr,
                         fraction[dim].data.data(), fraction[dim].prop(), nullptr, axis.u.data.data(),
                         axis.u.prop(), axis.x.data.data(), axis.x.prop(), &kNearestSaturate,
                         LOOKUP_SEARCH_BINARY, LOOKUP_INTRP_LINEAR, LOOKUP_EXTRP_CLIP, false, false, kMaxIndex,
                         true, nullptr, nullptr, nullptr, 0);
        }
    }

    std::array<Signal<uint32_t>, 2> index{Signal<uint32_t>(kIndexType), Signal<uint32_t>(kIndexType)};
    std::array<Signal<typename Word<Stored>::Fraction>, 2> fraction{
        Signal<typename Word<Stored>::Fraction>(Word<Stored>::kFractionType),
        Signal<typename Word<Stored>::Fraction>(Word<Stored>::kFractionType)};
    Signal<Stored> table;
};

/// The inputs as the host describes them, made for the context of the first call.
template <class Stored>
struct Described {
    Described(fxpBlockProperties* bp, const Grid<Stored>& grid, bool interpolates)
        : context(bp), inputs(bp, kNearestSaturate)
    {
        // The dimensions are described by pointers into the grid, so the grid has to outlive this
        // object; `interpolationND` holds both in the same closure.
        for (size_t dim = 0; dim < 2; ++dim)
            inputs.addInterpolatedDimension({grid.index[dim].data.data(), kIndexType},
                                            kMaxIndex - 1, // The last interval.
                                            {grid.fraction[dim].data.data(), Word<Stored>::kFractionType});
        if (!interpolates)
            return;

        // The types that the services choose for exact intermediate results.
        const fxpDataTypeProp& type = Word<Stored>::kType;
        tarvon::host::ArrayInputs::Intermediates intermediates;
        // The order of these calls matters. The type of the sum is settled first, because the type
        // of the result difference is derived from it, and `prop()` is taken from the three
        // signals only after their types have been filled in.
        fxpGetInterpIntermediate(bp, &type, &Word<Stored>::kFractionType, &type, 2, &sum.type);
        fxpMakeDifferenceType(bp, &type, &type, &type, &tableDifference.type, &intermediates.tableMethod);
        fxpMakeDifferenceType(bp, &sum.type, &type, &type, &sumDifference.type, &intermediates.resultMethod);
        intermediates.results = sum.prop();
        intermediates.tableDifferences = tableDifference.prop();
        intermediates.resultDifferences = sumDifference.prop();
        inputs.setIntermediates(intermediates);
    }

    // Remembered so that `interpolationND` can tell when it is called with another context and has
    // to describe the inputs anew.
    fxpBlockProperties* context;
    tarvon::host::ArrayInputs inputs;
    Signal<int64_t> sum{{}, 1};
    Signal<int64_t> tableDifference{{}, 1};
    Signal<int64_t> sumDifference{{}, 1};
};

/// `byHand(y, index0, fraction0, index1, fraction1, table)` is the hand-written loop.
template <class Stored, class ByHand>
Contest interpolationND(LookupIntrp method, ByHand byHand)
{
    // Both contestants capture this pointer, so they read the same indices, fractions and table.
    const auto grid = std::make_shared<const Grid<Stored>>();
    // The outer pointer lets a const callable fill in the description later, and lets copies of
    // the callable share it.
    const auto described = std::make_shared<std::unique_ptr<Described<Stored>>>();
    const auto indexWork = std::make_shared<Signal<uint32_t>>(kIndexType, 1);
    const auto fractionWork =
        std::make_shared<Signal<typename Word<Stored>::Fraction>>(Word<Stored>::kFractionType, 1);
    return contest(
        Signal<Stored>(Word<Stored>::kType),
        [=](fxpBlockProperties* bp, Stored* y, auto yProp) {
            // The context is known only when the call comes. `checkAndRegister` makes its untimed
            // call with the same context as the timed ones, so the description is normally built
            // there and the timed calls pay for this comparison alone.
            if (!*described || (*described)->context != bp)
                *described = std::make_unique<Described<Stored>>(bp, *grid, method == LOOKUP_INTRP_LINEAR);
            // The first dimension is contiguous: the indices 3 and 2 address element 3 + 64 * 2 =
            // 131. The hand-written loops use the same layout, and the two have to change
            // together.
            static constexpr unsigned long long kStrides[] = {1, kBreakpoints};
            static constexpr unsigned long long kMaxIndices[] = {kMaxIndex, kMaxIndex};
            std::array<int, 4> ports{-1, -1, -1, -1};
            fxpKFInterpND((*described)->inputs, kStrides, kMaxIndices, y, kElements, yProp, indexWork->prop(),
                          fractionWork->prop(), reinterpret_cast<const char*>(grid->table.data.data()),
                          grid->table.prop(), method, LOOKUP_EXTRP_CLIP, INDEXING_LAST_INTERVAL, &ports[0],
                          &ports[1], &ports[2], &ports[3]);
        },
        [=](Stored* y) {
            return byHand(y, grid->index[0].data.data(), grid->fraction[0].data.data(),
                          grid->index[1].data.data(), grid->fraction[1].data.data(), grid->table.data.data());
        });
}

/// The element that `choose(index, fraction)` picks in each dimension, copied.
template <class Stored, class Choose>
Contest pickND(LookupIntrp method, Choose choose)
{
    using Fraction = typename Word<Stored>::Fraction;
    return interpolationND<Stored>(method, [choose](Stored* y, const uint32_t* index0,
                                                    const Fraction* fraction0, const uint32_t* index1,
                                                    const Fraction* fraction1, const Stored* table) {
        for (size_t k = 0; k < kElements; ++k)
            y[k] = table[choose(index0[k], fraction0[k]) + kBreakpoints * choose(index1[k], fraction1[k])];
        // Copying a stored value of the same type can neither round nor saturate, so no events are
        // expected.
        return 0;
    });
}

/// An index beyond the last interval is clipped to it.
constexpr uint32_t clipped(uint32_t index)
{
    // The loops also read the element after this index, and 62 is the largest index for which that
    // element exists.
    return std::min(index, kMaxIndex - 1);
}

template <class Stored>
Contest belowND()
{
    return pickND<Stored>(LOOKUP_INTRP_BELOW, [](uint32_t index, typename Word<Stored>::Fraction fraction) {
        const uint32_t k = clipped(index);
        // The lower breakpoint is taken whatever the fraction, except at the upper end of the
        // table: index 62 with fraction 1 means the last breakpoint and gives 63.
        return k + (k == kMaxIndex - 1 && fraction >= Word<Stored>::kOne);
    });
}

template <class Stored>
Contest aboveND()
{
    return pickND<Stored>(LOOKUP_INTRP_ABOVE, [](uint32_t index, typename Word<Stored>::Fraction fraction) {
        const uint32_t k = clipped(index);
        return k + (k == kMaxIndex - 1 && fraction > 0);
    });
}

template <class Stored>
Contest nearestND()
{
    return pickND<Stored>(LOOKUP_INTRP_NEAREST, [](uint32_t index, typename Word<Stored>::Fraction fraction) {
        // A fraction of exactly one half, 16384 for 16 bits, goes to the upper breakpoint. The
        // clipped index is at most 62, so the sum is at most 63.
        return clipped(index) + (fraction >= Word<Stored>::kOne / 2);
    });
}

// In the intermediate types that the services choose, s47.42 and s95.90, nothing is rounded before the output,
// and with the fractions clipped to 1 nothing overflows.

Contest linear16()
{
    return interpolationND<int16_t>(LOOKUP_INTRP_LINEAR, [](int16_t* y, const uint32_t* index0,
                                                            const uint16_t* fraction0, const uint32_t* index1,
                                                            const uint16_t* fraction1, const int16_t* table) {
        int events = 0;
        for (size_t k = 0; k < kElements; ++k) {
            const uint32_t i0 = clipped(index0[k]);
            // The fraction type can hold values up to almost 2. Limiting the weight to 1 keeps the
            // result between the table's neighbouring values.
            const int64_t f0 = std::min<uint16_t>(fraction0[k], 1 << 15);
            const uint32_t i1 = clipped(index1[k]);
            const int64_t f1 = std::min<uint16_t>(fraction1[k], 1 << 15);
            // In steps of 2^-27.
            const auto inRow = [&](const int16_t* row) {
                // The shift gives the left value the 15 extra fraction bits that the product with
                // f0 has, so both terms add up exactly.
                return (int64_t{row[i0]} << 15) + (row[i0 + 1] - row[i0]) * f0;
            };
            const int64_t first = inRow(table + i1 * kBreakpoints);
            const int64_t second = inRow(table + (i1 + 1) * kBreakpoints);
            // The second dimension adds another 15 fraction bits, which makes 12 + 30 = 42, still
            // exact.
            const int64_t sum = (first << 15) + (second - first) * f1;
            // Adding half of 2^30 before the shift rounds to nearest, ties up. Halfway between the
            // stored values 100 and 101 the sum stands for 100.5, and the result is 101.
            y[k] = saturate<int16_t>((sum + (int64_t{1} << 29)) >> 30, events);
        }
        return events;
    });
}

Contest linear32()
{
    return interpolationND<int32_t>(LOOKUP_INTRP_LINEAR, [](int32_t* y, const uint32_t* index0,
                                                            const uint32_t* fraction0, const uint32_t* index1,
                                                            const uint32_t* fraction1, const int32_t* table) {
        int events = 0;
        for (size_t k = 0; k < kElements; ++k) {
            const uint32_t i0 = clipped(index0[k]);
            const int64_t f0 = std::min<uint32_t>(fraction0[k], uint32_t{1} << 31);
            const uint32_t i1 = clipped(index1[k]);
            const int64_t f1 = std::min<uint32_t>(fraction1[k], uint32_t{1} << 31);
            // In steps of 2^-59.
            const auto inRow = [&](const int32_t* row) {
                // The subtraction is widened explicitly, since two `int32_t` values can differ by
                // more than that type holds. In `linear16` the promotion to int is enough.
                return (int64_t{row[i0]} << 31) + (int64_t{row[i0 + 1]} - row[i0]) * f0;
            };
            const int64_t first = inRow(table + i1 * kBreakpoints);
            const int64_t second = inRow(table + (i1 + 1) * kBreakpoints);
            // Table values lie within 3.5 of zero, so `second - first` is at most 7 * 2^59 in size
            // and fits 64 bits. Its product with f1 does not in general, hence the 128-bit sum
            // with 28 + 62 = 90 fraction bits.
            const __int128 sum = (__int128{first} << 31) + __int128{second - first} * f1;
            // Shifting by 61, adding 1 and shifting once more rounds to nearest, ties up, like
            // adding 2^61 before a shift by 62. A sum that stands for 100.5 becomes 201, then 202,
            // then 101.
            y[k] = saturate<int32_t>(((sum >> 61) + 1) >> 1, events);
        }
        return events;
    });
}

// The axes are drawn once, so the rows that use the same one search the same breakpoints for the
// same inputs, and their times can be compared.
const Axis<int16_t> kUneven16;
const Axis<int32_t> kUneven32;
const Axis<int16_t> kEven16 = Axis<int16_t>::evenlySpaced();
const Axis<int32_t> kEven32 = Axis<int32_t>::evenlySpaced();

// The lambdas postpone the building of a contest until main calls `make`, when the axes above
// exist. An n-D row builds its own grid at that point.
const Rows rows{
    {"prelookup s16.12, bisection", 2, [] { return bisection(kUneven16); }},
    {"prelookup s32.28, bisection", 2, [] { return bisection(kUneven32); }},
    {"prelookup s16.12, linear from previous index", 2, [] { return fromPrevious(kUneven16); }},
    {"prelookup s32.28, linear from previous index", 2, [] { return fromPrevious(kUneven32); }},
    {"prelookup s16.12, evenly spaced", 2, [] { return evenlySpaced(kEven16); }},
    {"prelookup s32.28, evenly spaced", 2, [] { return evenlySpaced(kEven32); }},
    {"prelookup s16.12, index above", 2, [] { return above(kUneven16); }},
    {"prelookup s32.28, index above", 2, [] { return above(kUneven32); }},
    {"prelookup s16.12, nearest index", 2, [] { return nearest(kUneven16); }},
    {"prelookup s32.28, nearest index", 2, [] { return nearest(kUneven32); }},
    {"n-D s16.12, 2 dimensions, linear", 2, linear16},
    {"n-D s32.28, 2 dimensions, linear", 2, linear32},
    {"n-D s16.12, 2 dimensions, below", 2, belowND<int16_t>},
    {"n-D s32.28, 2 dimensions, below", 2, belowND<int32_t>},
    {"n-D s16.12, 2 dimensions, above", 2, aboveND<int16_t>},
    {"n-D s32.28, 2 dimensions, above", 2, aboveND<int32_t>},
    {"n-D s16.12, 2 dimensions, nearest", 2, nearestND<int16_t>},
    {"n-D s32.28, 2 dimensions, nearest", 2, nearestND<int32_t>},
};

} // namespace
