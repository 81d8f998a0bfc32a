/*
 * Checks the arithmetic of DataValue in its two forms: with a bare mode, where the result is 128
 * bits wide, and with a control, where the caller names the output type and events are logged.
 * Random operands are run through the model with the same choices, and both the stored result and
 * the events must match. Since a control collects events until they are taken, tests take them
 * after each operation or count them for a whole run. Tables cover biases, negation, magnitude and
 * NaN.
 */
#include "support/values.hpp"

#include <cmath>

using namespace test;
using namespace FXP;

namespace {

/// The logger hears of kinds of event, not of their number.
Events kinds(const Events& events)
{
    // Any count above zero becomes 1, so two saturations equal one.
    return {events.overflows > 0, events.saturations > 0, events.divisionsByZero > 0};
}

TargetProperties anyTarget(Random& random)
{
    // The model is given the mode's choices but not the target, so a stored result that varies
    // with the target shows up as a mismatch.
    const TargetProperties targets[] = {
        {}, {FXP_TARGET_ASIC, FXP_INTDIV_ZERO}, {FXP_TARGET_MICRO, 8, 16, 32, 64, 256, FXP_INTDIV_ZERO}};
    return targets[random.between(0, 2)];
}

TEST(ValueArithmetic, WithAModeAgreesWithTheModelIn128Bits)
{
    Random random;
    for (int i = 0; i < 3000; ++i) {
        const Type aType = random.type();
        const Type bType = random.type();
        // Without an output type, the result keeps the sign and scaling of the left operand and
        // widens to 128 bits; the right operand has no influence on the type.
        const Type wide(aType.isSigned(), 128, -aType.fixedExponent);
        const Int a = random.stored(aType);
        const Int b = random.stored(bType);
        const DataValue x = stored(aType, a);
        const DataValue y = stored(bType, b);
        model::Arithmetic exact(random.choices());
        const MathMode mode = modeOf(exact.choices);

        SCOPED_TRACE(testing::Message()
                     << a << ' ' << aType << ", " << b << ' ' << bType << ", " << exact.choices);
        ASSERT_EQ(typeOf(x.add(y, mode)), wide);
        ASSERT_EQ(storedOf(x.add(y, mode)), exact.add(a, wide, b, bType));
        ASSERT_EQ(storedOf(x.minus(y, mode)), exact.subtract(a, wide, b, bType));
        ASSERT_EQ(storedOf(x.multiplyBy(y, mode)), exact.multiply(wide, a, aType, b, bType));
        ASSERT_EQ(storedOf(x.divideBy(y, mode)), exact.divide(wide, a, aType, b, bType));
        ASSERT_EQ(x.compare(y, nullptr), (model::realValue(a, aType) - model::realValue(b, bType)).sign());
    }
}

TEST(ValueArithmetic, WithAControlAgreesWithTheModel)
{
    Random random;
    for (int i = 0; i < 5000; ++i) {
        const Type aType = random.type(128, 8);
        const Type bType = random.type(128, 8);
        const Type out = random.type(128, 8);
        const Int a = random.stored(aType);
        const Int b = random.stored(bType);
        const DataValue x = stored(aType, a);
        const DataValue y = stored(bType, b);
        model::Arithmetic exact(random.choices());
        Control control(modeOf(exact.choices), anyTarget(random));

        SCOPED_TRACE(testing::Message()
                     << a << ' ' << aType << ", " << b << ' ' << bType << " into " << out << ", "
                     << exact.choices << ", " << textOf(*control->getTargetProperties()));
        // Takes the events from both sides, which empties them, so the next operation starts from
        // nothing and is judged by its own events alone.
        const auto check = [&](const DataValue& result, const Int& expected) {
            EXPECT_EQ(storedOf(result), expected);
            EXPECT_EQ(kinds(control.takeEvents()), kinds(std::exchange(exact.events, {})));
        };
        check(x.convert(out, control), exact.cast(out, a, aType));
        check(x.multiplyBy(out, y, control), exact.multiply(out, a, aType, b, bType));
        check(x.divideBy(out, y, control), exact.divide(out, a, aType, b, bType));

        // Operands that wrap in the output may be in range of the target's word, and so cause no event.
        const auto checkSum = [&](const DataValue& result, const Int& expected) {
            EXPECT_EQ(storedOf(result), expected);
            const Events heard = kinds(control.takeEvents());
            EXPECT_EQ(heard.saturations, kinds(std::exchange(exact.events, {})).saturations);
        };
        // The left operand is brought into the output type first and the sum is formed there, so
        // events of that cast count together with those of the sum.
        checkSum(x.add(out, y, control), exact.add(exact.cast(out, a, aType), out, b, bType));
        checkSum(x.minus(out, y, control), exact.subtract(exact.cast(out, a, aType), out, b, bType));

        // The model's events are empty here, so this also demands that a magnitude logs none, even
        // for the most negative stored value.
        check(x.abs(control), abs(a));
        ASSERT_FALSE(HasFailure());
    }
}

TEST(ValueArithmetic, SumsKeepTheBiases)
{
    // The value 11 is stored as 1, so adding stored integers without regard to the bias would lose
    // 10. In the fourth pair, 1 is stored as (1 + 4) * 2 = 10 and the result 12 as 12 - 3 = 9.
    const Type biased(true, 16, 1.0, 0, 10.0);
    const std::tuple<Type, Type> cases[] = {{kDouble, sfix(16)},
                                            {kSingle, biased},
                                            {scaledDouble(biased), sfix(16)},
                                            {{false, 8, 1.0, -1, -4.0}, {true, 16, 1.0, 0, 3.0}},
                                            {sfix(8), kSingle}};
    for (const MathMode mode : {MathMode::floorWrap(), MathMode::nearSaturate()}) {
        Control control(mode);
        for (const auto& [otherType, out] : cases) {
            EXPECT_EQ(real(biased, 11).add(out, real(otherType, 1), control).toDouble(), 12) << otherType;
            EXPECT_EQ(real(biased, 11).minus(out, real(otherType, 1), control).toDouble(), 10) << otherType;
        }
    }
}

TEST(ValueArithmetic, NegationWorksInTheInputsWord)
{
    const MathMode wrap = MathMode::floorWrap();
    const MathMode saturate = MathMode::floorSaturate();
    // Negating -128 saturates at 127 although the output has 16 bits, because the 8-bit word of
    // the input sets the limit. A 7-bit type has a bit to spare in such a word, so -64 gives 64
    // without an event. The output's rounding follows the negation: -2.5 is floored to -3.
    const std::tuple<DataValue, Type, MathMode, double, Events> cases[] = {
        {real(sfix(8), -128), sfix(16), saturate, 127, {.saturations = 1}},
        {real(sfix(8), -128), sfix(16), wrap, -128, {.overflows = 1}},
        {real(sfix(8), -127), sfix(8), saturate, 127, {}},
        {real(sfix(7), -64), sfix(16), saturate, 64, {}},
        {real(ufix(8), 5), sfix(16), saturate, 0, {.saturations = 1}},
        {real(ufix(8), 0), sfix(16), saturate, 0, {}},
        {real(ufix(7), 5), sfix(16), saturate, -5, {}},
        {real({true, 8, 1.0, 0, 10.0}, 13), {true, 8, 1.0, 0, -2.0}, saturate, -13, {}},
        {real(kBoolean, 1), sfix(8), saturate, -1, {}},
        {real(kSingle, 2.5), sfix(8), wrap, -3, {}},
    };
    // The counts are compared exactly, and with the hook off one event can be logged twice.
    const ScopedSwitch once("DiagnosticsTesting", 1);
    for (const auto& entry : cases) {
        const auto& [value, out, mode, expected, events] = entry;
        Control control(mode);
        EXPECT_EQ(value.uminus(out, control).toDouble(), expected) << "case " << &entry - cases;
        EXPECT_EQ(control.takeEvents(), events) << "case " << &entry - cases;
    }
}

TEST(ValueArithmetic, MagnitudeIsCastOnce)
{
    const Type above(true, 8, 1.0, 0, 10.0);
    // The magnitude keeps the scaling and bias of the input, and a signed type turns unsigned
    // where that is needed to hold it. With bias 10, -3 is stored as -13 and 3 as -7, so the type
    // stays signed; with bias -10 they are 7 and 13. In the 128-bit case the stored number goes
    // from 12 * 2^124 to 14 * 2^124, still below 2^128.
    const std::tuple<Type, double, Type> cases[] = {
        {sfix(8), -128, ufix(8)},
        {sfix(8), 3, sfix(8)},
        {above, -3, above},
        {{true, 8, 1.0, 0, -10.0}, -3, {false, 8, 1.0, 0, -10.0}},
        {{false, 8, 1.5, 0, -12.0}, -3, {false, 8, 1.5, 0, -12.0}},
        {{false, 128, 1.0, 0, -0x1.Ap127}, -0x1p124, {false, 128, 1.0, 0, -0x1.Ap127}},
        {kDouble, -2.5, {FXP_MODE_DOUBLE, false, 64, 1.0, 0, 0.0}},
        {kSingle, -1.5, {FXP_MODE_SINGLE, false, 32, 1.0, 0, 0.0}},
        {scaledDouble(sfix(8, 1)), -300, scaledDouble(ufix(8, 1))},
    };
    Control control;
    for (const auto& [type, value, resultType] : cases) {
        const DataValue magnitude = real(type, value).abs(control);
        EXPECT_EQ(magnitude.toDouble(), std::abs(value)) << type;
        EXPECT_EQ(typeOf(magnitude), resultType);
    }
    EXPECT_EQ(control.takeEvents(), Events{});
}

TEST(ValueComparison, NaNIsUnordered)
{
    Control control;
    const DataValue nan = real(kDouble, NAN);
    const DataValue one = real({false, 8, 1.5, 0, -0.5}, 1);
    EXPECT_EQ(nan.compare(one, control), FXP_COMPARE_UNORDERED);
    // NaN gives 0 here just as zero does, so isZero must tell them apart by other means.
    EXPECT_EQ(nan.compareToZero(nullptr), 0);
    EXPECT_FALSE(nan.isGreaterThanOrEqual(one, control) || nan.isEqual(nan, nullptr) || nan.isZero(nullptr));
    EXPECT_TRUE(one.isLessThanOrEqual(real(sfix(8), 1), control) && one.isGreaterThan(DataValue(), nullptr));
    // Stored 0 is -0.5 because of the bias, so even an unsigned type can hold a negative value.
    EXPECT_TRUE(one.isLargeThanZero(nullptr) && stored(typeOf(one), 0).isNegative(nullptr));
    EXPECT_TRUE(one.isLessThan(DataValue::max(kSingle), control) && !one.isLessThan(one, nullptr));
    EXPECT_TRUE(DataValue::min(kSingle).isInf() && !nan.isInf());
    EXPECT_TRUE(DataValueComparator::equal(one, real(kSingle, 1)));
}

TEST(MathControl, LogsAgainUnlessTheHookIsOn)
{
    for (const int hook : {0, 1}) {
        const ScopedSwitch once("DiagnosticsTesting", hook);
        Control control;
        // 100 + 100 saturates at 127 and is logged once at this point. The report that follows
        // logs it again with the hook off, hence 2 against 1, and a further report adds nothing.
        real(sfix(8), 100).add(sfix(8), real(sfix(8), 100), control);
        control->reportMathEvents();
        EXPECT_EQ(control.takeEvents(), (Events{.saturations = hook ? 1 : 2}));
        control->reportMathEvents();
        EXPECT_EQ(control.takeEvents(), Events{});
    }
}

TEST(MathControl, ErrorsOfItsClientAreThrown)
{
    for (const auto onError : {Client::Errors::Return, Client::Errors::Hold}) {
        Control control;
        auto client = boost::shared_ptr<Client>(new Client);
        // Raises the saturation or overflow of 300 in 8 bits to an error. Whether the client
        // returns or holds it, the caller sees an exception.
        client->eventLevel = FXP_DIAG_ERROR;
        client->onError = onError;
        control->getBlockProperties()->setFxpClientProp(client);
        EXPECT_EQ(thrownKey([&] { real(sfix(16), 300).convert(sfix(8), control); }), "fxpGeneralMsg");
    }
}

} // namespace
