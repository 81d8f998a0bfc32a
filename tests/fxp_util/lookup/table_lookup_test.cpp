/*
 * Runs the direct 1-D and 2-D lookups by five methods and compares outputs, event counts, logged
 * ranges and diagnostics with the expected ones. Calls on whole arrays go through `lookUp`, which
 * unpacks them into data and property pointers and returns the diagnostic's key, empty if there is
 * none. Values traced by hand cover the edges, `interpolated` recomputes random fixed-point cases
 * step by step, and `interpolateInOrder` replays the element loop on memory that the output
 * overlaps. A `Context` gathers the events and the range of what runs on it, so the loops make a
 * new one for each case.
 */
#include "support/fixtures.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <tuple>

using namespace test;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The name is more than a label: `RefusesBadArgumentsAndLeavesTheOutput` builds the expected
// diagnostic keys from it, as in "fxpLook1D" + "Above" + "_".
struct Method {
    std::string name;
    decltype(&fxpLook1DAbove) in1D;
    decltype(&fxpLook2DAbove) in2D;
};
const Method kAbove{"Above", fxpLook1DAbove, fxpLook2DAbove};
const Method kBelow{"Below", fxpLook1DBelow, fxpLook2DBelow};
const Method kNearest{"Nearest", fxpLook1DNearest, fxpLook2DNearest};
const Method kInterp{"Interp", fxpLook1DInterp, fxpLook2DInterp};
const Method kExtrap{"InterpExtrap", fxpLook1DInterpExtrap, fxpLook2DInterpExtrap};
// Copies the constants above, which works because objects of one source file are initialized in
// the order of their definitions. `TheLayoutOfTheInputCannotBeObserved` picks from it by `i % 5`,
// so a sixth method would need that number changed.
const Method kMethods[] = {kAbove, kBelow, kNearest, kInterp, kExtrap};

std::string lookUp(const Method& method, fxpBlockProperties* bp, const Array& y, const Array& u, const Array& x,
                   const Array& table, const fxpOperationChoices& choices = kNearestSaturate)
{
    return keyOf(method.in1D(bp, y.data(), y.prop(), u.data(), u.prop(), x.data(), x.prop(), table.data(),
                             table.prop(), &choices));
}

// The first input is searched in `x0`, which belongs to the rows of the table, and the second in
// `x1`, which belongs to the columns.
std::string lookUp(const Method& method, fxpBlockProperties* bp, const Array& y, const Array& u0,
                   const Array& u1, const Array& x0, const Array& x1, const Array& table,
                   const fxpOperationChoices& choices = kNearestSaturate)
{
    return keyOf(method.in2D(bp, y.data(), y.prop(), u0.data(), u0.prop(), u1.data(), u1.prop(), x0.data(),
                             x0.prop(), x1.data(), x1.prop(), table.data(), table.prop(), &choices));
}

/// Up to `count` stored integers in strictly ascending order.
Ints ascending(Random& random, const Type& type, std::size_t count)
{
    // The set sorts the draws and drops duplicates, so fewer than `count` values may come back,
    // even a single one. Callers therefore size their tables by the result and not by `count`.
    const Ints drawn = random.stored(type, count);
    const std::set<Int> sorted(drawn.begin(), drawn.end());
    return {sorted.begin(), sorted.end()};
}

TEST(Lookup1D, EachMethodInEachKindOfType)
{
    // Against breakpoints {0, 4, 12} and table {10, 50, 18} these lie below, on, between and
    // beyond the points. Input 2 is halfway between 0 and 4, and Nearest takes the upper one.
    // Input 10 interpolates to 50 - 32 * 6 / 8 = 26, and input 16 extrapolates to 18 - 4 * 4 = 2.
    const Doubles inputs{-4, 0, 1, 2, 3, 4, 4.5, 10, 12, 16};
    const std::pair<Method, Doubles> cases[] = {
        {kAbove, {10, 10, 50, 50, 50, 50, 18, 18, 18, 18}},
        {kBelow, {10, 10, 10, 10, 10, 50, 50, 50, 18, 18}},
        {kNearest, {10, 10, 10, 50, 50, 50, 50, 18, 18, 18}},
        {kInterp, {10, 10, 20, 30, 40, 50, 48, 26, 18, 18}},
        {kExtrap, {-30, 10, 20, 30, 40, 50, 48, 26, 18, 2}},
    };
    // Steps of one half from -100 to 27.5, so each input, 4.5 included, is held exactly. The other
    // input types are chosen to do the same, since the expected values leave no room for rounding.
    const Type biased(false, 8, 0.5, -100.0);
    const struct {
        Type input, breakpoint, table, out;
    } types[] = {
        {sfix(16, 4), sfix(16, 4), sfix(16), sfix(16)},
        {sfix(16, 4), ufix(8), ufix(8), sfix(32, 8)},
        {sfix(128, 90), sfix(70, 3), sfix(100, 40), sfix(128, 60)},
        {biased, biased, Type(false, 8, 1.0, 5.0), sfix(16, 1)},
        {kDouble, sfix(8), kSingle, sfix(16)},
        {kSingle, kSingle, kSingle, kSingle},
        {scaledDouble(sfix(8, 2)), kDouble, sfix(8), kDouble},
    };
    for (const auto& [method, expected] : cases) {
        for (const auto& type : types) {
            Context context;
            const Array y = Array::zeros(type.out, inputs.size());
            EXPECT_EQ(lookUp(method, context, y, Array(type.input, inputs), Array(type.breakpoint, {0, 4, 12}),
                             Array(type.table, {10, 50, 18})),
                      "");
            EXPECT_EQ(y.values(), expected) << method.name << ' ' << type.input;
            EXPECT_EQ(context.takeEvents(), Events{}) << method.name << ' ' << type.input;
            // The logged range is that of the results. Each method reaches 50 as its largest
            // value, so just the minimum depends on the method: 10 for most, -30 for the
            // extrapolation.
            EXPECT_EQ(context.range(), (Doubles{std::ranges::min(expected), 50}));
        }
    }
}

TEST(Lookup1D, EdgesOfTheSearchAndTheKernel)
{
    const Array tens(sfix(16), {0, 10});
    const Array hundreds(sfix(16), {0, 100});
    // The saturating cases in numbers. For Nearest, -90 lies 10 from -100 and 190 from 100; the
    // latter saturates to 127 in 8 bits, which still leaves the lower point nearer. For Interp,
    // the rise from -100 to 100 saturates to 127, half of it rounds to 64, and -100 + 64 = -36. An
    // input of -100 below a first breakpoint of 100 must report nothing, as no distance of 200 is
    // to be taken there.
    const struct {
        const char* what;
        Method method;
        Array u, x, table;
        Type out;
        double expected;
        int saturations = 0;
        int overflows = 0;
        fxpOperationChoices choices = kNearestSaturate;
    } cases[] = {
        {"NaN is above", kBelow, {kDouble, {kNaN}}, tens, hundreds, kDouble, 100},
        {"a double is not narrowed",
         kBelow,
         {kDouble, {0.1}},
         {kSingle, {0, 0.1F, 1}},
         {kDouble, {1, 2, 3}},
         kDouble,
         1},
        {"input of another slope", kInterp, {Type(true, 16, 1.5, 0.0), {6}}, tens, hundreds, sfix(16), 60},
        {"input of another bias", kInterp, {Type(true, 16, 1.0, 3.0), {6}}, tens, hundreds, sfix(16), 60},
        {"output of another slope", kInterp, {sfix(16), {6}}, tens, hundreds, Type(true, 16, 1.5, 0.0), 60},
        {"no distance beyond the end",
         kNearest,
         {sfix(8), {-100}},
         {sfix(8), {100, 110}},
         hundreds,
         sfix(8),
         0},
        {"a distance saturates", kNearest, {sfix(8), {-90}}, {sfix(8), {-100, 100}}, hundreds, sfix(8), 0, 1},
        {"a rise saturates", kInterp, {sfix(16), {5}}, tens, {sfix(8), {-100, 100}}, sfix(8), -36, 1},
        // 1000 * 2 / 4 = 500 = 0b111110100 has bits 7 and 8 above the word, and leaves -12.
        {"a quotient wraps at each bit",
         kInterp,
         {sfix(16), {2}},
         {sfix(16), {0, 4}},
         {sfix(16), {0, 1000}},
         sfix(8),
         -12,
         0,
         2,
         kFloorWrap},
        {"all singles",
         kInterp,
         {kSingle, {1}},
         {kSingle, {0, 3}},
         {kSingle, {-1, 2}},
         kSingle,
         3.0F * (1.0F / 3) - 1},
        {"not all singles",
         kInterp,
         {kSingle, {1}},
         {kSingle, {0, 3}},
         {kSingle, {-1, 2}},
         kDouble,
         2 * (1.0 / 3) - (1 - 1.0 / 3)},
    };
    // In the narrowing case the breakpoint 0.1F is slightly above the double 0.1, so Below takes
    // the element before it; rounded to single the input would equal it and give 2. The last two
    // cases are 0 in exact arithmetic. Their expected values are written as the operations to be
    // performed, start plus scaled rise for singles and two weighted ends for doubles, so that
    // they round alike.
    for (const auto& each : cases) {
        Context context;
        const Array y = Array::zeros(each.out, 1);
        EXPECT_EQ(lookUp(each.method, context, y, each.u, each.x, each.table, each.choices), "");
        EXPECT_EQ(y.values(), Doubles{each.expected}) << each.what;
        EXPECT_EQ(context.takeEvents(), (Events{each.overflows, each.saturations, 0})) << each.what;
    }
}

/// Interpolation between binary-point types, step by step in the exact model.
Int interpolated(model::Arithmetic& exact, const Type& yType, const Int& u, const Type& uType, const Ints& x,
                 const Type& xType, const Ints& table, const Type& tType)
{
    // Compares real values, since the stored integers of two types have different scales. The
    // bracket starts one before the first breakpoint above the input: among {0, 4, 12} an input of
    // 4 finds 12 and starts at 4. An input below them all starts at the first.
    const auto above = std::ranges::find_if(
        x, [&](const Int& k) { return model::realValue(k, xType) > model::realValue(u, uType); });
    const std::size_t left = above == x.begin() ? 0 : above - x.begin() - 1;
    // Cast before the early return, because an overflow of the table value counts even if nothing
    // is interpolated.
    const Int start = exact.cast(yType, table[left], tType);
    // The order of the conditions matters: the first two catch an input beyond either end, and
    // with it a table of one element, before `left + 1` is read.
    if (above == x.end() || model::realValue(u, uType) <= model::realValue(x[0], xType) ||
        table[left] == table[left + 1])
        return start;

    // An unsigned type cannot hold a negative rise. A fall from 50 to 18 is therefore taken as a
    // rise of 32, and the step is subtracted from the start at the end.
    const bool falls = !tType.isSigned() && table[left + 1] < table[left];
    const Int run = exact.fit(x[left + 1] - x[left], xType);
    const Int offset = exact.subtract(u, uType, x[left], xType);
    const Int rise = exact.fit((table[left + 1] - table[left]) * (falls ? -1 : 1), tType);
    const int length = std::max(uType.wordLength, xType.wordLength) + tType.wordLength;
    const int exponent = uType.fixedExponent + tType.fixedExponent;
    Int step;
    // If the product of rise and offset fits 32 bits, also after scaling for the quotient, one
    // division rounds once. Two 16-bit words with all exponents 0 make 32 and pass; an output
    // exponent of -1 makes 33 and fails.
    if (length <= 32 && length + exponent - xType.fixedExponent - yType.fixedExponent <= 32) {
        step = exact.divide(yType, rise * offset, sfix(64, -exponent), run, xType);
    } else {
        // Otherwise the offset is first divided by the run into a fraction as long as the longest
        // word, with one bit above the point so that a quotient rounded up to 1.0 still fits.
        // Multiplying by the rise then rounds a second time, so the two branches can differ in the
        // last bits.
        const int longest = std::max({yType.wordLength, uType.wordLength, xType.wordLength, tType.wordLength});
        const Type fraction = ufix(longest, longest - 1);
        step = exact.multiply(yType, rise, tType, exact.divide(fraction, offset, uType, run, xType), fraction);
    }
    return exact.fit(falls ? start - step : start + step, yType);
}

TEST(Lookup1D, InterpolationAgreesWithTheModel)
{
    Random random;
    for (int i = 0; i < 3000; ++i) {
        // Cycles through longest words of 16, 32 and 64 bits.
        const int longest = 16 << i % 3;
        // Now and then one type for all four arrays, often one that fills its integers: the tables that most
        // simulations use, which have loops of their own.
        const bool isOneType = i % 4 == 3;
        const Type shared = random.between(0, 1) == 0 ? Type(random.between(0, 1) == 1,
                                                             8 << random.between(0, 2), random.between(-6, 6))
                                                      : random.type(longest, 6);
        const Type xType = isOneType ? shared : random.type(longest, 6);
        // Half of the trials at least share the type of input and breakpoints, and two in five or
        // more share that of table and output. Independent draws would seldom give equal types.
        const Type uType = isOneType || i % 2 == 0 ? xType : random.type(longest, 6);
        const Type tType = isOneType ? shared : random.type(longest, 6);
        const Type yType = isOneType || i % 5 < 2 ? tType : random.type(longest, 6);
        const Ints x = ascending(random, xType, 9);
        const Ints table = random.stored(tType, x.size());
        const Ints u = random.stored(uType, 8);

        // Rounding and overflow are drawn once per trial, and the lookup below is given the same
        // ones. The model adds up its events over the eight inputs, to be compared with those of
        // the whole call.
        model::Arithmetic exact(random.choices());
        Ints expected;
        for (const Int& each : u)
            expected.push_back(interpolated(exact, yType, each, uType, x, xType, table, tType));

        Context context;
        const Array y = Array::zeros(yType, u.size());
        lookUp(kInterp, context, y, Array::ofStored(uType, u), Array::ofStored(xType, x),
               Array::ofStored(tType, table), exact.choices);
        ASSERT_EQ(y.stored(), expected) << i;
        ASSERT_EQ(context.takeEvents(), exact.events) << i;
    }
}

TEST(Lookup1D, SixteenBitInterpolationIsWithinOneStep)
{
    const Type type = sfix(16, 12);
    Random random;
    // The breakpoints span the whole 16-bit range in gaps of at most 2000, with the last cut to
    // 32767 so that the loop ends exactly there.
    std::vector<int> x{-32768};
    while (x.back() < 32767)
        x.push_back(std::min(x.back() + random.between(1, 2000), 32767));
    Ints table;
    // Half the range, so that the largest difference of two values, 16383 + 16384 = 32767, still
    // fits 16 bits and no rise overflows.
    for (std::size_t k = 0; k < x.size(); ++k)
        table.emplace_back(random.between(-16384, 16383));
    Ints u;
    // Every stored value but the last breakpoint itself, in order and without gaps. The check
    // below relies on this when it finds the result for `at` at position `at - x[0]`.
    for (int stored = x.front(); stored < x.back(); ++stored)
        u.emplace_back(stored);

    Context context;
    const Array y = Array::zeros(type, u.size());
    lookUp(kInterp, context, y, Array::ofStored(type, u), Array::ofStored(type, {x.begin(), x.end()}),
           Array::ofStored(type, table), kFloorWrap);
    const Ints results = y.stored();
    double worst = 0.0;
    for (std::size_t k = 0; k + 1 < x.size(); ++k) {
        // The exact line is computed in stored integers, so the error is counted in steps of the
        // output type. It stays below 1 although the lookup rounds to the floor.
        const double slope = static_cast<double>(table[k + 1] - table[k]) / (x[k + 1] - x[k]);
        for (int at = x[k]; at < x[k + 1]; ++at)
            worst = std::max(
                worst, std::abs(static_cast<double>(results[at - x[0]] - table[k]) - slope * (at - x[k])));
    }
    RecordProperty("worstError", std::to_string(worst));
    EXPECT_LT(worst, 1.0);
    EXPECT_EQ(context.takeEvents(), Events{});
}

// The table is 10 u0 + u1 + u0 u1, which bilinear interpolation and extension reproduce.
TEST(Lookup2D, EachMethodWithAComplexTable)
{
    // Worked from the formula, the extrapolation at (-2, 1) is -20 + 1 - 2 = -21. Interp clips
    // first: (10, -4) becomes (6, 0) and gives 60, where the extrapolation gives 100 - 4 - 40 =
    // 56.
    const Doubles u0{1, 2, 3, -2, 1, 10};
    const Doubles u1{3, 4, 1, 1, 12, -4};
    const std::pair<Method, Doubles> cases[] = {
        {kAbove, {32, 32, 88, 4, 44, 60}},    {kBelow, {0, 32, 20, 0, 8, 60}},
        {kNearest, {32, 32, 20, 0, 44, 60}},  {kInterp, {16, 32, 34, 1, 26, 60}},
        {kExtrap, {16, 32, 34, -21, 34, 56}},
    };
    // Makes complex elements with the real part first and its negative as the imaginary part, so a
    // part that is dropped, swapped or computed from the other one shows in the result.
    const auto withNegatives = [](const Doubles& values) {
        Doubles pairs;
        for (const double value : values)
            pairs.insert(pairs.end(), {value, -value});
        return pairs;
    };
    for (const auto& [method, expected] : cases) {
        for (const Type& type : {sfix(16, 4), sfix(90, 30), kDouble}) {
            const Array y = Array::zeros(type, 12).complex();
            // The values run down the rows first: 0, 20, 60 belong to the first column, for rows
            // at 0, 2 and 6.
            const Array table =
                Array(type, withNegatives({0, 20, 60, 4, 32, 88, 8, 44, 116})).complex().shaped({3, 3});
            EXPECT_EQ(lookUp(method, nullptr, y, Array(sfix(8), u0), Array(type, u1),
                             Array(sfix(8, 2), {0, 2, 6}), Array(sfix(16), {0, 4, 8}), table),
                      "");
            EXPECT_EQ(y.values(), withNegatives(expected)) << method.name << ' ' << type;
        }
    }
}

TEST(Lookup2D, RowResultsAreFittedAndLogged)
{
    // The first row of the table is 0 and the second 200, so each row's result is known whatever
    // the column. For Interp 200 saturates to 127 in the 8-bit output type, and a quarter of that
    // rounds to 32. The extrapolation is expected to give 200 / 4 = 50, from the unsaturated
    // value, though its log shows 127 too.
    const Array x(sfix(16), {0, 4});
    const Array table = Array(sfix(16), {0, 200, 0, 200}).shaped({2, 2});
    const struct {
        Method method;
        double u1, expected;
    } cases[] = {{kInterp, 1, 32}, {kExtrap, 9, 50}};
    for (const auto& [method, u1, expected] : cases) {
        Context context;
        const Array y = Array::zeros(sfix(8), 3);
        lookUp(method, context, y, Array(sfix(16), {1}), Array(sfix(16), {u1}), x, x, table);
        EXPECT_EQ(y.values(), Doubles(3, expected));
        // One saturation for three outputs: with scalar inputs the lookup is to be computed once
        // and its result repeated.
        EXPECT_EQ(context.takeEvents(), (Events{0, 1, 0}));
        EXPECT_EQ(context.range(), (Doubles{0, 127}));
    }
}

TEST(Lookup2D, OneFloatingArrayMakesEveryStepFloating)
{
    // In integers the rise of 200 along a row would saturate.
    const Array x(sfix(8), {0, 4});
    const Array y = Array::zeros(sfix(8), 2);
    // Just the row input is a double, yet the steps along the columns must be floating too: -100 +
    // 200 * 2 / 4 = 0 and -100 + 200 * 3 / 4 = 50. A rise saturated to 127 would give about -36
    // for the first.
    lookUp(kInterp, nullptr, y, Array(kDouble, {1}), Array(sfix(8), {2, 3}), x, x,
           Array(sfix(8), {-100, -100, 100, 100}).shaped({2, 2}));
    EXPECT_EQ(y.values(), (Doubles{0, 50}));
}

TEST(Lookup, ATableIsConstantAlongOneBreakpoint)
{
    // One input below the single breakpoint, one on it and one above, so the extrapolation is
    // tried on both sides without an interval to take a slope from.
    const Array u(sfix(8), {-5, 3, 9});
    const Array one(sfix(8), {3});
    for (const Method& method : kMethods) {
        const Array y = Array::zeros(sfix(16), 3);
        lookUp(method, nullptr, y, u, one, Array(sfix(8), {7}));
        EXPECT_EQ(y.values(), Doubles(3, 7)) << method.name;
        // Here the rows have the single breakpoint. The column input of 4 lies exactly on the
        // second column, so each method must give 2.
        lookUp(method, nullptr, y, u, Array(sfix(8), {4}), one, Array(sfix(8), {0, 4}),
               Array(sfix(8), {1, 2}).shaped({1, 2}));
        EXPECT_EQ(y.values(), Doubles(3, 2)) << method.name;
    }
}

// Contiguous inputs of short words are computed in machine words, those behind element pointers as fat scalars.
TEST(Lookup, TheLayoutOfTheInputCannotBeObserved)
{
    Random random;
    // The choices by `i % 2`, 3, 5, 7 and 11 have no common factor, so each combination of them
    // comes up within 2310 trials. A new choice by a multiple of one of these numbers would tie
    // the two together.
    for (int i = 0; i < 6000; ++i) {
        const Method& method = kMethods[i % 5];
        const int longest = 16 << random.between(0, 2);
        const bool isScaled = random.between(0, 3) == 0;
        const auto anyType = [&] {
            const Type type = random.type(longest, 12);
            return isScaled ? Type(type.isSigned(), type.wordLength, 1.25, type.fixedExponent, -3.0) : type;
        };
        // Now and then one type for all, often one that fills its integers, whose tables have loops of their
        // own; then also more breakpoints, so that the searches take more steps.
        const bool isOneType = i % 3 == 1;
        const Type shared =
            !isScaled && random.between(0, 1) == 0
                ? Type(random.between(0, 1) == 1, 8 << random.between(0, 2), random.between(-6, 6))
                : anyType();
        const Type xType = isOneType ? shared : anyType();
        const Type uType = isOneType || random.between(0, 1) == 0 ? xType : anyType();
        const Type tType = isOneType ? shared : anyType();
        const Type yType = isOneType ? shared : anyType();
        const std::size_t breakpoints = isOneType && random.between(0, 1) == 0 ? 40 : 5;
        // One trial in seven uses breakpoints in random order, perhaps with duplicates. That is
        // enough here because the results of two layouts are compared with each other and not with
        // expected values.
        const Ints stored =
            i % 7 == 0 ? random.stored(xType, breakpoints) : ascending(random, xType, breakpoints);
        const Array x = Array::ofStored(xType, stored);
        const Array u0 = Array::ofStored(uType, random.stored(uType, 8));
        const Array u1 = Array::ofStored(xType, random.stored(xType, i % 3 == 0 ? 1 : 8));
        const Array line = Array::ofStored(tType, random.stored(tType, stored.size()));
        const Array square = Array::ofStored(tType, random.stored(tType, stored.size() * stored.size()))
                                 .shaped({stored.size(), stored.size()});
        const fxpOperationChoices choices = random.choices();

        // Builds its own context and output, so the second observation starts from the same state
        // as the first. The choices are drawn outside, since a draw in here would differ between
        // the two.
        const auto observe = [&](const Array& u) {
            Context context;
            context.client().eventLevel = i % 11 == 0 ? FXP_DIAG_ERROR : FXP_DIAG_NONE;
            const Array y = Array::zeros(yType, 8);
            const std::string key = i % 2 == 0 ? lookUp(method, context, y, u, x, line, choices)
                                               : lookUp(method, context, y, u, u1, x, x, square, choices);
            return std::tuple(key, y.stored(), context.range(), context.takeEvents());
        };
        ASSERT_EQ(observe(u0), observe(u0.throughPointers())) << i;
    }
}

/// A 1-D interpolation of s16 values as the element loop makes it, on memory that its stores may change: each
/// element is bracketed against the breakpoints as they stand when it is read, and stored before the next.
Events interpolateInOrder(std::int16_t* y, const std::int16_t* const* u, const std::int16_t* x,
                          const std::int16_t* table, std::size_t count, std::size_t breakpoints)
{
    const Type s16 = sfix(16);
    model::Arithmetic exact(kNearestSaturate);
    for (std::size_t i = 0; i < count; ++i) {
        const std::int16_t in = *u[i];
        std::size_t left = 0;
        std::size_t right = 0;
        // Strictly inside the ends a binary search runs; at or beyond an end both sides stay on
        // that end. The first probe of 0 changes nothing, as the input is above `x[0]`. For 17
        // among {0, 10, 20, 30, 40}, probe 2 lowers `high` to 2, probe 1 raises `left` to 1, and
        // the bracket is 1 and 2. The interval shrinks even if earlier stores have left the
        // breakpoints unsorted.
        if (in > x[0] && in < x[breakpoints - 1]) {
            std::size_t high = breakpoints - 1;
            for (std::size_t probe = 0; high - left > 1; probe = (left + high) / 2)
                (in < x[probe] ? high : left) = probe;
            right = left + 1;
        } else if (in > x[0]) {
            left = right = breakpoints - 1;
        }
        Int result = table[left];
        // Equal breakpoints cover both the ends, where `left` is `right`, and points that a store
        // has made equal; either would divide by 0. Equal table values skip the steps and thereby
        // any events they would count.
        if (x[left] != x[right] && table[right] != table[left]) {
            const Int run = exact.subtract(x[right], s16, x[left], s16);
            const Int offset = exact.subtract(in, s16, x[left], s16);
            const Int rise = exact.subtract(table[right], s16, table[left], s16);
            const Int product = exact.multiply(sfix(32), rise, s16, offset, s16);
            result = exact.add(result, s16, exact.divide(s16, product, sfix(32), run, s16), s16);
        }
        y[i] = static_cast<std::int16_t>(result);
    }
    return exact.events;
}

// An interpolation reads each element after it has stored the one before, whether the output lies in place of
// the input, ahead of it, or in the table or the breakpoints.
TEST(Lookup, AnOutputThatOverlapsTheArgumentsIsWrittenInOrder)
{
    const fxpDataTypeProp type{true, 16, 0};
    // The type is captured by reference and its address goes into the properties, so it has to
    // outlive them.
    const auto describe = [&](std::size_t width, std::int32_t hasPointers = 0) {
        return fxpArrayProp_tag{
            .isDiscontiguous = hasPointers, .width = width, .dtSize = 2, .operationDataType = &type};
    };
    // Places of the output relative to the other arrays. Ahead of the input, the first result
    // lands on the second input: 3 gives 100 * 3 / 10 = 30, which is then read in place of 17 and
    // gives 900 instead of 310.
    enum Place { InPlace, BehindTheInput, AheadOfTheInput, InTheTable, InTheBreakpoints, OverTheBreakpoints };
    for (const Place place :
         {InPlace, BehindTheInput, AheadOfTheInput, InTheTable, InTheBreakpoints, OverTheBreakpoints}) {
        // Breakpoints, table and input side by side in one block of memory; `byPointers` empty for the model.
        const auto observe = [&](std::optional<bool> byPointers) {
            // Breakpoints at 0 to 4, table at 5 to 9, inputs at 10 to 15 and a spare element at
            // 16, which the last result needs when the output is one ahead of the input. One
            // behind, the first result replaces the table's last value, 1600.
            std::vector<std::int16_t> memory = {0,    10, 20, 30, 40, 0, 100, 400, 900,
                                                1600, 3,  17, 26, 35, 8, 12,  0};
            std::int16_t* const x = memory.data();
            std::int16_t* const table = x + 5;
            std::int16_t* const u = x + 10;
            std::int16_t* const y = place == InPlace            ? u
                                    : place == BehindTheInput   ? u - 1
                                    : place == AheadOfTheInput  ? u + 1
                                    : place == InTheTable       ? table + 1
                                    : place == InTheBreakpoints ? x + 1
                                                                : x;
            std::vector<const std::int16_t*> pointers;
            for (std::size_t i = 0; i < 6; ++i)
                pointers.push_back(u + i);
            // Tests whether the optional is empty and not whether it is false. The tuple takes its
            // arguments by reference and copies the memory in its constructor, so the copy is made
            // after the model has written its results.
            if (!byPointers)
                return std::tuple(std::string(), interpolateInOrder(y, pointers.data(), x, table, 6, 5),
                                  memory);
            const fxpArrayProp_tag yProp = describe(6);
            const fxpArrayProp_tag uProp = describe(6, *byPointers);
            // Serves for the breakpoints as well as the table, which both have five elements of
            // this type.
            const fxpArrayProp_tag tableProp = describe(5);
            Context context;
            const std::string key = keyOf(
                fxpLook1DInterp(context, y, &yProp, *byPointers ? static_cast<const void*>(pointers.data()) : u,
                                &uProp, x, &tableProp, table, &tableProp, &kNearestSaturate));
            return std::tuple(key, context.takeEvents(), memory);
        };
        EXPECT_EQ(observe(false), observe(std::nullopt)) << place;
        EXPECT_EQ(observe(true), observe(std::nullopt)) << place;
    }

    // Every method: u8 values, and an output laid over the breakpoints {10, 20, 30, 40} of the table
    // {0, 100, 200, 250} at inputs {35, 15}. The first result becomes the first breakpoint, which 15 lies
    // below.
    const fxpDataTypeProp u8{false, 8, 0};
    const auto describeU8 = [&](std::size_t width, std::size_t rows = 1) {
        return fxpArrayProp_tag{
            .width = width, .dim0 = rows, .dim1 = width / rows, .dtSize = 1, .operationDataType = &u8};
    };
    const struct {
        Method method;
        bool in2D; ///< Over the row breakpoints, with both columns alike and one input on the first column.
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {kAbove, false, {250, 0}},
        {kNearest, false, {250, 0}},
        {kInterp, false, {225, 0}},
        // (15 - 225) / (20 - 225) of the way from 0 to 100.
        {kExtrap, false, {225, 102}},
        {kInterp, true, {225, 0}},
    };
    // Input 35 lies halfway between 30 and 40, which gives 225 for the interpolations and, as ties
    // go up, 250 for Nearest. With that as the first breakpoint, 15 lies below it and the clipping
    // methods return the first table value, 0.
    for (const auto& [method, in2D, expected] : cases) {
        std::vector<std::uint8_t> x = {10, 20, 30, 40};
        // Two equal columns of four. The 1-D lookups are told of four elements and read the first
        // column alone.
        const std::vector<std::uint8_t> table = {0, 100, 200, 250, 0, 100, 200, 250};
        const std::vector<std::uint8_t> u = {35, 15};
        const std::vector<std::uint8_t> columns = {0, 10};
        const std::uint8_t column = 0;
        const fxpArrayProp_tag two = describeU8(2);
        const fxpArrayProp_tag four = describeU8(4);
        const fxpArrayProp_tag one = describeU8(1);
        const fxpArrayProp_tag square = describeU8(8, 4);
        Context context;
        const fxpOperationChoices choices{FXP_ROUNDING_NEAREST, FXP_OVERFLOW_WRAP};
        const std::string key =
            in2D ? keyOf(method.in2D(context, x.data(), &two, u.data(), &two, &column, &one, x.data(), &four,
                                     columns.data(), &two, table.data(), &square, &choices))
                 : keyOf(method.in1D(context, x.data(), &two, u.data(), &two, x.data(), &four, table.data(),
                                     &four, &choices));
        EXPECT_EQ(key, "") << method.name << in2D;
        EXPECT_EQ(std::vector(x.begin(), x.begin() + 2), expected) << method.name << in2D;
        EXPECT_EQ(context.takeEvents(), Events{}) << method.name << in2D;
    }
}

TEST(Lookup, AnErrorKeepsEarlierResults)
{
    Context context;
    context.client().eventLevel = FXP_DIAG_ERROR;
    // The first result is 200 * 1 / 10 = 20. The second, 180, saturates and ends the lookup as an
    // error, so neither it nor the third is stored.
    const Array y(sfix(8), {-1, -1, -1});
    EXPECT_EQ(lookUp(kInterp, context, y, Array(sfix(8), {1, 9, 2}), Array(sfix(8), {0, 10}),
                     Array(sfix(16), {0, 200})),
              "Saturationoccurred");
    EXPECT_EQ(y.values(), (Doubles{20, -1, -1}));

    // A client that already holds an error: the search is the first step, and the saturation after it is
    // neither counted nor reported, on every way a lookup takes, in 1-D and 2-D: the kernel's, the table
    // value's, and the cast of a breakpoint of 300 into the input's type by which Nearest measures distances.
    constexpr fxpOperationChoices kFloorSaturate{FXP_ROUNDING_FLOOR, FXP_OVERFLOW_SATURATE};
    const struct {
        Method method;
        int input;
        Array breakpoints;
        Doubles table;
    } cases[] = {
        {kInterp, 9, Array(sfix(8), {0, 10}), {0, 200}},
        {kBelow, 9, Array(sfix(8), {0, 10}), {200, 300}},
        {kNearest, 5, Array(sfix(16), {0, 300}), {1, 2}},
    };
    for (const auto& [method, input, x, values] : cases) {
        // Outputs start at -1 and must still be -1 afterwards at each length, so even the first
        // element may not be stored.
        for (const std::size_t length : {1, 3, 40}) {
            for (const bool in2D : {false, true}) {
                Context holding;
                holding.client().eventLevel = FXP_DIAG_WARNING;
                holding.client().setHoldErrorFlag();
                const Array out(sfix(8), Doubles(length, -1));
                const Array u(sfix(8), Doubles(length, input));
                const Doubles& t = values;
                // The 2-D table repeats the two values in both columns, so its row search meets
                // the same saturation as the 1-D lookup.
                const std::string key =
                    in2D ? lookUp(method, holding, out, u, u, x, x,
                                  Array(sfix(16), {t[0], t[1], t[0], t[1]}).shaped({2, 2}), kFloorSaturate)
                         : lookUp(method, holding, out, u, x, Array(sfix(16), t), kFloorSaturate);
                EXPECT_EQ(key, "");
                EXPECT_EQ(holding.takeEvents(), (Events{0, 0, 0})) << method.name << length << in2D;
                EXPECT_EQ(holding.client().warnings, Keys{});
                EXPECT_EQ(out.values(), Doubles(length, -1));
            }
        }
    }
}

TEST(Lookup, RefusesBadArgumentsAndLeavesTheOutput)
{
    const Array none(sfix(8), {});
    const Array two(sfix(8), {0, 4});
    const Array three(sfix(8), {0, 4, 8});
    const Array four(sfix(8), {1, 2, 3, 4});
    const Array pairs = four.complex();
    const Array square = four.shaped({2, 2});
    const struct {
        std::vector<Array> arrays; ///< The inputs, their breakpoints and the table.
        std::string condition;
        // Whether the lookup also stops when it has no block to report to. If false, it goes on
        // and writes the output, although the empty key looks the same.
        bool endsWithoutClient;
    } cases[] = {
        {{three, two, three}, "nonscalarinputsbethesamesizeastheoutput", true},
        {{two, two, three}, "XDataandYDatabethesamesize", true},
        {{two, none, none}, "XDataandYDatabethesamesize", true},
        {{two, pairs, two}, "neitherinputnorXDataareallowedbecomplex", false},
        {{two, two, pairs}, "outputcomplexifandonlyifYDatacomplex", true},
        {{two, two, two.throughPointers()}, "neitherXDatanorYDataallowedbediscontiguous", true},
        {{two, three, two, two, square}, "nonscalarinputsbethesamesizeastheoutput", false},
        {{two, two, three, two, square}, "ThelengthofU0DatabethesameasthenumberofrowsofYData", true},
        {{two, two, none, two, none.shaped({0, 2})},
         "ThelengthofU0DatabethesameasthenumberofrowsofYData",
         true},
        {{two, two, two, three, square}, "ThelengthofU1DatabethesameasthenumberofcolumnsofYData", true},
        {{two, two, two, two, three.shaped({2, 2})},
         "ThelengthofU1DatabethesameasthenumberofcolumnsofYData",
         true},
        {{two, pairs, two, two, square}, "neithercomplexinputsnorcomplexU0Dataareallowed", false},
        {{two, two, two, two, Array::zeros(sfix(8), 8).complex().shaped({2, 2})},
         "outputcomplexifandonlyifYDatacomplex",
         true},
        {{two, two, two, two.throughPointers(), square},
         "neitherU0DatanorU1DatanorYDataallowedbediscontiguous",
         true},
    };
    for (const Method& method : kMethods) {
        for (const auto& each : cases) {
            const std::vector<Array>& a = each.arrays;
            const Array y(sfix(8), {-1, -1});
            const auto run = [&](fxpBlockProperties* bp) {
                // The number of arrays tells the two lookups apart: three for 1-D, five for 2-D.
                return a.size() == 3 ? lookUp(method, bp, y, a[0], a[1], a[2])
                                     : lookUp(method, bp, y, a[0], a[1], a[2], a[3], a[4]);
            };
            const std::string key =
                (a.size() == 3 ? "fxpLook1D" : "fxpLook2D") + method.name + "_" + each.condition;
            // The run with a client has to come first, because both share `y` and the run without
            // one may overwrite it.
            Context context;
            EXPECT_EQ(run(context), key);
            EXPECT_EQ(y.values(), (Doubles{-1, -1})) << key;
            EXPECT_EQ(run(nullptr), "");
            EXPECT_EQ(y.values() == (Doubles{-1, -1}), each.endsWithoutClient) << key;
        }
    }
}

TEST(Lookup, CommonFractionType)
{
    // The fixed-point case gives the longest word, 24 bits, with one bit above the point. A single
    // comes out where `a` and `b`, or `c` and `d`, are both single and no double is present; the
    // other cases with a floating type give a double.
    const struct {
        Type a, b, c, d, expected;
    } cases[] = {
        {sfix(8), ufix(24, 3), sfix(16), kBoolean, ufix(24, 23)},
        {kSingle, kSingle, sfix(8), sfix(8), kSingle},
        {sfix(8), sfix(8), kSingle, kSingle, kSingle},
        {kSingle, sfix(8), sfix(8), sfix(8), kDouble},
        {kSingle, kDouble, kSingle, kSingle, kDouble},
        {sfix(8), sfix(8), sfix(8), kSingle, kDouble},
        {sfix(8), sfix(8), kSingle, sfix(8), kDouble},
        {sfix(8), sfix(8), scaledDouble(sfix(8)), sfix(8), kDouble},
    };
    // A short fixed-point type for the first dimension, so that the types which decide the result
    // stand in the second and a function that looked at the first alone would fail.
    const Type first = sfix(12);
    for (const auto& [a, b, c, d, expected] : cases) {
        const Type* typesA[] = {&first, &a};
        const Type* typesB[] = {&first, &b};
        Type result;
        fxpDetermineCommonFractionDataType(2, typesA, typesB, &c, &d, &result);
        EXPECT_EQ(result, expected);
    }
}

} // namespace
