/*
 * Checks negation, conjugation and absolute value on arrays, first against an exact model on
 * random types and then by hand for scalars and for floating modes in place. Inputs are cast to
 * the output type before a sign is changed, except that the absolute value is taken first.
 */
#include "support/array_calls.hpp"

using namespace test;

namespace {

TEST(ArraySign, AgreesWithTheModel)
{
    Random random;
    for (int round = 0; round < 3000; ++round) {
        const UnaryOperation operation = std::array{fxpUnaryMinus, fxpConj, fxpAbs}[round % 3];
        const bool isComplex = operation != fxpAbs && round % 2 == 0;
        const Array in = randomInput(random, 4, isComplex);
        const Array out = randomOutput(random, 4, isComplex);
        model::Arithmetic exact(random.choices());
        Ints expected;
        for (const Int& x : in.stored()) {
            // The order decides the events: -128 becomes 128 before its cast for the absolute
            // value, whereas negation first casts and then may overflow a second time in the
            // output's type.
            const Int cast = exact.cast(out.type(), operation == fxpAbs ? abs(x) : x, in.type());
            const bool isImaginary = isComplex && expected.size() % 2 == 1;
            expected.push_back(operation == fxpUnaryMinus || isImaginary ? exact.negate(cast, out.type())
                                                                         : cast);
        }

        Context context;
        ASSERT_EQ(run(operation, context, out, in, exact.choices), "");
        ASSERT_EQ(out.stored(), expected) << round;
        ASSERT_EQ(context.takeEvents(), exact.events) << round;
        // Only finished results count in the log; the cast value before a negation would otherwise
        // lower this minimum.
        ASSERT_DOUBLE_EQ(context.log().minValue, std::ranges::min(out.values()));
    }
}

TEST(ArraySign, ComputesAScalarOnce)
{
    Context context;
    const Array lowest(sfix(8), {-128});
    const Array out(sfix(8), {7, 7, 7, 7});
    EXPECT_EQ(resultOf(fxpUnaryMinus, context, out.complex(), lowest), (Doubles{127, 0, 127, 0}));
    EXPECT_EQ(resultOf(fxpAbs, context, out, lowest), Doubles(4, 127));
    EXPECT_EQ(resultOf(fxpConj, context, out.complex(), Array(sfix(8), {1, -128}).complex()),
              (Doubles{1, 127, 1, 127}));
    // One event per call, although each result fills several elements: the scalar is computed once
    // and then copied.
    EXPECT_EQ(context.takeEvents(), (Events{0, 3, 0}));
}

TEST(ArraySign, WorksInPlaceOnFloatingModes)
{
    // The scaled double keeps -1.5 and 40, which an unsigned type of 4 bits could not hold.
    for (const Type& type : {kDouble, kSingle, scaledDouble(ufix(4, 2))}) {
        const Array data(type, {1.5, -40});
        run(fxpUnaryMinus, nullptr, data, data, kFloorWrap);
        EXPECT_EQ(data.values(), (Doubles{-1.5, 40})) << type;
        run(fxpAbs, nullptr, data, data, kFloorWrap);
        EXPECT_EQ(data.values(), (Doubles{1.5, 40})) << type;
    }
}

} // namespace
