/*
 * Checks minimum, maximum and dead zone on arrays, and the fetch of one element with scalar
 * expansion. The random test works out stored integers and event counts with an exact model before
 * the calls overwrite their outputs, then compares both. The other tests pin results worked out by
 * hand.
 */
#include "support/array_calls.hpp"

#include <limits>

using namespace test;

namespace {

TEST(MinMax, AgreesWithTheModel)
{
    Random random;
    for (int round = 0; round < 1500; ++round) {
        const bool isMax = round % 2 == 0;
        const auto choose = [&](const Ints& all) {
            return isMax ? std::ranges::max(all) : std::ranges::min(all);
        };
        const Array in = randomInput(random, 3);
        const Array out = randomOutput(random, 3);
        const Array one = randomOutput(random, 1);
        model::Arithmetic exact(random.choices());
        // The extreme is chosen among the stored inputs and cast afterwards, so a collapse counts
        // the events of one cast. A refinement casts all three inputs and compares in the output's
        // type.
        const Int extreme = exact.cast(one.type(), choose(in.stored()), in.type());
        Ints refined = out.stored();
        for (std::size_t i = 0; i < 3; ++i)
            refined[i] = choose({refined[i], exact.cast(out.type(), in.stored()[i], in.type())});

        Context context;
        ASSERT_EQ(run(isMax ? fxpMaxCollapse : fxpMinCollapse, context, one, in, exact.choices), "");
        ASSERT_EQ(one.stored(), Ints{extreme}) << round;
        ASSERT_DOUBLE_EQ(context.log().minValue, one.values()[0]);
        ASSERT_EQ(run(isMax ? fxpMaxRefine : fxpMinRefine, context, out, in, exact.choices), "");
        ASSERT_EQ(out.stored(), refined) << round;
        ASSERT_EQ(context.takeEvents(), exact.events) << round;
    }
}

TEST(MinMax, TakesScalarsAndNaNs)
{
    Context context;
    const Array out(sfix(8), {1, 5});
    // The log takes the cast input, not the result: 3 against {1, 5} gives {3, 5}, yet the range
    // stays 3 to 3.
    EXPECT_EQ(resultOf(fxpMaxRefine, context, out, Array(kDouble, {3})), (Doubles{3, 5}));
    EXPECT_EQ(context.range(), (Doubles{3, 3}));
    EXPECT_EQ(resultOf(fxpMaxCollapse, context, out, Array(kDouble, {-3})), (Doubles{-3, -3}));
    const Array in(kDouble, {std::numeric_limits<double>::quiet_NaN(), 4, 2});
    EXPECT_EQ(resultOf(fxpMinCollapse, context, Array(kSingle, {0}), in), Doubles{2});
}

TEST(ExpandedValue, IsTheElementAtTheIndexOrTheLast)
{
    Context context;
    const Array in = Array(kDouble, {1, 2.5, 3}).throughPointers();
    Type type = sfix(8, 1);
    Fat value;
    const auto get = [&](int index, int outputWidth) {
        return run(fxp_FAT_GetExpandedValueFromBlkInput, context, &value, in, &type, index, outputWidth,
                   kFloorWrap);
    };
    // With one fraction bit 2.5 is stored as 5. Index 9 is past the end and takes the last
    // element, 3, stored as 6; the refused call after it leaves that 6 and logs nothing.
    EXPECT_EQ(get(1, 3), "");
    EXPECT_EQ(storedOf(value, type), 5);
    EXPECT_EQ(get(9, 3), "");
    EXPECT_EQ(get(0, 4), "fxpMinRefine_nonscalarinputbethesamesizeasoutput");
    EXPECT_EQ(storedOf(value, type), 6);
    EXPECT_EQ(context.range(), (Doubles{2.5, 3}));
}

TEST(DeadZone, SubtractsTheLimitThatIsPassed)
{
    const Array in = Array(kDouble, {-30, -10, 5, 20, 25}).throughPointers();
    const Array lower(sfix(8), {-10, -10, 9, -10, -10});
    const Array upper(ufix(8, 1), {20});
    // Outside its limits an element gives its distance from the nearer one, else 0: -30 + 10 =
    // -20, 5 - 9 = -4, 25 - 20 = 5.
    const Doubles expected{-20, 0, -4, 0, 5};
    const Type biased(true, 16, 1.0, 0, 10.0);
    for (const Type& type : {sfix(128, 100), kSingle, biased})
        EXPECT_EQ(resultOf(fxpDeadZone, nullptr, Array(type, Doubles(5, 7)), in, lower, upper), expected)
            << type;

    const Array out = Array::zeros(biased, 5);
    const Type unbiased = sfix(16);
    fxpArrayProp_tag prop = *out.prop();
    prop.operationDataType = &unbiased;
    EXPECT_EQ(run(fxpDeadZone, nullptr, out.data(), &prop, in, lower, upper, kFloorWrap), "");
    EXPECT_EQ(out.values(), expected);
}

TEST(DeadZone, CastsAScalarLimitOnce)
{
    Context context;
    const Array data(sfix(8), {100, -100});
    // The upper limit 500 saturates to 127, so 100 lies inside and gives 0, while -100 - 50
    // saturates to -128. That makes two events; casting the limit for each element would make
    // three.
    EXPECT_EQ(resultOf(fxpDeadZone, context, data, data, Array(sfix(8), {50}), Array(kDouble, {500})),
              (Doubles{0, -128}));
    EXPECT_EQ(context.takeEvents(), (Events{0, 2, 0}));
}

} // namespace
