/*
 * Checks division and reciprocals of fixed-point and floating arrays, along with the helpers that
 * choose their types and predict overflow. Random rounds run the library and an exact model on the
 * same operands and compare the stored integers and the events that both have gathered, so the
 * model must make just the divisions that the call makes. The other tests use tables with results
 * worked out by hand. Events are listed as overflows, saturations and divisions by zero, and
 * taking them from a Context starts the count again.
 */
#include "support/array_calls.hpp"

#include <cmath>
#include <limits>

using namespace test;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(Divide, AgreesWithTheModel)
{
    Random random;
    for (int round = 0; round < 2000; ++round) {
        const std::size_t parts = random.between(1, 2);
        const bool expands = round % 3 == 0;
        const Array top = randomInput(random, 3, parts == 2);
        const Array bottom = randomInput(random, expands ? 1 : 3);
        const Array out = randomOutput(random, 3, parts == 2);
        // The model holds the rounding and overflow choices and adds up the events of its
        // divisions, so each round needs a new one, just as it needs a new Context.
        model::Arithmetic exact(random.choices());
        Ints expected;
        // The size of expected is the index of the part being divided, so size / parts is its
        // element: in a complex array, parts 4 and 5 both use denominator 2. The model must divide
        // in each part for its events to match.
        for (const Int& x : top.stored())
            expected.push_back(exact.divide(out.type(), x, top.type(),
                                            bottom.stored()[expands ? 0 : expected.size() / parts],
                                            bottom.type()));

        Context context;
        ASSERT_EQ(run(fxpDivide, context, out, top, bottom, exact.choices), "");
        ASSERT_EQ(out.stored(), expected) << round;
        ASSERT_EQ(context.takeEvents(), exact.events) << round;
        // The Context is new in this round and the call writes each part of out, so the largest
        // logged value must be the largest output.
        ASSERT_DOUBLE_EQ(context.log().maxValue, std::ranges::max(out.values()));
    }
}

// A quotient that wraps reports a negative value of an unsigned type, each bit of its truncated magnitude above
// the word but the sign bit of exactly the most negative value, and a rounding step that wraps; alone, in an
// array of one and in one long enough for lanes.
TEST(Divide, ReportsEachWrapOfTheLongDivision)
{
    constexpr fxpOperationChoices kNearestWrap{FXP_ROUNDING_NEAREST, FXP_OVERFLOW_WRAP};
    constexpr fxpOperationChoices kZeroWrap{FXP_ROUNDING_ZERO, FXP_OVERFLOW_WRAP};
    const struct {
        int numerator, denominator;
        Type out;
        fxpOperationChoices choices;
        int stored;
        Events events;
        // This member stands last so that rows can leave it out; only 1000000007 is too large for
        // sfix(16) and names a wider type.
        Type operands = sfix(16);
    } cases[] = {
        // The sign, then 0.75 rounds away from zero and 0 - 1 wraps.
        {-3, 4, ufix(8), kNearestWrap, 255, {2, 0, 0}},
        // 1000 = 0b1111101000 has bits 7, 8 and 9 above the word.
        {1000, 1, sfix(8), kZeroWrap, -24, {3, 0, 0}},
        // 384 = 0b110000000: bit 8, while bit 7 ends the exact quotient as the most negative value.
        {-384, 1, sfix(8), kFloorWrap, -128, {1, 0, 0}},
        {-128, 1, sfix(8), kFloorWrap, -128, {}},
        // 128.5 has bit 7 and a remainder, and -128 - 1 wraps.
        {-257, 2, sfix(8), kFloorWrap, 127, {2, 0, 0}},
        // 511.5 has bit 8, and the half rounds 255 up into 0.
        {1023, 2, ufix(8), kNearestWrap, 0, {2, 0, 0}},
        {1000, 1, sfix(8), {FXP_ROUNDING_ZERO, FXP_OVERFLOW_SATURATE}, 127, {0, 1, 0}},
        // floor(2^200 / 3) is 0b0101...01, with ones at the even bits from 8 to 198 above the word.
        {1, 3, sfix(8, 200), kFloorWrap, 85, {96, 0, 0}},
        // floor(2^100000 / 1000000007), whose bits repeat only after far more than 100000, has 50177 ones above
        // the word.
        {1, 1000000007, ufix(8, 100000), kFloorWrap, 0, {50177, 0, 0}, sfix(32)},
    };
    for (const auto& each : cases) {
        const Type& operands = each.operands;
        Context context;
        Fat out;
        fhpFsoDivide(context, &out, &each.out, fatOf(Int(each.numerator), operands), &operands,
                     fatOf(Int(each.denominator), operands), &operands, each.choices.roundingMode,
                     each.choices.overflowMode);
        EXPECT_EQ(storedOf(out, each.out), each.stored) << each.numerator << " / " << each.denominator;
        EXPECT_EQ(context.takeEvents(), each.events) << each.numerator << " / " << each.denominator;
        // The element counted first lets the block of 40 keep its lanes.
        for (const std::size_t count : {1, 40}) {
            const Array y = Array::zeros(each.out, count);
            EXPECT_EQ(run(fxpDivide, context, y, Array(operands, Doubles(count, each.numerator)),
                          Array(operands, Doubles(count, each.denominator)), each.choices),
                      "");
            EXPECT_EQ(y.stored(), Ints(count, each.stored)) << each.numerator << " / " << each.denominator;
        }
        // The single division's events were taken above, so the arrays of 1 and 40 leave 41 times
        // the row's counts: -257 / 2 gives 82 overflows.
        EXPECT_EQ(context.takeEvents(), (Events{41 * each.events.overflows, 41 * each.events.saturations, 0}))
            << each.numerator << " / " << each.denominator;
    }

    // A client that holds an error hears of the first report alone, like any step's: the library's default
    // client and a caller's at level none.
    const Type operands = sfix(16);
    const Type out = sfix(8);
    for (const bool isTheDefault : {true, false}) {
        Context context;
        fxpBlockProperties* bp = context;
        if (isTheDefault)
            fxpSetBlockPropertiesDefault(bp);
        // The client is fetched here, after the default may have taken the place of the Context's
        // own, so that the flag is set on the one that the call will use.
        bp->getFxpClientProp()->setHoldErrorFlag();
        Fat quotient;
        EXPECT_EQ(keyOf(fhpFsoDivide(bp, &quotient, &out, fatOf(1000, operands), &operands, fatOf(1, operands),
                                     &operands, FXP_ROUNDING_ZERO, FXP_OVERFLOW_WRAP)),
                  "");
        // 1000 into sfix(8) would report three overflows, as in the table above; the held error
        // leaves one.
        EXPECT_EQ(bp->getFxpClientProp()->getFxpLogs()->overflowCount, 1) << isTheDefault;
    }

    // Where every event is a warning, since the log cannot count them, no more than 1,024 are given:
    // floor(2^12000 / 3) has 5996 ones above the word.
    struct Unlogged : Client {
        bool isLogOverflowSetupValid() const override { return false; }
    };
    fxpBlockProperties context;
    auto* client = new Unlogged;
    context.setFxpClientProp(client);
    client->eventLevel = FXP_DIAG_WARNING;
    // With fraction length -12000, a stored 1 is worth 2^12000, which makes a quotient with
    // thousands of bits above the word.
    const Type huge = sfix(64, -12000);
    const Type wide = sfix(64);
    Fat quotient;
    EXPECT_EQ(keyOf(fhpFsoDivide(&context, &quotient, &out, fatOf(1, huge), &huge, fatOf(3, wide), &wide,
                                 FXP_ROUNDING_FLOOR, FXP_OVERFLOW_WRAP)),
              "");
    // The low eight bits of the quotient are 0b01010101 = 85, so the limit on warnings does not
    // change the result.
    EXPECT_EQ(storedOf(quotient, out), 85);
    EXPECT_EQ(client->warnings, Keys(1024, "Overflowoccurred"));
}

TEST(Divide, KeepsZeroPartsOfAFloatingNumerator)
{
    Context context;
    // Three complex elements, 4 + 0i, 0 + 2i and 1 + 3i, are divided by -2, 0 and 3. Plain
    // floating division would make 0 / -2 a minus zero and 0 / 0 a NaN; here both parts stay plain
    // zeros, and only 2 / 0 counts as a division by zero.
    const Array top = Array(kSingle, {4, 0, 0, 2, 1, 3}).complex();
    const Doubles result =
        resultOf(fxpDivide, context, Array::zeros(kDouble, 6).complex(), top, Array(sfix(8), {-2, 0, 3}));
    EXPECT_EQ(result, (Doubles{-2, 0, 0, kInfinity, 1.0 / 3, 1}));
    EXPECT_FALSE(std::signbit(result[1]));
    EXPECT_EQ(context.takeEvents(), (Events{0, 0, 1}));
    EXPECT_EQ(context.range(), (Doubles{-2, kInfinity}));
    // The quotient is formed in single precision before it is converted: 1.0F / 3 needs 25
    // fraction bits, so the 30 bits of the output keep it exactly, and a double's 1/3 would give
    // another value.
    EXPECT_EQ(resultOf(fxpDivide, context, Array::zeros(sfix(32, 30), 2).complex(),
                       Array(kSingle, {1, 0}).complex(), Array(sfix(8), {3})),
              (Doubles{1.0F / 3, 0}));
}

TEST(Reciprocal, AgreesWithTheModelAloneAndOverSlices)
{
    Random random;
    for (int round = 0; round < 2000; ++round) {
        const Array in = randomInput(random, 4).shaped({2, 2});
        const Array each = randomOutput(random, 4);
        const Array rows = randomOutput(random, 2);
        model::Arithmetic exact(random.choices());
        const Ints u = in.stored();
        // The numerator 1 is given as a one-bit unsigned integer. The lambda works on the shared
        // model, so its events count too.
        const auto reciprocal = [&](const Array& out, const Int& x) {
            return exact.divide(out.type(), 1, ufix(1), x, in.type());
        };
        Ints ofEach, ofRows;
        for (const Int& x : u)
            ofEach.push_back(reciprocal(each, x));
        // Elements are stored column by column, so row 0 holds u[0] and u[2]. A slice starts as
        // the reciprocal of its first element, rounded to the output's type, and is then divided
        // by the next one, which rounds again.
        for (const int row : {0, 1})
            ofRows.push_back(
                exact.divide(rows.type(), reciprocal(rows, u[row]), rows.type(), u[row + 2], in.type()));

        Context context;
        ASSERT_EQ(run(fxpReciprocal, context, each, in, exact.choices), "");
        ASSERT_EQ(run(fxpDivideCollapse, context, rows, in, 1, exact.choices), "");
        ASSERT_EQ(each.stored(), ofEach) << round;
        ASSERT_EQ(rows.stored(), ofRows) << round;
        // Both calls logged to one Context and the model did the work of both, so the events are
        // compared once, after the second call.
        ASSERT_EQ(context.takeEvents(), exact.events) << round;
    }
}

TEST(Reciprocal, TakesFloatingModesAndEmptySlices)
{
    Context context;
    const Array in(kSingle, {2, -4});
    const Array out = Array(kDouble, {7, 7}).complex();
    // 1/2 = 0.5, and 0.5 / -4 = -0.125. The log also holds the 0.5 of the first step, and the
    // output's imaginary part is overwritten with 0 because the input is real.
    EXPECT_EQ(resultOf(fxpDivideCollapse, context, out, in, -1), (Doubles{-0.125, 0}));
    EXPECT_EQ(context.range(), (Doubles{-0.125, 0.5}));
    // With nothing to divide by, a slice gives 1 and no event.
    EXPECT_EQ(resultOf(fxpDivideCollapse, context, out, Array::zeros(kDouble, 0), 0), (Doubles{1, 0}));
    // The earlier input now serves as the output. One zero input fills both elements, and each
    // counts its own division by zero.
    EXPECT_EQ(resultOf(fxpReciprocal, context, in, Array(sfix(8), {0})), Doubles(2, kInfinity));
    EXPECT_EQ(context.takeEvents(), (Events{0, 0, 2}));
}

TEST(Reciprocal, IsWithinAStepWithSlopesAndBiases)
{
    for (const double outBias : {0.0, -0.5}) {
        for (const double inBias : {0.0, 3.0}) {
            Context context;
            const Array in(Type(true, 16, 1.5, -4, inBias), {3, -1.5, 0.75, 30, 0});
            const Array out = Array::zeros(Type(true, 16, 1.25, -12, outBias), 5);
            EXPECT_EQ(run(fxpReciprocal, context, out, in,
                          fxpOperationChoices{FXP_ROUNDING_NEAREST, FXP_OVERFLOW_WRAP}),
                      "");
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(out.values()[i], 1 / in.values()[i], 1.25 / 4096)
                    << in.type() << " into " << out.type();
            // Division by zero gives the largest stored integer even though the choice for
            // overflow is to wrap, and is counted as no overflow.
            EXPECT_EQ(out.stored()[4], 32767);
            EXPECT_EQ(context.takeEvents(), (Events{0, 0, 1}));
        }
    }
}

TEST(Reciprocal, ChoosesTheTypeOfItsConstant)
{
    const struct {
        Type out, in;
        double numerator;
        Type numeratorType;
    } cases[] = {
        {sfix(16, 8), sfix(16, 4), 0x1p12, sfix(16)},
        {sfix(16, 8), sfix(16, 7), 0x1p15, sfix(32)},
        {sfix(16, 8), ufix(16, 7), 0x1p15, ufix(16)},
        {sfix(16, -3), sfix(16), 0x1p-3, sfix(8, 3)},
        {sfix(16, 30), sfix(16, 10), 0x1p40, sfix(32, -10)},
        {sfix(8), Type(false, 8, 1.25, 0, 0.0), 0.8, ufix(32, 32)},
        {kSingle, sfix(8, 3), 1, kSingle},
        {kSingle, scaledDouble(sfix(8, 3)), 1, kDouble},
    };
    Context context;
    // The constant is chosen so that dividing it by the stored input gives the stored output: 2^(8
    // + 4) = 2^12 in the first row. 2^15 is one too many for sfix(16), but fits ufix(16) when the
    // input is unsigned. An input slope of 1.25 turns the constant into 1 / 1.25 = 0.8.
    for (const auto& each : cases) {
        Type outWork, inWork, numeratorType;
        double numerator = 0;
        EXPECT_EQ(run(fxpReciprocalTypesRemoveSlope, context, each.out, each.in, &outWork, &inWork, &numerator,
                      &numeratorType),
                  "");
        EXPECT_EQ(std::pair(numerator, numeratorType), std::pair(each.numerator, each.numeratorType));
        EXPECT_EQ(inWork, each.out.storesInteger() ? fxpDataTypePropCopyNominal(&each.in) : each.in);
    }

    const Type sloped(true, 8, 1.5, 0, 0.0);
    Type outWork, inWork;
    EXPECT_EQ(
        run(fxpReciprocalTypesRemoveBias, context, sloped, Type(false, 8, 1.0, 0, 100.0), &outWork, &inWork),
        "");
    EXPECT_EQ(outWork, sloped);
    // The biased input spans 100 to 255 + 100 = 355, so the type without a bias has to reach 355
    // at least.
    EXPECT_TRUE(inWork.isBinaryPoint() && fxpDataTypeRWVLimit(&inWork, FXP_UPPER_LIMIT) >= 355) << inWork;
}

TEST(DivisionOverflow, IsPredictedFromTheTypes)
{
    const struct {
        Type out, numerator, denominator;
        fxpModeRounding_tag rounding;
        bool possible, signOnly;
    } cases[] = {
        {ufix(8), ufix(8), ufix(8), FXP_ROUNDING_NEAREST, false, false},
        {ufix(8), ufix(8), ufix(8, 1), FXP_ROUNDING_FLOOR, true, false},
        {sfix(8), sfix(8), ufix(8), FXP_ROUNDING_FLOOR, false, false},
        {sfix(8), sfix(8), sfix(8), FXP_ROUNDING_FLOOR, true, false},
        {ufix(7), ufix(8, 1), ufix(8), FXP_ROUNDING_FLOOR, false, false},
        {ufix(7), ufix(8, 1), ufix(8), FXP_ROUNDING_CONVERGENT, true, false},
        {ufix(8), sfix(8), sfix(8), FXP_ROUNDING_FLOOR, true, true},
        {ufix(7), sfix(8), sfix(8), FXP_ROUNDING_FLOOR, true, false},
    };
    // The extremes decide: 255 / 0.5 = 510 is too much for ufix(8), and -128 / -1 = 128 for
    // sfix(8). 127.5 fits ufix(7) when floored but not when rounded up to 128. For signed
    // operands, 128 fits ufix(8), so that only negative quotients overflow there, but not ufix(7).
    for (const auto& each : cases) {
        // It starts as the opposite of the expected answer, so a call that leaves it unset fails.
        bool signOnly = !each.signOnly;
        const bool possible =
            isDivOverflowPossible(&each.out, &each.numerator, &each.denominator, &signOnly, each.rounding);
        EXPECT_EQ(std::pair(possible, signOnly), std::pair(each.possible, each.signOnly))
            << each.numerator << " / " << each.denominator << " into " << each.out;
    }
}

TEST(DivisionOverflowDeathTest, EndsTheProcessForAnUnknownModeOnlyOnRequest)
{
    const auto predict = [](bool terminates) {
        Type unknown;
        unknown.mode = static_cast<fxpModeDataType>(9);
        bool signOnly = false;
        tarvon::host::setTerminateOnBrokenPrecondition(terminates);
        isDivOverflowPossible(&kDouble, &kDouble, &unknown, &signOnly, FXP_ROUNDING_FLOOR);
    };
    // This runs in the test's own process, which has to survive it. The death test runs its
    // statement in a child process, so switching termination on does not last here.
    predict(false);
    EXPECT_DEATH(predict(true), "Data type not properly formed");
}

} // namespace
