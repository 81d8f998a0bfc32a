/*
 * Drives the classifier builder and its classifiers through host values, as a caller of the
 * package would. Each test gets a fresh builder, describes inputs, casts and reinterpretations on
 * it, and then asks it for a classifier, whose answers are read back as type structs, mode names
 * or a flag. The tests also pin which error key a malformed type struct or mode gives, and what a
 * classifier answers when no builder made it.
 */
#include "support/fixtures.hpp"
#include "support/host_values.hpp"

#include <cmath>

using namespace test;
using tarvon::host::constructObject;

namespace {

class FxpPackage : public testing::Test {
protected:
    FxpPackage()
    {
        // The library is initialised before the first object is constructed from it.
        VRInitialize_libtarvon();
        builder = constructObject("FXP.AlgoClassifierBuilder");
    }

    HostArray create(const char* method, HostArray accumulator) const
    {
        return call(builder, method, std::move(accumulator), "FXP_ROUND_FLOOR", "FXP_OVERFLOW_WRAP");
    }
    static bool isExact(const HostArray& classifier)
    {
        return zrGetScalar(call(classifier, "isEquivalentToBestPrecision").get()) != 0.0;
    }

    HostArray builder;
};

TEST_F(FxpPackage, TypesComeBackAsSlopeAndBias)
{
    // Fractions are cut off toward zero: 16.9 gives 16 bits and -3.9 gives a fraction length of
    // -3, which comes back as the slope 8.
    call(builder, "setInputType", 0, typeStruct(true, 16.9, -3.9));
    call(builder, "setInputType", 1, typeStruct(false, 8, 0.375, 1.0));
    const HostArray sum = create("createAddAlgoClassifier", typeStruct(true, 32, 15));
    EXPECT_EQ(typeFields(call(sum, "getAlgoInputType", 0)), (Doubles{1, 16, 8, 0}));
    EXPECT_EQ(typeFields(call(sum, "getAlgoInputType", 1)), (Doubles{0, 8, 0.375, 1}));

    const HostArray output = call(sum, "getAlgoOutputType");
    EXPECT_EQ(typeFields(output), (Doubles{1, 32, 0x1p-15, 0}));
    EXPECT_EQ(zrGetClassID(zrGetField(output.get(), 0, "IsSigned")), ZR_LOGICAL);
    EXPECT_EQ(zrGetClassID(zrGetField(output.get(), 0, "WordLength")), ZR_INT32);
    EXPECT_THROW(call(sum, "getAlgoInputType", 2), std::out_of_range);
}

TEST_F(FxpPackage, AFaultyTypeIsRefusedWithTheKeyOfItsField)
{
    // Strips the common prefix of the keys. An empty key means that nothing was thrown and is
    // passed on, since substr would throw on it.
    const auto refusal = [&](HostArray type) {
        const std::string key = thrownKey([&] { call(builder, "addOutputReinterp", std::move(type)); });
        return key.empty() ? key : key.substr(std::string("fxpClassifier").size());
    };
    const auto emptyMatrix = [] { return HostArray(zrCreateNumericMatrix(0, 0, ZR_DOUBLE, false)); };
    const double nan = std::nan("");

    EXPECT_EQ(refusal(nullptr), "EmptyDataType");
    EXPECT_EQ(refusal(hostValue(16)), "EmptyDataType");
    EXPECT_EQ(refusal(HostArray(zrCreateStructMatrix(0, 1, 0, nullptr))), "EmptyDataType");
    EXPECT_EQ(refusal(constructObject("FXP.AlgoClassifier")), "Signedness");
    // The word length of 0 is also wrong here, so this pins that signedness is judged first. A
    // numeric 1 does not pass for a logical.
    EXPECT_EQ(refusal(with(typeStruct(true, 0, 0), "IsSigned", 1)), "Signedness");
    EXPECT_EQ(refusal(with(typeStruct(true, 8, 0), "WordLength", true)), "WordLength");
    EXPECT_EQ(refusal(with(typeStruct(true, 8, 0), "WordLength", emptyMatrix())), "WordLength");
    // 0.9 is refused because it is cut to 0 bits, and 2^31 does not fit an int. The NaN fraction
    // length shows that the word length is judged before it.
    for (const double length : {nan, 0x1p31, 0.9, -8.0})
        EXPECT_EQ(refusal(typeStruct(true, length, nan)), "WordLength") << length;
    // -2^31 would fit an int, but the exponent is its negation, which would not.
    for (const double length : {nan, 0x1p31, -0x1p31})
        EXPECT_EQ(refusal(typeStruct(true, 8, length)), "FractionLength") << length;
    // A slope without a bias does not count as slope and bias scaling, so the fraction length is
    // what is missed.
    EXPECT_EQ(refusal(with(wordStruct(true, 8), "Slope", 1)), "FractionLength");
    EXPECT_EQ(refusal(wordStruct(true, 8)), "WrongNumFields");
    EXPECT_EQ(refusal(with(typeStruct(true, 8, 1, 0), "FractionLength", 0)), "WrongNumFields");
    // The NaN bias must not be reported while the slope is wrong.
    for (const double slope : {nan, HUGE_VAL, 0.0, -1.0})
        EXPECT_EQ(refusal(typeStruct(true, 8, slope, nan)), "Slope") << slope;
    EXPECT_EQ(refusal(with(typeStruct(true, 8, 1, 0), "Slope", true)), "Slope");
    EXPECT_EQ(refusal(typeStruct(true, 8, 1, -HUGE_VAL)), "Bias");
    EXPECT_EQ(refusal(with(typeStruct(true, 8, 1, 0), "Bias", emptyMatrix())), "Bias");
}

TEST_F(FxpPackage, EachMethodReachesItsOperation)
{
    call(builder, "setInputType", 0, typeStruct(false, 8, 0));
    call(builder, "setInputType", 1, typeStruct(false, 8, 0));
    call(builder, "addInputReinterp", 1, typeStruct(false, 8, 2));
    call(builder, "addOutputReinterp", typeStruct(false, 16, 7));
    const HostArray sum = create("createAddAlgoClassifier", typeStruct(false, 16, 2));
    EXPECT_TRUE(isExact(sum));
    // Input 1 shows the slope of its reinterpretation, 2^-2, and not the 1 it was set with. The
    // output shows the slope of the accumulator and not the 2^-7 of the output reinterpretation.
    EXPECT_EQ(typeFields(call(sum, "getAlgoInputType", 1)), (Doubles{0, 8, 0.25, 0}));
    EXPECT_EQ(typeFields(call(sum, "getAlgoOutputType")), (Doubles{0, 16, 0.25, 0}));
    // The sum has two fraction bits and so does the accumulator. Nothing is rounded, and all these
    // modes are equally good.
    EXPECT_EQ(textsOf(call(sum, "getAlgoOutputRndMode")),
              (Keys{"FXP_ROUND_SIMPLEST", "FXP_ROUND_FLOOR", "FXP_ROUND_CEIL", "FXP_ROUND_NEAR",
                    "FXP_ROUND_ZERO", "FXP_ROUND_NEAR_VR", "FXP_ROUND_CONVERGENT"}));

    // Only the difference can leave the accumulator. Modes may be given as numbers.
    for (const auto& [method, mode] : {std::pair{"createAddAlgoClassifier", "FXP_OVERFLOW_WRAP"},
                                       {"createMinusAlgoClassifier", "FXP_OVERFLOW_SATURATE"}}) {
        // Both calls pass the same mode numbers. The sum peaks at 255 + 63.75 = 318.75 and fits,
        // but the difference falls to -63.75, below the unsigned range, so there the overflow mode
        // counts.
        const HostArray classifier = call(builder, method, typeStruct(false, 16, 2), 3, 1);
        EXPECT_TRUE(isExact(classifier));
        EXPECT_EQ(textOf(call(classifier, "getAlgoOutputOvMode").get()), mode);
    }
    EXPECT_EQ(thrownKey([&] { call(builder, "addOutputCast", typeStruct(true, 8, 0), 7, 0); }), "ArgumentType");
    EXPECT_EQ(thrownKey([&] { call(builder, "addOutputCast", typeStruct(true, 8, 0), 0, "FXP_ROUND_ZERO"); }),
              "ArgumentType");

    // The builder keeps its earlier settings, so this adds to them. Four bits hold no input above
    // 15, and the sum stops being exact.
    call(builder, "addInputCast", 0, typeStruct(false, 4, 0), "FXP_ROUND_FLOOR", "FXP_OVERFLOW_WRAP");
    EXPECT_FALSE(isExact(create("createAddAlgoClassifier", typeStruct(false, 16, 2))));
}

TEST_F(FxpPackage, AConstructedClassifierHasNoAnswers)
{
    const HostArray classifier = constructObject("FXP.AlgoClassifier");
    EXPECT_FALSE(isExact(classifier));
    EXPECT_EQ(call(classifier, "getAlgoInputType", 0), nullptr);
    for (const char* method : {"getAlgoOutputType", "getAlgoOutputOvMode", "getAlgoOutputRndMode"})
        EXPECT_EQ(call(classifier, method), nullptr) << method;
}

} // namespace
