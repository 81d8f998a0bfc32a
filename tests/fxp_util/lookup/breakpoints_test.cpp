/*
 * Checks how breakpoints are judged for order and for even spacing once they have been cast from
 * doubles into the type that is to hold them. Each test runs its cases through the services and
 * compares what they write through their output arguments. The last test covers checks that end
 * early because of an error in the cast or in the type.
 */
#include "support/fixtures.hpp"

#include <limits>
#include <optional>

using namespace test;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A breakpoint is bad when its stored value is not above the one before it. In sfix(8), 0.6 and
// 1.4 both round to 1, so index 2 is reported; 200 saturates to 127 and ties likewise. A
// comparison with NaN marks nothing.
TEST(Breakpoints, OrderIsJudgedAfterTheCast)
{
    const struct {
        Type type;
        Doubles data;
        int firstBad;
    } cases[] = {
        {kDouble, {1, 2, 2, 3}, 2}, {kDouble, {1, 2, 3}, -1},      {kDouble, {1, kNaN, 0}, -1},
        {sfix(8), {-3, 4, 1}, 2},   {sfix(8), {0, 0.6, 1.4}, 2},   {sfix(8), {0, 127, 200}, 2},
        {sfix(8), {5}, -1},         {sfix(100, 1), {-1, 0.5}, -1}, {sfix(8), {}, -1},
    };
    for (const auto check : {fxpLookUpBreakPointsCheckMono, fxpPrelookUpBreakPointsCheckMono}) {
        for (const auto& [type, data, expected] : cases) {
            int firstBad = -1;
            EXPECT_EQ(check(nullptr, &type, Array(kDouble, data).data(), data.size(), &kDouble, firstBad),
                      nullptr);
            EXPECT_EQ(firstBad, expected) << testing::PrintToString(data);
        }
    }
}

// Fixed-point spacing is the difference of stored integers: -1, -0.5 and 0 with four fraction bits
// are -16, -8 and 0, so the spacing is 8 and the exponent 3. From -100 to 28 is 128, more than
// sfix(8) holds, yet it counts as 2^7.
TEST(Breakpoints, SpacingIsCountedInStoredUnits)
{
    const struct {
        Type type;
        Doubles data;
        bool isEven;
        std::optional<int> exponent;
    } cases[] = {
        {ufix(8), {0, 4, 8}, true, 2},
        {ufix(8), {0, 3, 6}, true, {}},
        {sfix(8), {1, 3, 5, 8}, false, {}},
        {sfix(8), {-100, 28}, true, 7},
        {sfix(16, 4), {-1, -0.5, 0}, true, 3},
        {Type(true, 16, 1.5, 0, 10.0), {10, 13, 16}, true, 1},
        {kDouble, {0, 0.25, 0.5}, true, -2},
        {kDouble, {0.1, 0.2, 0.3}, false, {}},
        {kSingle, {1, 1}, true, {}},
        {scaledDouble(sfix(16, 4)), {0, 1, 2}, true, 4},
        {kBoolean, {0, 1}, true, {}},
        {sfix(8), {4}, true, {}},
        {sfix(8), {}, true, {}},
    };
    for (const auto& [type, values, isEven, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(values));
        const Array data(kDouble, values);
        bool even = !isEven;
        fxpLookUpBreakPointsCheckEvenSpace(nullptr, &type, data.data(), values.size(), &even, &kDouble);
        EXPECT_EQ(even, isEven);

        even = !isEven;
        // Starts as the wrong answer, as even does, so a call that leaves it alone fails.
        bool isPower = !expected;
        unsigned exponent = 99;
        fxpCheckPower2Evenspacing(nullptr, &kDouble, &type, data.data(), values.size(), &even, &isPower,
                                  &exponent);
        EXPECT_EQ(even, isEven);
        // The exponent comes back in an unsigned, so the -2 for a spacing of 0.25 is recovered by
        // the cast to int.
        EXPECT_EQ(isPower ? std::optional(static_cast<int>(exponent)) : std::nullopt, expected);
    }
}

TEST(Breakpoints, AFailedCastOrABadTypeEndsTheCheck)
{
    // In sfix(8) the check ends at 200, so the descent to 100 is not reached and firstBad keeps
    // its -1.
    const Array data(kDouble, {0, 200, 100});
    for (const auto& [type, key] : {std::pair(sfix(8), "Saturationoccurred"),
                                    std::pair(sfix(129), "IllegalFixedPointDataType_too_many_bits")}) {
        Context context;
        context.client().eventLevel = FXP_DIAG_ERROR;
        int firstBad = -1;
        EXPECT_EQ(keyOf(fxpLookUpBreakPointsCheckMono(context, &type, data.data(), 3, &kDouble, firstBad)),
                  key);
        EXPECT_EQ(firstBad, -1);

        context.takeEvents();
        bool even = false;
        bool isPower = false;
        unsigned exponent = 0;
        EXPECT_EQ(keyOf(fxpCheckPower2Evenspacing(context, &kDouble, &type, data.data(), 3, &even, &isPower,
                                                  &exponent)),
                  key);
    }
}

} // namespace
