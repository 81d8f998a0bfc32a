/*
 * Tests table lookup in several dimensions: interpolation, the methods that pick one element,
 * index-only inputs and the choice of intermediate types. Most tests build an Interpolation over a
 * table, add an index and a fraction per interpolated dimension with interpolate, add index-only
 * inputs with select, and run it through values or into. The dimension added first varies fastest
 * in the table. Results are compared with numbers worked by hand, with an exact integer model and,
 * in the last test, between two ways through the same lookup that must leave the same outputs,
 * reports, events and work buffers.
 */
#include "split_lookup.hpp"

using namespace test;

namespace {

using Ports = Interpolation::Ports;

// Twelve fraction bits in a signed 16-bit word reach from -8 to just under 8, so fractions outside
// 0 to 1, such as -0.5, 1.5 and 2, are held exactly.
constexpr Type kFraction = sfix(16, 12);
// The steps between neighbours are 10, 20 and 40, all different, so a result from the wrong
// interval does not pass for the right one.
const Array kTens(sfix(16), {10, 20, 40, 80});

Array indices(const Doubles& values)
{
    return {sfix(8), values};
}

Array fractions(const Doubles& values)
{
    return {kFraction, values};
}

// With the types that the services choose, nothing is rounded before the output and nothing overflows.
TEST(InterpolationND, IsExactInTheTypesChosenForIt)
{
    Random random;
    for (int trial = 0; trial < 500; ++trial) {
        Context context;
        model::Arithmetic exact(random.choices());
        const int dimensions = random.between(1, 4);
        const Type fractionType = ufix(5, 4);
        const Type tableType(trial % 2 == 0, random.between(2, 15), random.between(-5, 5));
        const Type outType = random.type(40, 12);
        // Three breakpoints in each of up to four dimensions need 3^4 = 81 elements; with fewer
        // dimensions the lookup reaches only the first 3^dimensions of them.
        const Ints table = random.stored(tableType, 81);

        Type sumType;
        Type tableDifference;
        Type sumDifference;
        tarvon::host::ArrayInputs::Intermediates intermediates;
        fxpGetInterpIntermediate(context, &tableType, &fractionType, &tableType, dimensions, &sumType);
        fxpMakeDifferenceType(context, &tableType, &tableType, &tableType, &tableDifference,
                              &intermediates.tableMethod);
        fxpMakeDifferenceType(context, &sumType, &tableType, &tableType, &sumDifference,
                              &intermediates.resultMethod);
        // These arrays are empty and serve only as type descriptors. They have to live as long as
        // intermediates is in use, because it holds the pointers that prop returns.
        const Array descriptors[] = {{sumType, {}}, {tableDifference, {}}, {sumDifference, {}}};
        intermediates.results = descriptors[0].prop();
        intermediates.tableDifferences = descriptors[1].prop();
        intermediates.resultDifferences = descriptors[2].prop();

        Interpolation lookup(context, Array::ofStored(tableType, table), exact.choices);
        lookup.inputs.setIntermediates(intermediates);
        // The expected value is worked out in integers. Each dimension multiplies the scale by 16
        // and folds three neighbours into one, writing at i what it read from 3 * i onwards, so no
        // element is overwritten before it is used. After the last dimension, values[0] holds the
        // answer.
        Ints values = table;
        for (int dim = 0; dim < dimensions; ++dim) {
            const int index = random.between(0, 2);
            // Sixteen sixteenths is a fraction of exactly 1, which ufix(5, 4) can still hold, so
            // the right end of an interval is covered too.
            const int sixteenths = random.between(0, 16);
            lookup.interpolate(3, indices({1.0 * index}), Array::ofStored(fractionType, {sixteenths}));
            for (std::size_t i = 0; 3 * i < table.size(); ++i)
                values[i] = values[3 * i + index] * (16 - sixteenths) +
                            values[3 * i + std::min(index + 1, 2)] * sixteenths;
        }

        const Array y = Array::zeros(outType, 1);
        ASSERT_EQ(lookup.into(y), "");
        // values[0] has four more fraction bits per dimension than the table. A table of 15 bits
        // and four dimensions need 15 + 16 = 31 bits, well inside sfix(64), so the model rounds
        // only once, in this cast.
        ASSERT_EQ(y.stored()[0],
                  exact.cast(outType, values[0], sfix(64, 4 * dimensions - tableType.fixedExponent)));
        // The model has counted the events of the output cast alone, so an event from an
        // intermediate step would show here.
        ASSERT_EQ(context.takeEvents(), exact.events);
    }
}

// No intermediate types are given. From -20000 to 20000 is 40000, too much for a signed 16-bit
// word but not for an unsigned one; in the falling interval a quarter of it is taken off 20000,
// which leaves 10000. With slope 1.5 and bias 100, the way from 100 to 112 is 8 steps; an unsigned
// type with that bias could not hold a difference of 12.
TEST(InterpolationND, DifferencesInTheOutputTypeAreUnsignedAndHaveNoBias)
{
    const struct {
        Type type;
        Doubles table;
        Doubles expected;
    } cases[] = {
        {sfix(16), {-20000, 20000, -20000, -20000}, {0, 10000, -20000}},
        {Type(false, 8, 1.5, 0, 100.0), {100, 112, 106, 106}, {106, 110.5, 106}},
        {kSingle, {-1, 3, 1, 1}, {1, 2.5, 1}},
        {scaledDouble(sfix(4, 3)), {-1, 3, 1, 1}, {1, 2.5, 1}},
    };
    for (const auto& [type, table, expected] : cases) {
        Context context;
        Interpolation lookup(context, Array(type, table), kNearestSaturate);
        lookup.interpolate(4, indices({0, 1, 2}), fractions({0.5, 0.25, 0.75}));
        EXPECT_EQ(lookup.values(type, 3), expected) << type;
        // The scaled double of sfix(4, 3) holds 3 without an overflow being counted, although the
        // fixed-point range ends at 0.875.
        EXPECT_EQ(context.takeEvents(), Events{}) << type;
    }
}

// With slope 1.5 and bias 100, 130 is stored as 20 and 100 as 0. A quarter of the 20 steps between
// them is 5 steps, or 7.5, and 130 - 7.5 = 122.5.
TEST(InterpolationND, AFloatingDifferenceOfScaledValuesCountsSteps)
{
    const Type type(true, 16, 1.5, 0, 100.0);
    const Array difference(kDouble, {});
    Interpolation lookup(nullptr, Array(type, {130, 100}));
    Context inner;
    lookup.inputs.setIntermediates({.context = inner, .tableDifferences = difference.prop()});
    lookup.interpolate(2, indices({0}), Array(kDouble, {0.25}));
    EXPECT_EQ(lookup.values(type, 1), Doubles{122.5});
    EXPECT_EQ(inner.range(), (Doubles{7.5, 122.5})); // The product is logged in real-world units all the same.
}

TEST(InterpolationND, ASingleIntermediateRoundsEachOperation)
{
    const float left = 0.1F;
    const float right = 1e5F / 3;
    const double fraction = 0.7;
    const Array intermediate(kSingle, {});
    const auto resultWith = [&](const Array& fractions) {
        Interpolation lookup(nullptr, Array(kSingle, {left, right}));
        lookup.inputs.setIntermediates({.results = intermediate.prop()});
        lookup.interpolate(2, indices({0}), fractions);
        return lookup.values(kDouble, 1)[0];
    };
    // The difference is a float, but its product with a double fraction is a double. The cast
    // rounds that product to single before left is added; without it the sum would be formed in
    // double and would not match an intermediate of type single.
    EXPECT_EQ(resultWith(Array(kDouble, {fraction})), static_cast<float>((right - left) * fraction) + left);
    EXPECT_EQ(resultWith(Array(kSingle, {0.7F})), (right - left) * 0.7F + left);
}

TEST(InterpolationND, TheTwoContextsLogAndStopSeparately)
{
    Context outer;
    Context inner;
    const Array intermediate(sfix(16), {});
    Interpolation lookup(outer, Array(sfix(16), {0, 100, 200, 400}), kNearestSaturate);
    lookup.inputs.setIntermediates(
        {inner, intermediate.prop(), intermediate.prop(), HOW_LIN_INTERP_WIDER_SIGNED});
    lookup.interpolate(2, indices({0}), fractions({0.5}));
    lookup.interpolate(2, indices({0}), fractions({0.5}));
    // The first dimension gives 50 and 300, which the inner context logs as its extremes. Halfway
    // between them is 175, and this output is all that the outer context logs.
    EXPECT_EQ(lookup.values(sfix(16), 1), Doubles{175});
    EXPECT_EQ(outer.range(), (Doubles{175, 175}));
    EXPECT_EQ(inner.range(), (Doubles{50, 300}));

    for (const auto policy : {Client::Errors::Return, Client::Errors::Hold}) {
        Context strict;
        strict.client().eventLevel = FXP_DIAG_ERROR;
        strict.client().onError = policy;
        Interpolation steep(outer, Array(sfix(16), {-20000, 20000}), kNearestSaturate);
        steep.inputs.setIntermediates({.context = strict});
        // The intermediate steps report to strict. For 0.75 the product is 0.75 * 40000 = 30000,
        // which fits, and 10000 is stored. For 1 it is 40000, above 32767, so it saturates and the
        // lookup ends there, although the sum would have been 20000.
        steep.interpolate(2, indices({0}), fractions({0.75, 1, 0.75}));
        const Array y = Array::zeros(sfix(16), 3);
        // Under Return the key of the error comes back from into. Under Hold nothing comes back,
        // yet the third element is not computed either, and one error is recorded in both cases.
        EXPECT_EQ(steep.into(y), policy == Client::Errors::Return ? "Saturationoccurred" : "");
        EXPECT_EQ(y.values(), (Doubles{10000, 0, 0}));
        EXPECT_EQ(strict.client().errors.size(), 1U);
    }
}

// With INDEXING_LAST_INTERVAL a checked index of 100 is clamped to 2 and keeps its fraction, which
// gives 60; INDEXING_LAST_BREAKPOINT clamps it to the last element, 80. Linear extrapolation lets
// fractions run on: -0.5 gives 10 - 5 = 5, and 1.5 gives 40 + 60 = 100. On a side that is not
// checked they run on under LOOKUP_EXTRP_CLIP as well.
TEST(InterpolationND, ClampsAndReportsInputsOutOfRange)
{
    const struct {
        LookupRangeCheck check;
        IndexingConvention_tag indexing;
        LookupExtrp extrapolation;
        Doubles expected;
        Ports ports;
    } cases[] = {
        {LOOKUP_CHECK_BOTH, INDEXING_LAST_BREAKPOINT, LOOKUP_EXTRP_CLIP, {15, 80, 10, 80}, {0, 1, -1, -1}},
        {LOOKUP_CHECK_BOTH, INDEXING_LAST_INTERVAL, LOOKUP_EXTRP_LINEAR, {15, 60, 5, 100}, {0, 1, -1, -1}},
        {LOOKUP_CHECK_UPPER, INDEXING_LAST_INTERVAL, LOOKUP_EXTRP_CLIP, {15, 60, 5, 80}, {0, 1, -1, -1}},
        {LOOKUP_CHECK_LOWER, INDEXING_LAST_INTERVAL, LOOKUP_EXTRP_CLIP, {15, 80, 10, 100}, {0, 1, -1, -1}},
        {LOOKUP_CHECK_NONE, INDEXING_LAST_INTERVAL, LOOKUP_EXTRP_CLIP, {15, 80, 5, 100}, {0, -1, -1, -1}},
    };
    for (const auto& [check, indexing, extrapolation, expected, ports] : cases) {
        Interpolation lookup(nullptr, kTens);
        lookup.rangeCheck = check;
        lookup.indexing = indexing;
        lookup.extrapolation = extrapolation;
        lookup.interpolate(4, indices({-3, 100, 0, 2}), fractions({0.5, 0.5, -0.5, 1.5}));
        EXPECT_EQ(lookup.values(sfix(16), 4), expected) << check;
        // Port 0 is the index and port 1 the fraction, with -1 where nothing is reported. Under
        // LOOKUP_CHECK_NONE the index is still reported, but the fraction is not.
        EXPECT_EQ(lookup.ports, ports) << check;
    }
}

// Inputs are numbered in the order they are added: 0 and 1 for the first dimension, 2 and 3 for
// the second, 4 for the index-only input. The first three entries of Ports name an index, a
// fraction and an index-only input out of range. The last one tells of an input that is not whole:
// 1 here for the index of the second dimension, 1000 for the index-only input. Where both are at
// fault, the interpolated one is named.
TEST(InterpolationND, NamesTheFirstOffendingInputOfEachKind)
{
    // The table is two by two by two. In the first case all three inputs are clamped to their
    // upper ends, which reaches element 2 + 4 = 6. In the second, the index 0.5 is taken as 0, and
    // half the way from 4 to 6 gives 5.
    const Array table(kDouble, {0, 1, 2, 3, 4, 5, 6, 7});
    const struct {
        double index, fraction, selector, expected;
        Ports ports;
    } cases[] = {
        {5, 2, 9, 6, {2, 3, 4, -1}},
        {0.5, 0.5, 1, 5, {-1, -1, -1, 1}},
        {0, 0, 0.5, 0, {-1, -1, -1, 1000}},
        {std::nan(""), 0, std::nan(""), 0, {-1, -1, -1, 1}},
    };
    for (const auto& [index, fraction, selector, expected, ports] : cases) {
        Interpolation lookup(nullptr, table);
        lookup.interpolate(2, indices({0}), fractions({0}));
        lookup.interpolate(2, Array(kDouble, {index}), fractions({fraction}));
        lookup.select(2, Array(kDouble, {selector}));
        EXPECT_EQ(lookup.values(kDouble, 1), Doubles{expected});
        EXPECT_EQ(lookup.ports, ports);
    }
}

// With INDEXING_LAST_INTERVAL the last element is addressed as index 2 with a fraction of 1, and
// all three methods then give 80. LOOKUP_INTRP_NEAREST takes a tie upwards: 0.5 between 10 and 20
// gives 20.
TEST(InterpolationND, IndexMethodsPickOneElement)
{
    const std::pair<LookupIntrp, Doubles> cases[] = {
        {LOOKUP_INTRP_BELOW, {10, 10, 40, 40, 80}},
        {LOOKUP_INTRP_ABOVE, {10, 10, 40, 80, 80}},
        {LOOKUP_INTRP_NEAREST, {10, 20, 40, 40, 80}},
    };
    for (const auto& [method, expected] : cases) {
        Interpolation lookup(nullptr, kTens);
        lookup.method = method;
        lookup.indexing = INDEXING_LAST_INTERVAL;
        lookup.interpolate(4, indices({0, 0, 2, 2, 2}), fractions({0.25, 0.5, 0, 0.25, 1}));
        EXPECT_EQ(lookup.values(sfix(16), 5), expected) << method;
    }
}

TEST(InterpolationND, CopiesBytesOnlyBetweenEqualSizesWithoutAnIntermediate)
{
    Context context;
    Interpolation lookup(context, kTens);
    lookup.select(4, indices({3, 1}));
    // Table and output both have 16 bits, so the stored 80 is copied as it is and reads as 40 with
    // one fraction bit.
    EXPECT_EQ(lookup.values(sfix(16, 1), 2), (Doubles{40, 10}));
    // The log sees the copied elements in the scaling of the output, not in that of the table.
    EXPECT_EQ(context.range(), (Doubles{10, 40}));
    // A 32-bit output cannot take the 16-bit elements as they are, so the value is cast and 80
    // stays 80. An intermediate type, set below, brings the same cast at equal sizes.
    EXPECT_EQ(lookup.values(sfix(32, 1), 2), (Doubles{80, 20}));
    lookup.inputs.setIntermediates({.results = kTens.prop()});
    EXPECT_EQ(lookup.values(sfix(16, 1), 2), (Doubles{80, 20}));
}

// An input of width one serves both outputs: index 1 with fraction 0.75 gives 20 + 15 = 35 twice.
// Without fractions, the elements at the indices themselves come back. A single breakpoint has no
// right neighbour, so even index 7 with fraction 1 gives the only element, 10.
TEST(InterpolationND, HandlesConstantIndicesMissingFractionsAndSingleBreakpoints)
{
    const struct {
        unsigned breakpoints;
        Doubles index, fraction, linear, nearest;
    } cases[] = {
        {4, {1}, {0, 0.75}, {20, 35}, {20, 40}},
        {4, {1}, {0.75}, {35, 35}, {40, 40}},
        {4, {1, 2}, {}, {20, 40}, {20, 40}},
        {1, {0, 7}, {1, 1}, {10, 10}, {10, 10}},
    };
    for (const auto& [breakpoints, index, fraction, linear, nearest] : cases) {
        Interpolation lookup(nullptr, kTens);
        lookup.indexing = INDEXING_LAST_INTERVAL;
        lookup.interpolate(breakpoints, indices(index), fractions(fraction));
        EXPECT_EQ(lookup.values(sfix(16), 2), linear);
        // The method is read when the lookup runs, so it can be changed here while the inputs
        // already added stay in place.
        lookup.method = LOOKUP_INTRP_NEAREST;
        EXPECT_EQ(lookup.values(sfix(16), 2), nearest);
    }
}

// Each element is stored before the next one's index and fraction are read, as the element loop does, also by
// the machine words that a call without a log takes.
TEST(InterpolationND, AnOutputAheadOfAnInputIsWrittenInOrder)
{
    // If all inputs were read before the first store, the first case would give 4, 5, 6, 3 and the
    // second 4, 8, 4, 8.
    const struct {
        LookupIntrp method;
        std::size_t over; ///< The input that y lies one element ahead of: 0 the index, 1 the fraction.
        Type indexType, tableType;
        Ints index, fraction, table, expected;
    } cases[] = {
        // Table[k] = (k + 3) mod 8: the first result, 4, is the second index, and so on.
        {LOOKUP_INTRP_NEAREST,
         0,
         ufix(16),
         ufix(16),
         {1, 2, 3, 0},
         {0},
         {3, 4, 5, 6, 7, 0, 1, 2},
         {4, 7, 2, 5}},
        // In eighths: halfway from 0 to 1 is the next fraction, 0.5, and halfway from 1 to 0.5 the next, 0.75.
        {LOOKUP_INTRP_LINEAR,
         1,
         ufix(32),
         ufix(16, 3),
         {0, 1, 2, 3},
         {4, 0, 0, 0},
         {0, 8, 4, 8, 0},
         {4, 6, 7, 1}},
    };
    for (const auto& [method, over, indexType, tableType, index, fraction, table, expected] : cases) {
        for (const std::int32_t logMode : {FXP_LOG_MIN_MAX, FXP_LOG_OFF}) {
            Context context;
            context.log().logMode = logMode;
            Interpolation lookup(context, Array::ofStored(tableType, table));
            lookup.method = method;
            lookup.rangeCheck = LOOKUP_CHECK_NONE;
            Ints ahead = over == 0 ? index : fraction;
            // The extra element makes room for the last output, because y begins one element into
            // this input.
            ahead.push_back(0);
            lookup.interpolate(static_cast<unsigned>(table.size()),
                               Array::ofStored(indexType, over == 0 ? ahead : index),
                               Array::ofStored(tableType, over == 1 ? ahead : fraction));
            const Array& input = lookup.signal(over);
            const Array y = Array::zeros(tableType, index.size());
            // Here y lends only its type and element size; the memory written is that of the
            // input. One step serves for both because the overlaid input and the table are 16-bit
            // types in each case.
            ASSERT_EQ(lookup.into(static_cast<std::byte*>(input.data()) + y.prop()->dtSize, *y.prop()), "");
            const Ints stored = input.stored();
            EXPECT_EQ(Ints(stored.begin() + 1, stored.end()), expected) << method << ", log " << logMode;
        }
    }
}

// The values of a complex table alternate between real and imaginary parts, so kTens becomes 10 +
// 20i and 40 + 80i, and halfway between them lies 25 + 50i.
TEST(InterpolationND, TakesBothPartsOfAComplexTableAndZeroForARealOne)
{
    const std::tuple<Array, LookupIntrp, Doubles> cases[] = {
        {kTens.complex(), LOOKUP_INTRP_LINEAR, {25, 50}},
        {kTens.complex(), LOOKUP_INTRP_NEAREST, {40, 80}},
        {kTens, LOOKUP_INTRP_LINEAR, {15, 0}},
        {kTens, LOOKUP_INTRP_NEAREST, {20, 0}},
    };
    for (const auto& [table, method, expected] : cases) {
        Interpolation lookup(nullptr, table);
        lookup.method = method;
        lookup.interpolate(2, indices({0}), fractions({0.5}));
        // Both parts start at 7, so the zero imaginary part for a real table has to be written to
        // pass.
        const Array y = Array(sfix(16), {7, 7}).complex();
        EXPECT_EQ(lookup.into(y), "");
        EXPECT_EQ(y.values(), expected);
    }
}

// What was stored before the failing element stays, and the elements from there on keep their
// zeros. The table's 20 fits sfix(7), but 80 is above its 63, and an index of -1 does not fit the
// unsigned type it is cast to. Five breakpoints for four elements, or none at all, are refused
// before anything is stored.
TEST(InterpolationND, StopsAtTheFirstDiagnostic)
{
    const struct {
        unsigned breakpoints;
        Doubles index;
        const char* key;
        Doubles expected;
        Type indexType = sfix(8);
        Type outType = sfix(7);
        Doubles selector = {}; ///< An index-only input of one breakpoint, where given.
    } cases[] = {
        {4, {1, -1, 1}, "Overflowoccurred", {20, 0, 0}},
        {4, {1, 3, 1}, "Overflowoccurred", {20, 0, 0}},
        {5, {1}, "fxpKFInterpND_YDatahaveanelementforeveryindex", {0, 0, 0}},
        {0, {0}, "fxpKFInterpND_YDatahaveanelementforeveryindex", {0, 0, 0}},
        // In the table's own type, elements are copied or interpolated in machine words. A negative index is
        // cast into an unsigned 32-bit index there too, and wraps.
        {4, {1, -1, 1}, "Overflowoccurred", {20, 0, 0}, sfix(16), sfix(16)},
        {4, {1}, "Overflowoccurred", {20, 0, 0}, ufix(32), sfix(16), {0, -1, 0}},
    };
    for (const auto& [breakpoints, index, key, expected, indexType, outType, selector] : cases) {
        // A log of extremes keeps every call on the general way.
        for (const auto& [method, logMode] :
             {std::pair{LOOKUP_INTRP_LINEAR, FXP_LOG_MIN_MAX}, std::pair{LOOKUP_INTRP_BELOW, FXP_LOG_MIN_MAX},
              std::pair{LOOKUP_INTRP_LINEAR, FXP_LOG_OFF}, std::pair{LOOKUP_INTRP_BELOW, FXP_LOG_OFF}}) {
            Context context;
            context.client().eventLevel = FXP_DIAG_ERROR;
            context.log().logMode = logMode;
            Interpolation lookup(context, kTens);
            lookup.method = method;
            lookup.rangeCheck = LOOKUP_CHECK_NONE;
            lookup.interpolate(breakpoints, Array(indexType, index), fractions({0}));
            // One breakpoint adds nothing to the position in the table, so the first output is
            // still 20; the -1 of the second element is what fails.
            if (!selector.empty())
                lookup.select(1, indices(selector));
            const Array y = Array::zeros(outType, 3);
            EXPECT_EQ(lookup.into(y), key) << method << ", log " << logMode << ", index " << indexType;
            EXPECT_EQ(y.values(), expected) << method << ", log " << logMode << ", index " << indexType;
        }
    }

    // A client that already holds an error: the cast of the first index is the first step, and its wrap is
    // counted and reported; nothing after it is, and nothing is stored.
    for (const auto& [method, logMode] :
         {std::pair{LOOKUP_INTRP_LINEAR, FXP_LOG_MIN_MAX}, std::pair{LOOKUP_INTRP_BELOW, FXP_LOG_OFF}}) {
        Context context;
        context.client().eventLevel = FXP_DIAG_WARNING;
        context.client().setHoldErrorFlag();
        context.log().logMode = logMode;
        Interpolation lookup(context, kTens);
        lookup.method = method;
        lookup.rangeCheck = LOOKUP_CHECK_NONE;
        lookup.interpolate(4, Array(sfix(16), {-1, 3, 1}), fractions({0}));
        const Array y = Array::zeros(sfix(16), 3);
        // The overflow is only a warning at this level, so no key comes back, and the stop shows
        // in the zeros of y.
        EXPECT_EQ(lookup.into(y), "") << method;
        EXPECT_EQ(context.takeEvents(), (Events{1, 0, 0})) << method;
        EXPECT_EQ(context.client().warnings, Keys{"Overflowoccurred"}) << method;
        EXPECT_EQ(y.values(), (Doubles{0, 0, 0})) << method;
    }
}

// Offset 2 interpolates from 40 to 80, and a quarter of the way is 50. Offset 3 is still an
// element of the table, but its right neighbour would be a fifth one, so the call is refused.
TEST(InterpolationND, OneInterpolationStartsAtItsOffset)
{
    const Array index(ufix(8), {});
    const Array fraction = fractions({});
    const unsigned long long one = 1;
    const Fat zero{};
    // With the twelve fraction bits of kFraction, 1024 is 0.25.
    const Fat quarter = fatOf(1024, kFraction);
    fxpScalarOversizedComplex_tag result;
    const auto from = [&](unsigned long long offset) {
        Context context;
        return keyOf(fxpKFInterpLinearND(context, context, kTens.prop(), kTens.prop(), kTens.prop(), 0, offset,
                                         &one, &one, &result, kTens.prop(), &zero, index.prop(), &quarter,
                                         fraction.prop(), static_cast<const char*>(kTens.data()), kTens.prop(),
                                         &kFloorWrap, HOW_LIN_INTERP_SAME_WL_UNSIGNED,
                                         HOW_LIN_INTERP_SAME_WL_UNSIGNED, LOOKUP_EXTRP_CLIP, nullptr, nullptr));
    };
    EXPECT_EQ(from(2), "");
    EXPECT_EQ(from(3), "fxpKFInterpND_YDatahaveanelementforeveryindex");
    // This is read after the refused call too, so it also shows that the refusal left the earlier
    // result alone.
    EXPECT_EQ(storedOf(result.re, sfix(16)), 50);
}

// A signed difference needs one bit more than its operands, rounded up to a longer integer: 13
// bits become 16, and 17 become 32. For sfix(32) the 33 bits exceed the target's largest integer,
// so the difference keeps 32 bits and becomes unsigned. Beside a 40-bit type it may grow past that
// integer, here to 64 bits. The same switch to unsigned comes at 128 bits.
TEST(InterpolationTypes, FollowTheTargetsIntegers)
{
    Context context; // Its largest integer has 32 bits.
    const std::tuple<Type, Type, Type> differences[] = {
        {ufix(12, 3), ufix(8), sfix(16, 3)}, {sfix(16), kDouble, sfix(32)},   {sfix(32), kDouble, ufix(32)},
        {sfix(32), ufix(40), sfix(64)},      {sfix(100), ufix(8), sfix(128)}, {sfix(128), ufix(8), ufix(128)},
    };
    for (const auto& [value, other, expected] : differences) {
        Type result;
        HowLinInterp method{};
        fxpMakeDifferenceType(context, &value, &value, &other, &result, &method);
        EXPECT_EQ(result, expected);
        EXPECT_EQ(method, expected.isSigned() ? HOW_LIN_INTERP_WIDER_SIGNED : HOW_LIN_INTERP_SAME_WL_UNSIGNED);
    }
    const fxpProdHardware target;
    EXPECT_EQ(fxpGetDifferenceTypeContainerWordLength(&target, false, 128), 128U);
    // Without a target there are no integer sizes to round up to, so the length is just one bit
    // more.
    EXPECT_EQ(fxpGetDifferenceTypeContainerWordLength(nullptr, false, 32), 33U);

    const Type fraction = ufix(8, 8);
    const Type table = sfix(16, 2);
    // The table's 2 fraction bits and the fraction's 8 give 10 after one dimension and 18 after
    // two. With 15 bits left of the point, two dimensions need 33 bits; in a 32-bit word one
    // fraction bit is given up and 17 remain, while beside ufix(40) all 33 are kept.
    const std::tuple<Type, int, Type> intermediates[] = {
        {ufix(8), 1, sfix(32, 10)}, {ufix(8), 2, sfix(32, 17)}, {ufix(40), 2, sfix(33, 18)}};
    for (const auto& [other, dimensions, expected] : intermediates) {
        Type result;
        fxpGetInterpIntermediate(context, &other, &fraction, &table, dimensions, &result);
        EXPECT_EQ(result, expected);
    }

    EXPECT_EQ(fxpGetContainerSize(context, 12), 16U);
    // The largest integer has 32 bits, so nothing can contain 33, and the answer is 0.
    EXPECT_EQ(fxpGetContainerSize(context, 33), 0U);
}

} // namespace

namespace {

/// What one lookup gives: its diagnostic, outputs, reports, events and the values left in the work buffers.
struct Outcome {
    std::string key;
    std::vector<unsigned char> y; ///< Bytes, since a copied element may have bits beyond the output's word.
    Ports ports;
    Events events;
    // Lowest and highest logged value, then the always-integer flag; empty when nothing is logged.
    Doubles range;
    std::vector<std::uint32_t> buffers;

    bool operator==(const Outcome&) const = default;
};

// Integer indices of up to 32 bits, in the index work type where they are interpolated, take a way of their own
// in machine words; indices of a longer type, with the same values, take the general way. Both must agree in
// everything they leave behind. Signed indices may be negative, which the index methods and the index-only
// inputs cast into an unsigned index, and wrap.
TEST(InterpolationND, MachineWordsAgreeWithTheGeneralWay)
{
    Random random;
    for (int trial = 0; trial < 4000; ++trial) {
        // Long frames are taken in blocks. Theirs are mostly frames that a block can take whole: indices and
        // fractions inside the table, results in the table's type; now and then an index is to be clamped.
        const bool isLong = trial % 2 == 0;
        const bool isQuiet = isLong && random.between(0, 1) != 0;
        // Now and then tables and fractions of 32 bits, whose exact results need all of 64 bits and more.
        const bool isWide = isQuiet && random.between(0, 3) == 0;
        const int dimensions = isWide ? 2 : random.between(1, isLong ? 2 : 3);
        const fxpOperationChoices& choices = random.choices();
        const Type tableType(random.between(0, 1) == 1, isWide ? 32 : random.between(2, 32),
                             random.between(-20, 4));
        const int fractionBits = isWide ? 32 : random.between(2, 32);
        const Type fractionType(random.between(0, 3) == 0, fractionBits,
                                isWide ? random.between(30, 32) : random.between(0, fractionBits));
        // A shorter output of the table's steps saturates or wraps some results and not others; an unsigned
        // one, only those below zero.
        const Type shorter(tableType.isSigned(), std::max(tableType.wordLength - 3, 2),
                           -tableType.fixedExponent);
        const Type unsignedOut(false, tableType.wordLength, -tableType.fixedExponent);
        // Outputs in finer steps keep more of what the fractions add, or all of it.
        const int fractionSteps = std::max(-fractionType.fixedExponent, 0);
        const int kept = random.between(0, 1) == 0 ? fractionSteps : random.between(0, fractionSteps);
        // With kept equal to fractionSteps, the result of one dimension is exact in these steps;
        // with fewer it has to be rounded. The word length is capped at 64 bits.
        const Type finer(tableType.isSigned(), std::min(tableType.wordLength + fractionSteps, 64),
                         kept - tableType.fixedExponent);
        // Outputs beyond a machine word, or of no binary point, take other ways.
        const Type otherOut = random.between(0, 1) == 0 ? kDouble : sfix(100, 40 - tableType.fixedExponent);
        // Of the 16 values, five choose the shorter output, two the unsigned, one the other, two
        // the finer and six the type of the table. About half of the wide frames go straight to
        // the finer output through the 8.
        const int quietKind = isWide && random.between(0, 1) == 0 ? 8 : random.between(0, 15);
        const Type quietOut = quietKind < 5    ? shorter
                              : quietKind < 7  ? unsignedOut
                              : quietKind < 8  ? otherOut
                              : quietKind < 10 ? finer
                                               : tableType;
        const Type outType = isQuiet ? quietOut : random.between(0, 1) == 1 ? tableType : random.type(40, 24);
        const auto method = isWide ? LOOKUP_INTRP_LINEAR : static_cast<LookupIntrp>(random.between(0, 3));
        const auto extrapolation = static_cast<LookupExtrp>(random.between(0, 1));
        const auto indexing = static_cast<IndexingConvention_tag>(random.between(0, 1));
        const auto rangeCheck = static_cast<LookupRangeCheck>(random.between(0, 3));
        const bool chooseTypes = isWide || random.between(0, 3) != 0;
        const bool strict = random.between(0, 3) == 0;
        const std::size_t count =
            static_cast<std::size_t>(isLong ? random.between(13, 300) : random.between(1, 12));
        // Signed indices interpolate in another type than the work type's, which hands them to the general way.
        const bool signedIndex = random.between(0, 2) == 0;
        // Indices lie between -2 and 6, as there are at most five breakpoints, and the shortest
        // signed type, sfix(4), still holds -8 to 7. The values are therefore the same in the
        // longer type.
        const Type wordIndex = signedIndex ? sfix(random.between(4, 32)) : ufix(32);
        const bool signedSelector = random.between(0, 1) == 0;
        // Index-only values run from -2 to 3, or from 0 to 3 when unsigned, which three signed or
        // two unsigned bits can hold.
        const Type wordSelector(signedSelector, random.between(signedSelector ? 3 : 2, 32), 0);
        const int selectors = isLong ? 0 : std::max(random.between(-2, 2), 0);

        std::vector<unsigned> breakpoints;
        std::vector<Ints> indexValues;
        std::vector<Array> fractionValues;
        std::size_t elements = 1;
        for (int dim = 0; dim < dimensions; ++dim) {
            breakpoints.push_back(static_cast<unsigned>(random.between(1, 5)));
            elements *= breakpoints.back();
            // In short frames an input is now and then a single value that serves all elements.
            const std::size_t width = !isLong && random.between(0, 4) == 0 ? 1 : count;
            Ints index(width);
            // With four breakpoints top is 5 and the valid indices end at top - 2 = 3, so a free
            // draw goes up to two past the end.
            const int top = static_cast<int>(breakpoints.back()) + 1;
            for (auto& value : index)
                value = isLong && random.between(0, 150) != 0 ? random.between(0, top - 2)
                                                              : random.between(signedIndex ? -2 : 0, top);
            indexValues.push_back(index);
            Ints fraction = random.stored(fractionType, width);
            if (isQuiet) {
                // From 0 to 1 in steps of 2^exponent, or 0 where a step is larger; now and then a little
                // more, as extrapolation asks. The ends come often.
                const int exponent = fractionType.fixedExponent;
                const Int one = exponent > 0 ? Int{0} : Int{1} << -exponent;
                // Where one is 2^32, a 32-bit fraction cannot hold it, so the largest value of the
                // type caps the range.
                const Int most =
                    std::min<Int>(random.between(0, 2) == 0 ? one + one / 2 : one, model::max(fractionType));
                for (Int& value : fraction) {
                    const int end = random.between(0, 7);
                    // A draw that is not sent to an end loses its sign and is reduced modulo most
                    // + 1, which lands it in 0 to most.
                    value = end == 0 ? Int{0} : end == 1 ? most : (value < 0 ? -value : value) % (most + 1);
                }
            }
            fractionValues.push_back(Array::ofStored(fractionType, fraction));
        }
        std::vector<unsigned> selectorBreakpoints;
        std::vector<Ints> selectorValues;
        std::vector<LookupRangeCheck> selectorChecks;
        for (int j = 0; j < selectors; ++j) {
            selectorChecks.push_back(static_cast<LookupRangeCheck>(random.between(0, 3)));
            selectorBreakpoints.push_back(static_cast<unsigned>(random.between(1, 3)));
            elements *= selectorBreakpoints.back();
            Ints index(random.between(0, 4) == 0 ? 1 : count);
            for (auto& value : index)
                value = random.between(signedSelector ? -2 : 0, static_cast<int>(selectorBreakpoints.back()));
            selectorValues.push_back(index);
        }
        // Both loops above have multiplied their breakpoint counts into elements, so the table has
        // exactly the size that the inputs address.
        const Ints table = random.stored(tableType, elements);

        Type sumType;
        Type tableDifference;
        Type sumDifference;
        Context context;
        if (strict)
            context.client().eventLevel = FXP_DIAG_ERROR;
        const bool logs = random.between(0, 3) == 0;
        tarvon::host::ArrayInputs::Intermediates intermediates;
        // Beside a type longer than the target's integers, the sums of wide frames are as long as they need.
        const Type other = isWide ? sfix(40) : tableType;
        fxpGetInterpIntermediate(context, &other, &fractionType, &tableType, dimensions, &sumType);
        fxpMakeDifferenceType(context, &tableType, &tableType, &tableType, &tableDifference,
                              &intermediates.tableMethod);
        fxpMakeDifferenceType(context, &sumType, &tableType, &tableType, &sumDifference,
                              &intermediates.resultMethod);
        Array descriptors[] = {{sumType, {}}, {tableDifference, {}}, {sumDifference, {}}};
        // Now and then products of another type, shorter or in coarser steps, which may round or overflow
        // where the sums would not.
        const Type productType(sumType.isSigned(), std::max(sumType.wordLength - random.between(0, 24), 2),
                               -sumType.fixedExponent - random.between(0, 2));
        // This is a copy whose operation type can be changed on its own. It may point to
        // productType, which therefore has to live through both runs.
        fxpArrayProp_tag sums = *descriptors[0].prop();
        if (random.between(0, 2) == 0)
            sums.operationDataType = &productType;
        // Now and then differences of the table in steps coarser than its own, which round.
        const Type coarser(tableDifference.isSigned(), tableDifference.wordLength,
                           -tableDifference.fixedExponent - 1);
        // The replacement comes before prop is called on this descriptor below, so the lookup is
        // given the coarser type.
        if (random.between(0, 5) == 0)
            descriptors[1] = Array(coarser, {});
        // Otherwise the three descriptors stay at their defaults, and only the two methods chosen
        // above are handed over.
        if (chooseTypes) {
            intermediates.results = &sums;
            intermediates.tableDifferences = descriptors[1].prop();
            intermediates.resultDifferences = descriptors[2].prop();
        }

        const auto outcomeWith = [&](const Type& indexType, const Type& selectorType) {
            // One context serves both runs, so its log starts afresh in each; values logged by the
            // first run would otherwise widen the range of the second.
            context.log() = {};
            context.log().logMode = logs ? FXP_LOG_MIN_MAX : FXP_LOG_OFF;
            Interpolation lookup(context, Array::ofStored(tableType, table), choices);
            lookup.inputs.setIntermediates(intermediates);
            lookup.method = method;
            lookup.extrapolation = extrapolation;
            lookup.indexing = indexing;
            lookup.rangeCheck = rangeCheck;
            for (int dim = 0; dim < dimensions; ++dim)
                lookup.interpolate(breakpoints[dim], Array::ofStored(indexType, indexValues[dim]),
                                   fractionValues[dim]);
            for (int j = 0; j < selectors; ++j) {
                // Set before each select, so that an index-only input brings its own check while
                // the interpolated dimensions keep theirs.
                lookup.rangeCheck = selectorChecks[j];
                lookup.select(selectorBreakpoints[j], Array::ofStored(selectorType, selectorValues[j]));
            }
            // Starting from zeros makes elements that are not reached after a stop comparable byte
            // for byte.
            const Array y = Array::zeros(outType, count);
            // The lookup has to run before the outcome is put together, since it fills the ports,
            // events, log and work buffers that are read below.
            const std::string key = lookup.into(y);
            const auto* bytes = static_cast<const unsigned char*>(y.data());
            Outcome outcome{
                key,
                {bytes, bytes + count * y.prop()->dtSize},
                lookup.ports,
                context.takeEvents(),
                logs ? Doubles{context.range()[0], context.range()[1], 1.0 * context.log().isAlwaysInteger}
                     : Doubles{},
                {}};
            for (const LookupWorkBuffer which : {LOOKUP_INDEX_BUFFER, LOOKUP_FRACTION_BUFFER}) {
                const Fat* buffer = lookup.inputs.getWorkBuffer(which);
                // Four 32-bit words of each dimension's entry are compared, so a difference in the
                // upper words shows as well.
                for (int dim = 0; dim < dimensions; ++dim)
                    outcome.buffers.insert(outcome.buffers.end(), buffer[dim].FixPt, buffer[dim].FixPt + 4);
            }
            return outcome;
        };
        // Forty bits put the index beyond the machine words. Keeping the signedness keeps each
        // value, and a negative one still has to wrap into the unsigned index.
        const Type longer(signedIndex, 40, 0);
        const Type longerSelector(signedSelector, 40, 0);
        ASSERT_EQ(outcomeWith(wordIndex, wordSelector), outcomeWith(longer, longerSelector))
            << "trial " << trial << ", table " << tableType << ", fraction " << fractionType << ", output "
            << outType << ", method " << method << ", index " << wordIndex << ", index-only " << selectors
            << " " << wordSelector;
    }
}

} // namespace
