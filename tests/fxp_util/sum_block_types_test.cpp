/*
 * Checks how the selectors for sums choose accumulator, output, difference and constant types. The
 * accumulator helper turns a string of signs into operations, runs the selector and hands back the
 * chosen type with its discarded-bits flag; the first three tests feed it a table, random inputs
 * and a small target. The other tests call their selectors directly, and some reuse one output
 * variable, so the order of calls matters there.
 */
#include "support/fixtures.hpp"

#include <cmath>

using namespace test;

namespace {

using Types = std::vector<Type>;
/// The accumulator type, and whether bits were discarded.
using Accumulator = std::pair<Type, bool>;

/// `signs` has a '+' or a '-' for each input.
Accumulator accumulator(FxpCoreClientInterface& client, const Type& reference, const Types& inputs,
                        std::string_view signs, const fxpOperationChoices& choices = kNearestSaturate)
{
    std::vector<fxpSign> operations;
    for (const char sign : signs)
        operations.push_back(sign == '-' ? FXP_SIGN_SUBTRACT : FXP_SIGN_ADD);
    // Both halves start at values that the lossless cases do not expect, so a selector that writes
    // nothing cannot pass them.
    Accumulator result{kBoolean, true};
    EXPECT_EQ(keyOf(fxpSelectSumBlockIntermediateDataType(client, &result.first, &reference, inputs.data(),
                                                          operations.data(), static_cast<int>(inputs.size()),
                                                          &choices, &result.second)),
              "");
    return result;
}

TEST(SumBlockTypes, AccumulatorOnAnAsic)
{
    const Type biased(false, 8, 1.0, 0, 100.25);
    const Type sloped(true, 8, 1.5, -2, 0.0);
    // Each width follows from the extreme totals. Two subtracted sfix(8) inputs reach 128 + 128 =
    // 256, one above the largest sfix(9), hence sfix(10). With an unbiased reference, biased plus
    // ufix(8) tops out at 355.25 + 255 = 610.25; the quarter needs two fraction bits, and 610.25 *
    // 4 = 2441 needs 12 bits. A biased reference absorbs the offset and leaves 0 to 510, which is
    // 9 bits.
    const std::tuple<Type, Types, const char*, Type> cases[] = {
        {ufix(8), {ufix(8), ufix(8)}, "++", ufix(9)},
        {ufix(8), {ufix(8), ufix(8)}, "+-", sfix(9)},
        {sfix(8), {sfix(8), sfix(8)}, "--", sfix(10)},
        {ufix(8), Types(5, kBoolean), "+++++", ufix(3)},
        {ufix(8), {biased, ufix(8)}, "++", ufix(12, 2)},
        {biased, {biased, ufix(8)}, "++", Type(false, 9, 1.0, 0, 100.25)},
        {sloped, {sloped, sloped}, "++", Type(true, 9, 1.5, -2, 0.0)},
        {sfix(8), {scaledDouble(sfix(8, 2)), sfix(8)}, "++", scaledDouble(sfix(11, 2))},
        // -512 + 5 to 508 + 5, in a scaled double as in fixed point.
        {sfix(16), {Type(true, 8, 1.0, 2, 5.0)}, "+", sfix(11)},
        {sfix(16), {scaledDouble(Type(true, 8, 1.0, 2, 5.0))}, "+", scaledDouble(sfix(11))},
        {kDouble, {kSingle, sfix(8)}, "++", kDouble},
        {sfix(8), {sfix(8), kSingle}, "+-", kSingle},
        {sfix(8, 3), {}, "", ufix(2, 3)},
    };
    for (const auto& [reference, inputs, signs, expected] : cases)
        EXPECT_EQ(accumulator(*fxpNullClientInstance(), reference, inputs, signs),
                  Accumulator(expected, false));
}

TEST(SumBlockTypes, AccumulatorJustHoldsTheExtremeTotals)
{
    Random random;
    for (int i = 0; i < 1000; ++i) {
        Types inputs(random.between(2, 12));
        std::string signs;
        Rational least = 0;
        Rational greatest = 0;
        for (Type& input : inputs) {
            input = random.type(40, 20);
            const Rational low = model::realValue(model::min(input), input);
            const Rational high = model::realValue(model::max(input), input);
            signs += random.between(0, 2) == 0 ? '-' : '+';
            // Subtraction swaps the ends: a subtracted ufix(8) contributes -255 to 0.
            least += signs.back() == '-' ? -high : low;
            greatest += signs.back() == '-' ? -low : high;
        }
        const auto holdsBoth = [&](const Type& type) {
            return model::idealStored(least, type) >= model::min(type) &&
                   model::idealStored(greatest, type) <= model::max(type);
        };
        Type type = accumulator(*fxpNullClientInstance(), random.type(40, 20), inputs, signs).first;
        ASSERT_TRUE(holdsBoth(type)) << type;
        for (const Type& input : inputs)
            ASSERT_LE(type.fixedExponent, input.fixedExponent);
        // With sign and scaling kept, one bit less must lose one of the two totals, so the width
        // is minimal and not merely sufficient.
        --type.wordLength;
        ASSERT_FALSE(holdsBoth(type)) << type;
    }
}

TEST(SumBlockTypes, AccumulatorIsFittedToTheTarget)
{
    Context context;
    Client& client = context.client();
    client.setProductionHardware(fxpProdHardware::createMicroDevice(8, 16, 16, 32));
    EXPECT_EQ(accumulator(client, sfix(8), {sfix(4), sfix(4)}, "++"), Accumulator(sfix(16), false));
    EXPECT_EQ(accumulator(client, sfix(16), {sfix(16), sfix(16)}, "++"), Accumulator(sfix(32), false));
    EXPECT_EQ(accumulator(client, sfix(16), {sfix(16), sfix(16)}, "++", kFloorWrap),
              Accumulator(sfix(16), false));
    // The total just passes 2^29, so it takes 31 bits with the sign, plus 4 fraction bits. Only 32
    // of these 35 are available, so three fraction bits go and the flag is set.
    EXPECT_EQ(accumulator(client, sfix(16), {sfix(30), sfix(8, 4)}, "++"), Accumulator(sfix(32, 1), true));
    EXPECT_EQ(accumulator(*fxpNullClientInstance(), sfix(128), {sfix(128), sfix(128)}, "+-"),
              Accumulator(sfix(128), true));
}

TEST(SumBlockTypes, BadScalingFailsAndLeavesTheOutput)
{
    Context context;
    const Type good = sfix(8);
    const Type bad(true, 8, NAN, 0, 0.0);
    Type out = kBoolean;
    EXPECT_NE(keyOf(fxpSelectPrelookupBlockSubtractionDataType(context, &good, &bad, &out, &kFloorWrap)), "");
    context.client().onError = Client::Errors::Hold;
    EXPECT_EQ(keyOf(fxpSelectPrelookupBlockSubtractionDataType(context, &good, &bad, &out, &kFloorWrap)), "");
    EXPECT_TRUE(context.client().getHoldErrorFlag());
    // The held error is still pending, so even valid types leave the output as it was.
    EXPECT_EQ(keyOf(fxpSelectPrelookupBlockSubtractionDataType(context, &good, &good, &out, &kFloorWrap)), "");
    EXPECT_EQ(out, kBoolean);
}

TEST(SumBlockTypes, OutputAndPrelookupDifference)
{
    Context context;
    const Types inputs{sfix(12, 4), ufix(8), sfix(16, 12)};
    Type out;
    // The output takes the widest word, 16 bits, and places the point for the largest single
    // input, not for the total: 255 needs 9 bits with the sign, which leaves 7 for the fraction.
    EXPECT_EQ(keyOf(fxpSelectSumBlockOutDataType(context.client(), &out, inputs.data(), 3)), "");
    // With no inputs the call leaves out alone, so the check below still sees the previous result.
    EXPECT_EQ(keyOf(fxpSelectSumBlockOutDataType(context.client(), &out, nullptr, 0)), "");
    EXPECT_EQ(out, sfix(16, 7));

    EXPECT_EQ(
        keyOf(fxpSelectPrelookupBlockSubtractionDataType(nullptr, &inputs[1], &inputs[0], &out, &kFloorWrap)),
        "");
    EXPECT_EQ(out, sfix(14, 4));

    // A difference keeps its range where a wrapping sum would be cut to an int.
    context.client().setProductionHardware(fxpProdHardware::createMicroDevice(8, 16, 16, 32));
    EXPECT_EQ(
        keyOf(fxpSelectPrelookupBlockSubtractionDataType(context, &inputs[2], &inputs[2], &out, &kFloorWrap)),
        "");
    EXPECT_EQ(out, sfix(32, 12));
}

TEST(SumBlockTypes, SmallestTypeOfAConstant)
{
    // Factors of two go into the exponent: -12 is -3 * 4, so 3 signed bits are enough.
    const std::pair<double, Type> cases[] = {
        {0.75, ufix(2, 2)},        {-1, sfix(2, 1)},    {0, ufix(1)},
        {-12, sfix(3, -2)},        {0.1, ufix(52, 55)}, {1 - 0x1p53, sfix(54)},
        {0x1p-1074, ufix(1, 1074)}};
    for (const auto& [value, expected] : cases) {
        // The odd slope, exponent and bias show whether every field is overwritten.
        Type type(true, 16, 1.5, 3, 7.0);
        EXPECT_EQ(keyOf(fxpGetSmallestDTFromRwvDbl(value, &type)), "");
        EXPECT_EQ(type, expected) << value;
    }
}

} // namespace
