/*
 * Checks fxpNRReciprocal, which nears 1/v by Newton steps, against results worked out beforehand.
 * Calls go either through one helper, which expects an empty error key and hands back the output's
 * values, or straight through run, where a test needs the stored integers or a key that is not
 * empty. A Context passed along also gathers the events and the range that the call logs.
 */
#include "support/array_calls.hpp"

#include <cmath>
#include <limits>

using namespace test;

namespace {

Doubles inverted(fxpBlockProperties* bp, const Array& out, const Array& in, unsigned iterations,
                 const fxpOperationChoices& choices = kNearestSaturate)
{
    EXPECT_EQ(run(fxpNRReciprocal, bp, out, in, choices, iterations), "");
    return out.values();
}

TEST(NewtonReciprocal, IteratesFloatingInputs)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    for (const Type& type : {kDouble, kSingle, scaledDouble(sfix(8, 3))}) {
        Context context;
        const Array out = Array::zeros(kDouble, 3);
        // The start for 4 is 0.125, as the call with 0 steps below shows, and a step is x(2 - 4x):
        // 0.125, 0.1875, 0.234375, 0.2490234375.
        EXPECT_EQ(inverted(context, out, Array(type, {-4, 0, -kInfinity}), 3),
                  (Doubles{-0.2490234375, kInfinity, 0}));
        EXPECT_EQ(context.takeEvents(), Events{});
        EXPECT_EQ(context.range(), (Doubles{-0.2490234375, kInfinity}));
        EXPECT_EQ(inverted(context, out, Array(type, {4}), 0), Doubles(3, 0.125));
        EXPECT_TRUE(std::isnan(inverted(context, out, Array(type, {std::nan("")}), 0)[0]));
    }
}

TEST(NewtonReciprocal, IsAccurateForEvery16BitInput)
{
    Ints stored;
    // Magnitude 1 is left out: with 15 fraction bits its reciprocal is 2^15, stored as 2^31, one
    // more than the 32-bit output can hold.
    for (int magnitude = 2; magnitude <= 32767; ++magnitude)
        stored.insert(stored.end(), {magnitude, -magnitude});
    for (const int fractionLength : {8, 15}) {
        for (const fxpOperationChoices& choices : {kNearestSaturate, kFloorWrap}) {
            Context context;
            const Array out = Array::zeros(sfix(32, 16), stored.size());
            ASSERT_EQ(run(fxpNRReciprocal, context, out, Array::ofStored(sfix(16, fractionLength), stored),
                          choices, 5),
                      "");
            const Ints results = out.stored();
            for (std::size_t i = 0; i < stored.size(); ++i) {
                // A stored s means s / 2^f, so its reciprocal is stored as 2^(16 + f) / s: 256
                // with f = 8 is 1.0 and gives 65536.
                const double ideal = std::ldexp(1.0, 16 + fractionLength) / static_cast<int>(stored[i]);
                ASSERT_NEAR(static_cast<int>(results[i]), ideal, 4 + std::abs(ideal) * 0x1p-13) << stored[i];
            }
            EXPECT_EQ(context.takeEvents(), Events{});
        }
    }
}

TEST(NewtonReciprocal, KeepsTheBitsOfItsWord)
{
    // One step gives x = 2 - v: 1.25 for the mantissa 0.75.
    const struct {
        Type in;
        double value;
        Type out;
        double expected;
    } cases[] = {
        {sfix(8), -48, kDouble, -1.0 / 64},
        {ufix(8), 48, kDouble, 2.0 / 128},
        {sfix(8, -1), 48, kDouble, 2.0 / 128},
        {ufix(8), 24, kDouble, 5.0 / 128},
        {sfix(8), 24, kDouble, 2.0 / 64},
        {sfix(8, 7), 0.75, sfix(16, 8), 1.25},
        {sfix(8, 7), 0.75, kSingle, 1.25},
        {sfix(8, 8), 0.375, sfix(16, -1), 2},
        {sfix(8, 8), 0.375, sfix(16, -2), 4},
        {ufix(128, 127), 0.375, sfix(128, 100), 2.5},
        {sfix(128, 64), -3, sfix(128, 100), -0.3125},
    };
    // A kDouble output shows which bits the word kept: for 24, 1.25/32 is 2.5/64 and comes out as
    // 2/64 from sfix(8), while ufix(8) has steps half as large and keeps 5/128.
    for (const auto& [in, value, out, expected] : cases)
        EXPECT_EQ(inverted(nullptr, Array::zeros(out, 3), Array(in, {value}).throughPointers(), 1),
                  Doubles(3, expected))
            << value << " of " << in << " into " << out;
}

TEST(NewtonReciprocal, ThrowsItsChecks)
{
    const Array out(sfix(8), {7, 7});
    const Array biased(Type(true, 8, 1.0, 0, 1.0), Doubles(4, 2));
    // The rows fix the order of the checks: the first is also complex and biased, and the second
    // also biased, yet each reports the earlier check.
    const std::pair<Array, const char*> cases[] = {
        {Array::zeros(biased.type(), 6).complex(), "fxpSqrt_inputoutputmismatchsize"},
        {biased.complex(), "fxpCordic_complexinputnotsupported"},
        {Array(biased.type(), {2}), "fxpCordic_slopebiasscaledinputnotsupported"},
        {Array::zeros(sfix(129), 2), "IllegalFixedPointDataType_too_many_bits"},
    };
    for (const auto& each : cases) {
        Context context;
        EXPECT_EQ(thrownKey([&] { inverted(context, out, each.first, 1); }), each.second);
        EXPECT_ANY_THROW(inverted(nullptr, out, each.first, 1));
        EXPECT_EQ(out.values(), (Doubles{7, 7}));
    }
}

TEST(NewtonReciprocal, StopsAtAnEventThatIsAnError)
{
    for (const Type& type : {sfix(16, 8), kDouble}) {
        Context context;
        context.client().eventLevel = FXP_DIAG_ERROR;
        const Array out(sfix(4, 2), {1, 1, 1});
        // 1/0.125 = 8 is beyond the output's largest value, 1.75, so the call ends at the second
        // element.
        EXPECT_EQ(run(fxpNRReciprocal, context, out, Array(type, {2, 0.125, 4}), kNearestSaturate, 5),
                  "Saturationoccurred");
        context.client().setHoldErrorFlag();
        // With the error held, nothing is stored: 1/4 would show as 0.25, but the earlier 0.5, 1,
        // 1 remain.
        EXPECT_EQ(inverted(context, out, Array(type, {4}), 5), (Doubles{0.5, 1, 1}));
    }
}

} // namespace
