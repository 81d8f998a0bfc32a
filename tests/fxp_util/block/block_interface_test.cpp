/*
 * The query, registration, conversion and bit region functions that take the block itself are
 * tested here. They have no diagnostic to return, so a refusal appears as a neutral answer, such
 * as 0 or CV_NO_TYPE, together with an error in the block's status. The tests therefore check the
 * answer and then call takeErrors(), which also clears the status for the next call. How a type
 * wider than 32 bits is registered and queried depends on a compliance flag kept with the block.
 */
#include "fxp_util/block/block_fixture.hpp"

#include <array>

using namespace test;

namespace {

using BlockInterface = BlockTest;
using Words = std::array<std::int64_t, 2>;

TEST_F(BlockInterface, RefusesBadTypesWithoutRegistering)
{
    // The registration runs while the argument is evaluated, so its error is already in the status
    // when the body reads it. An accepted type gives "registered", which matches no expected key.
    const auto refusal = [&](int id) { return id == CV_NO_TYPE ? takeErrors() : "registered"; };
    const std::string illegal = "IllegalFixedPointDataType_";
    EXPECT_EQ(refusal(csRegisterDataTypeFxpBinaryPoint(&block, 1, 0, 0, 0)), illegal + "unsigned_zero_bits");
    // A signedness of 2 counts as signed, hence the complaint about a signed type of one bit.
    EXPECT_EQ(refusal(csRegisterDataTypeFxpBinaryPoint(&block, 2, 1, 0, 0)), illegal + "signed_one_bit");
    EXPECT_EQ(refusal(csRegisterDataTypeFxpScaledDouble(&block, 0, 129, 2, 0, 0, 0)),
              illegal + "too_many_bits");
    // A fractional slope of 2 is just out of range, since the same value is written as 1 with an
    // exponent one higher.
    EXPECT_EQ(refusal(csRegisterDataTypeFxpFSlopeFixExpBias(&block, 1, 8, 2, 0, 0, 0)),
              "SlopeWasNotFiniteAndOutOfRange");
    EXPECT_EQ(refusal(csRegisterDataTypeFxpSlopeBias(&block, 1, 8, 0, 0, 0)),
              "SlopeWasNotFiniteAndStrictlyPositive");
    // The key for a NaN bias depends on the width: 8 bits give bias_NaN, 40 bits give
    // bias_IsNotFinite.
    EXPECT_EQ(refusal(csRegisterDataTypeFxpSlopeBias(&block, 1, 8, 1, kNaN, 0)), illegal + "bias_NaN");
    EXPECT_EQ(refusal(csRegisterDataTypeFxpSlopeBias(&block, 1, 40, 1, kNaN, 0)), illegal + "bias_IsNotFinite");
    EXPECT_EQ(refusal(csFxpRegisterDataTypeLegacyEd7(&block, 1, 40, 1, 0, kInf, 0)),
              illegal + "bias_IsNotFinite");
    EXPECT_EQ(refusal(csFxpRegisterDataTypeLegacyEd7(&block, 1, 40, kNaN, 0, 0, 0)),
              illegal + "slope_not_normalized");
    // The legacy layout of chunks is refused at 32 bits, while 40 bits are accepted in the tests
    // below.
    EXPECT_EQ(refusal(csFxpRegisterDataTypeLegacyEd7(&block, 1, 32, 1, 0, 0, 0)),
              "fxpFailToRegisterLegacyChunkArray");
    EXPECT_TRUE(hasOnlyBuiltInTypes());
}

TEST_F(BlockInterface, GivesWideTypesByCompliance)
{
    // The flag has not been set yet, so a 40-bit request gives the legacy type, stored in 128
    // bits. idOf() goes past that choice and registers the plain sfix40.
    const int legacy = csRegisterDataTypeFxpBinaryPoint(&block, true, 40, 0, false);
    const int modern = idOf(sfix(40));
    EXPECT_EQ(nameOf(legacy), "sfix40_OBSOLETE");
    EXPECT_EQ(csGetDataTypeStorageContainCat(&block, legacy), FXP_STORAGE_CONTAINER_LEGACY_WIDE);
    EXPECT_EQ(csGetDataTypeFxpContainWordLen(&block, legacy), 128);
    EXPECT_FALSE(csGetDataTypeIsFxpFltApiCompat(&block, modern));
    // Without the flag a block gets 0 and an error for the width of the plain type, not 40.
    EXPECT_EQ(csGetDataTypeFxpWordLength(&block, modern), 0);
    EXPECT_EQ(takeErrors(), "fxpSFunBlockNotSupportKRW33Plus");

    csFxpSetU32BitRegionCompliant(&block, 1);
    int compliant = 0;
    csFxpGetU32BitRegionCompliant(&block, &compliant);
    EXPECT_EQ(compliant, 1);
    // The same request as at the start now finds the plain type, because the flag is set. The Ed7
    // function ignores the flag and still gives the legacy id.
    EXPECT_EQ(csRegisterDataTypeFxpBinaryPoint(&block, true, 40, 0, false), modern);
    EXPECT_EQ(csFxpRegisterDataTypeLegacyEd7(&block, true, 40, 1.0, 0, 0.0, false), legacy);
    EXPECT_EQ(csGetDataTypeStorageContainCat(&block, modern), FXP_STORAGE_CONTAINER_WORD64);
    EXPECT_EQ(csGetDataTypeNumberOfChunks(&block, idOf(sfix(100))), 2);
    // 40 bits fit one 64-bit word, so the type has no chunks to count and the query is an error;
    // 100 bits take two.
    EXPECT_EQ(csGetDataTypeNumberOfChunks(&block, modern), 0);
    EXPECT_EQ(takeErrors(), "fxpDataTypeIsNotMultiWord");

    Words element{7, 7};
    // A legacy element fills both words, 16 bytes in all: -3 in the low one and its sign, -1, in
    // the high one. The starting value 7 shows that both are written.
    csFxpConvertFromRealWorldValue(&block, &element, 16, legacy, -3.0, FXP_ROUNDING_FLOOR, 0, nullptr);
    EXPECT_EQ(element, (Words{-3, -1}));
}

TEST_F(BlockInterface, AnswersQueriesOrTellsWhyNot)
{
    // The slope 0.375 is split into 1.5 * 2^-2, which the queries below return as fractional slope
    // 1.5 and fixed exponent -2. They are asked through an alias and must answer for the type
    // behind it.
    const int scaled = csRegisterDataTypeFxpSlopeBias(&block, false, 12, 0.375, -1.0, false);
    const int scaledDouble = csRegisterDataTypeFxpScaledDouble(&block, true, 8, 1.0, 0, 2.0, false);
    const int alias = host.types.addAlias("volts", scaled);
    EXPECT_EQ((Doubles{csGetDataTypeTotalSlope(&block, alias), csGetDataTypeFracSlope(&block, alias),
                       csGetDataTypeBias(&block, alias)}),
              (Doubles{0.375, 1.5, -1}));
    EXPECT_EQ(csGetDataTypeFixedExponent(&block, alias), -2);
    EXPECT_EQ(csGetDataTypeStorageContainerSize(&block, alias), 2U);
    EXPECT_EQ(csGetDataTypeStorageContainCat(&block, alias), FXP_STORAGE_CONTAINER_UINT16);
    EXPECT_EQ(csGetDataTypeStorageContainCat(&block, scaledDouble), FXP_STORAGE_CONTAINER_SCALED_DOUBLE);
    EXPECT_TRUE(csGetDataTypeIsFixedPoint(&block, CV_BOOLEAN));
    // A scaled double is neither fixed-point nor floating-point to these queries, so code that
    // branches on one of them must not take the other for granted.
    EXPECT_FALSE(csGetDataTypeIsFixedPoint(&block, scaledDouble) ||
                 csGetDataTypeIsFloatingPoint(&block, scaledDouble));
    EXPECT_TRUE(csGetDataTypeIsScalingTrivial(&block, CV_INT8));
    // sfix(8, 1) has the slope 0.5: a power of two, but not the slope 1 that trivial scaling
    // needs.
    EXPECT_TRUE(csGetDataTypeIsScalingPow2(&block, idOf(sfix(8, 1))) &&
                !csGetDataTypeIsScalingTrivial(&block, idOf(sfix(8, 1))));
    EXPECT_EQ(takeErrors(), "");

    // A failed query must answer 0 and also leave an error; any other answer gives "answered" and
    // fails the comparison.
    const auto failure = [&](int answer) { return answer == 0 ? takeErrors() : "answered"; };
    EXPECT_EQ(failure(csGetDataTypeFractionLength(&block, scaled)),
              "fxpNonPowerofTwoFractionLengthUnsupported");
    // The slope of this type is 1, so it is the bias of 2.0 alone that rules out a fraction
    // length.
    EXPECT_EQ(failure(csGetDataTypeFractionLength(&block, scaledDouble)),
              "fxpNonZeroBiasFractionLengthUnsupported");
    EXPECT_EQ(failure(csGetDataTypeFxpContainWordLen(&block, CV_SINGLE)),
              "fxpFltContainerWordLengthUnsupported");
    EXPECT_EQ(failure(csGetDataTypeFxpContainWordLen(&block, scaledDouble)),
              "fxpScaledDoubleContainerWordLengthUnsupported");
    EXPECT_EQ(failure(csGetDataTypeFxpIsSigned(&block, CV_DOUBLE)), "fxpFltIsSignedUnsupported");
    EXPECT_EQ(failure(csGetDataTypeFxpWordLength(&block, CV_DOUBLE)), "fxpFltWordLengthUnsupported");
    for (const int id : {int{CV_NO_TYPE}, 999, host.types.addEnumType("colour", CV_INT32)})
        EXPECT_EQ(failure(csGetDataTypeFxpWordLength(&block, id)), "fxpUnsupportedDataTypeId");

    block.errorText = "an earlier error";
    // The type is valid and has 12 bits, but a block that already carries an error text gets 0.
    EXPECT_EQ(csGetDataTypeFxpWordLength(&block, scaled), 0);
}

TEST_F(BlockInterface, ConvertsAndStoresNothingOnAnError)
{
    const int id = idOf(sfix(8, 4));
    const std::int16_t nine = 9;
    std::int8_t y = 0;
    block.outputs = {{.data = &y}};
    fxpOverflowLogs_tag counts{5, 5, 5};
    // The sizes are in bytes, 1 for the destination and 2 for the source. Setting y to 1
    // beforehand shows whether a call stored something.
    const auto convert = [&](std::size_t dstSize, std::size_t srcSize, int overflow) {
        y = 1;
        csFxpConvert(&block, &y, dstSize, id, &nine, srcSize, CV_INT16, FXP_ROUNDING_FLOOR, overflow, &counts);
        return std::tuple(takeErrors(), int{y}, counts.overflowCount, counts.saturationCount);
    };
    // Both sizes are wrong here and the destination is the one reported. The counts fall from 5 to
    // 0 even though nothing is converted.
    EXPECT_EQ(convert(2, 1, FXP_OVERFLOW_WRAP), std::tuple("fxppVoidDestSizeMismatch", 1, 0, 0));
    EXPECT_EQ(convert(1, 1, FXP_OVERFLOW_WRAP), std::tuple("fxppVoidSrcSizeMismatch", 1, 0, 0));
    host.types.eventLevels.saturation = FXP_DIAG_ERROR;
    // 9 needs 9 * 16 = 144, above the limit of 127. At error level the saturation is counted but y
    // keeps its 1. Wrapping the same value stores 144 - 256 = -112 without an error, as only the
    // saturation level was raised.
    EXPECT_EQ(convert(1, 2, FXP_OVERFLOW_SATURATE), std::tuple("Saturationoccurred", 1, 0, 1));
    EXPECT_EQ(convert(1, 2, FXP_OVERFLOW_WRAP), std::tuple("", -112, 1, 0));

    csFxpConvertFromRealWorldValue(&block, &y, 1, id, 9.0, FXP_ROUNDING_FLOOR, FXP_OVERFLOW_SATURATE, nullptr);
    EXPECT_EQ(takeErrors(), "Saturationoccurred");
    // The failed call above stored nothing, so y still holds -112, which is -112 / 16 = -7.
    EXPECT_EQ(csFxpConvertToRealWorldValue(&block, &y, 1, id), -7.0);
}

TEST_F(BlockInterface, ComplainsOfRegionsThatDoNotExtendTheSign)
{
    const int id = idOf(ufix(12));
    std::uint16_t element = 0;
    // Region 1 lies wholly above the 12 bits. Zero is the right extension of an unsigned value, so
    // there is no complaint.
    csFxpSetU32BitRegion(&block, &element, id, 0, 1);
    EXPECT_EQ(takeErrors(), "");
    // 0x1234 has a bit set above the lowest 12. The write goes through with 0x234 and the error is
    // raised as well.
    csFxpSetU32BitRegion(&block, &element, id, 0x1234, 0);
    EXPECT_EQ(takeErrors(), "fxpSignExtensionViolation");
    EXPECT_EQ(csFxpGetU32BitRegion(&block, &element, id, 0), 0x234U);
    EXPECT_EQ(csFxpGetU32BitRegion(&block, &element, CV_DOUBLE, 0), 0U);
    EXPECT_EQ(csFxpGetU32BitRegionLegacyEd7(&block, &element, 999, 0), 0U);
    EXPECT_EQ(takeErrors(), "fxpDataTypeIsNotFixedPoint Unsupporteddatatype");

    const int wide = idOf(sfix(70));
    Words words{};
    // Region 2 begins at bit 64, so 0x20 sets bit 69, the sign bit of a 70-bit type. The sign is
    // carried through the rest of the word, giving -32, and this function raises no error for the
    // missing extension.
    csFxpSetU32BitRegionLegacyEd7(&block, &words, wide, 0x20, 2);
    EXPECT_EQ(words, (Words{0, -32}));
    EXPECT_EQ(csFxpGetU32BitRegionLegacyEd7(&block, &words, wide, 2), 0xFFFFFFE0U);
    EXPECT_EQ(takeErrors(), "");
}

} // namespace
