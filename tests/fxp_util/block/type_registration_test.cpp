/*
 * Registration is followed from the legality check to the entry in the host's type table, and on
 * to the callbacks by which the table converts and compares values of the type. The table is
 * shared by one test's calls, so equal types must come back with the same id and a refused type
 * must leave no entry. Results are checked through the table's own functions, as a user of the id
 * would meet them. The last test reads and writes stored integers in regions of 32 bits without a
 * table.
 */
#include "fxp_util/block/block_fixture.hpp"

#include <array>
#include <stdexcept>

using namespace test;

namespace {

using Registration = BlockTest;

TEST_F(Registration, NeverTakesAnIllegalType)
{
    // Several cases hold more than one fault, and the expected name is the one found first. The
    // mode comes before the slope, a NaN or infinite slope before the bias, the bias before the
    // normalization of the slope, and the number of bits last: 200 bits go unmentioned while the
    // slope is at fault.
    const std::pair<Type, std::string> cases[] = {
        {{static_cast<fxpModeDataType>(9), true, 8, kNaN, 0, 0.0}, "unknown_data_type_mode"},
        {{true, 200, kNaN, 0, kNaN}, "slope_NaN"},
        {{true, 200, kInf, 0, kNaN}, "slope_Inf"},
        {{true, 200, 3.0, 0, kNaN}, "bias_NaN"},
        {{true, 200, 3.0, 0, -kInf}, "bias_Inf"},
        {{true, 200, 3.0, 0, 0.0}, "slope_not_normalized"},
        {{true, 40, 1.0, 0, kNaN}, "bias_NaN"},
        {{true, 40, 0.0, 0, 0.0}, "slope_not_normalized"},
        {sfix(1), "signed_one_bit"},
        {ufix(0), "unsigned_zero_bits"},
        {scaledDouble(ufix(129)), "too_many_bits"},
    };
    // This context has access to the type table but no block, so errors cannot reach a block's
    // status.
    fxpBlockProperties discarding;
    fxpBlockProp_SetDtaPath(&discarding, block.dataTypeAccess, "");
    for (const auto& [type, fault] : cases) {
        EXPECT_EQ(idOf(type), CV_NO_TYPE);
        EXPECT_EQ(takeErrors(), "IllegalFixedPointDataType_" + fault);
        EXPECT_EQ(keyOf(fxpDataTypeCheckLegality(Context(), &type)), "IllegalFixedPointDataType_" + fault);
        for (const auto registerType : {fxpDataTypeRegisterWithCheck, fxpDataTypeRegisterObsWithCheck}) {
            // Starting from 0, a valid id, shows that the refusal itself sets CV_NO_TYPE. The null
            // result means that the id is the only sign of failure here.
            int id = 0;
            EXPECT_EQ(registerType(&discarding, &id, &type), nullptr);
            EXPECT_EQ(id, CV_NO_TYPE);
        }
    }

    block.mode = CS_MODE_CHECKING;
    // In checking mode even a legal type is not registered, and the caller gets the id of double.
    EXPECT_EQ(idOf(sfix(9)), CV_DOUBLE);
    EXPECT_TRUE(hasOnlyBuiltInTypes());
}

TEST_F(Registration, FillsOneEntryForEachType)
{
    // The slope is 1.5 * 2^-1 = 0.75 and the bias -3, so zero is stored as 4, because 4 * 0.75 - 3
    // = 0. The entry keeps that integer as its zero value; clearing the memory of an element would
    // mean -3.
    const Type type(false, 12, 1.5, -1, -3.0);
    const int id = idOf(type);
    const CVTypeSys::DataType& entry = *host.types.getDataType(id);
    EXPECT_EQ(*entry.getDescriptor(), type);
    EXPECT_EQ(entry.getDescriptorSize(), static_cast<int>(sizeof(fxpDataTypeProp)));
    EXPECT_EQ(*static_cast<const std::uint16_t*>(entry.getZeroValue()), 4);
    EXPECT_EQ(entry.getBuiltInStorageId(), CV_UINT16);
    EXPECT_EQ(entry.getOrigin(), "filter/gain1");
    EXPECT_TRUE(entry.hasNonZeroBias() && entry.isRegistrationComplete());

    // The same type given piece by piece finds the existing entry, and a plain 16-bit integer gets
    // the built-in id.
    EXPECT_EQ(fxpDataTypeRegisterFull(rebound(), FXP_MODE_FIXED_POINT, 12, 0, -1, 1.5, -3.0, 0), id);
    EXPECT_EQ(idOf(sfix(16)), CV_INT16);
    // A bias of -0.0 is registered as +0.0, so the sign of zero does not survive.
    EXPECT_FALSE(std::signbit(csGetDataTypeBias(&block, idOf({true, 9, 1.0, 0, -0.0}))));
    EXPECT_EQ(*fxpGetDataTypePropNoBias(rebound(), &type), Type(false, 12, 1.5, -1, 0.0));
    EXPECT_EQ(*fxpGetDataTypePropNoFrac(rebound(), &type), Type(false, 12, 1.0, -1, -3.0));
    EXPECT_EQ(*fxpGetDataTypePropNoScaling(rebound(), &type), ufix(12));

    const auto answers = [&](int each) {
        return std::array{fxpDataTypeIdIsFixPt(rebound(), each), fxpDataTypeIdSupported(rebound(), each),
                          fxpSfnDataTypeId_IsSupported(&block, each)};
    };
    EXPECT_EQ(answers(host.types.addAlias("volts", id)), (std::array{1, 1, 1}));
    // A built-in integer is supported but does not count as a fixed-point type for
    // fxpDataTypeIdIsFixPt.
    EXPECT_EQ(answers(CV_INT8), (std::array{0, 1, 1}));
    EXPECT_EQ(answers(999), (std::array{0, 0, 0}));
}

TEST_F(Registration, ShortensLongLegacyNamesAndExtendsTheirZero)
{
    // The slope and bias are the next double after 1, which takes many digits to write out. 54
    // characters and "_OBSOLETE" make 63; the minus sign adds one more, which would make 64, so
    // the suffix is cut to "_OBS".
    for (const auto& [bias, length, suffix] :
         {std::tuple(1.0000000000000002, 54U, "_OBSOLETE"), std::tuple(-1.0000000000000002, 55U, "_OBS")}) {
        const Type type(true, 40, 1.0000000000000002, -10000, bias);
        const std::string name = fxpDataTypeToIdentifierString(&type);
        ASSERT_EQ(name.size(), length);
        int id = CV_NO_TYPE;
        fxpDataTypeRegisterObsWithCheck(rebound(), &id, &type);
        EXPECT_EQ(nameOf(id), name + suffix);
    }

    // With slope 1 and bias 2, zero is stored as -2. The legacy entry must hold it in both words,
    // the second being the sign.
    const int id = csFxpRegisterDataTypeLegacyEd7(&block, true, 40, 1.0, 0, 2.0, false);
    const std::int64_t minusTwo[] = {-2, -1};
    EXPECT_EQ(std::memcmp(host.types.getDataType(id)->getZeroValue(), minusTwo, 16), 0);
    EXPECT_EQ(host.types.getDataType(id)->getDescriptorSize(), static_cast<int>(sizeof(fxpDataTypeProp)));
}

TEST_F(Registration, ReturnsWhatTheTableThrows)
{
    // A table whose registration throws replaces the host's own. The exception must not get past
    // the library: functions with a context return it as a diagnostic and leave the block's status
    // empty, while functions on the block put it in that status.
    struct ClosedTable : CVTypeSys::DataTypeTable {
        int registerDataType(std::string_view, CvTypeKind, std::string_view) override
        {
            throw rk::except::Exception<resource_core::BaseMsgID>(fxpMsgId_Unsupporteddatatype());
        }
    } table;
    _cvDataTypeAccess_tag access{&table};
    block.dataTypeAccess = &access;
    int id = 0;
    EXPECT_EQ(keyOf(fxpDataTypeRegisterNominalScalingWithCheck(rebound(), FXP_MODE_FIXED_POINT, 9, 1, 0, &id)),
              "Unsupporteddatatype");
    EXPECT_EQ(takeErrors(), "");
    EXPECT_EQ(csRegisterDataTypeFxpBinaryPoint(&block, true, 9, 0, false), CV_NO_TYPE);
    EXPECT_EQ(takeErrors(), "Unsupporteddatatype");
}

TEST(Override, SparesWhatItDoesNotApplyTo)
{
    const Type fixed = sfix(9, 2);
    Type exempt = fixed;
    exempt.overrideMode = FXP_DTO_EXEMPT;
    // The scope limits an override to floating-point or fixed-point types, and booleans and exempt
    // types are left alone. Single becomes double under a scaled double override, as it has no
    // scaling to keep. Turning the override off makes a scaled double fixed-point again, whereas
    // an ignored override does not touch it.
    const std::tuple<Type, int, int, Type> cases[] = {
        {kSingle, FXP_OVERRIDE_SCALED_DOUBLE, FXP_OVERRIDE_ALL, kDouble},
        {kBoolean, FXP_OVERRIDE_DOUBLE, FXP_OVERRIDE_ALL, kBoolean},
        {exempt, FXP_OVERRIDE_DOUBLE, FXP_OVERRIDE_ALL, fixed},
        {fixed, FXP_OVERRIDE_SINGLE, FXP_OVERRIDE_FLOATING_POINT, fixed},
        {kDouble, FXP_OVERRIDE_SINGLE, FXP_OVERRIDE_FLOATING_POINT, kSingle},
        {kDouble, FXP_OVERRIDE_SINGLE, FXP_OVERRIDE_FIXED_POINT, kDouble},
        {scaledDouble(fixed), FXP_OVERRIDE_OFF, FXP_OVERRIDE_ALL, fixed},
        {scaledDouble(fixed), FXP_OVERRIDE_IGNORED, FXP_OVERRIDE_ALL, scaledDouble(fixed)},
    };
    Context context;
    // The type is taken by value because it is adjusted in place and the table is const.
    for (auto [type, setting, scope, expected] : cases) {
        fxpDataTypeAdjustForDTOverIfNecessary(context, &type, setting, scope);
        EXPECT_EQ(type, expected) << setting << ", " << scope;
    }

    // The switch is set after the loop, which therefore runs without it. While it is on, turning
    // the override off leaves a scaled double as it is.
    const ScopedSwitch keep("ScaledDoubleBusDTO", 1);
    Type type = scaledDouble(fixed);
    fxpDataTypeAdjustForDblOver(context, &type, FXP_OVERRIDE_OFF);
    EXPECT_EQ(type, scaledDouble(fixed));
}

using TableCallbacks = BlockTest;

TEST_F(TableCallbacks, ConvertInTheModesOfValidOptions)
{
    const int id = idOf(sfix(8, 1));
    const auto stored = [&](const fxpTypeTableConvertOptions& options) {
        const Array out = Array::zeros(sfix(8, 1), 2);
        const double values[] = {0.75, 65};
        EXPECT_TRUE(host.types.convertToUsingDstId(id, CV_DOUBLE, 2, values, &options, out.data()));
        return out.stored();
    };
    // The options count only if their tag is exactly "fixptv0". Then 0.75 * 2 = 1.5 is rounded
    // down to 1 and 65 * 2 = 130 wraps to -126. With the other tag they are ignored, and the
    // results are rounded to 2 and saturated to 127.
    EXPECT_EQ(stored({"fixptv0", FXP_ROUNDING_FLOOR, FXP_OVERFLOW_WRAP}), (Ints{1, -126}));
    EXPECT_EQ(stored({"fixptv01", FXP_ROUNDING_FLOOR, FXP_OVERFLOW_WRAP}), (Ints{2, 127}));
}

TEST_F(TableCallbacks, FillLegacyElementsWhicheverTypeConverts)
{
    const int narrow = idOf(sfix(8, 1));
    // The slope is 2^-35 and the source values are -0.5 and 1.5, so the stored integers are -2^34
    // and 3 * 2^34. Each takes two words, with -1 or 0 as the sign word.
    const int legacy = csFxpRegisterDataTypeLegacyEd7(&block, true, 40, 1.0, -35, 0.0, false);
    const std::int8_t values[] = {-1, 3};
    using Words = std::array<std::int64_t, 4>;
    Words byDestination{7, 7, 7, 7};
    Words bySource = byDestination;
    // The conversion may be done by the callback of either type, and both must step over the full
    // 16 bytes of a legacy element.
    EXPECT_TRUE(host.types.convertToUsingDstId(legacy, narrow, 2, values, nullptr, &byDestination));
    EXPECT_TRUE(host.types.convertToUsingSrcId(narrow, legacy, 2, values, nullptr, &bySource));
    EXPECT_EQ(byDestination, (Words{-(1LL << 34), -1, 3LL << 34, 0}));
    EXPECT_EQ(bySource, byDestination);
}

TEST_F(TableCallbacks, ReachForeignTypesThroughDoubleAndLetNothingOut)
{
    const int id = idOf(sfix(16, 2));
    const int cents = host.types.addDataType("cents");
    CVTypeSys::DataType& entry = *host.types.getDataType(cents);
    entry.setSize(sizeof(int));
    const std::array<std::int16_t, 2> quarters{5, -2};
    std::array<int, 2> money{};
    const auto toMoney = [&] {
        return host.types.convertToUsingSrcId(id, cents, 2, &quarters, nullptr, &money);
    };
    // The foreign type has no way to convert yet, so the answer is false.
    EXPECT_FALSE(toMoney());

    // The callback handles a single element and knows only double on the other side, so it must be
    // called once per element with a double between the two types: 5 / 4 = 1.25 gives 125.
    entry.setConvertCallback([](auto, auto, int dstId, int, int, const void* src, auto, void* dst) {
        if (dstId == CV_DOUBLE)
            *static_cast<double*>(dst) = *static_cast<const int*>(src) / 100.0;
        else
            *static_cast<int*>(dst) = static_cast<int>(*static_cast<const double*>(src) * 100);
        return true;
    });
    std::array<std::int16_t, 2> back{};
    EXPECT_TRUE(toMoney());
    EXPECT_TRUE(host.types.convertToUsingDstId(id, cents, 2, &money, nullptr, &back));
    EXPECT_EQ(money, (std::array{125, -50}));
    EXPECT_EQ(back, quarters);

    // An exception from the callback ends as false and does not reach the table's caller.
    entry.setConvertCallback([](auto...) -> bool { throw std::runtime_error("no"); });
    EXPECT_FALSE(toMoney());
    EXPECT_FALSE(host.types.convertToUsingDstId(id, 999, 2, &money, nullptr, &back));
}

TEST_F(TableCallbacks, JudgeTheRealWorldValue)
{
    // With a bias of -2 the values -1, 0 and 1 are stored as 1, 2 and 3. The stored integers are
    // all positive, so judging by them would give three ones.
    const Array values(Type(false, 8, 1.0, 0, -2.0), {-1, 0, 1});
    std::array<std::uint8_t, 3> out{9, 9, 9};
    // CV_UINT8 is not an id with a fixed-point descriptor, and the callback answers false.
    EXPECT_FALSE(fxpDataTypeIsPositiveCallback(block.dataTypeAccess, "", CV_UINT8, 3, values.data(), nullptr,
                                               out.data()));
    EXPECT_TRUE(host.types.isPositive(idOf(values.type()), 3, values.data(), out.data()));
    EXPECT_EQ(out, (std::array<std::uint8_t, 3>{0, 0, 1}));
}

TEST(Regions, CarryEveryValueInAnyOrder)
{
    Random random;
    for (int i = 0; i < 1000; ++i) {
        const Type type = random.type();
        const Array from = Array::ofStored(type, random.stored(type, 1));
        const Array to = Array::ofStored(type, random.stored(type, 1));
        // Adding 2^192 makes a negative value positive without changing its low 160 bits, the five
        // regions read below. Regions above the width of the type thus hold the extended sign.
        const Int extended = from.stored()[0] + (Int(1) << 192);
        for (unsigned step = 0; step < 5; ++step) {
            // The starting region moves with i, so the result must not depend on the order of the
            // writes. The target begins with random content, which the five writes have to replace
            // completely.
            const unsigned region = (step + i) % 5;
            const unsigned value = fxpGetU32BitRegion(from.data(), &type, region);
            ASSERT_EQ(value, extended >> 32 * region & 0xFFFFFFFF) << type;
            fxpSetU32BitRegion(to.data(), &type, value, region);
        }
        ASSERT_EQ(to.stored(), from.stored()) << type;
    }

    std::uint8_t flag = 0;
    // Any remainder of a wider value is not cut off for a boolean: 2 is stored as 1, unlike in a
    // bit mask cast, where 2 gives 0.
    EXPECT_EQ(fxpSetU32BitRegion(&flag, &kBoolean, 2, 0), 1U);
    EXPECT_EQ(flag, 1);
}

} // namespace
