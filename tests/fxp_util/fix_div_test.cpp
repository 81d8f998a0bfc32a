#include "support/fixtures.hpp"

using namespace test;

namespace {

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
    for (const auto& each : cases) {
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
    predict(false);
    EXPECT_DEATH(predict(true), "Data type not properly formed");
}

} // namespace
