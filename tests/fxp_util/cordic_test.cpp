/*
 * Checks the CORDIC sine, cosine, polar-to-Cartesian and arctangent functions in two ways. The
 * random tests run each input through the library and through an exact integer model, and demand
 * the same stored bits and event counts, so the order of casts and roundings in the model matters
 * as much as its result. The other tests compare with the standard math functions within a limit,
 * or pin range checks, argument errors, logging and the tables. A small wrapper owns the table and
 * gain that the library calls need and turns exceptions into keys that can be compared.
 */
#include "support/fixtures.hpp"

#include <cmath>
#include <numbers>

using namespace test;

namespace {

constexpr double kPi = std::numbers::pi;

/// The table and the gain in one type, and the three operations over them. These return the key that is thrown.
struct Cordic {
    // The library itself fills the table and the gain, both for the same number of iterations; the
    // operations below rely on that match.
    Cordic(const Type& type, int iterations, const fxpOperationChoices& choices = kFloorWrap)
        : table(Array::zeros(type, iterations)), gain(Array::zeros(type, 1)), iterations(iterations),
          choices(choices)
    {
        fxp_cordic_getLutData(nullptr, iterations, static_cast<char*>(table.data()), &type);
        fxp_cordic_getKFactor(nullptr, iterations, static_cast<char*>(gain.data()), &type);
    }

    // Both outputs are described by the properties of y1, so y2 must have the same type and width.
    std::string sinCos(fxpBlockProperties* bp, const Array& y1, const Array& y2, const Array& angles, int which,
                       fxpBlockProperties* bp2 = nullptr) const
    {
        return thrownKey([&] {
            fxpCordicSinCos(bp, bp2, y1.data(), y2.data(), y1.prop(), angles.data(), angles.prop(),
                            &table.type(), gain.data(), table.data(), &choices, which, iterations);
        });
    }
    std::string sine(fxpBlockProperties* bp, const Array& out, const Array& angles) const
    {
        // The same array can serve as both outputs because a request for the sine writes to the
        // first one alone.
        return sinCos(bp, out, out, angles, FXP_CORDIC_SINE);
    }
    std::string polar(fxpBlockProperties* bp, const Array& out, const Array& radii, const Array& angles,
                      bool applyGain) const
    {
        return thrownKey([&] {
            // Without the gain both its data and its type are passed as null.
            fxpCordicPol2Cart(bp, nullptr, out.data(), out.prop(), radii.data(), radii.prop(), angles.data(),
                              angles.prop(), applyGain ? gain.data() : nullptr,
                              applyGain ? &gain.type() : nullptr, table.data(), &table.type(), &choices,
                              iterations, applyGain);
        });
    }
    std::string atan2(fxpBlockProperties* bp, const Array& out, const Array& y, const Array& x) const
    {
        return thrownKey([&] {
            fxpCordicATan2(bp, out.data(), out.prop(), y.data(), x.data(), y.prop(), x.prop(), table.data(),
                           &table.type(), &choices, iterations);
        });
    }

    Array table;
    Array gain;
    int iterations;
    fxpOperationChoices choices;
};

// Rounds and saturates independently of the choices under test. In sfix(8, 4) pi is 50.27 steps
// and becomes 50; in sfix(8, 6) it would be 201 and is held at 127.
Int nearestStored(double value, const Type& type)
{
    return model::Arithmetic(kNearestSaturate).fromDouble(value, type);
}

// Floors like an arithmetic shift, so -3 shifted by 1 gives -2 and not -1.
Int shiftedRight(const Int& x, int count)
{
    return model::round(x * model::powerOfTwo(-count), FXP_ROUNDING_FLOOR);
}

// Includes the sign bit of a signed type: sfix(8, 4) has 4 and reaches from -8 to just under 8.
int integerBits(const Type& type)
{
    return type.wordLength + type.fixedExponent;
}

/// The signed type with more integer bits, in 128 bits at most.
Type grown(const Type& type, int bits)
{
    // At the 128-bit cap the new integer bits are paid for with fraction bits. One more bit turns
    // sfix(8, 4) into sfix(9, 4), but sfix(128, 124) into sfix(128, 123).
    const int length = std::min(type.wordLength + bits, 128);
    return sfix(length, length - integerBits(type) - bits);
}

/// The algorithms on the exact model.
struct ModelCordic : model::Arithmetic {
    explicit ModelCordic(const Cordic& cordic)
        : Arithmetic(cordic.choices), table(cordic.table.stored()), tableType(cordic.table.type())
    {}

    // Runs one step per table entry. Rotation drives the angle z to zero and vectoring drives y to
    // zero, adding up the angle in z on the way. Each sum is fitted to its type at once, as
    // wrapping or saturating later would give other bits and other event counts.
    void turn(Int& x, Int& y, Int& z, const Type& type, bool isVectoring)
    {
        for (int i = 0; i < std::ssize(table); ++i) {
            const int direction = (isVectoring ? y >= 0 : z < 0) ? -1 : 1;
            // The step for y needs x as it was before this step, hence the exchange.
            const Int oldX = std::exchange(x, fit(x - direction * shiftedRight(y, i), type));
            y = fit(y + direction * shiftedRight(oldX, i), type);
            z = fit(z - direction * table[i], tableType);
        }
    }

    // Brings the angle within a quarter turn of zero, where the steps converge, then turns (x, 0)
    // and returns the cosine part followed by the sine part.
    Ints rotate(Int x, const Type& outType, const Int& angle, const Type& angleType)
    {
        const Type signedType = grown(angleType, !angleType.isSigned());
        Int z = cast(signedType, angle, angleType);
        int sign = 1;
        // With fewer than two integer bits a signed angle stays between -1 and 1, below pi / 2, so
        // there is nothing to reduce.
        if (integerBits(signedType) >= 2) {
            // Two integer bits reach just to 2 and can't hold pi, so one more is added for the
            // subtraction.
            const Type work = grown(signedType, integerBits(signedType) == 2);
            z = cast(work, z, signedType);
            const int side = z < 0 ? -1 : 1;
            if (const Int limit = nearestStored(kPi / 2, work); side * z > limit) {
                // Beyond 3 pi / 2 a full turn is taken off and the signs stay; otherwise half a
                // turn is taken off and both results are negated. Angle 5 becomes -1.28 with sign
                // 1, and angle 2 becomes -1.14 with sign -1.
                sign = side * z - nearestStored(kPi, work) > limit ? 1 : -1;
                z -= side * nearestStored(sign == 1 ? 2 * kPi : kPi, work);
            }
            // The angle returns to its signed type before it is cast to the table's type; going
            // there directly could round differently and count other events.
            z = cast(signedType, z, work);
        }
        z = cast(tableType, z, signedType);
        Int y = 0;
        turn(x, y, z, outType, false);
        return {fit(sign * x, outType), fit(sign * y, outType)};
    }

    // Works on the absolute values, so the steps see the first quadrant alone, and puts the
    // quadrant back at the end.
    Int angleOf(const Type& outType, const Int& vertical, const Int& horizontal, const Type& inType)
    {
        // The length can reach 1.414 times the largest input and the steps stretch it by about
        // 1.647, together 2.33, which takes two more bits. An unsigned type needs a third one for
        // the sign.
        const Type work = grown(inType, inType.isSigned() ? 2 : 3);
        const Int y = cast(work, vertical, inType);
        const Int x = cast(work, horizontal, inType);
        const Int pi = nearestStored(kPi, tableType);
        Int movingX = abs(x), movingY = abs(y), z = 0;
        turn(movingX, movingY, z, work, true);
        // A zero y gives exactly 0 or pi in place of the sum of the table entries. For a negative
        // x the angle is taken from pi by subtracting first and negating after: y = 1, x = -1
        // gives 0.785 - 3.142 = -2.356 and then 2.356.
        if (y == 0)
            z = x < 0 ? pi : 0;
        else if (x < 0)
            z = y < 0 ? fit(z - pi, tableType) : negate(fit(z - pi, tableType), tableType);
        else if (y < 0)
            z = negate(z, tableType);
        return cast(outType, z, tableType);
    }

    Ints table;
    Type tableType;
};

/// A type of up to `maxLength` bits with about the range of an angle; often too small a one.
Type angleLike(Random& random, int maxLength)
{
    const Type any = random.type(maxLength);
    // At least 6 bits, so that taking off at most five integer bits leaves a positive fraction
    // length.
    const int length = std::max(any.wordLength, 6);
    return {random.between(0, 4) != 0, length, length - random.between(0, 5)};
}

Ints validAngles(Random& random, const Type& type, int count)
{
    // The bound is 2 pi rounded to the type, 101 steps or 6.3125 in sfix(8, 4). Taking the
    // remainder by one more than that lets an angle reach the bound but not pass it.
    const Int limit = nearestStored(2 * kPi, type);
    Ints angles = random.stored(type, count);
    for (Int& angle : angles)
        angle = integerBits(type) > 3 ? angle % (limit + 1) : angle;
    return angles;
}

/// The largest difference, in steps of the array's type.
template <class Truth>
double worstError(const Array& results, Truth truth)
{
    double worst = 0;
    std::size_t i = 0;
    for (const double value : results.values())
        worst = std::max(worst, std::abs(value - truth(i++)));
    // Dividing by the step size makes an error of 2 to the power -14 count as 1 in sfix(16, 14).
    return std::ldexp(worst, -results.type().fixedExponent);
}

TEST(Cordic, RotationIsBitTrue)
{
    Random random;
    for (int i = 0; i < 1500; ++i) {
        // Alternates between types of at most 62 bits and types of up to 128.
        const int maxLength = i % 2 == 0 ? 62 : 128;
        const Type angleType = angleLike(random, maxLength);
        const Type outType = angleLike(random, maxLength);
        // Two runs in twenty may go up to 140 iterations, so that shifts by more than the word
        // length occur as well.
        const Cordic cordic(angleLike(random, maxLength), random.between(0, i % 20 < 2 ? 140 : 20),
                            random.choices());
        const Array angles = Array::ofStored(angleType, validAngles(random, angleType, 3));
        // Now and then one radius of another type serves every angle, and is cast anew for each.
        const bool oneRadius = i % 4 == 1;
        const Type radiusType = oneRadius ? angleLike(random, maxLength) : outType;
        const Array radii = Array::ofStored(radiusType, random.stored(radiusType, oneRadius ? 1 : 3));
        const bool applyGain = i % 3 == 0;

        ModelCordic exact(cordic);
        Ints expected;
        for (int k = 0; k < 3; ++k) {
            // The starting radius is rounded to nearest and saturated whatever the choices under
            // test are; those are put back before the rotation, which must use them.
            const fxpOperationChoices choices = std::exchange(exact.choices, kNearestSaturate);
            const Int start = exact.cast(outType, radii.stored()[oneRadius ? 0 : k], radiusType);
            exact.choices = choices;
            for (const Int& part : exact.rotate(start, outType, angles.stored()[k], angleType))
                expected.push_back(
                    applyGain ? exact.multiply(outType, part, outType, cordic.gain.stored()[0], exact.tableType)
                              : part);
        }
        Context context;
        // Six real slots make three complex results, in the same order as the model's cosine and
        // sine pairs.
        const Array out = Array::zeros(outType, 6).complex();
        SCOPED_TRACE(testing::Message() << angleType << outType << exact.tableType << cordic.choices);
        ASSERT_EQ(cordic.polar(context, out, radii, angles.throughPointers(), applyGain), "");
        ASSERT_EQ(out.stored(), expected);
        ASSERT_EQ(context.takeEvents(), exact.events);
        ASSERT_DOUBLE_EQ(context.log().minValue, std::ranges::min(out.values()));
    }
}

TEST(Cordic, ArctangentIsBitTrue)
{
    Random random;
    for (int i = 0; i < 1500; ++i) {
        const int maxLength = i % 2 == 0 ? 62 : 128;
        const Type inType = random.type(maxLength);
        const Array out = Array::zeros(angleLike(random, maxLength), 3);
        const Cordic cordic(angleLike(random, maxLength), random.between(0, 20), random.choices());
        const Array y = Array::ofStored(inType, random.stored(inType, 3));
        // A single x serves all three heights.
        const Array x = Array::ofStored(inType, random.stored(inType, 1));

        ModelCordic exact(cordic);
        Ints expected;
        for (const Int& height : y.stored())
            expected.push_back(exact.angleOf(out.type(), height, x.stored()[0], inType));
        Context context;
        SCOPED_TRACE(testing::Message() << inType << out.type() << exact.tableType << cordic.choices);
        ASSERT_EQ(cordic.atan2(context, out, y, x), "");
        ASSERT_EQ(out.stored(), expected);
        ASSERT_EQ(context.takeEvents(), exact.events);
    }
}

// The longer types have the same fraction length, so the same stored integers mean the same angles
// and just the width differs. The whole outcome is compared, down to what was written before an
// error stopped the run.
TEST(Cordic, ShortAndLongAngleTypesCannotBeToldApart)
{
    Random random;
    for (int i = 0; i < 1000; ++i) {
        const int length = random.between(6, 56);
        const Type angleType = sfix(length, length - 4);
        const Ints angles = validAngles(random, angleType, 8);
        const Cordic cordic(angleLike(random, 60), random.between(0, 20), random.choices());
        const auto outcome = [&](const Type& type) {
            Context context;
            // Half the runs stop at the first event and the others carry on with a warning.
            context.client().eventLevel = i % 2 == 0 ? FXP_DIAG_ERROR : FXP_DIAG_WARNING;
            const Array out = Array::zeros(cordic.table.type(), 16).complex();
            const auto key =
                cordic.sinCos(context, out, out, Array::ofStored(type, angles), FXP_CORDIC_EXPONENTIAL);
            return std::tuple(key, out.stored(), context.takeEvents(), context.range(),
                              context.client().warnings);
        };
        for (const int longer : {100, 128})
            ASSERT_EQ(outcome(angleType), outcome(sfix(longer, length - 4)))
                << angleType << cordic.table.type();
    }
}

TEST(Cordic, SineAndCosineAreAccurate)
{
    // Angle type, output type, iterations and the largest error allowed.
    const std::tuple<Type, Type, int, double> cases[] = {
        {sfix(16, 12), sfix(16, 14), 14, 11},
        {sfix(32, 28), sfix(32, 30), 30, 24},
        {kDouble, kDouble, 54, 1e-14},
        {kSingle, kSingle, 24, 1e-6},
        {scaledDouble(ufix(16, 12)), scaledDouble(sfix(16, 14)), 30, 1e-4},
    };
    for (const auto& [angleType, outType, iterations, limit] : cases) {
        Doubles values;
        // 25735 steps of 2 to the power -12 are 6.28296, the last multiple below 2 pi. The 32-bit
        // case uses steps of 65537, which is 2 to the power 16 plus 1, to cover the same range
        // while the low bits vary too.
        const double step =
            std::ldexp(angleType == sfix(32, 28) ? 65537 : 1, angleType == sfix(32, 28) ? -28 : -12);
        for (int k = -25735; k <= 25735; k += angleType.isFixedPoint() ? 1 : 50)
            values.push_back(k * step);
        const Array sine = Array::zeros(outType, values.size());
        const Array cosine = Array::zeros(outType, values.size());
        ASSERT_EQ(Cordic(outType, iterations)
                      .sinCos(nullptr, sine, cosine, Array(angleType, values), FXP_CORDIC_SINE_AND_COSINE),
                  "");
        EXPECT_LE(worstError(sine, [&](auto i) { return std::sin(values[i]); }), limit) << outType;
        EXPECT_LE(worstError(cosine, [&](auto i) { return std::cos(values[i]); }), limit) << outType;
    }
}

TEST(Cordic, ArctangentIsAccurate)
{
    Doubles y, x;
    for (int i = -127; i <= 127; ++i) {
        // Starting at -127 with a step of 2 keeps j odd, so x is never zero here, whereas y can
        // be.
        for (int j = -127; j <= 127; j += 2) {
            // Short vectors are left out, as their few significant bits make the angle coarse. The
            // factor 257 spreads the grid over the word: 127 * 257 is 32639, just within 16 bits.
            if (std::hypot(i, j) >= 16) {
                y.push_back(std::ldexp(i * 257, -14));
                x.push_back(std::ldexp(j * 257, -14));
            }
        }
    }
    for (const auto& [inType, outType, iterations, limit] :
         {std::tuple(sfix(16, 14), sfix(16, 13), 14, 12.0), std::tuple(kDouble, kDouble, 30, 1e-8)}) {
        const Array out = Array::zeros(outType, y.size());
        ASSERT_EQ(Cordic(outType, iterations).atan2(nullptr, out, Array(inType, y), Array(inType, x)), "");
        EXPECT_LE(worstError(out, [&](auto i) { return std::atan2(y[i], x[i]); }), limit) << outType;
    }
}

TEST(Cordic, WritesAndLogsWhatIsAskedFor)
{
    // One step turns (g, 0) into (g, g); the angle 2 is reduced to a negative one, which gives (-g, g).
    const Cordic cordic(sfix(8, 4), 1);
    // The gain for one step is 0.7071, or 11.3 steps of 1/16, stored as 11.
    constexpr double g = 11.0 / 16;
    // The range of a log that nothing has been written to.
    const Doubles none = Context().range();
    const struct {
        int which;
        Doubles y1, y2, log1, log2;
    } cases[] = {
        {FXP_CORDIC_SINE, {g, g}, {0, 0}, {g, g}, none},
        {FXP_CORDIC_COSINE, {0, 0}, {-g, -g}, {-g, -g}, none},
        {FXP_CORDIC_SINE_AND_COSINE, {g, g}, {-g, -g}, {g, g}, {-g, -g}},
        {FXP_CORDIC_EXPONENTIAL, {-g, g}, {0, 0}, {-g, g}, none},
        {4, {0, 0}, {0, 0}, none, none},
    };
    for (const auto& expected : cases) {
        Context first, second;
        const Array y1 = Array::zeros(sfix(8, 4), 2), y2 = Array::zeros(sfix(8, 4), 2);
        // A complex result fills both slots with its real and imaginary part, so the width is 1;
        // otherwise the single angle serves two elements.
        y1.prop()->width = expected.which == FXP_CORDIC_EXPONENTIAL ? 1 : 2;
        EXPECT_EQ(cordic.sinCos(first, y1, y2, Array(sfix(8, 4), {2}), expected.which, second), "");
        // The first log takes the cosine when it is asked for alone, although it is written to y2.
        // The second log is used just when both are asked for, and an unknown request leaves
        // outputs and logs as they were.
        EXPECT_EQ(std::tuple(y1.values(), y2.values(), first.range(), second.range()),
                  std::tie(expected.y1, expected.y2, expected.log1, expected.log2))
            << expected.which;
    }
}

// The fixed-point bound is 2 pi rounded to the type, so 6.3125 passes although it is slightly
// above 2 pi, and the next step, 6.375, does not.
TEST(Cordic, ChecksTheAngleAndKeepsEarlierResults)
{
    const std::tuple<Type, double, double> goodAndBad[] = {
        {kDouble, -2 * kPi, 2 * kPi},  {kSingle, 1, std::nan("")},  {sfix(8, 4), 6.3125, 6.375},
        {sfix(8, 4), -6.3125, -6.375}, {ufix(8, 4), 6.3125, 6.375}, {scaledDouble(ufix(8, 4)), -6, -7},
    };
    for (const auto& [type, good, bad] : goodAndBad) {
        Context context;
        // No sine can be -1.5, so a slot that still holds it was not written.
        const Array out(sfix(16, 14), {-1.5, -1.5});
        EXPECT_EQ(Cordic(out.type(), 14).sine(context, out, Array(type, {good, bad})),
                  "fxpCordic_inputvaluenotinrange");
        EXPECT_NEAR(out.values()[0], std::sin(good), 0.04) << type;
        EXPECT_EQ(out.values()[1], -1.5);
        EXPECT_EQ(context.takeEvents(), Events{}) << type;
    }
}

TEST(Cordic, ThrowsOnBadArguments)
{
    const Cordic cordic(kDouble, 4);
    const Array out(kDouble, {7, 7});
    const Array good(kDouble, {1, 1});
    // The cases also fix the order of the checks: the first is complex too, but its size is
    // reported, and the second has a slope of 1.5, but being complex is reported first. Its one
    // complex element passes as a scalar.
    const std::pair<Array, const char*> cases[] = {
        {Array(kDouble, {1, 2, 3, 4, 5, 6}).complex(), "fxpSqrt_inputoutputmismatchsize"},
        {Array(Type(true, 8, 1.5, 0, 0.0), {3, 3}).complex(), "fxpCordic_complexinputnotsupported"},
        {Array(Type(true, 8, 1.0, 0, 1.0), {1}), "fxpCordic_slopebiasscaledinputnotsupported"},
    };
    for (const auto& [bad, key] : cases) {
        const Array pairs = Array::zeros(kDouble, 4).complex();
        EXPECT_EQ(cordic.sine(Context(), out, bad), key);
        EXPECT_EQ(cordic.polar(Context(), pairs, bad, good, true), key);
        EXPECT_EQ(cordic.polar(Context(), pairs, good, bad, true), key);
        EXPECT_EQ(cordic.atan2(Context(), out, good, bad), key);
        // Without a context the specific key is lost and a general one is thrown.
        EXPECT_EQ(cordic.atan2(nullptr, out, bad, good), "OperationStopped");
    }
    EXPECT_EQ(cordic.sine(Context(), good.complex(), Array(kDouble, {1})),
              "fxpCordic_complexinputnotsupported");
    EXPECT_EQ(cordic.atan2(Context(), out, good, Array(kDouble, {INFINITY})), "fxpCordic_inputisInforNaN");
    // All the checks come before the first write, so the output keeps its initial values.
    EXPECT_EQ(out.values(), (Doubles{7, 7}));
}

TEST(Cordic, TablesServeAnyCount)
{
    Doubles table(130);
    EXPECT_EQ(fxp_cordic_getDblLutData(130, table.data()), nullptr);
    double gain = 1;
    for (int i = 0; i < 130; ++i) {
        EXPECT_DOUBLE_EQ(table[i], std::atan(std::ldexp(1, -i))) << i;
        EXPECT_DOUBLE_EQ(fxp_cordic_getDblKFactor(i), gain) << i;
        // Updated after the comparison, because the gain for i iterations is the product over the
        // steps before i: 1, then 0.7071, then 0.6325.
        gain /= std::sqrt(1 + std::ldexp(1, -2 * i));
    }
    // The comparison in the loop allows four units in the last place; this one pins the entry to
    // the exact double of these digits.
    EXPECT_EQ(table[127], 5.87747175411144e-39);
    EXPECT_EQ(fxp_cordic_getDblKFactor(-5), 1);

    Context context;
    context.client().eventLevel = FXP_DIAG_ERROR;
    // sfix(8, 8) ends just below 0.5, so the first entry, 0.785, saturates. At error level the
    // fill stops there, and even the second entry, 0.464, which would fit, stays zero.
    const Array out = Array::zeros(sfix(8, 8), 2);
    EXPECT_EQ(keyOf(fxp_cordic_getLutData(context, 2, static_cast<char*>(out.data()), &out.type())),
              "Saturationoccurred");
    EXPECT_EQ(out.stored(), (Ints{0, 0}));
}

} // namespace
