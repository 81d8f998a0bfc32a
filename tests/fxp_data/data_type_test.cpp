/*
 * Covers the value types under the fixed-point code: the exceptions they throw, how types are
 * checked, normalised and compared, the target description, and the text forms. Expected results
 * come from tables, except that the fit between types is compared with the model over all pairs of
 * a small family. The text tests share one helper that tries each short buffer size and watches
 * the byte behind the buffer.
 */
#include "support/values.hpp"

#include <boost/smart_ptr/make_shared.hpp>

#include <cmath>
#include <memory>

using namespace test;
using namespace FXP;

namespace {

TEST(DataExceptions, EveryKeyHasASentence)
{
// The included list expands this macro once for each key, so a key added there is tested without a
// change here. The count is not used.
#define TARVON_DATA_MESSAGE(key, count)                                                                        \
    EXPECT_TRUE(hasMessageText(resource_core::BaseMsgID("Quantrel:data", #key))) << #key;
#include <tarvon/data_message_keys.inc>
#undef TARVON_DATA_MESSAGE
    // The text is an argument, and a placeholder inside it must not be filled in again.
    EXPECT_EQ(messageText(Quantrel::data::fxpGeneralMsg("Too {1} wide.")), "Too {1} wide.");
}

TEST(DataExceptions, AreCaughtByTheirExactType)
{
    using Negative = rk::except::Exception<Quantrel::data::WordLengthNegative, std::exception>;
    EXPECT_THROW(DataType::signedT(-1), std::exception);
    try {
        DataType::signedT(-1);
        FAIL();
    } catch (const Negative& exception) {
        EXPECT_STREQ(exception.what(), "The word length must not be negative.");
        // clone hands over ownership. The copy must keep the full exception type, or rethrow would
        // not land in a handler for Negative.
        const std::unique_ptr<rk::except::IMsgIDException> copy(exception.clone());
        EXPECT_EQ(copy->GetErrorID(), "Quantrel:data:WordLengthNegative");
        EXPECT_THROW(copy->rethrow(), Negative);
    }
}

TEST(DataType, FactoriesCheckInOrderAndNormalise)
{
    constexpr auto kUnknown = static_cast<fxpModeDataType>(9);
    // Several rows hold two faults to fix the order of the checks: a negative length comes before
    // the unknown mode, a zero length before the NaN bias, and the bias before an infinite slope.
    // The last row is accepted, although its length is 500 and its adjustment 3.
    const std::pair<Type, std::string> cases[] = {
        {{kUnknown, true, 8, 1.0, 0, 0.0}, "WordLengthTooLarge"},
        {{kUnknown, true, -1, 1.0, 0, 0.0}, "WordLengthNegative"},
        {{true, 0, 1.0, 0, NAN}, "WordLengthNotRepresentable"},
        {{true, 8, HUGE_VAL, 0, NAN}, "NotfiniteBias"},
        {{true, 8, NAN, 0, 0.0}, "NotfiniteSlopeAdjustFactor"},
        {{true, 8, 0.0, 0, 0.0}, "NegativeZeroSlopeAdjustFactor"},
        {{true, 500, 3.0, 0, 0.0}, ""},
    };
    for (const auto& entry : cases) {
        const Type& t = entry.first;
        const auto make = [&] {
            DataType::fixptT(t.mode, true, t.wordLength, t.slopeAdjustment, 0, t.bias, FXP_DTO_INHERIT);
        };
        EXPECT_EQ(thrownKey(make), entry.second);
    }
    // A whole slope is split into adjustment and exponent, 0.75 = 1.5 * 2^-1. The next call passes
    // the two parts separately, and there 0.75 is refused, as it lies below 1.
    EXPECT_EQ(DataType::fixptT(true, 16, 0.75, 2.0).getFxpDataTypeProp(), Type(true, 16, 1.5, -1, 2.0));
    EXPECT_EQ(thrownKey([] { DataType::fixptT(true, 16, 0.75, 0, 0.0); }), "fxpDefaultMsg");
    // 3 * 2^2 = 12 is normalised to 1.5 * 2^3.
    EXPECT_EQ(DataType::scaledDoubleT(false, 8, 2, 3.0, 1.0).scaledDoubleToFixpt().getFxpDataTypeProp(),
              Type(false, 8, 1.5, 3, 1.0));

    DataType type;
    EXPECT_EQ(thrownKey([&] {
                  type.setFxpDataTypeProp({FXP_MODE_BOOLEAN, false, 0, 1.0, 0, 0.0});
              }),
              "fxpDefaultMsg");
    // The refused assignment leaves the object with the type it had by default.
    EXPECT_TRUE(type.equals(sfix(16)));
}

TEST(DataType, ModesWithoutScalingAnswerNeutrally)
{
    // The scaling given for a double is dropped: slope 1 and bias 0 come back, and questions about
    // a binary point throw.
    const DataType odd = Type(FXP_MODE_DOUBLE, true, 64, 1.5, 3, 7.0);
    EXPECT_TRUE(odd.equals(DataType::doubleT()));
    EXPECT_EQ(textOf(odd), "{mode='double' signed=true bits=64 slope=1*2^0 bias=0}");
    EXPECT_EQ(thrownKey([&] { odd.binaryPart(); }), "fxpDefaultMsg");
    EXPECT_EQ(thrownKey([&] { odd.isFxpBinaryPoint(); }), "fxpDefaultMsg");
    EXPECT_EQ(textOf(DataType(Type(static_cast<fxpModeDataType>(-1), false, 8, 1.0, 0, 0.0))),
              "{mode='unknown' signed=false bits=-1 slope=1*2^0 bias=0}");
    EXPECT_EQ(textOf(DataType::fixptT(false, 12, 0.375, -2.5).fixptToScaledDouble()),
              "{mode='scaled double' signed=false bits=12 slope=1.5*2^-2 bias=-2.5}");
}

TEST(DataType, FitsInAgreesWithTheExtremesAndTheStep)
{
    std::vector<Type> types;
    for (int bits = 1; bits <= 4; ++bits)
        for (int fraction = -2; fraction <= 2; ++fraction)
            types.insert(types.end(), {sfix(bits, fraction), ufix(bits, fraction)});
    for (const Type& inner : types) {
        for (const Type& outer : types) {
            // The inner step must not be finer than the outer one, and both extremes must lie in
            // range. As all steps are powers of two and there is no bias, this is enough for every
            // value to fit.
            const bool holds =
                inner.fixedExponent >= outer.fixedExponent &&
                model::realValue(model::min(inner), inner) >= model::realValue(model::min(outer), outer) &&
                model::realValue(model::max(inner), inner) <= model::realValue(model::max(outer), outer);
            ASSERT_EQ(bool(DataType(inner).fitsIn(outer)), holds) << inner << " in " << outer;
        }
    }

    // A double has 53 significant bits. sfix(54) still fits because its one 54-bit magnitude,
    // 2^53, is a power of two; ufix(54) does not. At exponent 112 the lowest value is -2^127,
    // which a single holds, and at 113 it is -2^128, which it does not. A step of 2^-150 is below
    // the smallest single, 2^-149.
    const std::tuple<Type, Type, bool> cases[] = {
        {sfix(54), kDouble, true},       {ufix(54), kDouble, false},
        {sfix(16, -112), kSingle, true}, {sfix(16, -113), kSingle, false},
        {sfix(16, 150), kSingle, false}, {{true, 8, 1.5, 0, 0.0}, kDouble, false},
        {kSingle, kDouble, true},        {kDouble, kSingle, false},
        {kSingle, sfix(128), false},     {kBoolean, sfix(8), true},
    };
    for (const auto& [inner, outer, holds] : cases)
        EXPECT_EQ(bool(DataType(inner).fitsIn(outer)), holds) << inner << " in " << outer;
    // fitsIn accepts a boolean above, but this direct question about doubles throws for one.
    EXPECT_EQ(thrownKey([] { DataType::booleanT().fitsInDouble(); }), "fxpDefaultMsg");
}

TEST(TargetProperties, CopiesShareNothing)
{
    const TargetProperties original(FXP_TARGET_MICRO, 8, 16, 24, 48, 64, FXP_INTDIV_FLOOR);
    TargetProperties copy = original;
    copy.setDeviceType(static_cast<TargetHWDeviceType>(7));
    // The text of an unknown device leaves out the word lengths, while the rounding of integer
    // division is still copied.
    EXPECT_EQ(textOf(copy), "{DeviceType='UNKNOWN'}");
    EXPECT_EQ(copy.getHWIntDivRounding(), FXP_INTDIV_FLOOR);
    EXPECT_EQ(textOf(original), "{DeviceType='MICRO'; BitsPerChar=8; BitsPerShort=16; BitPerInt=24; "
                                "BitPerLong=48; BitPerLongLong=64}");
    EXPECT_EQ(textOf(TargetProperties()),
              "{DeviceType='MICRO'; BitsPerChar=8; BitsPerShort=16; BitPerInt=32; BitPerLong=32}");
}

TEST(TargetProperties, ReachTheFlatInterfaceThroughAControl)
{
    TargetProperties target(FXP_TARGET_ASIC, FXP_INTDIV_ZERO);
    MathControl control(nullptr, &target, nullptr);
    const auto containerBits = [&] {
        return DataType(sfix(17)).container(control.getBlockProperties()).wordLength();
    };
    target.setCtxTargetProperties(FXP_TARGET_MICRO, boost::make_shared<HWIntegerWordLengths>(8, 16, 24, 48),
                                  FXP_INTDIV_FLOOR, FXP_NET_SLOPE_DIVIDE);
    // The control still answers from the ASIC target it was built with, where 17 bits need no
    // wider container. Only setTargetProperties brings in the change, and then 24 is the smallest
    // of the new lengths that holds 17.
    EXPECT_EQ(containerBits(), 17);
    control.setTargetProperties(&target);
    EXPECT_EQ(containerBits(), 24);
    EXPECT_EQ(control.getBlockProperties()->getFxpClientProp()->getNetSlopeCorrectionMethod(),
              FXP_NET_SLOPE_DIVIDE);
}

template <class Object, class... Options>
void expectTextIsCut(const std::string& whole, const Object& object, Options... options)
{
    EXPECT_EQ(textOf(object, options...), whole);
    // With size 0 nothing may be written, so a null buffer must do.
    object.toString(nullptr, 0, options...);
    for (std::size_t size = 1; size <= whole.size(); ++size) {
        // The extra byte lies outside the size that toString is told and must stay '#'. The size
        // includes the terminator, which leaves size - 1 characters of text.
        std::string buffer(size + 1, '#');
        object.toString(buffer.data(), size, options...);
        EXPECT_EQ(buffer, whole.substr(0, size - 1) + '\0' + '#');
    }
}

TEST(TextForms, StayInsideTheirBuffers)
{
    const std::string type = "{mode='fixpt' signed=true bits=40 slope=1*2^-4 bias=0}";
    expectTextIsCut(type, DataType(sfix(40, 4)));
    expectTextIsCut("{rounding='simplest' overflow='unknown'}",
                    MathMode(FXP_ROUNDING_SIMPLEST, static_cast<fxpModeOverflow_tag>(2)));
    expectTextIsCut("{DeviceType='ASIC'}", TargetProperties(FXP_TARGET_ASIC, FXP_INTDIV_ZERO));
    // -1.5 * 2^4 = -24, stored in 40 bits as the low word ffffffe8 and eight more sign bits, ff.
    // The short form prints this stored integer and not the real value.
    expectTextIsCut("DataValue{ type=" + type + " storage=ffffffe8,ff,0,0}", real(sfix(40, 4), -1.5), true);
    expectTextIsCut("-24", real(sfix(40, 4), -1.5), false);
    expectTextIsCut("1", real(kBoolean, 5), false);
    expectTextIsCut("0.1000000000000000055511", real(kDouble, 0.1), false);
    expectTextIsCut("DataValue{ type={mode='double' signed=true bits=64 slope=1*2^0 bias=0} storage=0.1}",
                    real(kDouble, 0.1), true);

    // A piece is written only where it starts inside the buffer, and counts whole.
    for (const auto& [size, count] : {std::pair<std::size_t, int>(5, 16), {20, 69}, {70, 78}}) {
        std::string buffer(size, '#');
        EXPECT_EQ(real(sfix(16), 1).toString(buffer.data(), size, true), count) << size;
    }
}

} // namespace
