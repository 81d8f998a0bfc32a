/*
 * Checks the types that a sum derives from its two inputs, its output, the overflow mode and the
 * target. The derive helper builds one derivation object with rounding fixed to floor, and the
 * tests read the chosen types from it: first with biases, then over a table of widths and signs,
 * then at the widest words allowed.
 */
#include "support/fixtures.hpp"

using namespace test;

namespace {

enum Operation { kSubtract, kAdd };

fxpSumDerivedInfo derive(const Type& u0, const Type& u1, const Type& y0, Operation operation,
                         fxpModeOverflow_tag overflow, const fxpBlockProperties* bp)
{
    return {u0, u1, y0, bp, operation == kAdd, overflow == FXP_OVERFLOW_SATURATE, FXP_ROUNDING_FLOOR};
}

TEST(SumDerivation, BiasesMoveIntoTheOutput)
{
    const auto biased = [](double bias) { return Type(true, 8, 1.0, 0, bias); };
    // The input biases add up to 3. Moving that out of the output's bias leaves 5 - 3 = 2 and lets
    // the operands run without bias. Subtraction moves only 2 - 1 = 1 and leaves 4.
    const auto sum = derive(biased(2), biased(1), biased(5), kAdd, FXP_OVERFLOW_WRAP, nullptr);
    EXPECT_EQ(sum.fxpDtpY0(), biased(5));
    EXPECT_EQ(sum.fxpDtpY0NetBias(), biased(2));
    EXPECT_EQ((std::vector{sum.fxpDtpU0ZeroBias(), sum.fxpDtpU1ZeroBias(), sum.fxpDtpForOp()}),
              std::vector(3, sfix(8)));
    EXPECT_EQ(derive(biased(2), biased(1), biased(5), kSubtract, FXP_OVERFLOW_WRAP, nullptr).fxpDtpY0NetBias(),
              biased(4));
    EXPECT_EQ(derive(biased(2), biased(1), kBoolean, kAdd, FXP_OVERFLOW_WRAP, nullptr).fxpDtpY0NetBias(),
              Type(false, 8, 1.0, 0, -3));

    // One floating-point input turns the move off, and the biases stay where they were.
    const auto floating = derive(biased(2), kSingle, biased(5), kAdd, FXP_OVERFLOW_WRAP, nullptr);
    EXPECT_EQ(floating.fxpDtpU0ZeroBias(), biased(2));
    EXPECT_EQ(floating.fxpDtpY0NetBias(), biased(5));
}

TEST(SumDerivation, OperationTypeOnA32BitTarget)
{
    constexpr auto kWrap = FXP_OVERFLOW_WRAP;
    constexpr auto kSaturate = FXP_OVERFLOW_SATURATE;
    const Type scaled = scaledDouble(sfix(12, 3));
    // The last two rows turn on a spare bit for the carry: 14 bits at slope 1.5 reach 8192 * 1.5 =
    // 12288, which takes 15 signed bits and leaves one free, while 15 bits reach 24576 and fill
    // all 16.
    const struct {
        Type u0, u1, y0;
        Operation operation;
        fxpModeOverflow_tag overflow;
        Type forOp, container;
        bool testsResult;
    } cases[] = {
        {kSingle, sfix(8), sfix(8), kAdd, kSaturate, kSingle, kSingle, false},
        {kDouble, kSingle, scaled, kAdd, kWrap, scaled, kDouble, false},
        {sfix(8), sfix(8), sfix(15, 2), kAdd, kSaturate, sfix(16, 2), sfix(16), false},
        {sfix(8), sfix(8), sfix(16), kSubtract, kSaturate, sfix(32), sfix(32), false},
        {sfix(8), sfix(8), sfix(32), kAdd, kSaturate, sfix(64), sfix(64), true},
        {sfix(8), sfix(8), ufix(16), kSubtract, kSaturate, ufix(16), ufix(16), true},
        {ufix(1), ufix(1), kBoolean, kAdd, kWrap, ufix(8), ufix(8), false},
        // Multiword outputs.
        {sfix(8), sfix(8), ufix(40, 3), kAdd, kWrap, ufix(40, 3), ufix(40), false},
        {sfix(8), sfix(8), ufix(128), kSubtract, kSaturate, ufix(128), sfix(129), true},
        // An unsigned output is computed signed only when both inputs fit exactly, with room for the carry.
        {sfix(15), sfix(8), ufix(12), kAdd, kWrap, sfix(16), sfix(16), false},
        {sfix(16), sfix(8), ufix(12), kAdd, kWrap, ufix(16), ufix(16), false},
        {sfix(8), sfix(8, 1), ufix(12), kAdd, kWrap, ufix(16), ufix(16), false},
        {sfix(8), ufix(8), ufix(12), kAdd, kWrap, ufix(16), ufix(16), false},
        {Type(true, 14, 1.5, 0.0), sfix(8), ufix(12), kAdd, kWrap, sfix(16), sfix(16), false},
        {Type(true, 15, 1.5, 0.0), sfix(8), ufix(12), kAdd, kWrap, ufix(16), ufix(16), false},
    };
    Context context;
    for (const auto& c : cases) {
        // This gives the row index only because c refers to the element in place; a copy would
        // break it.
        SCOPED_TRACE(&c - cases);
        const auto sum = derive(c.u0, c.u1, c.y0, c.operation, c.overflow, context);
        EXPECT_EQ(sum.fxpDtpForOp(), c.forOp);
        EXPECT_EQ(sum.fxpDtpForOpContainer(), c.container);
        EXPECT_EQ(sum.satViaTestForIllogicalResult(), c.testsResult);
        // Multiword follows the output's width: the saturating sfix(32) row computes in 64 bits
        // and still expects false.
        EXPECT_EQ(sum.isFxpDtpForOpMultiword(), c.y0.wordLength > 32);
    }
}

TEST(SumDerivation, SaturatingSumStaysWithinLimits)
{
    Context context;
    // One type for both inputs and the output leaves room for the carry as the only question.
    const auto into = [&](const Type& y0) {
        const auto sum = derive(y0, y0, y0, kAdd, FXP_OVERFLOW_SATURATE, context);
        return std::pair(sum.fxpDtpForOp(), sum.satViaTestForIllogicalResult());
    };
    {
        // The block ends the switch before the next target is set. Without the switch, a
        // saturating 16-bit output is computed in 32 bits, as in the table above.
        const ScopedSwitch noPromotion("noPromotionBeyondInt", 1);
        EXPECT_EQ(into(sfix(15)), std::pair(sfix(16), false));
        EXPECT_EQ(into(sfix(16)), std::pair(sfix(16), true));
    }
    context.client().setProductionHardware(fxpProdHardware::getASICTypeHardware());
    // Two 127-bit operands sum exactly into 128 bits. At 128 bits there is no wider type to move
    // to, so saturation relies on testing the result.
    EXPECT_EQ(into(sfix(127)), std::pair(sfix(128), false));
    EXPECT_EQ(into(sfix(128)), std::pair(sfix(128), true));
}

} // namespace
