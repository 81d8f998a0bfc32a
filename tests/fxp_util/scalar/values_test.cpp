// Bit primitives, the thin and real-world forms, and floating-point arithmetic.

#include "support/fixtures.hpp"

#include <climits>
#include <limits>

using namespace test;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FatScalar, PrimitivesAgreeWithIntegerArithmetic)
{
    Random random;
    // The model works in unbounded integers and wraps into the type at the end, as the primitives
    // must do within the word.
    model::Arithmetic wrapping(kFloorWrap);
    for (int i = 0; i < 5000; ++i) {
        const Type type = random.type();
        const Int stored = random.stored(type);
        const Fat value = fatOf(stored, type);
        // Counts go past 128 on both sides, so whole words are shifted out, and a negative count
        // turns a right shift into a left shift.
        const int count = random.between(-140, 140);
        // Applies a change to a fresh copy, so that each check starts from the same stored
        // integer.
        const auto after = [&](auto change) {
            Fat copy = value;
            change(&copy, &type);
            return storedOf(copy, type);
        };
        // Rounding down is what an arithmetic shift does to negative numbers: -5 shifted by 1 is
        // -2.5 and gives -3.
        const Int shifted = model::round(stored * model::powerOfTwo(-count), FXP_ROUNDING_FLOOR);
        SCOPED_TRACE(testing::Message() << stored << ' ' << type << ' ' << count);
        ASSERT_EQ(after([&](Fat* x, const Type* t) { fxp_FATPT_ShiftRightArith(x, t, count); }),
                  wrapping.fit(shifted, type));
        // The negation of INT_MIN does not fit an int, so a shift that simply flipped the sign of
        // the count would overflow. The expected result is that every bit has left the word.
        ASSERT_EQ(after([](Fat* x, const Type* t) { fxp_FATPT_ShiftRightArith(x, t, INT_MIN); }), 0);
        ASSERT_EQ(after(fxp_FATPT_IncrementLSB), wrapping.fit(stored + 1, type));
        ASSERT_EQ(after(fxp_FATPT_DecrementLSB), wrapping.fit(stored - 1, type));
        // Inverting all bits equals -x - 1: an unsigned 8-bit 5 gives -6, which wraps to 250.
        ASSERT_EQ(after(fxp_FATPT_OnesComplement), wrapping.fit(-stored - 1, type));
        ASSERT_EQ(after(fxp_FATPT_SetMax), model::max(type));
        ASSERT_EQ(after(fxp_FATPT_SetMin), model::min(type));
        // The bit with this weight is bit number count of the stored integer, the lowest one after
        // the shift. Below the word it reads as zero and above it as the sign, because the shifted
        // number is not wrapped.
        ASSERT_EQ(fxp_FATPT_GetBitOfWeight(&value, &type, type.fixedExponent + count), shifted % 2 != 0);

        const Array thin = Array::ofStored(type, {stored});
        Fat loaded;
        fhpReformatThin2Fat(&loaded, &type, thin.data());
        ASSERT_EQ(storedOf(loaded, type), stored);
        const Array written = Array::zeros(type, 1);
        fhpReformatFat2Thin(written.data(), &value, &type);
        ASSERT_EQ(written.stored(), Ints{stored});
        // The comparison allows a few units in the last place, since a long stored integer does
        // not fit a double exactly.
        ASSERT_DOUBLE_EQ(fhpConvertFat2RwvDbl(&value, &type), thin.values()[0]);
        ASSERT_DOUBLE_EQ(fhpConvertFat2RwvDblViaStoredInt(&value, &type), thin.values()[0]);

        Type shrunk = type;
        fsoShrinkWordLength(&shrunk, &loaded);
        // Shrinking may change the stored integer and the scaling together, so just the real-world
        // value can be compared.
        ASSERT_EQ(model::realValue(storedOf(loaded, shrunk), shrunk), model::realValue(stored, type));
    }
}

TEST(FatScalar, BitOperationsStayInsideTheWord)
{
    Random random;
    for (int i = 0; i < 2000; ++i) {
        const Type type = random.type();
        // An unsigned type of the same length describes the raw bits, so the expected values need
        // no sign handling even when the primitive is given a signed type.
        const Type pattern = ufix(type.wordLength);
        const Int all = model::max(pattern);
        const Int bits = random.stored(pattern);
        const Int otherBits = random.stored(pattern);
        const Fat value = fatOf(bits, pattern);
        const Fat other = fatOf(otherBits, pattern);
        const int count = random.between(0, 140);
        const int weight = type.fixedExponent + count;
        const auto after = [&](auto change, auto... arguments) {
            Fat copy = value;
            change(&copy, arguments...);
            return storedOf(copy, pattern);
        };
        SCOPED_TRACE(testing::Message() << bits << ' ' << type << ' ' << count);
        ASSERT_EQ(after(fxp_FATPT_ShiftLeft, &type, count), bits << count & all);
        ASSERT_EQ(after(fxp_FATPT_ShiftRightLogical, &type, count), bits >> count);
        // Subtracting the shifted mask leaves the top bits: for 8 bits and a count of 3, 255 - 31
        // = 224, or 0xE0.
        ASSERT_EQ(after(fxp_FATPT_SetTopBits, &type, count), bits | (all - (all >> count)));
        // A weight above the word sets nothing, which the final mask expresses.
        ASSERT_EQ(after(fxp_FATPT_SetBitOfWeight, &type, weight), (bits | Int(1) << count) & all);
        ASSERT_EQ(after(fxp_FATPT_BitwiseAndEqual, &other, &type), bits & otherBits);
        ASSERT_EQ(after(fxp_FATPT_BitwiseXorEqual, &other, &type), bits ^ otherBits);

        const bool topIsSet = bits > all / 2;
        ASSERT_EQ(fxp_FATPT_IsMSBitSet(&value, &type), topIsSet);
        ASSERT_EQ(fxp_FATPT_BitsBelowWeightAreZero(&value, &type, weight),
                  count < type.wordLength ? bits % (Int(1) << count) == 0 : !(topIsSet && type.isSigned()));
        // The index of the highest set bit is undefined for zero, so zero is handled apart.
        const int highest = bits == 0 ? 0 : static_cast<int>(msb(bits));
        // Zero also gives -1 here, because 0 differs from 1 << 0.
        ASSERT_EQ(fxp_FATPT_SingleBitIndex(&value, &type), bits == Int(1) << highest ? highest : -1);
        // The input need not be a power of two: the index of the highest set bit is expected, and
        // 0 for zero.
        ASSERT_EQ(fxpLog2OfThinPower2(Array::ofStored(pattern, {bits}).data(), &type), highest);
    }
}

TEST(FatScalar, NormalisesAndShrinksToTheShortestLegalWord)
{
    struct Case {
        Type type;
        int stored;
        Type shrunkType;
        int shrunk;
    };
    // The case is copied because the call edits its type. In 5 bits, -16 has four trailing zeros
    // but loses three, since a signed word keeps at least 2 bits: -2 times 2^3 is still -16. Zero
    // ends in the same 2-bit word with its scaling unchanged.
    for (Case c : {Case{sfix(5), -16, sfix(2, -3), -2},
                   {sfix(8), -4, sfix(6, -2), -1},
                   {ufix(16), 12, ufix(14, -2), 3},
                   {sfix(40), 0, sfix(2), 0}}) {
        Fat value = fatOf(c.stored, c.type);
        fsoRemoveTrailingZeros(&c.type, &value, true);
        EXPECT_EQ(c.type, c.shrunkType);
        EXPECT_EQ(storedOf(value, c.type), c.shrunk);
    }
    Type type = sfix(8);
    Fat value = fatOf(-1, type);
    // The stored -1 moves up 6 places to -64, one place short of the -128 that 8 bits could also
    // hold. With 6 fraction bits, -64 is again -1.
    EXPECT_EQ(fsoNormalize(&value, &type), 6);
    EXPECT_EQ(storedOf(value, sfix(8, 6)), -64);

    std::int8_t element = -12;
    type = sfix(5);
    // On a thin element the word keeps its 5 bits and just the scaling changes: -12 becomes -3
    // with steps of 4.
    fxpRemoveTrailingZeros(&element, &type);
    EXPECT_EQ(std::pair(int{element}, type), std::pair(-3, sfix(5, -2)));
}

TEST(FatScalar, ChunksAreSignExtendedAndPowersOfTwoFound)
{
    const Type type = sfix(40);
    Fat value;
    // In a 40-bit type chunk 1 has 8 bits of the word. The rest of 0x1280 is cut off, and the
    // remaining 0x80 is sign-extended to the full chunk.
    EXPECT_EQ(fxp_FATPT_SetU32Chunk(&value, &type, 0x1280, 1), 0xFFFFFF80U);
    // This chunk lies wholly above the word, so the zero passed in is ignored and the sign is
    // stored.
    EXPECT_EQ(fxp_FATPT_SetU32Chunk(&value, &type, 0, 3), 0xFFFFFFFFU);
    EXPECT_EQ(storedOf(value, type), model::min(type));

    // Both results start with wrong values, so the call itself has to report that a negative
    // number is no power of two.
    bool found = true;
    std::uint32_t exponent = 99;
    fxp_FAT_FindPower2Exponent(nullptr, &type, &value, &found, &exponent);
    EXPECT_FALSE(found);
    // 2^38 is the largest power of two in this type, as bit 39 is the sign.
    value = fatOf(Int(1) << 38, type);
    fxp_FAT_FindPower2Exponent(nullptr, &type, &value, &found, &exponent);
    EXPECT_TRUE(found && exponent == 38);
    EXPECT_EQ(fxpLog2Double(8.0), 3.0);
    EXPECT_DOUBLE_EQ(fxpLog2Double(10.0), 3.321928094887362);
}

TEST(RealWorld, ValuesThatAreNotFinite)
{
    struct Case {
        Type type;
        double value;
        fxpOperationChoices choices;
        int stored;
        Events events;
    };
    // Subtracting the bias from 1.5e308 gives 3e308, which is beyond the largest double. A finite
    // input can thus reach the conversion as an infinity.
    const Type farBelow(true, 8, 1.0, 0, -1.5e308);
    // Events are listed as wraps, saturations and divisions by zero. An infinity that wraps stores
    // 0, NaN stores 0 without an event, and a boolean takes NaN as true because it is not zero.
    for (const Case& c : {Case{ufix(8), kInfinity, kNearestSaturate, 255, {0, 1, 0}},
                          {sfix(8), -kInfinity, kFloorWrap, 0, {1, 0, 0}},
                          {sfix(8), kNaN, kNearestSaturate, 0, {}},
                          {farBelow, 1.5e308, kNearestSaturate, 127, {0, 1, 0}},
                          {kBoolean, kNaN, kFloorWrap, 1, {}}}) {
        Context context;
        Fat out;
        fhpConvertRwvDbl2Fat(context, &out, &c.type, c.value, c.choices.roundingMode, c.choices.overflowMode);
        EXPECT_EQ(storedOf(out, c.type), c.stored) << c.type;
        EXPECT_EQ(context.takeEvents(), c.events) << c.type;
    }
}

TEST(RealWorld, AnInfinityThatIsAnErrorLeavesZero)
{
    Context context;
    context.client().eventLevel = FXP_DIAG_ERROR;
    const Type type = sfix(8);
    // The 7 shows that the failing conversion still writes its zero.
    Fat out = fatOf(7, type);
    EXPECT_EQ(keyOf(fhpConvertRwvSgl2Fat(context, &out, &type, HUGE_VALF, 1, FXP_OVERFLOW_SATURATE)),
              "Saturationoccurred");
    EXPECT_EQ(storedOf(out, type), 0);
}

TEST(RealWorld, StoredIntegersIgnoreTheScaling)
{
    for (const int wordLength : {5, 32, 64, 100}) {
        const Type type(true, wordLength, 1.5, -2, 0x1p100);
        const Fat value = fatOf(model::min(type), type);
        // The minimum is a power of two, so single precision holds it exactly even at 100 bits.
        const double stored = -std::ldexp(1.0, wordLength - 1);
        EXPECT_EQ((Doubles{fhpConvertFatStoredInt2Dbl(&value, &type), fhpConvertFatStoredInt2Sgl(&value, &type),
                           fhpConvertFat2StoredIntDbl(&value, &type),
                           fxpScGetStoredIntegerValue(nullptr, Array::ofStored(type, {model::min(type)}).data(),
                                                      &type)}),
                  Doubles(4, stored));
        EXPECT_EQ(fhpConvertFat2RwvSgl(&value, &type), static_cast<float>(0.375 * stored + 0x1p100));
        // The slope is 0.375 and the bias 2^100, so the real-world value is positive although the
        // stored integer is negative. The two questions must not be mixed up.
        EXPECT_TRUE(fxp_FAT_IsStoredIntegerNegative(&value, &type));
        EXPECT_FALSE(fxp_FAT_IsNegative(&value, &type));
    }
}

TEST(RealWorld, MinusOneZeroAndOneAreTheNearestValuesOfTheType)
{
    // With 7 fraction bits the nearest value to 1 is 127/128, and an unsigned type turns -1 into
    // 0. A bias of 0.25 leaves only values such as -0.75, 0.25 and 1.25.
    const std::pair<Type, Doubles> cases[] = {{sfix(8, 7), {-1, 0, 127.0 / 128}},
                                              {ufix(40), {0, 0, 1}},
                                              {Type(true, 8, 1.0, 0, 0.25), {-0.75, 0.25, 1.25}},
                                              {kSingle, {-1, 0, 1}}};
    for (const auto& each : cases) {
        const Type& type = each.first;
        const Array element = Array::zeros(type, 1);
        // Lets a function write into the one shared element and reads the result back; the
        // functions differ in the order of their arguments.
        const auto thin = [&](auto write, auto... arguments) {
            write(arguments...);
            return element.values()[0];
        };
        const auto fat = [&](auto write) {
            Fat value;
            write(&type, &value);
            return fhpConvertFat2RwvDbl(&value, &type);
        };
        void* data = element.data();
        EXPECT_EQ((Doubles{fat(fhpDtpMinusOneRwv2Oversized), fat(fhpDtpZeroRwv2Oversized),
                           fat(fhpDtpOneRwv2Oversized)}),
                  each.second);
        EXPECT_EQ((Doubles{thin(fhpDtpMinusOneRwv2Thin, &type, data), thin(fhpDtpZeroRwv2UnionAll, &type, data),
                           thin(fhpDtpOneRwv2Thin, &type, data)}),
                  each.second);
        // Only the sign or the nonzero state of the number passed matters: -5 gives -1 in the
        // first call and 1 in the last.
        EXPECT_EQ((Doubles{thin(fhpDtpSign2Thin, data, &type, -5), thin(fhpDtpOneOrZero2Thin, data, &type, 0),
                           thin(fhpDtpOneOrZero2Thin, data, &type, -5)}),
                  each.second);
        EXPECT_EQ(fxpDataTypeCanRepresentZero(&type), each.second[1] == 0);
    }
}

TEST(RealWorld, ThinElementsAndZeroTests)
{
    // Bit 0 of this byte is clear, yet as a boolean it must count as true.
    const std::uint8_t two = 2;
    const std::int8_t minusOne = -1;
    const Type scaled(true, 8, 1.5, -2, 10.0);
    EXPECT_TRUE(fxpThinValueIsNonZero(&two, &kBoolean));
    EXPECT_EQ(fxpScGetRealWorldValue(nullptr, &minusOne, &scaled), 10 - 0.375);

    // As doubles, both of these are zero.
    const Type wide(true, 100, 1.0, 0, 0x1p80);
    const Fat zero = fatOf(-(Int(1) << 80), wide);
    // The exact value is 1, but a double rounds the stored integer to -2^80 and the sum with the
    // bias to 0. The zero test therefore has to compare integers.
    const Fat one = fatOf(1 - (Int(1) << 80), wide);
    EXPECT_TRUE(fxp_FAT_IsZero(&zero, &wide));
    EXPECT_FALSE(fxp_FAT_IsZero(&one, &wide));

    Fat chunks;
    Type chunksType;
    fhpConvertDbl2FatChunks(nullptr, &chunks, &chunksType, -0.1, 53);
    // The magnitude of 0.1 lies between 2^-4 and 2^-3, so its 53 significant bits end at 2^-56;
    // the sign is bit 54.
    EXPECT_EQ(chunksType, sfix(54, 56));
    EXPECT_EQ(model::realValue(storedOf(chunks, chunksType), chunksType), Rational(-0.1));
}

TEST(FloatingPoint, StrictSingleDecidesThePrecision)
{
    const Type integer = sfix(32);
    const auto timesOne = [&] {
        Fat out;
        // The integer is 2^24 + 1, which single precision cannot hold. Strict mode rounds the
        // product to 2^24, and with the switch at 0 the exact integer survives.
        fhpFsoMultiply(nullptr, &out, &integer, fatOf(16'777'217, integer), &integer, fatOf(1.0), &kSingle, 1,
                       1);
        return storedOf(out, integer);
    };
    EXPECT_EQ(timesOne(), 16'777'216);
    const ScopedSwitch relaxed("StrictSingleMath", 0);
    EXPECT_EQ(timesOne(), 16'777'217);
}

TEST(FloatingPoint, SignedZerosAndNaNs)
{
    Context context;
    Fat out;
    fhpFsoConvertFat2Fat(context, &out, &kSingle, fatOf(-0.0), &kDouble, 1, 1);
    // The divisor is the negative zero just converted to single, so the sign of the infinity shows
    // that the conversion kept it.
    fhpFsoDivide(context, &out, &kDouble, fatOf(1.0), &kDouble, out, &kSingle, 1, 1);
    EXPECT_EQ(out.FltPt, -kInfinity);
    EXPECT_EQ(context.takeEvents(), (Events{0, 0, 1}));

    const Fat nan = fatOf(kNaN);
    EXPECT_EQ(fxp_FAT_ValueCompareSameDT(&nan, &nan, &kDouble), FXP_COMPARE_UNORDERED);
    // A NaN on either side gives way to the other operand, here the negative infinity still held
    // in out.
    EXPECT_EQ(fxp_FAT_ValueMaxSameDT(&nan, &out, &kDouble).FltPt, -kInfinity);
    EXPECT_EQ(fxp_FAT_ValueMinSameDT(&out, &nan, &kDouble).FltPt, -kInfinity);
}

TEST(ThinCast, LogsAndStoresUnlessAnEventIsAnError)
{
    Context context;
    context.client().eventLevel = FXP_DIAG_ERROR;
    const Type type = sfix(8, 1);
    const double inputs[] = {2.3, 100, -7};
    std::int8_t element = 0;
    // In steps of 0.5, 2.3 becomes 4.6 and rounds to a stored 5. The next input, 100, would
    // saturate, but the event is an error, so the element keeps the 5 and nothing is logged.
    EXPECT_EQ(keyOf(fxpScConvert_WithErrmsg(context, &element, &type, &inputs[0], &kDouble, &kNearestSaturate)),
              "");
    EXPECT_EQ(keyOf(fxpScConvert_WithErrmsg(context, &element, &type, &inputs[1], &kDouble, &kNearestSaturate)),
              "Saturationoccurred");
    EXPECT_EQ(element, 5);
    Fat value;
    EXPECT_EQ(keyOf(fxpConvertThin2FatAndLog(context, &value, &type, &inputs[2], &kDouble, &kFloorWrap)), "");
    EXPECT_EQ(storedOf(value, type), -14);
    EXPECT_EQ(context.range(), (Doubles{-7, 2.5}));
}

TEST(Difference, IsModularInTheUnsignedTypeWithoutBias)
{
    const Type type(true, 8, 1.5, -2, 10.0);
    const Fat a = fatOf(100, type);
    const Fat b = fatOf(-100, type);
    Context context;
    Fat difference;
    Type differenceType;
    // The biases cancel, and 100 - (-100) = 200 fits 8 bits once the sign is dropped, so no
    // overflow is counted.
    EXPECT_EQ(keyOf(fhpFsoDifference(context, &difference, &differenceType, &a, &b, &type)), "");
    EXPECT_EQ(differenceType, Type(false, 8, 1.5, -2, 0.0));
    EXPECT_EQ(storedOf(difference, differenceType), 200);
    EXPECT_EQ(context.takeEvents(), Events{});
}

TEST(CrudeForms, ComputeAsTheirNamesakesAndKeepTheErrorToTheClient)
{
    Context context;
    context.client().eventLevel = FXP_DIAG_ERROR;
    const Type type = sfix(8);
    Fat y;
    // The calls build on one another through y: 42, 52, 50, -50 and -10. These forms return
    // nothing, so the final division by zero is seen at the client, and y must still be -10 when
    // it is logged.
    fxp_CRUDE_Multiply(context, &y, &type, fatOf(6, type), &type, fatOf(7, type), &type, 1, 1);
    fxp_CRUDE_AccumPos(context, &y, &type, fatOf(10, type), &type, 1, 1);
    fxp_CRUDE_AccumNeg(context, &y, &type, fatOf(2, type), &type, 1, 1);
    fxp_CRUDE_UnaryMinus(context, &y, &type, 1);
    fxp_CRUDE_Divide(context, &y, &type, y, &type, fatOf(5, type), &type, 1, 1);
    fxp_CRUDE_Divide(context, &y, &type, y, &type, {}, &type, 1, 1);
    fxp_CRUDE_LogUpdateMinMax(context, &y, &type);
    EXPECT_EQ(context.range(), (Doubles{-10, -10}));
    EXPECT_EQ(context.client().errors, Keys{"fxpDivisionByZero"});
}

TEST(Division, SimplestRoundsAsTheHardwareDivides)
{
    Context context;
    context.client().setProductionHardware({FXP_HW_MICROPROCESSOR, FXP_HW_DIV_FLOOR});
    const Type type = sfix(16);
    Fat out;
    // The simplest rounding follows the target's division, set to floor above: -3.5 becomes -4,
    // where truncation would give -3.
    fhpFsoDivide(context, &out, &type, fatOf(-7, type), &type, fatOf(2, type), &type, FXP_ROUNDING_SIMPLEST, 0);
    EXPECT_EQ(storedOf(out, type), -4);
}

TEST(ComplexProduct, LogsEveryPartialResult)
{
    Context context;
    const Type type = sfix(8);
    const fxpScalarOversizedComplex_tag a{fatOf(1, type), fatOf(2, type)};
    const fxpScalarOversizedComplex_tag b{fatOf(3, type), fatOf(4, type)};
    fxpScalarOversizedComplex_tag out;
    fhpFsoMultiplyComplex_LogMinMax(context, &out, &type, a, &type, b, &type, 1, 1);
    EXPECT_EQ((Ints{storedOf(out.re, type), storedOf(out.im, type)}), (Ints{-5, 10}));
    // The result 11 - 2i is the conjugate of the first operand times the second. Its real part
    // also sets the upper end of the logged range, while -5 comes from the product above.
    fhpFsoMultiplyComplexConj(context, &out, &type, &a, &type, true, &b, &type, true, &kFloorWrap, &type);
    EXPECT_EQ((Ints{storedOf(out.re, type), storedOf(out.im, type)}), (Ints{11, -2}));
    EXPECT_EQ(context.range(), (Doubles{-5, 11}));
}

TEST(ConversionStatus, TellsWhatAConversionDid)
{
    struct Case {
        Type type;
        double original;
        fxpDataConvertionStatus status;
    };
    // A nonzero number that turns into 0 is an underflow. Saturating 128 to 127 counts as a loss
    // of precision, but saturating -129 to -128 as an overflow. NaN that stays NaN is no loss.
    for (const Case& c : {Case{sfix(8, 2), 0.25, FXP_CONVERSION_OK},
                          {sfix(8, 2), 0.3, FXP_CONVERSION_PRECISION_LOSS},
                          {sfix(8, 2), 1e-9, FXP_CONVERSION_UNDERFLOW},
                          {sfix(8), 128, FXP_CONVERSION_PRECISION_LOSS},
                          {sfix(8), -129, FXP_CONVERSION_OVERFLOW},
                          {sfix(64), 0x1p63, FXP_CONVERSION_PRECISION_LOSS},
                          {kSingle, 1e39, FXP_CONVERSION_OVERFLOW},
                          {kSingle, kNaN, FXP_CONVERSION_OK}}) {
        const Fat original = fatOf(c.original);
        Fat converted;
        fhpConvertRwvDbl2Fat(nullptr, &converted, &c.type, c.original, FXP_ROUNDING_NEAREST,
                             FXP_OVERFLOW_SATURATE);
        EXPECT_EQ(fhpFsoDiagnoseConvertedDataWithOriginal(&converted, &c.type, &original, &kDouble), c.status)
            << c.original;
    }
}

} // namespace
