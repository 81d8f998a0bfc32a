/*
 * Checks casts, products, quotients, accumulation and comparison for types whose slope is not a
 * power of two or whose bias is not zero. Random cases are measured against exact rational
 * arithmetic and allowed a few steps of error, while hand-worked cases demand one exact result.
 * The context's client settings choose whether a net slope is applied by multiplying or by
 * dividing, and supply the levels at which an inexact constant is reported. Several calls pass a
 * null context instead, which must work without those settings. Events build up in a context until
 * they are taken, so a test that expects none takes them after each operation.
 */
#include "support/fixtures.hpp"

using namespace test;

namespace {

// Accepts a null bp. A reported error fails the test without stopping it, so the stored value is
// still read and returned to the caller.
Int cast(fxpBlockProperties* bp, const Type& outType, const Int& stored, const Type& inType,
         const fxpOperationChoices& choices)
{
    Fat out;
    EXPECT_EQ(keyOf(fhpFsoConvertFat2Fat(bp, &out, &outType, fatOf(stored, inType), &inType,
                                         choices.roundingMode, choices.overflowMode)),
              "");
    return storedOf(out, outType);
}

TEST(SlopeBias, CastInRangeIsWithinOneStepAndRaisesNoEvent)
{
    Context context;
    Random random;
    // Only accepted draws advance the counter, so the test always completes 20,000 casts whose
    // exact result is in range.
    for (int checked = 0; checked < 20'000;) {
        const Type inType = random.scaledType();
        const Type outType = random.scaledType();
        const Int stored = random.stored(inType);
        const Rational exact = model::idealStored(model::realValue(stored, inType), outType);
        if (exact < model::min(outType) || exact > model::max(outType))
            continue;
        // The counter moves here, after the range check, so accepted casts alternate strictly
        // between the two methods.
        context.client().netSlopeMethod = ++checked % 2 == 0 ? FXP_NET_SLOPE_MULTIPLY : FXP_NET_SLOPE_DIVIDE;
        const auto& choices = random.choices();
        const Rational error = abs(cast(context, outType, stored, inType, choices) - exact);
        SCOPED_TRACE(testing::Message() << stored << ' ' << inType << " into " << outType << ", " << choices);
        // If the exact result is a whole number of steps, no error at all is allowed. Otherwise
        // one step covers rounding in either direction.
        ASSERT_TRUE(denominator(exact) == 1 ? error == 0 : error <= 1) << static_cast<double>(error);
        ASSERT_EQ(context.takeEvents(), Events{});
    }
}

TEST(SlopeBias, DecimalSlopesMeetExactlyWithOrWithoutAContext)
{
    Context dividing;
    dividing.client().netSlopeMethod = FXP_NET_SLOPE_DIVIDE;
    for (fxpBlockProperties* bp : std::initializer_list<fxpBlockProperties*>{nullptr, dividing}) {
        // The net slope is 0.1 / 0.5, or 1/5, and neither 0.1 nor 1/5 is exact in binary. Stored
        // 15 means 1.5 and must give 3; a net slope even slightly too small would let the floor
        // turn it into 2.
        for (int fifths = -600; fifths <= 600; ++fifths)
            ASSERT_EQ(cast(bp, {true, 16, 0.5, 0.0}, 5 * fifths, {true, 16, 0.1, 0.0}, kFloorWrap), fifths);
        // The bias has to come off before the range is judged: 300 exceeds an unsigned byte, but
        // 300 - 100 = 200 fits and must not saturate.
        EXPECT_EQ(cast(bp, {false, 8, 1.0, 100.0}, 300, sfix(16), kNearestSaturate), 200);
    }
}

TEST(SlopeBias, EachStepOfACastCanBeTakenAlone)
{
    Context context;
    const Type inType(true, 16, 1.25, 0, 3.0);
    const Type outType(true, 16, 1.5, 0, 0.0);
    const Type net = sfix(16);
    const Fat in = fatOf(10, inType); // 15.5, or 10 1/3 steps of the output
    Fat out;
    // The steps called through this lambda share one signature, and they have to agree on the full
    // conversion, bias included.
    const auto floored = [&](auto step) {
        EXPECT_EQ(keyOf(step(context, &out, &outType, in, &inType, FXP_ROUNDING_FLOOR, FXP_OVERFLOW_WRAP)), "");
        return storedOf(out, outType);
    };
    EXPECT_EQ(floored(fhpFsoConvertFat2FatScaled), 10);
    EXPECT_EQ(floored(fhpFsoConvertFat2FatFloat), 10);

    for (const auto method : {FXP_NET_SLOPE_MULTIPLY, FXP_NET_SLOPE_DIVIDE}) {
        context.client().netSlopeMethod = method;
        bool used = false;
        // Cleared on each pass, so that a stored 0 shows that the step declined and wrote nothing.
        // When it does run, 8 1/3 is rounded up to 9.
        out = {};
        fhpFsoConvertFat2FatRational(context, &out, &outType, &net, in, &inType, &net, &used,
                                     FXP_ROUNDING_CEILING, 0);
        EXPECT_EQ(used, method == FXP_NET_SLOPE_DIVIDE);
        EXPECT_EQ(storedOf(out, outType), used ? 9 : 0); // 10 * 5 / 6, without the bias
    }
    // This step looks only at the binary exponents, which are both 0, so 60 passes through
    // unchanged. With slopes and bias it would have been (60 * 1.25 + 3) / 1.5 = 52.
    fhpFsoConvertFat2FatRad(context, &out, &outType, fatOf(60, inType), &inType, FXP_ROUNDING_FLOOR, 0);
    EXPECT_EQ(storedOf(out, outType), 60);
}

TEST(SlopeBias, ADivisionIsRestatedInBinaryPointTypes)
{
    // The working types go in as copies of the real ones and are changed through references. In
    // the first case below, numerator and output slopes are both multiplied by 4/3, making the
    // numerator's 1.5 a plain 2. Stored 6 over 2 then gives 3 steps of 2, and 6 / (4/3) = 4.5 is
    // the same answer as 9 / 2.
    const auto workingTypes = [](const Type& outType, const Type& numeratorType, std::array<bool, 3> converts) {
        const Type denominatorType = sfix(8);
        std::array<Type, 4> work{outType, outType, numeratorType, denominatorType};
        std::array<bool, 3> flags{};
        EXPECT_EQ(
            keyOf(prepareDataTypesForNonRadixDiv(Context(), &outType, &numeratorType, &denominatorType, work[0],
                                                 work[1], work[2], work[3], flags[0], flags[1], flags[2])),
            "");
        EXPECT_EQ(flags, converts);
        return work;
    };
    // The net slope 2/3 is exact in its reciprocal, and is 4/3 * 2^-1.
    EXPECT_EQ(workingTypes(sfix(8), {true, 8, 1.5, 0, 0.0}, {false, false, true}),
              (std::array{Type(true, 8, 4.0 / 3.0, 0, 0.0), sfix(8, -1), sfix(8, -1), sfix(8)}));
    // The bias of 0.5 is folded into the word. A stored v means (2v + 1) / 2, so v = 255 becomes
    // 511, which needs 9 bits, one of them a fraction bit. Only the numerator has to be converted.
    EXPECT_EQ(workingTypes(sfix(8), {false, 8, 1.0, 0, 0.5}, {true, false, false}),
              (std::array{sfix(8), sfix(8), ufix(9, 1), sfix(8)}));
}

TEST(SlopeBias, ProductAndQuotientInRangeAreWithinFourSteps)
{
    Context context;
    Random random;
    for (int checked = 0; checked < 10'000;) {
        Type types[] = {random.scaledType(), random.scaledType(), random.scaledType()};
        // As the counter stands still for rejected draws, exactly every other accepted case is
        // free of bias.
        if (checked % 2 == 0)
            for (Type& type : types)
                type.bias = 0.0;
        const auto& [outType, aType, bType] = types;
        const Int a = random.stored(aType);
        const Int b = random.stored(bType);
        const Rational x = model::realValue(a, aType);
        const Rational y = model::realValue(b, bType);
        const bool divides = random.between(0, 1) == 1;
        // This must come before the division below, since it also rejects y = 0. It keeps tiny
        // operands out as well, where a small absolute error would be a large relative one.
        if (abs(x) * 100 < 1 || abs(y) * 100 < 1)
            continue;
        const Rational exact = model::idealStored(divides ? x / y : x * y, outType);
        // The margin equals the tolerance, so a result that is off by the permitted 4 steps still
        // lies inside the output's range.
        if (exact < model::min(outType) + 4 || exact > model::max(outType) - 4)
            continue;

        context.client().netSlopeMethod = ++checked % 3 == 0 ? FXP_NET_SLOPE_DIVIDE : FXP_NET_SLOPE_MULTIPLY;
        const auto& choices = random.choices();
        Fat out;
        (divides ? fhpFsoDivide : fhpFsoMultiply)(context, &out, &outType, fatOf(a, aType), &aType,
                                                  fatOf(b, bType), &bType, choices.roundingMode,
                                                  choices.overflowMode);
        ASSERT_LE(static_cast<double>(abs(storedOf(out, outType) - exact)), 4.0)
            << a << ' ' << aType << (divides ? " / " : " * ") << b << ' ' << bType << " into " << outType
            << ", " << choices;
    }
}

TEST(SlopeBias, RealWorldZeroDenominatorGivesTheOutputsExtremeOnce)
{
    Context context;
    const Type outType(true, 8, 1.5, 0, 0.0);
    const Type plain = sfix(8);
    const Type biased(true, 8, 1.0, 0, 10.0);
    Fat out;
    // A default Fat holds stored 0, which is a real zero in a type without bias. The positive
    // numerator selects the maximum, although the overflow mode is wrap.
    fhpFsoDivide(context, &out, &outType, fatOf(5, plain), &plain, {}, &plain, FXP_ROUNDING_FLOOR,
                 FXP_OVERFLOW_WRAP);
    EXPECT_EQ(storedOf(out, outType), 127);
    // Zero and sign are judged on real values. With a bias of 10, stored -10 is the zero
    // denominator and stored -11 is -1, so the result is the minimum.
    fhpFsoDivide(context, &out, &outType, fatOf(-11, biased), &biased, fatOf(-10, biased), &biased,
                 FXP_ROUNDING_FLOOR, FXP_OVERFLOW_WRAP);
    EXPECT_EQ(storedOf(out, outType), -128);
    // Each division counts one zero denominator and no wrap or saturation.
    EXPECT_EQ(context.takeEvents(), (Events{0, 0, 2}));
}

TEST(SlopeBias, AnAccumulatorKeepsItsBiasOnce)
{
    const Type biased(false, 8, 1.0, 0, 100.0);
    Fat y = fatOf(10, biased);
    // Stored 10 stands for 110, and adding 5 gives 115, which is stored as 15. The offset is a
    // real value, so the bias is not subtracted from it.
    fhpFsoAddDblOffset(nullptr, &y, &biased, 5.0, &kFloorWrap);
    EXPECT_EQ(storedOf(y, biased), 15);
    fhpFsoAddDblOffset(nullptr, &y, &biased, -12.0, &kFloorWrap);
    EXPECT_EQ(storedOf(y, biased), 3);
    // The operand's real value is 101, so 103 + 101 = 204 is stored as 104. Adding the stored
    // integers would give 4 and lose one of the two biases.
    fhpFsoAccumPos(nullptr, &y, &biased, fatOf(1, biased), &biased, FXP_ROUNDING_FLOOR, FXP_OVERFLOW_WRAP);
    EXPECT_EQ(storedOf(y, biased), 104);
}

TEST(SlopeBias, ComparesAcrossScalingsInTheCoveringType)
{
    const Type tenths(true, 16, 0.1, 0.0);
    const Type biased(false, 8, 0.5, -3.0);
    const Fat value = fatOf(9, biased); // 1.5
    // Stored 14 and 16 are 1.4 and 1.6, one step to either side of 1.5.
    for (const auto& [stored, expected] : {std::pair{14, -1}, {16, 1}}) {
        const Fat other = fatOf(stored, tenths);
        int order = 0;
        fxp_FAT_ValueCompareDirect(&other, &tenths, &value, &biased, &order);
        // The direct comparison cannot rank operands with different slopes and says so, leaving
        // the answer to the calls that convert first.
        EXPECT_EQ(order, FXP_COMPARE_UNDECIDED);
        EXPECT_EQ(
            keyOf(fxp_FAT_ValueCompareDiffDT(nullptr, &other, &tenths, &value, &biased, &order, 1, 1, true)),
            "");
        EXPECT_EQ(order, expected);
        EXPECT_EQ(fxp_FAT_ValueCompareMixedDT(&other, &tenths, &value, &biased), expected);

        // In whole numbers, rounded down, the two cannot be told apart.
        const Type whole = sfix(8);
        fxp_FAT_ValueCompareSpecifiedCompareType(nullptr, &other, &tenths, &value, &biased, &whole, &order,
                                                 FXP_ROUNDING_FLOOR, FXP_OVERFLOW_WRAP);
        EXPECT_EQ(order, FXP_COMPARE_EQUAL);
    }
}

TEST(SlopeBias, InexactNetSlopeIsReportedAtTheTablesLevel)
{
    CVTypeSys::DataTypeTable table;
    // The context reaches the table through this pointer, so the levels changed further down take
    // effect without setting it up again.
    _cvDataTypeAccess_tag access{&table};
    Context context;
    context.client().access = &access;
    const Array in(Type(true, 16, 1.25, 0, 0.0), {1.25, 2.5});
    // One output step is 1.5 / 16 = 0.09375, so the net slope is 40/3, which no binary fraction
    // can hold.
    const Array out = Array::zeros(Type(true, 16, 1.5, -4, 0.0), 2);
    const auto convert = [&] {
        return keyOf(fxpConvert(context, out.data(), out.prop(), in.data(), in.prop(), &kFloorWrap));
    };

    table.constantLevels.precisionLoss = FXP_DIAG_ERROR;
    EXPECT_EQ(convert(), "fxpNetScalingDiagnosticPrecisionLoss");
    // At the error level the conversion stops before it writes any element.
    EXPECT_EQ(out.stored(), (Ints{0, 0}));
    Fat quotient;
    EXPECT_EQ(keyOf(fhpFsoDivide(context, &quotient, &out.type(), {}, &kBoolean, {}, &kBoolean, 1, 1)),
              "fxpNetScalingDiagnosticPrecisionLoss")
        << "The slope is judged before the denominator";
    table.constantLevels.precisionLoss = FXP_DIAG_WARNING;
    EXPECT_EQ(convert(), "");
    // 1.25 and 2.5 are 13 1/3 and 26 2/3 steps, and the floor gives 13 and 26. The warning is
    // recorded once for the whole array, not once per element.
    EXPECT_EQ(out.stored(), (Ints{13, 26}));
    EXPECT_EQ(context.client().warnings, Keys{"fxpNetScalingDiagnosticPrecisionLoss"});

    table.constantLevels = {FXP_DIAG_ERROR, FXP_DIAG_ERROR, FXP_DIAG_NONE};
    const Type byte = sfix(8);
    char element = 0;
    // 1e-9 rounds to 0 in a signed byte, which is reported as underflow, not as lost precision.
    EXPECT_EQ(keyOf(fxpScNetScalingCastAndDiagnostic(context, &element, &byte, 1e-9, true)),
              "fxpNetScalingDiagnosticUnderflow");
    EXPECT_EQ(tarvon::host::Diagnostic(fxpScNetScalingCastAndDiagnostic(context, &element, &byte, 300.0, false))
                  .message(),
              "The constant NetBias overflows its type: 300 is stored as 127, a difference of 173.");

    double factor = 1.0;
    int exponent = 1;
    // The value is quantised through its reciprocal, which zero does not have.
    EXPECT_EQ(keyOf(fhpBestPrecisionQuantizeParts(context, byte, 0.0, &factor, &exponent)),
              "fxpZeroValueError");
    fhpBestPrecisionQuantizeParts(nullptr, byte, 0.75, &factor, &exponent);
    // The reciprocal of 0.75 is 4/3. The finest scale that fits a signed byte has 6 fraction bits,
    // where 4/3 * 64 = 85.3 becomes 85, and inverting 85/64 gives 64/85. Quantising 0.75 directly
    // would have been exact, as 96/128.
    EXPECT_EQ(std::ldexp(factor, exponent), 64.0 / 85.0);
}

} // namespace
