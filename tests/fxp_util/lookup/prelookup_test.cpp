/*
 * Checks a table prelookup, which turns an input into the index of a breakpoint and a fraction of
 * the interval after it, against exact rational arithmetic, hand-worked tables and itself on
 * another route. Most tests describe a lookup with a Prelookup aggregate, call it on an array of
 * inputs, then compare indices, fractions, the out-of-range flag, the error and whatever the
 * contexts recorded. Tables given in full can be rewritten as a first breakpoint plus a spacing,
 * and both forms must give the same answers. Contexts collect events and client reports, so a test
 * that expects silence asserts that they are empty.
 */
#include "split_lookup.hpp"

#include <set>

using namespace test;

namespace {

constexpr LookupSearch kSearches[] = {LOOKUP_SEARCH_EVEN_SPACING, LOOKUP_SEARCH_LINEAR, LOOKUP_SEARCH_BINARY};
constexpr LookupIntrp kMethods[] = {LOOKUP_INTRP_BELOW, LOOKUP_INTRP_LINEAR, LOOKUP_INTRP_ABOVE,
                                    LOOKUP_INTRP_NEAREST};

/// The same breakpoints, given as the first of them and a spacing of that stored value.
Prelookup formed(Prelookup stored, const Fat& spacing)
{
    const Type type = stored.breakpoints.type();
    // Integer types pass their stored integer on directly, so a wide breakpoint does not go
    // through a double and lose low bits. Types that store no integer pass the value.
    stored.breakpoints = type.storesInteger() ? Array::ofStored(type, {stored.breakpoints.stored()[0]})
                                              : Array(type, {stored.breakpoints.values()[0]});
    stored.spacing.emplace().setFatVal(spacing);
    return stored;
}

/// The index, and the fraction before it is rounded, by the definitions.
std::pair<Int, Rational> idealPosition(const Rational& u, const std::vector<Rational>& x, LookupIntrp method)
{
    // Positions are clipped: below the first breakpoint gives index 0, at or past the last gives
    // the last index, both with fraction 0. A table of one breakpoint ends here for every input,
    // so the code below can rely on x[k + 1] existing.
    if (u < x.front() || u >= x.back())
        return {u < x.front() ? 0 : x.size() - 1, 0};
    // upper_bound finds the first breakpoint above u, so the one before it is the last at or below
    // u. With x = {0, 10, 20} and u = 10 it finds 20 at position 2, giving k = 1 and fraction 0.
    const auto k = std::ranges::upper_bound(x, u) - x.begin() - 1;
    const Rational fraction = (u - x[k]) / (x[k + 1] - x[k]);
    // An input exactly on a breakpoint keeps that index; one anywhere past it moves to the next.
    if (method == LOOKUP_INTRP_ABOVE)
        return {k + (fraction > 0), 0};
    // A tie goes up: a fraction of 1/2 gives 2 * 1/2 >= 1 and therefore k + 1.
    if (method == LOOKUP_INTRP_NEAREST)
        return {k + (2 * fraction >= 1), 0};
    // Both the below and the linear method arrive here, so the below method is expected to report
    // the fraction too.
    return {k, fraction};
}

TEST(Prelookup, EverySearchAgreesWithTheDefinition)
{
    Random random;
    for (int trial = 0; trial < 3000; ++trial) {
        Type type = random.type(trial % 2 == 0 ? 128 : 100, 20);
        type.slopeAdjustment = trial % 5 == 0 ? 1.5 : 1.0;
        Type inputType = type;
        std::optional<Type> subtractionType;
        if (trial % 2 != 0) {
            // The input type has a step four times finer than the breakpoints and four more bits,
            // two for the finer step and two for sign and range. Every breakpoint is therefore
            // exactly representable as an input, at four times its stored integer.
            inputType = {true, type.wordLength + 4, type.slopeAdjustment, type.fixedExponent - 2, 0.0};
            subtractionType = inputType;
        } else if (trial % 4 == 0) {
            // An input minus a breakpoint at or below it is not negative, but it can need the full
            // width: for 8 signed bits, 127 - (-128) = 255 fits only the unsigned type of that
            // length.
            subtractionType = type;
            subtractionType->setIsSigned(false);
        }

        const LookupSearch search = kSearches[random.between(0, 2)];
        // The even-spacing search needs evenly spaced breakpoints, and so do the trials divisible
        // by three, whose table is replaced further down by a first point and a spacing.
        const bool isEven = search == LOOKUP_SEARCH_EVEN_SPACING || trial % 3 == 0;
        const Ints drawn = random.stored(type, random.between(1, 9));
        // The set sorts the draws and drops duplicates. Intervals thus have a length above zero,
        // which the division in idealPosition depends on.
        const std::set<Int> ascending(drawn.begin(), drawn.end());
        Ints stored(ascending.begin(), ascending.end());
        // Division rounds down so that the last even breakpoint stays within the drawn range: {3,
        // 5, 14} gives 11 / 2 = 5 and the table 3, 8, 13. Distinct draws keep the spacing at 1 or
        // more when there are several, and the max avoids dividing by zero when there is one.
        const Int spacing = (stored.back() - stored.front()) / std::max<std::size_t>(stored.size() - 1, 1);
        std::vector<Rational> x;
        Ints inputs = random.stored(inputType, 4);
        for (std::size_t k = 0; k < stored.size(); ++k) {
            stored[k] = isEven ? stored[0] + k * spacing : stored[k];
            x.push_back(model::realValue(stored[k], type));
            // Halfway between breakpoint k and breakpoint k / 2, in stored units of the input
            // type. For stored 10 and 20 with the finer input this is 30 * 4 / 2 = 60, which
            // stands for 15. At k = 0 it is the first breakpoint itself. Together with one step to
            // either side, this hits ties and exact matches that random draws would rarely reach.
            const Int middle = (stored[k] + stored[k / 2]) * (inputType == type ? 1 : 4) / 2;
            for (int offset = -1; offset <= 1; ++offset)
                inputs.push_back(
                    std::clamp<Int>(middle + offset, model::min(inputType), model::max(inputType)));
        }

        Context context;
        // Random starting indices, one per input, many of them beyond a table of at most nine
        // breakpoints. They must not influence the result.
        const Array previous = Array::ofStored(ufix(8), random.stored(ufix(8), inputs.size()));
        Prelookup prelookup{.breakpoints = Array::ofStored(type, stored),
                            .subtractionType = subtractionType,
                            .search = search,
                            .interpolation = kMethods[random.between(0, 3)],
                            .previous = random.between(0, 1) == 0 ? &previous : nullptr,
                            .bp = context};
        if (trial % 3 == 0)
            prelookup = formed(prelookup, fatOf(spacing, ufix(128)));

        const auto result = prelookup(Array::ofStored(inputType, inputs));
        Ints indices;
        Ints fractions;
        bool isOutOfRange = false;
        for (const Int& input : inputs) {
            const Rational u = model::realValue(input, inputType);
            const auto [index, fraction] = idealPosition(u, x, prelookup.interpolation);
            indices.push_back(index);
            // The expected stored fraction has 15 fraction bits and is rounded down: 1/3 becomes
            // floor(10922.67) = 10922.
            fractions.push_back(model::round(fraction * 32768, FXP_ROUNDING_FLOOR));
            // An input equal to the last breakpoint is in range, although idealPosition handles it
            // together with the inputs beyond.
            isOutOfRange |= u < x.front() || u > x.back();
        }
        SCOPED_TRACE(testing::Message() << "trial " << trial << ", " << type << ", search " << search);
        ASSERT_EQ(result.index.stored(), indices);
        ASSERT_EQ(result.fraction.stored(), fractions);
        ASSERT_EQ(result.isOutOfRange, isOutOfRange);
        ASSERT_EQ(context.takeEvents(), Events{});
        // When previous indices are supplied, the call overwrites them with the indices it found.
        ASSERT_TRUE(!prelookup.previous || previous.stored() == indices);
    }
}

// 49 * (1 / 49) is below 1 in double, so the even search alone would miss the breakpoints.
TEST(Prelookup, EveryMixOfTypesFindsTheSamePositions)
{
    const Type types[] = {kDouble, kSingle, scaledDouble(sfix(8, 1)), sfix(16, 2), sfix(32, 4)};
    // The table is {-49, 0, 49, 98}. For -36.75 the fraction is 12.25 / 49 = 0.25, and for 24.5 it
    // is 0.5, a tie that the nearest method sends up to index 2. The tolerance leaves room for
    // fractions computed in single precision.
    const auto check = [](Prelookup prelookup, const Array& u) {
        prelookup.interpolation = LOOKUP_INTRP_LINEAR;
        const auto linear = prelookup(u);
        EXPECT_EQ(linear.index.values(), (Doubles{0, 0, 1, 1, 2, 3}));
        const Doubles expected{0, 0.25, 0, 0.5, 0, 0};
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(linear.fraction.values()[i], expected[i], 1e-7);
        EXPECT_FALSE(linear.isOutOfRange);
        prelookup.interpolation = LOOKUP_INTRP_NEAREST;
        EXPECT_EQ(prelookup(u).index.values(), (Doubles{0, 0, 1, 2, 2, 3}));
    };

    for (const Type& inputType : types) {
        const Array u(inputType, {-49, -36.75, 0, 24.5, 49, 98});
        for (const Type& type : types) {
            Context context;
            Type subtractionType;
            fxpCalculatePrelookupSubtractionType(context, &inputType, &type, &subtractionType, &kFloorWrap);
            // The spacing in stored units, as formed expects it: with two fraction bits, 49
            // becomes 49 * 4 = 196.
            const double spacing = std::ldexp(49, -type.fixedExponent);
            // The variant's remainder by 3 picks the search and the next base-3 digit the fraction
            // type, which makes nine combinations. The second nine repeat them, but leave the
            // subtraction type unset where input and breakpoints share a type.
            for (int variant = 0; variant < 18; ++variant) {
                SCOPED_TRACE(testing::Message() << inputType << " over " << type << ", variant " << variant);
                Prelookup prelookup{.breakpoints = Array(type, {-49, 0, 49, 98}),
                                    .fractionType = std::array{kDouble, kSingle, ufix(8, 8)}[variant / 3 % 3],
                                    .search = kSearches[variant % 3],
                                    .bp = context};
                if (inputType != type || variant < 9)
                    prelookup.subtractionType = subtractionType;
                check(prelookup, u);
                check(formed(prelookup, type.storesInteger() ? fatOf(Int(spacing), type) : fatOf(spacing)), u);
            }
            EXPECT_EQ(context.takeEvents(), Events{});
        }
    }
}

TEST(Prelookup, TreatsTheEndsAsAsked)
{
    // The inputs -5, 30 and 35 lie below, on and beyond the last of the breakpoints 0 to 30. With
    // lastInterval the end is reported as index 2 with fraction 1 instead of index 3. Linear
    // extrapolation of floating-point inputs lets the fraction leave 0 to 1, as (35 - 20) / 10 =
    // 1.5, still measured from 20 even where the index is 3. The sfix(8) rows expect the same as
    // clipping.
    const struct {
        Type type;
        LookupExtrp extrapolation;
        bool lastInterval;
        Doubles index, fraction;
    } cases[] = {
        {kDouble, LOOKUP_EXTRP_CLIP, false, {0, 3, 3}, {0, 0, 0}},
        {kDouble, LOOKUP_EXTRP_CLIP, true, {0, 2, 2}, {0, 1, 1}},
        {kDouble, LOOKUP_EXTRP_LINEAR, false, {0, 3, 3}, {-0.5, 1, 1.5}},
        {kSingle, LOOKUP_EXTRP_LINEAR, true, {0, 2, 2}, {-0.5, 1, 1.5}},
        {sfix(8), LOOKUP_EXTRP_LINEAR, false, {0, 3, 3}, {0, 0, 0}},
        {sfix(8), LOOKUP_EXTRP_LINEAR, true, {0, 2, 2}, {0, 1, 1}},
    };
    for (const auto& [type, extrapolation, lastInterval, index, fraction] : cases) {
        const Array u(type, {-5, 30, 35});
        Prelookup stored{.breakpoints = Array(type, {0, 10, 20, 30}),
                         .fractionType = kDouble,
                         .extrapolation = extrapolation,
                         .lastInterval = lastInterval};
        for (const auto& prelookup :
             {stored, formed(stored, type.storesInteger() ? fatOf(10, type) : fatOf(10.0))}) {
            EXPECT_EQ(prelookup(u).index.values(), index) << type;
            EXPECT_EQ(prelookup(u).fraction.values(), fraction) << type;
        }

        // With only the index wanted, lastInterval has no effect: the end is index 3 in every row.
        stored.indexOnly = true;
        EXPECT_EQ(stored(u).index.values(), (Doubles{0, 3, 3}));
        stored.indexOnly = false;
        // A highest index of 0 leaves one breakpoint and no interval, so each input gets index 0
        // and fraction 0, even under linear extrapolation.
        stored.maxIndex = 0;
        EXPECT_EQ(stored(u).index.values(), (Doubles{0, 0, 0}));
        EXPECT_EQ(stored(u).fraction.values(), (Doubles{0, 0, 0}));
    }
}

TEST(Prelookup, FlagsExactlyTheInputsOutsideTheBreakpoints)
{
    // Several rows would be misjudged after a conversion to the other type: 20.0625 would lose its
    // last bit, 300 would wrap to 44 in eight bits, and the largest 64-bit integer would round up
    // to 2^63 as a double. One double step above 0.5 is expected to count as inside and two steps
    // as outside. NaN compares false with everything, yet must be flagged.
    const std::tuple<Array, Array, bool> cases[] = {
        {{sfix(16), {35}}, {sfix(16), {0, 10, 20, 30}}, true},
        {{sfix(16, 4), {20.0625}}, {sfix(16), {0, 10, 20}}, true},
        {{sfix(16), {300}}, {ufix(8), {0, 255}}, true},
        {{sfix(16), {255}}, {ufix(8), {0, 255}}, false},
        {{kDouble, {-1e-9}}, {ufix(8), {0, 255}}, true},
        {{kDouble, {0x1p63}}, Array::ofStored(sfix(64), {0, model::max(sfix(64))}), true},
        {{kDouble, {0.5 + 0x1p-53}}, {kSingle, {0, 0.5}}, false},
        {{kDouble, {0.5 + 0x1p-52}}, {kSingle, {0, 0.5}}, true},
        {{kDouble, {std::nan("")}}, {kDouble, {0, 1}}, true},
    };
    for (const auto& [u, breakpoints, isOutOfRange] : cases) {
        for (const LookupSearch search : kSearches) {
            Context context;
            const Prelookup prelookup{
                .breakpoints = breakpoints, .subtractionType = u.type(), .search = search, .bp = context};
            EXPECT_EQ(prelookup(u).isOutOfRange, isOutOfRange) << u.values()[0];
            EXPECT_EQ(context.takeEvents(), Events{});
        }
    }
}

TEST(Prelookup, FormsBreakpointsBeyondSixteenBitsOfIndexAndBeyondTheirType)
{
    for (const LookupSearch search : kSearches) {
        // Breakpoint k is -7 + 2k, so 139993 is exactly breakpoint 70000 and 139994 rounds up to
        // 70001. Both indices exceed 65535.
        Prelookup many{.breakpoints = Array(sfix(32), {-7}), .maxIndex = 100000, .search = search};
        many.interpolation = LOOKUP_INTRP_ABOVE;
        EXPECT_EQ(formed(many, fatOf(2, ufix(32)))(Array(sfix(32), {139993, 139994})).index.values(),
                  (Doubles{70000, 70001}));

        // The breakpoints are -100, 100 and 300, the last beyond what sfix(8) can hold. For 125
        // the fraction is (125 - 100) / 200 = 0.125.
        const Prelookup wide{.breakpoints = Array(sfix(8), {-100}), .maxIndex = 2, .search = search};
        const auto result = formed(wide, fatOf(200, ufix(8)))(Array(sfix(8), {0, 125}));
        EXPECT_EQ(result.index.values(), (Doubles{0, 1}));
        EXPECT_EQ(result.fraction.values(), (Doubles{0.5, 0.125}));
    }
}

TEST(Prelookup, ThrowsTheFirstFailedCheckAndStoresNothing)
{
    const Array plain(sfix(8), {1, 2});
    const Array complex = Array(sfix(8), {1, 2, 3, 4}).complex();
    const Array biased(Type(true, 8, 1.0, 1.0), {1, 2});
    // The rows follow the order of the checks. All but the last two also break a later check, so
    // the key shows which one runs first; the first row, for example, has both a fraction of the
    // wrong size and complex breakpoints.
    const struct {
        Array u, breakpoints, fraction;
        const char* key;
    } cases[] = {
        {plain, complex, {sfix(8), {7}}, "fxpLook1DInterp_nonscalarinputsbethesamesizeastheoutput"},
        {complex, plain, complex, "fxpLook1DInterp_neitherinputnorXDataareallowedbecomplex"},
        {plain, plain.throughPointers(), complex, "fxpPreLookup_neitherIndexnorFractionareallowedbecomplex"},
        {biased, plain.throughPointers(), plain, "fxpPreLookup_XDataNotAllowedbediscontiguous"},
        {biased, plain, plain, "fhpScalarPreLookup_inputandxdatahassamedatatype"},
        {biased, biased, plain, "fhpScalarPreLookup_inputandxdatahasnontrivialbias"},
        {plain, {sfix(8), {}}, plain, "fxpPreLookup_XDatahaveanelementforeveryindex"},
    };
    for (const auto& [u, breakpoints, fraction, key] : cases) {
        Context context;
        const auto result = Prelookup{.breakpoints = breakpoints, .bp = context}.into({plain, fraction}, u);
        EXPECT_EQ(result.error, key);
        // The index output was handed in holding the values of plain, and it must still hold them
        // after the failure.
        EXPECT_EQ(result.index.values(), plain.values());
        EXPECT_NE(Prelookup{breakpoints}.into({plain, fraction}, u).error, "");
    }
    EXPECT_NE((Prelookup{plain, 2}(plain).error), "");
}

TEST(Prelookup, AnErrorInTheFractionsContextThrowsBeforeTheElementIsStored)
{
    // Both client policies have to end in the same thrown error and the same partly filled output.
    for (const auto policy : {Client::Errors::Return, Client::Errors::Hold}) {
        Context context;
        Context fractionContext;
        fractionContext.client().eventLevel = FXP_DIAG_ERROR;
        fractionContext.client().onError = policy;
        const Prelookup prelookup{.breakpoints = Array(sfix(16), {0, 1000, 2000}),
                                  .fractionType = ufix(8, 8),
                                  .choices = kNearestSaturate,
                                  .bp = context,
                                  .fractionBp = fractionContext};
        // 1500 gives 0.5 and is stored. 1999 gives 0.999 * 256 = 255.7, which rounds to 256, one
        // more than eight bits hold, so it raises the overflow. Its index stays 0 and the third
        // input is not reached.
        const auto result = prelookup(Array(sfix(16), {1500, 1999, 1500}).throughPointers());
        EXPECT_NE(result.error, "");
        EXPECT_EQ(fractionContext.client().errors, Keys{"Overflowoccurred"});
        EXPECT_EQ(context.client().errors, Keys{});
        EXPECT_EQ(result.index.values(), (Doubles{1, 0, 0}));
    }
}

TEST(Prelookup, AScalarInputGivesTheFirstOutputOnly)
{
    // Outputs hold two elements for one input, and the sevens show that the second is left
    // untouched.
    const Array sevens(ufix(8), {7, 7});
    const auto result = Prelookup{Array(sfix(8), {0, 1, 2})}.into({sevens, sevens}, Array(sfix(8), {1}));
    EXPECT_EQ(result.index.values(), (Doubles{1, 7}));
    EXPECT_EQ(result.fraction.values(), (Doubles{0, 7}));
}

// Real, contiguous inputs of short binary-point types are located in machine words, and element pointers are
// not; nothing may tell the two apart. Fractions that round beyond their type, breakpoints out of order and
// previous indices below zero are among the cases.
TEST(Prelookup, MachineWordsCannotBeToldFromTheElementLoop)
{
    // Everything a caller could observe from one run, including the previous indices it overwrote
    // and the reports it caused, compared member by member.
    struct Outcome {
        Ints index, fraction, previous;
        bool isOutOfRange;
        std::string error;
        Events events, fractionEvents;
        Keys reports;

        bool operator==(const Outcome&) const = default;
    };
    Random random;
    const Type indexTypes[] = {ufix(32), ufix(16), sfix(8), ufix(6), ufix(33)};
    // The types differ in how they take a fraction near 1: ufix(16, 15) can hold 1 itself, ufix(8,
    // 8) stops at 255/256, ufix(12, 13) stops just below 1/2, and ufix(8, -1) has steps of 2.
    const Type fractionTypes[] = {ufix(16, 15), ufix(32, 31), ufix(8, 8),
                                  sfix(16, 14), ufix(12, 13), ufix(8, -1)};
    for (int trial = 0; trial < 3000; ++trial) {
        const Type type = random.type(trial % 4 == 0 ? 40 : 32, 12);
        Ints stored = random.stored(type, random.between(1, 12));
        if (random.between(0, 5) != 0)
            std::ranges::sort(stored);
        // A quarter of the tables become evenly spaced, occasionally with spacing 0, which makes
        // all breakpoints equal. The min stops the table at the type's maximum, so its end may
        // repeat one value.
        if (random.between(0, 3) == 0) {
            const Int spacing = random.between(0, 9) == 0 ? 0 : random.between(1, 3);
            for (std::size_t k = 0; k < stored.size(); ++k)
                stored[k] = std::min<Int>(stored[0] + k * spacing, model::max(type));
        }
        Ints inputs = random.stored(type, random.between(1, 40));
        for (Int& input : inputs) {
            // About a third of the inputs are placed on a breakpoint or one step from it, where an
            // off-by-one in a search would show. The clamp brings back those that stepped out of
            // the type.
            if (random.between(0, 2) == 0)
                input = stored[random.between(0, static_cast<int>(stored.size()) - 1)] + random.between(-1, 1);
            input = std::clamp<Int>(input, model::min(type), model::max(type));
        }

        const Type previousType = random.between(0, 3) == 0 ? sfix(8) : ufix(32);
        const Array previous = Array::ofStored(previousType, random.stored(previousType, inputs.size()));
        // This and the event level are drawn outside the lambda, so both runs share them without
        // drawing again.
        const bool hasOwnFractionContext = random.between(0, 1) == 0;
        const int eventLevel = random.between(0, 2);
        // Options are drawn inside from the shared generator, in the order of the initializers, so
        // a run is reproducible only from the same generator state. The lookup writes to start
        // when it is used, which is why each run receives its own copy.
        const auto run = [&](const Array& u, const Array& start) {
            Context context;
            Context fractionContext;
            for (Context* each : {&context, &fractionContext})
                each->client().eventLevel = static_cast<fxpClientDiagnosticSetting>(eventLevel);
            Prelookup prelookup{.breakpoints = Array::ofStored(type, stored),
                                .indexType = indexTypes[random.between(0, 4)],
                                .fractionType = fractionTypes[random.between(0, 5)],
                                .search = kSearches[random.between(0, 2)],
                                .interpolation = kMethods[random.between(0, 3)],
                                .extrapolation =
                                    random.between(0, 1) == 0 ? LOOKUP_EXTRP_CLIP : LOOKUP_EXTRP_LINEAR,
                                .indexOnly = random.between(0, 3) == 0,
                                .lastInterval = random.between(0, 1) == 0,
                                .previous = random.between(0, 1) == 0 ? &start : nullptr,
                                .choices = random.choices(),
                                .bp = context,
                                .fractionBp = hasOwnFractionContext ? fractionContext : context};
            const auto result = prelookup(u);
            Keys reports = context.client().errors;
            for (const Keys& more : {context.client().warnings, fractionContext.client().errors,
                                     fractionContext.client().warnings})
                reports.insert(reports.end(), more.begin(), more.end());
            return Outcome{result.index.stored(),
                           result.fraction.stored(),
                           start.stored(),
                           result.isOutOfRange,
                           result.error,
                           context.takeEvents(),
                           fractionContext.takeEvents(),
                           reports};
        };

        // Both runs draw the same choices.
        const Random drawn = random;
        const Array u = Array::ofStored(type, inputs);
        const Outcome inWords = run(u, Array::ofStored(previousType, previous.stored()));
        // Rewinding the generator makes the second run pick the same options, leaving the layout
        // of the input as the only difference.
        random = drawn;
        const Outcome oneByOne = run(u.throughPointers(), Array::ofStored(previousType, previous.stored()));
        ASSERT_TRUE(inWords == oneByOne) << "trial " << trial << ", " << type;
    }
}

TEST(Prelookup, ChoosesASubtractionType)
{
    // Each row is input, breakpoints, expected. The wider floating-point type wins over the
    // narrower and over fixed point, and equal types stay as they are. Two signed types give an
    // unsigned one, since a difference of ordered 32-bit values can reach 2^32 - 1. Mixed signs
    // give a signed 32-bit type with the finer of the two steps.
    const std::tuple<Type, Type, Type> cases[] = {
        {kSingle, kDouble, kDouble},          {sfix(8), kSingle, kSingle},
        {ufix(8, 2), ufix(8, 2), ufix(8, 2)}, {ufix(8), sfix(12, 3), sfix(32, 3)},
        {sfix(32), sfix(16), ufix(32)},       {ufix(8), sfix(8), sfix(32)},
    };
    Context context;
    for (const auto& [input, breakpoints, expected] : cases) {
        Type result;
        EXPECT_EQ(fxpCalculatePrelookupSubtractionType(context, &input, &breakpoints, &result, &kFloorWrap),
                  nullptr);
        EXPECT_EQ(result, expected);
    }

    // The index alone is enough only if neither interpolation nor extrapolation uses a fraction; a
    // linear setting in either one makes the answer false.
    EXPECT_TRUE(fxpDetermineLookupndIndexOnly(LOOKUP_INTRP_NEAREST, LOOKUP_EXTRP_CLIP));
    EXPECT_FALSE(fxpDetermineLookupndIndexOnly(LOOKUP_INTRP_LINEAR, LOOKUP_EXTRP_CLIP));
    EXPECT_FALSE(fxpDetermineLookupndIndexOnly(LOOKUP_INTRP_BELOW, LOOKUP_EXTRP_LINEAR));
}

} // namespace
