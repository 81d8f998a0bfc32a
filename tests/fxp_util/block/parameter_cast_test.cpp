/*
 * Parameters and bit masks are cast from real-world values, or from arrays of the host, into
 * stored integers. The casts differ in how they treat a value that does not fit: parameters round
 * and saturate, and report at the host's parameter levels, whereas bit masks wrap without a
 * report. A null context is allowed and leaves nobody to report to.
 */
#include "fxp_util/block/block_fixture.hpp"

#include <array>

using namespace test;

namespace {

// The result points into the array's own elements, so a cast writes through it even though the
// array is const, and the array must outlive the pointer.
char* bytesOf(const Array& array)
{
    return static_cast<char*>(array.data());
}

using Parameters = BlockTest;

TEST_F(Parameters, AreStoredAndJudgedAtTheLevelsOfTheTable)
{
    const std::string loss = "fxpParameterPrecisionLoss";
    const std::string underflow = "fxpParameterUnderflow";
    // The cases show the order of the levels: underflow, overflow, precision loss. 0.1 * 16 = 1.6
    // is stored as 2, a precision loss; 0.01 * 16 = 0.16 is stored as 0, which is an underflow as
    // well. Loss is judged first: as a warning it is followed by the underflow, as an error it
    // ends the matter. NaN is an error at any of these levels.
    const struct {
        double value;
        CVTypeSys::QuantisationLevels levels;
        int stored;
        Keys warnings;
        std::string error;
    } cases[] = {
        {0.125, {2, 2, 2}, 2, {}, ""},
        {1000, {2, 0, 2}, 127, {}, ""},
        {-1000, {0, 2, 0}, -128, {}, "fxpParameterOverflow"},
        {0.1, {2, 2, 1}, 2, {loss}, ""},
        {0.01, {2, 0, 1}, 0, {loss}, underflow},
        {0.01, {1, 0, 0}, 0, {underflow}, ""},
        {0.01, {1, 0, 2}, 0, {}, loss},
        {kNaN, {1, 1, 1}, 0, {}, "AttemptconvertNaN2Fix"},
    };
    // The levels for run-time events are set to errors to show that parameters ignore them: 1000
    // saturates to 127 without a message.
    host.types.eventLevels = {2, 2};
    for (const auto& each : cases) {
        host.types.parameterLevels = each.levels;
        // The element starts at 1, so an expected 0 must have been written by the cast.
        const Array out = Array::ofStored(sfix(8, 4), {1});
        fxpBlockProperties* bp = rebound();
        EXPECT_EQ(fxpScNamedParameterCast(bp, bytesOf(out), &out.type(), each.value, "Gain"), nullptr);
        EXPECT_EQ(out.stored(), Ints{each.stored});
        // Taking the warnings out also empties the list for the next case.
        EXPECT_EQ(std::exchange(warnings, {}), each.warnings) << each.value;
        EXPECT_EQ(takeErrors(), each.error);
        EXPECT_FALSE(bp->getFxpClientProp()->getSilenceReportOfSatOverflow());
    }
}

TEST(ParameterScalar, IsStoredWithoutAContext)
{
    const Array out = Array::zeros(sfix(100, 1), 1);
    // The type has 2 steps per unit, so -1.25 becomes -2.5 and is stored as -2.
    EXPECT_EQ(fxpScParameterCast(nullptr, bytesOf(out), &out.type(), -1.25), nullptr);
    EXPECT_EQ(out.stored(), Ints{-2});
}

TEST(ParameterArrays, InterleaveComplexPartsAndEndAtAnError)
{
    const auto values = column({1.0, kNaN}, ZR_DOUBLE, {-2.0, 300.0});
    const Array out = Array::ofStored(sfix(8), {9, 9, 9, 9});
    const auto cast = [&](fxpBlockProperties* bp) {
        return keyOf(
            fxpNamedParameterCastZrArray(bp, bytesOf(out), &out.type(), nullptr, values.get(), nullptr));
    };
    // The NaN is stored as 0 and, with a context, ends the cast, so the last element keeps its 9.
    // Without a context the cast goes on and 300 saturates to 127.
    EXPECT_EQ(cast(Context()), "AttemptconvertNaN2Fix");
    EXPECT_EQ(out.stored(), (Ints{1, -2, 0, 9}));
    EXPECT_EQ(cast(nullptr), "");
    EXPECT_EQ(out.stored(), (Ints{1, -2, 0, 127}));
}

TEST(ParameterArrays, NeedElementsOfTheSizeOfTheirType)
{
    const Type wide = sfix(100);
    const Array out = Array::zeros(sfix(128), 2);
    const auto cast = [&](const Type* type, const tarvon::host::Array& values) {
        return keyOf(
            fxpNamedParameterCastZrArray(Context(), bytesOf(out), &out.type(), type, values.get(), ""));
    };
    // A 100-bit value is given as two 64-bit elements, low word first: 5 and 1 make 2^64 + 5, and
    // -3 and -1 make -3. The refused casts that follow must leave this result alone.
    EXPECT_EQ(cast(&wide, column<std::int64_t>({5, 1, -3, -1}, ZR_INT64)), "");
    EXPECT_EQ(cast(&wide, column<std::int32_t>({1, 2, 3, 4}, ZR_INT32)), "Unsupporteddatatype");
    EXPECT_EQ(cast(nullptr, column<std::int8_t>({1, 2}, ZR_INT8)), "Unsupporteddatatype");
    EXPECT_EQ(out.stored(), (Ints{(Int(1) << 64) + 5, -3}));
}

TEST(BitMasks, WrapSilentlyAndMustBeFinite)
{
    Context context;
    context.client().eventLevel = FXP_DIAG_ERROR;
    const auto mask = [&](const Type& type, const Doubles& values) {
        const Array out = Array::zeros(type, values.size());
        keyOf(fxpNamedBitMaskCastZrArray(context, bytesOf(out), out.prop(), column(values).get(), "Mask"));
        return out.stored();
    };
    // 2^40 + 5 keeps its low 8 bits, 5, and -0.5 is rounded down to -1 and wraps to 255. For a
    // boolean only the lowest bit counts, so 2 gives 0.
    EXPECT_EQ(mask(ufix(8), {0x1p40 + 5, -0.5}), (Ints{5, 255}));
    EXPECT_EQ(mask(kBoolean, {2, 3}), (Ints{0, 1}));
    // One infinite value rejects the whole mask: the valid 1 after it is not stored either.
    EXPECT_EQ(mask(ufix(8), {kInf, 1}), (Ints{0, 0}));
    EXPECT_EQ(context.client().errors, Keys{"AttemptToUseNonFiniteBitMask"});

    const Type legacy = sfix(40);
    // The element size of 16 bytes makes each legacy value fill two words, the second holding the
    // sign.
    fxpArrayProp_tag prop{.width = 2, .dtSize = 16, .storageDataType = &legacy};
    std::array<std::int64_t, 4> words{7, 7, 7, 7};
    fxpNamedBitMaskCastZrArray(nullptr, reinterpret_cast<char*>(&words), &prop, column({-2.0, 3.0}).get(), "");
    EXPECT_EQ(words, (std::array<std::int64_t, 4>{-2, -1, 3, 0}));
}

} // namespace
