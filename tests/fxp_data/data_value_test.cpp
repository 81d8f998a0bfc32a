/*
 * Checks that a DataValue survives the way to text and back, refuses types and arguments it cannot
 * hold, and answers exact questions such as whether it fits another type. Random rounds build a
 * value from a random type and stored integer, then compare its answers with the exact arithmetic
 * of the model namespace, giving both sides the same rounding and overflow choices. Tables written
 * by hand add malformed text, infinities, NaN, far exponents and refusals with their keys; a
 * failing entry is reported by its index.
 */
#include "support/values.hpp"

#include <cfloat>
#include <cmath>
#include <functional>

using namespace test;

namespace {

TEST(ValueText, ReadsBackAsDecimalAndAsMultiwordLiteral)
{
    const fxpProdHardware target;
    Random random;
    for (int i = 0; i < 2000; ++i) {
        const Type type = random.type();
        const DataValue value = stored(type, random.stored(type));
        // The text is that of the stored integer, not of the scaled value: 1.5 in sfix(16, 8) is
        // written as 384. Reading it back must change nothing under any rounding or overflow
        // choice, since the number is whole and in range.
        const std::string decimal = textOf(value, false);
        ASSERT_EQ(decimal, storedOf(value).str());
        ASSERT_EQ(storedOf(DataValue::fromString(type, decimal.c_str(), modeOf(random.choices()))),
                  storedOf(value));

        Fat bits = value.getFatVal();
        std::string literal;
        fhpConvertFat2MultiWordLiteral(&target, &type, &bits, &literal);
        fhpConvertMultiWordHexStr2Fat(&literal, 32, &bits);
        ASSERT_EQ(storedOf(DataValue::fromCompact(type, &bits)), storedOf(value)) << literal;
    }
}

TEST(ValueText, NumbersOfAnyLengthWrapOrSaturateOnce)
{
    Random random;
    for (int i = 0; i < 2000; ++i) {
        const Type type = random.type();
        // Reaches about 2^197: 127 bits moved up by as many as 70. The small addend keeps the low
        // bits busy; without it, a shift of 64 wrapped into 16 bits would give 0 whatever the rest
        // of the number was.
        const Int number =
            random.stored(sfix(128)) * (Int(1) << random.between(0, 70)) + random.stored(sfix(8));
        // The reduction has to start from the whole number. If 2^130 were first wrapped to 128
        // bits and then saturated, the result would be 0 instead of the maximum of the type.
        model::Arithmetic exact(random.choices());
        ASSERT_EQ(storedOf(DataValue::fromString(type, number.str().c_str(), modeOf(exact.choices))),
                  exact.fit(number, type))
            << number << " into " << type << ", " << exact.choices;
    }
}

TEST(ValueText, Notations)
{
    const std::string zeros(50, '0');
    // Fixed-point types take the number as the stored integer, so 0x180 = 384 in sfix(16, 8) is
    // 384 / 256 = 1.5, while floating types take it as the value. Reading stops at the first
    // character that does not belong: 0b1012 gives 101b = 5 and 0o178 gives 15. 1e3 gives 1,
    // though -2.5e1, with its point, is -25.
    const std::tuple<Type, std::string, double> cases[] = {
        {sfix(16, 8), "0x180", 1.5},
        {sfix(16), "-0Xfg", -15},
        {sfix(16), "0b1012", 5},
        {sfix(16), "0o178", 15},
        {sfix(16), "12:30", 12},
        {sfix(16), "0x1@", 1},
        {sfix(16), "-", 0},
        {sfix(16), "0x", 0},
        {sfix(16, 1), "-2.5e1", -12.5},
        {sfix(8), "1.5", 2},
        {kDouble, "0x1.8p1", 3},
        {kDouble, "1e3", 1},
        {kDouble, "-1" + zeros, -1e50},
        {kDouble, "0o5" + zeros, 0x5p150},
        {kDouble, "0b1" + zeros + "0001001", 0x1p57},
        {kDouble, "0b1" + zeros + "0010001", 0x1p57 + 32},
        {kDouble, "0x1" + std::string(300, '0'), HUGE_VAL},
        {kBoolean, "0x1" + zeros, 1},
        {scaledDouble(sfix(8, 4)), "300", 300},
    };
    // Long numbers are rounded from their full length. Doubles just above 2^57 are 32 apart, so
    // 2^57 + 9 falls back to 2^57, and 2^57 + 17, just past the middle, rises to 2^57 + 32.
    for (const auto& [type, text, value] : cases)
        EXPECT_EQ(DataValue::fromString(type, text.c_str(), MathMode::nearSaturate()).toDouble(), value)
            << text;

    EXPECT_EQ(DataValue::bitLen("-0x1F"), 2);
    EXPECT_EQ(DataValue::bitLen("123.45"), 3);
}

TEST(DataValue, RefusesWhatItCannotRepresent)
{
    const DataType wide = DataType::signedT(129);
    const MathMode mode = MathMode::floorWrap();
    Control control;
    FXP::MathControl withoutMode;
    DataValue one = real(sfix(16), 1);
    // type() hands out a reference and so accepts a type that setType refuses. This is how an
    // operand with a bad type gets as far as multiplyBy.
    DataValue spoilt = one;
    spoilt.type() = wide;
    // A single byte stands behind the pointer. fromCompact must therefore refuse the 129-bit type
    // before it reads, and toCompact must refuse to put 16 bits into one byte.
    char byte = 0;

    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { DataValue::fromDouble(wide, 1, mode); }, "UnrecognizedFxpEncoding"},
        {[&] { DataValue::fromString(wide, "1", mode); }, "UnrecognizedFxpEncoding"},
        {[&] { DataValue::fromCompact(wide, &byte); }, "UnrecognizedFxpEncoding"},
        {[&] { DataValue::finiteMax(wide); }, "UnrecognizedFxpEncoding"},
        {[&] { DataValue::power2MinusOne(129); }, "UnrecognizedFxpEncoding"},
        {[&] { one.setType(wide); }, "UnrecognizedFxpEncoding"},
        {[&] { one.add(wide, one, control); }, "UnrecognizedFxpEncoding"},
        {[&] { one.multiplyBy(spoilt, mode); }, "UnrecognizedFxpEncoding"},
        {[&] { one.getBitRegion(0, 129); }, "UnrecognizedFxpEncoding"},
        {[&] { one.uminus(wide, control); }, "IntermediateDTExceedLimitation"},
        {[&] { one.convert(sfix(8), withoutMode); }, "NoMathModeProvided"},
        {[&] { one.rescale(ufix(16)); }, "RescalingIncompatibleType"},
        {[&] { one.toCompact(&byte, 1); }, "fxpDefaultMsg"},
        {[&] { DataValue().fixptBitwiseAnd(one); }, "fxpDefaultMsg"},
        {[&] { DataValue::bitLen("12a"); }, "NeedProperInput"},
        {[&] { DataValue::fromString(kDouble, nullptr, mode); }, "NeedProperInput"},
        {[&] { DataValue::limitValueForContainer(8, true, static_cast<fixptTypeLimit>(2)); },
         "InvalidTypeLimit"},
        {[&] { DataValue::power2(sfix(8), 7); }, "DTNotPower2"},
        {[&] { DataValue::power2(sfix(8), -1); }, "DTNotPower2"},
        {[&] { DataValue::power2(Type(true, 8, 1.5, 0, 0.0), 1); }, "DTNotPower2"},
        {[&] { DataValue::power2(Type(true, 8, 1.0, 0, 1.0), 1); }, "DTBiasNotZero"},
        {[&] { DataValue::power2(scaledDouble(sfix(8, 1)), 1); }, "DTNotNominallyScaled"},
        {[&] { DataValue::power2(kBoolean, 0); }, "ShouldNotHere"},
        {[&] { DataValue::power2MinusOne(sfix(8), 8); }, "DTNotPower2"},
        {[&] { real(kDouble, 6).log2Value(nullptr); }, "DTNotPower2"},
        {[&] { real(kBoolean, 1).isEvenInteger(); }, "NotSupportBoolean"},
        {[&] { DataValue::finiteMax(Type(true, 64, 1.0, 0, 0.5)).isInteger(); }, "DTBiasNotZero"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(thrownKey(entry.first), entry.second) << "case " << &entry - cases;
    // The refused setType and add above must have left the type of the value as it was.
    EXPECT_EQ(typeOf(one), sfix(16));
}

TEST(DataValue, LimitsRestatementsAndBits)
{
    Control control;
    const DataValue minusThree = stored(sfix(8), -3);
    const DataValue twelve = stored(sfix(8, 1), 12);
    const DataValue allOnes = DataValue::fromInt64(-1);
    // normalize and fxpQuantizeStoredInteger write to shift and quantised while the table below is
    // being built, so both are checked after the loop.
    int shift = 0;
    DataType quantised = sfix(16, 4);

    // The value twelve is 12 / 2 = 6. Normalizing shifts 12 left by 3 to 96, and 96 / 16 is still
    // 6; removing trailing zeros leaves 3 with a step of 2. Quantizing 24 drops three zero bits,
    // which gives 3 and moves the exponent from -4 to -1. The word of -3 is 0xFD: a logical shift
    // by 1 gives 0x7E = 126, an arithmetic one -2.
    const std::tuple<DataValue, Type, double> cases[] = {
        {DataValue(), kDouble, 0},
        {allOnes, sfix(64), -1},
        {DataValue::fromUint64(1ULL << 63), ufix(64), 0x1p63},
        {DataValue::canonicalFixpt(-0.75), sfix(54, 53), -0.75},
        {DataValue::finiteMin(kSingle), kSingle, -FLT_MAX},
        {DataValue::finiteMax(scaledDouble(sfix(8, 1))), scaledDouble(sfix(8, 1)), DBL_MAX / 2},
        {DataValue::min(kDouble), kDouble, -HUGE_VAL},
        {DataValue::max(kBoolean), kBoolean, 1},
        {DataValue::minValueForContainer(8, true), sfix(8), -128},
        {DataValue::maxValueForContainer(9, false), ufix(9), 511},
        {DataValue::power2(127), ufix(128), 0x1p127},
        {DataValue::power2(128), kDouble, 0x1p128},
        {DataValue::power2(-2), ufix(1, 2), 0.25},
        {DataValue::power2MinusOne(sfix(8), 0), sfix(8), 0},
        {DataValue::power2MinusOne(5), ufix(5), 31},
        {twelve.normalize(&shift), sfix(8, 4), 6},
        {twelve.removeTrailingZeros(), sfix(8, -1), 6},
        {twelve.fixptShrinkWordLength(), sfix(3, -1), 6},
        {real(scaledDouble(sfix(8, 1)), 0.25).nominallyScaledValue(), kDouble, 0.5},
        {twelve.rescale(sfix(8, 3)), sfix(8, 3), 1.5},
        {real(kDouble, 24).fxpQuantizeStoredInteger(quantised, FXP_REMOVE_TRAILING_ZEROS, MathMode::nearWrap()),
         sfix(16), 3},
        {twelve.fixptBitwiseAnd(minusThree), sfix(8, 1), 6},
        {twelve.fixptBitwiseOr(allOnes), sfix(8, 1), -0.5},
        {twelve.fixptBitwiseXor(allOnes), sfix(8, 1), -6.5},
        {minusThree.fixptBitwiseNot(control), sfix(8), 2},
        {real(kBoolean, 0).fixptBitwiseNot(control), kBoolean, 1},
        {minusThree.fixptShiftRightArith(1), sfix(8), -2},
        {minusThree.fixptShiftRightLogical(1), sfix(8), 126},
        {twelve.fixptShiftLeft(4), sfix(8, 1), -32},
        {minusThree.fixptShiftArith(-6), sfix(8), 64},
        {twelve.fixptLogicalAnd(DataValue(), control), kBoolean, 0},
        {twelve.fixptLogicalOr(DataValue(), control), kBoolean, 1},
        {minusThree.getBitRegion(1, 10), ufix(10), 1022},
        {minusThree.getBitRegion(500, 40), ufix(40), 0x1p40 - 1},
        {twelve.getBitRegion(-1, 4), ufix(4), 8},
    };
    for (const auto& entry : cases) {
        const auto& [value, type, expected] = entry;
        EXPECT_EQ(typeOf(value), type) << "case " << &entry - cases;
        EXPECT_EQ(value.toDouble(), expected) << "case " << &entry - cases;
        if (type.storesInteger())
            storedOf(value);
    }
    EXPECT_EQ(shift, 3);
    EXPECT_EQ(quantised.fixedExponent(), -1);
}

TEST(DataValue, RegionsExtendTheSign)
{
    DataValue value = stored(sfix(40), 5);
    // Region 1 covers bits 32 to 63, of which a 40-bit word has eight. From 0x180 the low byte
    // 0x80 is kept, and its top bit is now the sign, so the region reads back as 0xFFFFFF80 and
    // the value becomes 5 - 2^39.
    EXPECT_EQ(value.setU32BitRegion(1, 0x180), 0xFFFFFF80U);
    EXPECT_EQ(storedOf(value), 5 - (Int(1) << 39));
    EXPECT_EQ(value.getU32BitRegion(0), 5U);
    EXPECT_EQ(value.getU32BitRegion(7), ~0U);
}

TEST(DataValue, AHookLetsDoublesOfAnyWordBeReinterpreted)
{
    // 12 is taken as a stored number with two fraction bits, hence 12 / 4 = 3 once the hook is on.
    const auto reinterpret = [] { return real(kDouble, 12).rescale(scaledDouble(ufix(8, 2))).toDouble(); };
    EXPECT_EQ(thrownKey(reinterpret), "RescalingIncompatibleType");
    const ScopedSwitch hook("FixedPointEnableSclDblReinterp", 1);
    EXPECT_EQ(reinterpret(), 3);
}

/// A type with a short factor and a whole bias, whose values often meet those of another such type.
Type looselyScaled(Random& random)
{
    Type type = random.type(random.between(0, 1) ? 128 : 12, 6);
    type.slopeAdjustment = std::array{1.0, 1.0, 1.5, 1.25}[random.between(0, 3)];
    type.bias = std::array{0.0, 0.0, 1.0, -3.0, 0x1p70}[random.between(0, 4)];
    return type;
}

TEST(ExactQuestions, AgreeWithTheModel)
{
    const auto isWhole = [](const Rational& x) { return denominator(x) == 1; };
    // Removes the factors of two, so 12 becomes 12 >> 2 = 3. Zero is kept apart because it has no
    // lowest set bit.
    const auto oddPart = [](const Int& x) { return x == 0 ? x : abs(x) >> lsb(abs(x)); };
    Control control;
    Random random;
    int fitting = 0;
    for (int i = 0; i < 10000; ++i) {
        const Type type = looselyScaled(random);
        const Type holder = looselyScaled(random);
        const DataValue value = stored(type, random.stored(type));
        const Rational exact = model::realValue(storedOf(value), type);
        // The stored number that holder would need, kept as a fraction. The value fits if this is
        // whole and within the range of the type, with no rounding involved.
        const Rational ideal = model::idealStored(exact, holder);
        const bool fits = isWhole(ideal) && ideal >= model::min(holder) && ideal <= model::max(holder);
        // Decides how many bits a binary float needs: 53 for double, 24 for single. The types
        // drawn here have steps and biases whose denominators are powers of two, so the odd part
        // of the numerator is the whole significand.
        const Int significand = oddPart(numerator(exact));
        fitting += fits;

        SCOPED_TRACE(testing::Message() << storedOf(value) << " of " << type << " in " << holder);
        ASSERT_EQ(value.fitsIn(holder, control), fits);
        ASSERT_EQ(bool(value.fitsInDouble()), significand < Int(1) << 53);
        ASSERT_EQ(bool(value.fitsInSingle()), significand < 1 << 24 && abs(exact) < model::powerOfTwo(128));
        ASSERT_EQ(value.fitsInHostInt(nullptr), isWhole(exact) && exact >= INT32_MIN && exact <= INT32_MAX);
        ASSERT_EQ(value.isInteger(), isWhole(exact));
        ASSERT_EQ(value.isEvenInteger(), isWhole(exact / 2));
        ASSERT_EQ(value.isNegativeOne(control, nullptr), exact == -1);
        ASSERT_EQ(value.isPower2(nullptr), exact > 0 && significand == 1);
        // log2Value throws for anything but a power of two, so it is asked only after isPower2 has
        // agreed.
        if (value.isPower2(nullptr)) {
            ASSERT_EQ(model::powerOfTwo(value.log2Value(nullptr)), exact);
        }
    }
    // Guards against a run in which hardly any value fits and the comparison of fitsIn proves
    // little.
    EXPECT_GT(fitting, 1000);
}

TEST(ExactQuestions, FloatingModesAndFarExponents)
{
    constexpr int kFar = std::numeric_limits<int>::max();
    const Type biased(true, 8, 1.0, 0, 1.0);
    // The model would need numbers of 2^31 bits for the far exponents, so the answers are written
    // out. 1e-20 must not fit biased, although 1e-20 - 1 rounds to -1 in double arithmetic. With
    // exponent -kFar and bias 1, stored 1 is 1 + 2^-kFar, which no double holds, while stored 0 is
    // exactly 1.
    const std::tuple<DataValue, Type, bool> cases[] = {
        {real(kDouble, 0.5), sfix(16, 8), true},
        {real(kDouble, 0.1), sfix(16, 8), false},
        {real(kDouble, 1e-20), biased, false},
        {real(kDouble, 128), biased, true},
        {real(kDouble, 0x1p-149), kSingle, true},
        {real(kDouble, 0x1p-150), kSingle, false},
        {real(kDouble, 0x1p128), kSingle, false},
        {real(kDouble, NAN), kSingle, true},
        {real(kDouble, HUGE_VAL), sfix(8), false},
        {real(kDouble, 0.1), scaledDouble(sfix(8)), true},
        {real(kDouble, 2), scaledDouble(biased), false},
        {real(scaledDouble(sfix(8, 4)), 1000), sfix(16), true},
        {real(sfix(8), 5), kBoolean, false},
        {real(kBoolean, 1), biased, true},
        {stored(sfix(8, -kFar), 1), sfix(8, 1 - kFar), true},
        {stored(sfix(8, -kFar), 1), biased, false},
        {stored({true, 8, 1.0, -kFar, 1.0}, 1), kDouble, false},
        {stored({true, 8, 1.0, -kFar, 1.0}, 0), kDouble, true},
    };
    // The caller's counts have no say, and stay.
    Context context;
    context.log().saturationCount = 3;
    for (const auto& entry : cases) {
        const auto& [value, holder, fits] = entry;
        EXPECT_EQ(value.fitsIn(holder, context), fits) << "case " << &entry - cases;
    }
    EXPECT_EQ(context.takeEvents(), (Events{.saturations = 3}));

    Control control;
    EXPECT_TRUE(real(kDouble, -1).isNegativeOne(control, nullptr));
    // Its magnitude, 1, lies above the range of its unsigned type, -1.5 to 0.4921875.
    EXPECT_TRUE(stored({true, 8, 1.0, -7, -1.5}, 64).isNegativeOne(control, nullptr));
    EXPECT_EQ(control.takeEvents(), (Events{.saturations = 1}));
    EXPECT_FALSE(real(kDouble, 2.5).isInteger());
    EXPECT_FALSE(DataValue::max(scaledDouble(sfix(8))).isInteger());
    // 1.5 * 2^kFar is 3 * 2^(kFar - 1), an even number, and adding the bias of 2 keeps it even.
    EXPECT_TRUE(stored({true, 8, 1.5, kFar, 2.0}, -1).isEvenInteger());
    EXPECT_EQ(real(kDouble, 0x1p-1074).log2Value(nullptr), -1074);
}

} // namespace
