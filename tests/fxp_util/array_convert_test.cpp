// Conversion, and through it the rules that all array operations share.

#include "support/array_calls.hpp"

#include <cmath>
#include <functional>
#include <limits>

using namespace test;

namespace {

std::string convert(fxpBlockProperties* bp, const Array& out, const Array& in,
                    const fxpOperationChoices& choices = kNearestSaturate)
{
    return keyOf(fxpConvert(bp, out.data(), out.prop(), in.data(), in.prop(), &choices));
}

TEST(Convert, AgreesWithTheModelInEveryLayout)
{
    Random random;
    for (int i = 0; i < 2000; ++i) {
        Context context;
        model::Arithmetic exact(random.choices());
        const Type inType = random.type();
        const Type outType = random.type();
        Array in = Array::ofStored(inType, random.stored(inType, 6));
        Array out = Array::zeros(outType, 6);
        if (i % 2 == 0) {
            in = in.complex();
            out = out.complex();
        }
        Ints expected;
        for (const Int& x : in.stored())
            expected.push_back(exact.cast(outType, x, inType));

        ASSERT_EQ(convert(context, out, i % 3 == 0 ? in.throughPointers() : in, exact.choices), "");
        ASSERT_EQ(out.stored(), expected);
        ASSERT_EQ(context.takeEvents(), exact.events);
        ASSERT_DOUBLE_EQ(context.log().maxValue, std::ranges::max(out.values()));
    }
}

TEST(Convert, ExpandsAScalarAndFillsImaginaryParts)
{
    Context context;
    const Array out = Array::zeros(Type(false, 8, 1.0, -3.0), 6).complex();
    EXPECT_EQ(convert(context, out, Array(kDouble, {300})), "");
    EXPECT_EQ(out.values(), (Doubles{252, 0, 252, 0, 252, 0}));
    EXPECT_EQ(context.takeEvents(), (Events{0, 3, 0}));
    EXPECT_EQ(context.range(), (Doubles{0, 252}));
}

TEST(Convert, PassesThroughFloatingModes)
{
    const Array in(Type(true, 16, 1.5, -2, 10.0), {9.625, 13});
    for (const Type& type : {kDouble, kSingle, scaledDouble(sfix(4, 3))}) {
        const Array floating = Array::zeros(type, 2);
        const Array back = Array::zeros(in.type(), 2);
        convert(nullptr, floating, in);
        convert(nullptr, back, floating);
        EXPECT_EQ(floating.values(), in.values()) << type;
        EXPECT_EQ(back.stored(), in.stored()) << type;
    }
}

TEST(Convert, RefusesBadArgumentsAndLeavesTheOutput)
{
    Array tooSmall(sfix(16), {1, 2});
    tooSmall.prop()->dtSize = 1;
    const std::pair<Array, const char*> cases[] = {
        {Array(sfix(8), {1, 2, 3, 4, 5, 6}).complex(), "fxpConvert_outputbecomplexifinputcomplex"},
        {Array(sfix(8), {1, 2, 3}), "fxpConvert_nonscalarinputbethesamesizeasoutput"},
        {Array::zeros(sfix(129), 2), "IllegalFixedPointDataType_too_many_bits"},
        {Array::zeros(ufix(0), 2), "IllegalFixedPointDataType_unsigned_zero_bits"},
        {tooSmall, "Unsupporteddatatype"},
        {Array::zeros(Type(true, 16, std::nan(""), 0, -HUGE_VAL), 2), "IllegalFixedPointDataType_slope_NaN"},
        {Array::zeros(scaledDouble(Type(true, 16, -1.5, 0, 0.0)), 2), "SlopeWasNotFiniteAndStrictlyPositive"},
    };
    for (const auto& [in, key] : cases) {
        Context context;
        const Array out(sfix(8), {7, 7});
        EXPECT_EQ(convert(context, out, in), key);
        EXPECT_EQ(context.client().errors, Keys{key});
        EXPECT_EQ(out.values(), (Doubles{7, 7}));
    }
}

TEST(Convert, RunsOnWithoutAListenerOnlyInsideTheArrays)
{
    const Array out(sfix(8), {7, 7, 7});
    EXPECT_EQ(convert(nullptr, out, Array::zeros(sfix(200), 3)), "");
    EXPECT_EQ(out.values(), (Doubles{7, 7, 7}));
    EXPECT_EQ(convert(nullptr, out, Array(sfix(8), {1, -1, 2, -2}).complex()), "");
    EXPECT_EQ(out.values(), (Doubles{1, 2, 2}));
    EXPECT_EQ(convert(nullptr, out, Array(sfix(8), Doubles{})), "");
    EXPECT_EQ(out.values(), (Doubles{0, 0, 0}));

    // A word of 33 to 64 bits is one 64-bit word, also in a slot of 16 bytes.
    const Type wide = sfix(40);
    fxpArrayProp_tag slotProp;
    fxpArrayProp_Set_Scalar(&slotProp, 0, &wide, &wide);
    slotProp.dtSize = 16;
    std::vector<std::uint8_t> slot(16, 0xAA);
    const Array minusFive(sfix(8), {-5});
    EXPECT_EQ(keyOf(fxpConvert(nullptr, slot.data(), &slotProp, minusFive.data(), minusFive.prop(),
                               &kNearestSaturate)),
              "");
    EXPECT_EQ(slot, (std::vector<std::uint8_t>{0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0xAA, 0xAA,
                                               0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
}

TEST(Convert, StopsAtAnEventThatIsAnError)
{
    for (const auto onError : {Client::Errors::Return, Client::Errors::Hold}) {
        Context context;
        context.client().eventLevel = FXP_DIAG_ERROR;
        context.client().onError = onError;
        const Array out(sfix(8), {7, 7, 7});
        EXPECT_EQ(convert(context, out, Array(sfix(16), {1, 300, 400})),
                  onError == Client::Errors::Hold ? "" : "Saturationoccurred");
        EXPECT_EQ(out.values(), (Doubles{1, 7, 7}));
        EXPECT_EQ(context.takeEvents(), (Events{0, 1, 0}));
        EXPECT_EQ(context.range(), (Doubles{1, 1}));

        convert(context, out, Array(sfix(16), {2}));
        EXPECT_EQ(out.values()[0], onError == Client::Errors::Hold ? 1 : 2);
    }
}

TEST(Convert, AClientThatHoldsAnErrorHearsOfTheFirstStepAlone)
{
    struct Holding : Client {
        void handleSaturationToMin() override { ++notices; }
        int notices = 0;
    };
    constexpr fxpOperationChoices kFloorSaturate{FXP_ROUNDING_FLOOR, FXP_OVERFLOW_SATURATE};
    // One element, a few, a block, element pointers, complex: each way that a conversion can take. Only the
    // first element's cast is made, and its saturation is counted and reported; nothing is logged or stored.
    const Array saturating(sfix(16), {300, -400, 2, 500});
    const Doubles many(40, 300.0);
    const std::pair<Array, Events> cases[] = {
        {Array(sfix(16), {300}), {0, 1, 0}}, {saturating, {0, 1, 0}},
        {Array(sfix(16), many), {0, 1, 0}},  {saturating.throughPointers(), {0, 1, 0}},
        {saturating.complex(), {0, 1, 0}},   {Array(sfix(16), {2, 300, 400}), {0, 0, 0}},
    };
    const auto holding = [](fxpBlockProperties& context) {
        auto* client = new Holding;
        context.setFxpClientProp(client);
        fxpLogStruct_Init(&context, 1);
        client->eventLevel = FXP_DIAG_WARNING;
        client->setHoldErrorFlag();
        return client;
    };
    for (const auto& [in, events] : cases) {
        fxpBlockProperties context;
        Holding* client = holding(context);
        const Array out = Array::zeros(sfix(8), in.prop()->width * (in.prop()->isComplex ? 2 : 1));
        const Array complexOut = in.prop()->isComplex ? out.complex() : out;
        const Doubles before = complexOut.values();
        const fxpLogStruct_tag& log = *client->getFxpLogs();
        const double unlogged = log.minValue;
        EXPECT_EQ(convert(&context, complexOut, in, kFloorSaturate), "");
        EXPECT_EQ((Events{log.overflowCount, log.saturationCount, log.divByZeroCount}), events) << in.type();
        EXPECT_EQ(client->warnings, events.saturations ? Keys{"Saturationoccurred"} : Keys{});
        EXPECT_EQ(client->notices, events.saturations);
        EXPECT_EQ(complexOut.values(), before);
        EXPECT_EQ(log.minValue, unlogged);
    }

    // Other operations whose first step raises no event, though the next would: a cast between equal types
    // before a sum, a quotient, a product formed in 256 bits. The call ends after that step, in one element or
    // many, contiguous or through element pointers.
    using Operation = std::function<std::string(fxpBlockProperties*, std::size_t, bool)>;
    const auto elements = [](const Type& type, const Ints& element, std::size_t count, bool byPointers) {
        Ints stored;
        for (std::size_t i = 0; i < count; ++i)
            stored.insert(stored.end(), element.begin(), element.end());
        const Array array = Array::ofStored(type, stored);
        const Array parts = element.size() == 2 ? array.complex() : array;
        return byPointers ? parts.throughPointers() : parts;
    };
    const Int allOnes = (Int(1) << 64) - 1;
    const std::pair<const char*, Operation> operations[] = {
        {"100 + 100",
         [&](fxpBlockProperties* bp, std::size_t count, bool byPointers) {
             const Array y(sfix(8), Doubles(count, 100));
             const std::string key =
                 run(fxpAccumPos, bp, y, elements(sfix(8), {100}, count, byPointers), kFloorSaturate);
             return y.values() == Doubles(count, 100) ? key : "stored";
         }},
        {"(1 + 1000i) / 1",
         [&](fxpBlockProperties* bp, std::size_t count, bool byPointers) {
             const Array y = Array::zeros(sfix(8), 2 * count).complex();
             const std::string key = run(fxpDivide, bp, y, elements(sfix(16), {1, 1000}, count, byPointers),
                                         elements(sfix(16), {1}, count, false), kFloorSaturate);
             return y.values() == Doubles(2 * count, 0) ? key : "stored";
         }},
        {"1 / (2 * 0)",
         [&](fxpBlockProperties* bp, std::size_t, bool byPointers) {
             const Array y = Array::zeros(ufix(8, 4), 1);
             const Array u(ufix(8), {2, 0});
             const std::string key =
                 run(fxpDivideCollapse, bp, y, byPointers ? u.throughPointers() : u, -1, kFloorSaturate);
             return y.values() == Doubles{0} ? key : "stored";
         }},
        {"1 * (1 + (2^64 - 1)i)",
         [&](fxpBlockProperties* bp, std::size_t count, bool byPointers) {
             const Array y = Array::zeros(ufix(8), 2 * count).complex();
             const std::string key = run(fxpMultiply, bp, y, elements(ufix(64), {1}, count, byPointers),
                                         elements(ufix(64), {1, allOnes}, count, false), kFloorSaturate);
             return y.values() == Doubles(2 * count, 0) ? key : "stored";
         }},
    };
    for (const auto& [name, operation] : operations) {
        for (const auto& [count, byPointers] :
             {std::pair<std::size_t, bool>{1, false}, {3, true}, {40, false}}) {
            fxpBlockProperties context;
            Holding* client = holding(context);
            const fxpLogStruct_tag& log = *client->getFxpLogs();
            EXPECT_EQ(operation(&context, count, byPointers), "") << name << count;
            EXPECT_EQ((Events{log.overflowCount, log.saturationCount, log.divByZeroCount}), (Events{}))
                << name << count;
            EXPECT_EQ(client->warnings, Keys{}) << name << count;
        }
    }

    // A bad argument is the first step instead, and nothing after it is reported.
    Context context;
    context.client().setHoldErrorFlag();
    EXPECT_EQ(convert(context, Array(sfix(8), {7, 7}), Array(sfix(16), {300, 1, 2})),
              "fxpConvert_nonscalarinputbethesamesizeasoutput");
    EXPECT_EQ(context.takeEvents(), (Events{0, 0, 0}));
}

TEST(Convert, ToBooleanTestsTheRealWorldValue)
{
    Context context;
    const Array in(Type(true, 8, 1.0, 0, 5.0), {0, 5, -1});
    const Array out = Array::zeros(sfix(16, 4), 3);
    EXPECT_EQ(keyOf(fxpConvert_Thin2Bool(context, out.data(), out.prop(), in.data(), in.prop())), "");
    EXPECT_EQ(out.values(), (Doubles{0, 1, 1}));
    const Array complex = Array::zeros(kBoolean, 6).complex();
    EXPECT_EQ(keyOf(fxpConvert_Thin2Bool(context, complex.data(), complex.prop(), in.data(), in.prop())),
              "fxpConvert_thin2bool_inputandoutputbenoncomplexifinputconvertedBooleanoutput");
}

TEST(Power2Gain, TruncatesEachGainAndKeepsTheLast)
{
    const Array gain(kDouble, {2.9, -1.5, std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300});
    const Doubles gained{4, 0.5, 1, 63.5, 0, 0};
    const std::pair<Type, Doubles> cases[] = {{sfix(8, 2), gained},
                                              {Type(true, 8, 1.0, 0, 3.0), gained},
                                              {kDouble, gained},
                                              {kBoolean, Doubles(6, 1)}};
    for (const auto& [inType, expected] : cases) {
        const Array in(inType, {1});
        const Array out = Array::zeros(sfix(8, 1), 6);
        EXPECT_EQ(keyOf(fxpPower2Gain(nullptr, out.data(), out.prop(), in.data(), in.prop(),
                                      static_cast<const char*>(gain.data()), gain.prop(), &kNearestSaturate)),
                  "");
        EXPECT_EQ(out.values(), expected) << inType;
    }
}

TEST(ArrayDescriptor, IsFilledFromPortsAndHostArrays)
{
    CorvStruct block;
    block.inputs.push_back({.width = 6, .dataTypeId = CV_INT16, .dimensions = {2, 3}, .isContiguous = false});
    Context context;
    context.client().block = &block;
    fxpArrayProp_tag prop;
    EXPECT_EQ(keyOf(fxpArrayProp_Set_Port(&prop, context, FXP_OUTPUT_PORT, 0)), "Unrecognizedporttype");
    EXPECT_EQ(keyOf(fxpArrayProp_Set_Port(&prop, context, FXP_INPUT_PORT, 0)), "");
    EXPECT_EQ(std::tuple(prop.isDiscontiguous, prop.width, prop.dim0, prop.dim1, *prop.operationDataType),
              std::tuple(1, 6U, 2U, 3U, sfix(16)));

    const tarvon::host::Array array(zrCreateNumericArray(std::array<std::size_t, 3>{2, 3, 4}, ZR_DOUBLE, true));
    fxpArrayProp_Set_ZrArray(&prop, nullptr, array.get(), &kDouble, &kSingle, 2);
    EXPECT_EQ(std::tuple(prop.isDiscontiguous, prop.isComplex, prop.width, prop.dim1, prop.dtSize),
              std::tuple(0, 1, 24U, 12U, 8U));
    EXPECT_FALSE(fxpArrayPropIsClean(&prop));

    fxpArrayProp_Set_ZrArray_wPortDT(&prop, context, array.get(), FXP_INPUT_PORT, 0);
    EXPECT_EQ(std::tuple(prop.isDiscontiguous, prop.width, *prop.storageDataType),
              std::tuple(0, 24U, sfix(16)));
    fxpArrayProp_Set_Scalar(&prop, 0, &kSingle, &kDouble);
    EXPECT_EQ(std::tuple(prop.isComplex, prop.width, prop.dim1, fxpArrayProp_GetDtSize(&prop)),
              std::tuple(0, 1U, 1U, 4U));
}

} // namespace
