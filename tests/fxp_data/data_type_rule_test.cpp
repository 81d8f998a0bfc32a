/*
 * Tests the rules that choose scalings and correction factors for fixed-point types, and the
 * checks that tell whether a slope change or a division can overflow. Most expectations are tables
 * of small types whose results can be worked out by hand. The division check is instead compared
 * with exact model arithmetic on random types, where only a missed overflow counts as an error.
 */
#include "support/values.hpp"

#include <cmath>

using namespace test;
using namespace FXP;

namespace {

TEST(DataTypeRule, BestPrecisionRisesWhileNothingIsLost)
{
    // 1000 needs a step of 8 in sfix(8), as 1000/8 = 125. For 0.1 and 3 the scaling stops at five
    // fraction bits: 0.1 becomes 3/32, a sixth bit gives the equal 6/64, and a seventh would push
    // 3 to 384, past 255. A scaled double takes the finest scaling that fits instead: 0.5 * 2^15 =
    // 16384, while 2^15 itself would be too large.
    const std::tuple<Type, Doubles, Type> cases[] = {
        {sfix(16), {0.5, 0.25}, sfix(16, 2)},
        {sfix(16), {4, 8}, sfix(16)},
        {sfix(8), {1000}, sfix(8, -3)},
        {ufix(8), {0.1, 3}, ufix(8, 5)},
        {scaledDouble(sfix(16)), {0.5}, scaledDouble(sfix(16, 15))},
        {kSingle, {}, kSingle},
    };
    for (const auto& [start, values, best] : cases) {
        DataType type = start;
        DataTypeRule::bestPrecision(values.data(), values.size(), type);
        EXPECT_EQ(type.getFxpDataTypeProp(), best);
    }

    DataType type;
    EXPECT_EQ(thrownKey([&] { DataTypeRule::bestPrecision(nullptr, 0, type); }), "InvalidNumber");
    // A slope adjustment of 1.5 cannot be expressed by moving the binary point, so the request is
    // refused.
    type = Type(true, 8, 1.5, 0, 0.0);
    EXPECT_EQ(thrownKey([&] { DataTypeRule::bestPrecision(1, type); }), "InvalidTypeforBestPrecision");
}

TEST(DataTypeRule, FullPrecision)
{
    // 6 takes three integer bits and 0.25 two fraction bits, hence ufix(5, 2). Promotion widens -8
    // and 1 from four bits to eight and spends the spare bits on the fraction. 2^40 with 1 needs
    // 41 bits: cut to 32, the step grows to 2^9 and the 1 is lost. With noTruncate the limit is
    // 128 bits. NaN and infinity do not shape the type, but they make the result inexact.
    const struct {
        Doubles values;
        bool noTruncate;
        bool promote;
        Type type;
        bool isExact;
    } cases[] = {
        {{0}, false, true, ufix(1), true},
        {{6, 0.25}, false, false, ufix(5, 2), true},
        {{6, -0.75}, false, false, sfix(6, 2), true},
        {{-8, 1}, false, true, sfix(8, 4), true},
        {{0x1p40, 1}, false, false, ufix(32, -9), false},
        {{0x1p40, 1}, true, true, ufix(41), true},
        {{0x1p200, 1}, true, false, ufix(128, -73), false},
        {{3, NAN}, false, false, ufix(2), false},
        {{HUGE_VAL}, false, false, ufix(1), false},
    };
    const DataTypeRule rule{TargetProperties()};
    for (const auto& [values, noTruncate, promote, type, isExact] : cases) {
        DataType out;
        EXPECT_EQ(rule.fullFxpPrecision(values.data(), values.size(), noTruncate, promote, out), isExact)
            << type;
        EXPECT_EQ(out.getFxpDataTypeProp(), type);
    }
}

TEST(DataTypeRule, FractionCorrections)
{
    const auto sloped = [](double factor) { return Type(true, 16, factor, 0, 0.0); };
    const auto describe = [](const FractionCorrection& correction) {
        // Only a multiply correction carries a constant; for the other kinds the shift is
        // compared.
        const bool hasConstant = correction.fKind == FractionCorrection::FXP_CORRECTION_MULTIPLY;
        return Doubles{static_cast<double>(correction.fKind),
                       hasConstant ? DataValue::fromCompact(correction.fType, correction.fValue).toDouble()
                                   : correction.fShift};
    };
    TargetProperties target;
    // The target is captured by reference and a rule is built on each call, so a later change of
    // the target reaches these helpers.
    const auto dot = [&](const Type& out, const Type& a, const Type& b) {
        FractionCorrection correction;
        Type constType;
        DataTypeRule(target).dotProductFractionCorrection(false, &out, &a, &b, &correction, &constType);
        return describe(correction);
    };
    const auto reciprocal = [&](const Type& in, const Type& out) {
        FractionCorrection correction;
        DataTypeRule(target).getFractionCorrectionForReciprocal(false, in, out, correction);
        return describe(correction);
    };
    const auto square = [&](const Type& in, const Type& out) {
        FractionCorrection correction;
        DataTypeRule(target).getFractionCorrectionForSquare(false, in, out, MathMode::floorWrap(), correction);
        return describe(correction);
    };

    EXPECT_EQ(dot(kDouble, sloped(1.5), sloped(1)), (Doubles{0, 0}));
    EXPECT_EQ(dot(sloped(1.5), sloped(1.5), sloped(1)), (Doubles{1, 0}));
    // The net slope is 1.5 * 1.5 / 1.125 = 2, given as a shift of 1. The square below has the same
    // net slope but reports -1, so the sign of the shift depends on the operation.
    EXPECT_EQ(dot(sloped(1.125), sloped(1.5), sloped(1.5)), (Doubles{2, 1}));
    EXPECT_EQ(dot(sloped(1), sloped(1.5), sloped(1.5)), (Doubles{3, 2.25}));
    EXPECT_EQ(reciprocal(sloped(1), sloped(1)), (Doubles{0, 0}));
    // The net slope is 1 / (1.25 * 1.6), one half, which the reciprocal reports as a shift of 1.
    EXPECT_EQ(reciprocal(sloped(1.25), sloped(1.6)), (Doubles{2, 1}));
    // 2/3 * 65536 is 43690.67, rounded to 43691.
    EXPECT_EQ(reciprocal(sloped(1.5), sloped(1)), (Doubles{3, 43691 / 65536.0}));
    // The squared slope is off from 1 by about 2^-29, which is close enough to count as 1.
    EXPECT_EQ(square(sloped(1 + 0x1p-30), sloped(1)), (Doubles{1, 0}));
    EXPECT_EQ(square(sloped(1.5), sloped(1.125)), (Doubles{2, -1}));
    EXPECT_EQ(square(sloped(1.5), sloped(1)), (Doubles{3, 2.25}));
    EXPECT_EQ(dot(kBoolean, sloped(1.5), sloped(1.5)), (Doubles{3, 2.25}));
    EXPECT_EQ(square(sloped(1.5), kBoolean), (Doubles{3, 2.25}));
    // With division chosen for net slopes, the 2.25 that was a multiplication above gives no
    // correction.
    target.setTargetHardware({}, FXP_NET_SLOPE_DIVIDE);
    EXPECT_EQ(square(sloped(1.5), sloped(1)), (Doubles{0, 0}));
}

TEST(DataTypeRule, TypesOfThePolarConstants)
{
    // Both constants keep the word length of the input but are signed. The gain type spans -1 to
    // just under 1, the angle type -2 to just under 2.
    const std::tuple<Type, Type, Type> cases[] = {
        {ufix(12, 3), sfix(12, 11), sfix(12, 10)},
        {kSingle, kSingle, kSingle},
        {scaledDouble(sfix(8)), kDouble, kDouble},
    };
    const DataTypeRule rule{fxpBlockProperties()};
    for (const auto& [in, gain, angle] : cases) {
        Type out;
        rule.GetMagAng2CmpxKFactorDTypeProp(&in, out);
        EXPECT_EQ(out, gain);
        rule.GetMagAng2CmpxLutDTypeProp(&in, out);
        EXPECT_EQ(out, angle);
    }
}

TEST(ValueChecks, NetSlopeAsARatio)
{
    Context context;
    const fxpBlockProperties& bp = *static_cast<fxpBlockProperties*>(context);
    const Type destination(true, 16, 1.25, 1, 0.0);
    Type source(true, 16, 1.5, -1, 0.0);
    DataValue numerator;
    DataValue denominator;
    fxpOperationChoices choices;
    bool overflows = true;
    const auto ask = [&] {
        return fxpCastCanComputNetSlopeViaRationalApproximation(bp, numerator, denominator, destination, source,
                                                                choices, &overflows);
    };

    // The ratio is refused until the client asks for division.
    EXPECT_FALSE(ask());
    context.client().netSlopeMethod = FXP_NET_SLOPE_DIVIDE;
    ASSERT_TRUE(ask());
    // The source slope is 1.5 / 2 = 0.75 and the destination slope 1.25 * 2 = 2.5, so the ratio is
    // 0.3 = 3/10. The source type is also an output and loses its slope.
    EXPECT_EQ((Doubles{numerator.toDouble(), denominator.toDouble()}), (Doubles{3, 10}));
    EXPECT_EQ(source, sfix(16));
    EXPECT_FALSE(overflows);
    // -32768 * 3/10 = -9830.4 fits sfix(15), which starts at -16384, but not sfix(14), which
    // starts at -8192, nor an unsigned type.
    for (const auto& [narrower, expected] : {std::pair(sfix(15), false), {sfix(14), true}, {ufix(32), true}})
        EXPECT_EQ(
            canPostCastAfterSlopeCorrectViaRationalApproxOverflow(&source, &narrower, numerator, denominator),
            expected);
}

TEST(ValueChecks, NoOverflowOfADivisionByAConstantIsMissed)
{
    Random random;
    int safe = 0;
    for (int i = 0; i < 20000; ++i) {
        const Type out = random.type(6, 2);
        const Type numerator = random.type(6, 2);
        const Type divisorType = random.type(6, 2);
        const Int divisor = random.stored(divisorType);
        model::Arithmetic exact({random.choices().roundingMode, FXP_OVERFLOW_WRAP});
        bool signOnly = false;
        // Only divisions declared free of overflow go on; false alarms are not counted as errors.
        if (divisor == 0 || isDivOverflowPossible(out, numerator, stored(divisorType, divisor), signOnly,
                                                  exact.choices.roundingMode))
            continue;
        ++safe;
        // With a constant divisor the quotient rises or falls steadily with the numerator, so the
        // two extremes cover all values between. Both record into the same events.
        for (const Int& extreme : {model::min(numerator), model::max(numerator)})
            exact.divide(out, extreme, numerator, divisor, divisorType);
        ASSERT_EQ(exact.events, Events{})
            << numerator << " / " << divisor << ' ' << divisorType << " into " << out << ", " << exact.choices;
    }
    // A check that always warned of overflow would otherwise pass.
    EXPECT_GT(safe, 2000);

    bool signOnly = false;
    // 65535 / 256 is just under 256, and floor brings it to 255, the top of ufix(8).
    EXPECT_FALSE(isDivOverflowPossible(ufix(8), ufix(16), real(ufix(16), 256), signOnly, FXP_ROUNDING_FLOOR));
    EXPECT_TRUE(isDivOverflowPossible(ufix(8), ufix(16), real(ufix(16), 0), signOnly, FXP_ROUNDING_FLOOR));
    // -0.5 / -2 = 0.25, half a step of the output, rounds up to the step, which the output does not hold.
    EXPECT_TRUE(
        isDivOverflowPossible(sfix(1, 1), sfix(2, 2), real(sfix(2), -2), signOnly, FXP_ROUNDING_NEAREST));
}

} // namespace
