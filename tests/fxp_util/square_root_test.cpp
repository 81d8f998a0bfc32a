/*
 * Checks square roots, signed roots and reciprocal roots of arrays and scalars, in fixed and
 * floating point. The bit-true tests draw random types and inputs, run a model that repeats the
 * algorithm step by step in integer arithmetic, and compare both the stored results and the
 * counted events. The accuracy tests compare with the mathematical result in steps of the output
 * type. The remaining tests fix the order of the checks, what is left in the output after an
 * error, which warnings are given and what reaches the logged range.
 */
#include "support/fixtures.hpp"

#include <cmath>

using namespace test;

namespace {

// Returns the key of the error, empty if there is none. The operation can be replaced by another
// root with the same signature, which lets the tests run the signed root through the same call.
std::string root(fxpBlockProperties* bp, const Array& out, const Array& in, const Type& internal,
                 const fxpOperationChoices& choices = kNearestSaturate, decltype(fxpSqrt)* operation = fxpSqrt)
{
    return keyOf(operation(bp, out.data(), out.prop(), in.data(), in.prop(), &internal, &choices));
}

std::string reciprocalRoot(fxpBlockProperties* bp, const Array& out, const Array& in, const Type& internal,
                           bool iterates = true, unsigned iterations = 3,
                           const fxpOperationChoices& choices = kNearestSaturate)
{
    return keyOf(fxpRcpSqrt(bp, out.data(), out.prop(), in.data(), in.prop(), &internal, &choices, iterates,
                            iterations));
}

// Searches the root bit by bit from the top, keeping a bit while the square is not above the
// input, and then rounds. For 13 in whole numbers the search ends at 3; the distances are 16 - 13
// = 3 and 13 - 9 = 4, so rounding to nearest gives 4.
Int modelRoot(model::Arithmetic& exact, const Type& outType, const Int& u, const Type& inType,
              const Type& internal)
{
    // Zero returns before any arithmetic, so it adds no events to the model.
    if (u == 0)
        return 0;
    // Squares are rounded and may overflow in the internal type, and each one adds its events. The
    // number and order of these calls are therefore part of what is compared.
    const auto square = [&](const Int& t) { return exact.multiply(internal, t, outType, t, outType); };
    const Int x = exact.cast(internal, u, inType);
    Int y = 0;
    for (int bit = outType.getWordLengthNonSign() - 1; bit >= 0; --bit) {
        if (const Int trial = y + (Int(1) << bit); square(trial) <= x)
            y = trial;
    }
    const fxpModeRounding_tag mode = exact.choices.roundingMode;
    // At the largest output there is no next value to try, and these modes keep the result of the
    // search.
    if (y == model::max(outType) || mode == FXP_ROUNDING_ZERO || mode == FXP_ROUNDING_FLOOR ||
        mode == FXP_ROUNDING_SIMPLEST)
        return y;
    const Int below = square(y);
    if (mode == FXP_ROUNDING_CEILING)
        return y + int{below < x && x != 0};
    // On a tie the smaller root stays, as the comparison is strict.
    return y + int{exact.fit(square(y + 1) - x, internal) < exact.fit(x - below, internal)};
}

// Splits the input into a mantissa from 1/4 up to 1 and a power of four, estimates the reciprocal
// root of the mantissa with a quadratic, refines it by Newton steps and puts the power back
// through the scaling. The input must be positive, because zero would never leave the normalising
// loop.
Int modelReciprocalRoot(model::Arithmetic& exact, const Type& outType, Int m, const Type& inType,
                        const Type& internal, int iterations)
{
    // The mantissa is m / 2^length.
    const int length = inType.wordLength + ((inType.wordLength + inType.fixedExponent) & 1);
    int powerOfFour = (length + inType.fixedExponent) / 2;
    // For 4 in an unsigned 8-bit integer type, m goes 4, 16, 64 and the power 4, 3, 2: 64/256
    // times 4^2 is 4.
    for (; 4 * m < Int(1) << length; m *= 4)
        --powerOfFour;

    const auto times = [&](const Int& a, const Type& aType, const Int& b, const Type& bType) {
        return exact.multiply(internal, a, aType, b, bType);
    };
    const Type mType = ufix(length, length);
    // The constants get just enough integer bits even if signed: two for 1.59 and three for 3.18
    // and 2.63.
    const Type aType(internal.isSigned(), internal.wordLength, internal.wordLength - 2);
    const Type bType(internal.isSigned(), internal.wordLength, internal.wordLength - 3);
    model::Arithmetic nearest(kNearestSaturate);
    // The quadratic is evaluated as (a * m - b) * m + c, with the constants rounded to nearest
    // whatever mode is being tested. For m = 1/4 it gives about 1.93, where the exact value is 2.
    Int y = times(nearest.fromDouble(1.59320045511401, aType), aType, m, mType);
    y = exact.subtract(y, internal, nearest.fromDouble(3.18258902474452, bType), bType);
    y = exact.add(times(y, internal, m, mType), internal, nearest.fromDouble(2.62566612941744, bType), bType);
    for (int i = 0; i < iterations; ++i) {
        // The mantissa is multiplied by y twice, not by the square of y. Each product is rounded,
        // so another order could change the last bits.
        const Int t = times(times(m, mType, y, internal), internal, y, internal);
        const Int h = exact.fit(exact.fromDouble(3, internal) - t, internal);
        // Halving rounds down in every mode, as a shift does.
        y = times(y, internal, model::round(Rational(h) / 2, FXP_ROUNDING_FLOOR), internal);
    }
    // The stored integer is read with a smaller exponent, which divides by 2^powerOfFour without
    // another rounding. For the input 4 that is about 2 / 2^2 = 0.5.
    return exact.cast(outType, y,
                      Type(internal.isSigned(), internal.wordLength, powerOfFour - internal.fixedExponent));
}

Ints notNegative(Random& random, const Type& type, int count)
{
    Ints values = random.stored(type, count);
    // This maps -1 to 0 and the minimum to the maximum, so it cannot leave the type as a plain
    // negation would.
    for (Int& value : values)
        value = value < 0 ? -value - 1 : value;
    return values;
}

/// Types of an output, an input and an internal value, with ranges that nearly suit each other.
std::tuple<Type, Type, Type> rootTypes(Random& random, int maxLength)
{
    const Type outType = random.type(maxLength / 2, 20);
    const auto aboutTheSquare = [&](Type type) {
        // Squaring doubles the exponent of the output's upper limit. An 8-bit unsigned integer
        // output gives 16, and the random part moves this to between 15 and 19, so that some cases
        // overflow and others leave spare bits.
        const int range = 2 * (outType.getWordLengthNonSign() + outType.fixedExponent) + random.between(-1, 3);
        type.fixedExponent = range - type.getWordLengthNonSign();
        return type;
    };
    return {outType, aboutTheSquare(random.type(maxLength)), aboutTheSquare(random.type(maxLength))};
}

/// Every positive value of u16.8.
Array allInputs()
{
    Ints stored;
    for (int i = 1; i < 65536; ++i)
        stored.push_back(i);
    return Array::ofStored(ufix(16, 8), stored);
}

/// The largest distance from in^power, in steps of the output, where that is in range.
double worstError(const Array& out, const Array& in, double power)
{
    const Doubles results = out.values();
    double worst = 0;
    std::size_t i = 0;
    for (const double x : in.values())
        worst = std::max(worst, std::abs(results[i++] - std::pow(x, power)));
    // Dividing by the output's step turns the distance into steps: with 12 fraction bits it is
    // multiplied by 4096.
    return std::ldexp(worst, -out.type().fixedExponent);
}

TEST(SquareRoot, IsBitTrue)
{
    Random random;
    for (int i = 0; i < 4000; ++i) {
        // A quarter of the rounds allow up to 128 bits and a quarter up to 62; the other half
        // stays within 16.
        auto [outType, inType, internal] = rootTypes(random, i % 4 == 0 ? 128 : i % 4 == 1 ? 62 : 16);
        // Now and then the output type is unrelated to the others, which brings in ranges that do
        // not suit the input at all.
        if (i % 40 == 0)
            outType = random.type();
        model::Arithmetic exact(random.choices());
        const Array in = Array::ofStored(inType, notNegative(random, inType, 4));
        const Array out = Array::zeros(outType, 4);
        Ints expected;
        for (const Int& u : in.stored())
            expected.push_back(modelRoot(exact, outType, u, inType, internal));

        Context context;
        SCOPED_TRACE(testing::Message() << outType << inType << internal << exact.choices);
        ASSERT_EQ(root(context, out, in, internal, exact.choices), "");
        ASSERT_EQ(out.stored(), expected);
        ASSERT_EQ(context.takeEvents(), exact.events);
    }
}

TEST(SquareRoot, ShortAndLongInputTypesCannotBeToldApart)
{
    Random random;
    for (int i = 0; i < 2000; ++i) {
        const auto types = rootTypes(random, 60);
        const Type inType = std::get<1>(types);
        const Ints inputs = notNegative(random, inType, 8);
        const fxpOperationChoices choices = random.choices();
        // Gathers all that a caller can observe: the error, the outputs, the events, the logged
        // range and the warnings. Overflow is an error in even rounds and a warning in odd ones.
        const auto outcome = [&](const Type& type) {
            Context context;
            context.client().eventLevel = i % 2 == 0 ? FXP_DIAG_ERROR : FXP_DIAG_WARNING;
            const Array out = Array::zeros(std::get<0>(types), 8);
            const auto key = root(context, out, Array::ofStored(type, inputs), std::get<2>(types), choices);
            return std::tuple(key, out.stored(), context.takeEvents(), context.range(),
                              context.client().warnings);
        };
        // The same stored integers are given in 100 and 128 bits with the same scaling, so the
        // numbers are equal and just the word is longer.
        for (const int longer : {100, 128})
            ASSERT_EQ(outcome(inType), outcome(sfix(longer, -inType.fixedExponent)));
    }
}

TEST(SquareRoot, IsAccurate)
{
    const Array in = allInputs();
    const Array out = Array::zeros(ufix(16, 12), 65535);
    ASSERT_EQ(root(nullptr, out, in, ufix(32, 24), kFloorWrap), "");
    EXPECT_LT(worstError(out, in, 0.5), 1);

    // A double cannot tell these squares from their neighbours.
    for (const int length : {30, 52, 53, 54, 62}) {
        const Array wide = Array::zeros(ufix(length), 2);
        // The root of one less than the square must fall to the next lower integer. The squares
        // need about twice the length in bits, which is more than the 53 of a double.
        const Int exact = (Int(1) << length) - 3;
        const Type squareType = ufix(2 * length);
        root(nullptr, wide, Array::ofStored(squareType, {exact * exact - 1, exact * exact}), squareType,
             kFloorWrap);
        EXPECT_EQ(wide.stored(), (Ints{exact - 1, exact})) << length;
    }
}

TEST(SquareRoot, RefusesNegativeInputsFirstAndDoesNotLogZero)
{
    Context context;
    const Array out(ufix(8), {7, 7, 7});
    const Array in(sfix(8), {0, 9, -4});
    // The negative input comes last, yet the first two outputs keep their 7, so all inputs are
    // examined before anything is written.
    EXPECT_EQ(root(context, out, in.throughPointers(), sfix(20)), "fxpSqrt_negativeinputnotsupported");
    EXPECT_EQ(out.values(), (Doubles{7, 7, 7}));

    // With the error discarded the calculation goes on, and the negative input gives 0.
    context.client().onError = Client::Errors::Discard;
    EXPECT_EQ(root(context, out, in, sfix(20)), "");
    EXPECT_EQ(out.values(), (Doubles{0, 3, 0}));

    Context other;
    root(other, out, Array(sfix(8), {0, 9, 16}), sfix(20));
    // The root of 0 would pull the minimum down to 0 if it were logged.
    EXPECT_EQ(other.range(), (Doubles{3, 4}));
}

TEST(SquareRoot, IsTakenInFloatingPointIfAnyTypeIsFloating)
{
    // The single-precision root in a double output shows that the internal type sets the
    // precision. Scaled doubles still round to the output's step: 1.414 * 16 = 22.6 becomes 23
    // sixteenths.
    const std::tuple<Type, Type, Type, double> cases[] = {
        {kDouble, sfix(8), kDouble, std::sqrt(2.0)},
        {kDouble, kDouble, kSingle, std::sqrt(2.0F)},
        {kDouble, sfix(8, 2), sfix(16, 4), std::sqrt(2.0)},
        {ufix(8, 4), scaledDouble(sfix(8, 3)), sfix(16, 4), 23.0 / 16},
        {ufix(8, 4), sfix(8), scaledDouble(sfix(8, 3)), 23.0 / 16},
    };
    for (const auto& [outType, inType, internal, expected] : cases) {
        Context context;
        const Array out = Array::zeros(outType, 2);
        // The single input is used for both outputs.
        EXPECT_EQ(root(context, out, Array(inType, {2}), internal), "");
        EXPECT_EQ(out.values(), Doubles(2, expected)) << outType << inType << internal;
        EXPECT_EQ(context.range(), Doubles(2, expected));
    }
}

TEST(SquareRoot, OfAFatScalar)
{
    // The arrays only lend their type properties here; the values are in y and u.
    const Array integer = Array::zeros(ufix(8), 1), real = Array::zeros(kDouble, 1);
    const Type internal = ufix(20, 4);
    Fat y{};
    Fat u = fatOf(13, integer.type());
    EXPECT_EQ(
        keyOf(fxpSqrtScalar(nullptr, &y, integer.prop(), &u, integer.prop(), &internal, &kNearestSaturate)),
        "");
    EXPECT_EQ(storedOf(y, integer.type()), 4);
    EXPECT_EQ(keyOf(fxpSqrtScalar(nullptr, &y, real.prop(), &u, integer.prop(), &internal, &kNearestSaturate)),
              "");
    EXPECT_EQ(y.FltPt, std::sqrt(13.0));
}

TEST(SquareRoot, SignedRootKeepsTheSignAndMayBeComplex)
{
    Context context;
    const Array out = Array(sfix(8), {7, 7, 7, 7}).complex();
    EXPECT_EQ(root(context, out, Array(kDouble, {-4, -9}), sfix(8), kFloorWrap, fxpSignedSqrt), "");
    // The root of the magnitude gets the sign of the input, so -4 gives -2. The imaginary parts
    // are set to 0 but do not enter the logged range, which ends at -2.
    EXPECT_EQ(out.values(), (Doubles{-2, 0, -3, 0}));
    EXPECT_EQ(context.range(), (Doubles{-3, -2}));
}

TEST(SquareRoot, AllRootsCheckInOrderAndStopAtTheFirstError)
{
    const Type biased(true, 8, 1.0, 0, 1.0);
    const Array plain(ufix(8), {7, 7});
    // The earlier cases also break rules that are checked later, which fixes the order: the first
    // has a wrong size, a complex input and a bias, and reports the size. In the last case 1 does
    // not fit below 0.25, and the overflow is an error.
    const std::tuple<Array, Array, const char*> cases[] = {
        {plain, Array(biased, {1, 2, 3, 4, 5, 6}).complex(), "fxpSqrt_inputoutputmismatchsize"},
        {plain.complex(), Array(biased, {1, 2}).complex(), "fxpSqrt_complexinputnotsupported"},
        {Array(biased, {7, 7}), Array(biased, {4}), "fxpSqrt_slopebiasscaledinputnotsupported"},
        {Array(biased, {7, 7}), plain, "fxpSqrt_slopebiasscaledoutputnotsupported"},
        {Array(ufix(8, 10), {0.125, 0.125}), Array(kDouble, {1, 1}), "Overflowoccurred"},
    };
    for (const auto& [out, in, key] : cases) {
        const Ints before = out.stored();
        Context contexts[3];
        for (Context& context : contexts)
            context.client().eventLevel = FXP_DIAG_ERROR;
        EXPECT_EQ(root(contexts[0], out, in, kDouble, kFloorWrap), key);
        EXPECT_EQ(root(contexts[1], out, in, kDouble, kFloorWrap, fxpSignedSqrt), key);
        EXPECT_EQ(reciprocalRoot(contexts[2], out, in, kDouble, false, 0, kFloorWrap), key);
        // Nothing may be written before the error. In the last case a wrapped 1 would store 0 in
        // place of the 128 set before.
        EXPECT_EQ(out.stored(), before);
    }
    EXPECT_EQ(keyOf(fxpSqrtCheckParams(Context(), plain.complex().prop(), Array(biased, {4}).prop())),
              "fxpSqrt_complexoutputnotsupported");
    // This check looks at the scaling alone and so skips the complex output that the full check
    // reports first.
    EXPECT_EQ(keyOf(fxpSqrtSlopeBiasError(Context(), plain.complex().prop(), Array(biased, {4}).prop())),
              "fxpSqrt_slopebiasscaledinputnotsupported");
}

TEST(ReciprocalRoot, IsBitTrue)
{
    Random random;
    for (int i = 0; i < 2000; ++i) {
        const Type inType = random.type(40, 20);
        const int length = random.between(6, 64);
        // Leaves 2 to 6 integer bits, which are sometimes too few for the intermediate values, so
        // overflow is covered too.
        const Type internal(random.between(0, 4) != 0, length, length - random.between(2, 6));
        const Array out = Array::zeros(random.type(64, 30), 2);
        const Int u = notNegative(random, inType, 1)[0];
        if (u == 0)
            continue;
        const int iterations = random.between(0, 4);
        model::Arithmetic exact(random.choices());
        Ints expected;
        // The one input serves two outputs. The model runs once for each, because the events are
        // counted for each output.
        for (int k = 0; k < 2; ++k)
            expected.push_back(modelReciprocalRoot(exact, out.type(), u, inType, internal, iterations));

        Context context;
        SCOPED_TRACE(testing::Message() << out.type() << inType << internal << exact.choices);
        // The flag is false, yet the model's iterations must match, so with a fixed-point internal
        // type the count alone decides.
        ASSERT_EQ(reciprocalRoot(context, out, Array::ofStored(inType, {u}), internal, false, iterations,
                                 exact.choices),
                  "");
        ASSERT_EQ(out.stored(), expected);
        ASSERT_EQ(context.takeEvents(), exact.events);
    }
}

TEST(ReciprocalRoot, IsAccurate)
{
    const Array in = allInputs();
    // The smallest input is 1/256 with a reciprocal root of 16, well inside a range that ends just
    // below 32.
    const Array out = Array::zeros(ufix(16, 11), 65535);
    ASSERT_EQ(reciprocalRoot(nullptr, out, in, sfix(32, 27), true, 3, kFloorWrap), "");
    EXPECT_LE(worstError(out, in, -0.5), 1);
}

TEST(ReciprocalRoot, NormalisesEveryKindOfType)
{
    using namespace FXP_FLAGS;
    // Length minus fraction bits has to be even. For sfix(16, 13) it is 3, so the word grows to 17
    // bits and the shift is 4 / 2 = 2. A 128-bit word cannot grow and has its own branches for
    // signed and unsigned types. Inputs far below 1 get no shift but a mantissa as long as their
    // fraction, at most 128 bits.
    const std::tuple<Type, NormBranch, int, int> cases[] = {
        {sfix(16, 12), NORM_BRANCH_EVEN, 2, 16},
        {sfix(128, 3), NORM_BRANCH_ODD_SIGNED_MAXWL, 62, 128},
        {ufix(128, 3), NORM_BRANCH_ODD_UNSIGNED_MAXWL, 63, 128},
        {sfix(16, 13), NORM_BRANCH_ODD_GROW, 2, 17},
        {sfix(16, 19), NORM_BRANCH_ODD_GROW, -1, 17},
        {sfix(16, 20), NORM_BRANCH_FRACTION, 0, 20},
        {ufix(16, 200), NORM_BRANCH_FRACTION, 0, 128},
    };
    int shift = 0;
    NormBranch branch{};
    for (const auto& [type, expectedBranch, expectedShift, length] : cases) {
        Type normType = ufix(32, 32);
        EXPECT_EQ(keyOf(fxpNormalizationAssignment(Context(), &type, normType, shift, branch)), "");
        EXPECT_EQ(std::tie(branch, shift), std::tie(expectedBranch, expectedShift)) << type;
        EXPECT_EQ(normType, ufix(length, length));

        const Array in = Array::ofStored(type, {10002});
        const double expected = 1 / std::sqrt(in.values()[0]);
        // The fraction length is chosen so that the result fills 39 of the 40 bits, which makes
        // one step a strict limit.
        const Array out = Array::zeros(ufix(40, 38 - std::ilogb(expected)), 1);
        reciprocalRoot(nullptr, out, in, sfix(64, 59), true, 5);
        EXPECT_LE(worstError(out, in, -0.5), 1) << type;
    }

    // An odd 128-bit unsigned type with 3 fraction bits is accepted above, but with 1 it is
    // refused.
    Type tooLong = ufix(128, 1);
    const char* key = "fxpSqrt_outoffxprepresentationrange";
    EXPECT_EQ(reciprocalRoot(Context(), Array::zeros(ufix(8), 1), Array(tooLong, {4}), sfix(32, 27)), key);
    EXPECT_EQ(keyOf(fxpNormalizationAssignment(Context(), &tooLong, tooLong, shift, branch)), key);
    // The failing call resets the branch that the loop left behind.
    EXPECT_EQ(branch, NORM_BRANCH_NONE);
}

TEST(ReciprocalRoot, WarnsOfZeroAndNegativeInputs)
{
    // The internal type, not the flag, decides which key a negative input gets.
    const std::tuple<Type, bool, const char*> cases[] = {
        {sfix(32, 27), true, "fxpSqrt_negativeinputnotsupported"},
        {kDouble, true, "fxpSqrt_negativeinput"},
        {kSingle, false, "fxpSqrt_negativeinput"},
    };
    for (const auto& [internal, iterates, negativeKey] : cases) {
        Context context;
        const Array out(ufix(8, 4), {7, 7, 7, 7});
        EXPECT_EQ(reciprocalRoot(context, out, Array(sfix(8), {0, -1, 0, 4}), internal, iterates), "");
        // Zero saturates to the largest output and a negative input gives 0; the root for 4 is
        // 0.5, or 8 sixteenths.
        EXPECT_EQ(out.stored(), (Ints{255, 0, 255, 8}));
        EXPECT_EQ(context.client().warnings, (Keys{"fxpDivisionByZero", negativeKey, "fxpDivisionByZero"}));
        // The zeros are reported as division warnings, but the events count them as two
        // saturations.
        EXPECT_EQ(context.takeEvents(), (Events{0, 2, 0}));
    }
}

TEST(ReciprocalRoot, InFloatingPoint)
{
    const Array out = Array::zeros(kDouble, 3);
    reciprocalRoot(nullptr, out, Array(kDouble, {16, 0x1p-1074, INFINITY}), kDouble, true, 0);
    // Without iterations the bare estimate comes out. Both 16 and 2^-1074 have the mantissa 1/4,
    // with 4^3 and 4^-536, so the same constant is scaled by 1/8 and by 2^536.
    EXPECT_EQ(out.values(), (Doubles{1.9295939016759358 / 8, 1.9295939016759358 * 0x1p536, 0}));

    const Array in(scaledDouble(sfix(16, 4)), {4, 0.125, 1000});
    for (const auto& [internal, iterates, limit] :
         {std::tuple(kDouble, false, 1e-15), std::tuple(kSingle, true, 1e-6),
          std::tuple(sfix(32, 27), true, 1e-14)}) {
        EXPECT_EQ(reciprocalRoot(nullptr, out, in, internal, iterates, 5), "");
        EXPECT_LE(worstError(out, in, -0.5), limit) << internal;
    }
}

} // namespace
