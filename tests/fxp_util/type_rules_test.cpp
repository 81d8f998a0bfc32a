// Type properties, result-type rules, promotion, and the overcoat with its cache.

#include "support/fixtures.hpp"

#include <climits>

using namespace test;

namespace {

// The two targets behave differently on odd widths: kMicro rounds a 13-bit product up to 16 bits,
// while kAsic keeps a 33-bit type as it is.
const fxpProdHardware kMicro;
const fxpProdHardware& kAsic = fxpProdHardware::getASICTypeHardware();

TEST(TypeProperties, IdsResolveThroughTheTable)
{
    CVTypeSys::DataTypeTable table;
    const int fixed = table.addDataType("wide");
    table.getDataType(fixed)->setDescriptor(sfix(40, 3));
    // The inner alias is added first, so resolving the outer id has to pass through two aliases to
    // reach the fixed-point type.
    const int alias = table.addAlias("again", table.addAlias("other", fixed));
    const int colour = table.addEnumType("colour", CV_INT8);
    _cvDataTypeAccess_tag access{&table};
    Context context;
    // The client keeps a plain pointer. The table and access are declared before the context, so
    // they outlive it.
    context.client().access = &access;

    EXPECT_EQ(*fxpGetDataTypeProperties(context, alias), sfix(40, 3));
    EXPECT_EQ(*fxpGetDataTypeProperties(context, table.addAlias("real", CV_DOUBLE)), kDouble);
    EXPECT_EQ(*fxpGetDataTypeProperties_NumericOrEnum(context, colour), sfix(8));
    // The result is -1 when the second type reaches higher: sfix(40, 3) goes up to almost 2^36,
    // beyond the 2^32 - 1 of the first.
    EXPECT_EQ(fxpGreaterPositiveRange(context, CV_UINT32, alias), -1);
    EXPECT_FALSE(fxpDataTypeIdIsLegacyObs(context, table.addDataType("general")));
    EXPECT_EQ(fxpDataTypeZero2Dbl(context, 999), 0.0);
    // Checked before the failing calls below, so it shows that even the unknown id 999 was
    // answered without an error.
    EXPECT_EQ(context.client().errors, Keys{});
    // An enum has no numeric properties here, unlike in the NumericOrEnum variant above. Each of
    // these two calls returns null and records one error.
    EXPECT_EQ(fxpGetDataTypeProperties(context, colour), nullptr);
    EXPECT_EQ(fxpGetDataTypeProperties(context, CV_NO_TYPE), nullptr);
    EXPECT_EQ(context.client().errors, Keys(2, "Unsupporteddatatype"));
}

TEST(TypeProperties, StorageAndPrecision)
{
    struct Case {
        Type type;
        int builtInId;
        int chunkBits;
        bool isBuiltIn;
        bool fitsSingle;
        bool isMultiword;
    };
    // A single holds 24 significant bits. The largest sfix(25) is 2^24 - 1 and its smallest is a
    // power of two, so it fits, while ufix(25) needs all 25 bits and does not. A scaled double is
    // stored as a double, so its nominal 40 bits make it neither multiword nor wider in chunk
    // size, unlike sfix(33).
    const Case cases[] = {{sfix(16), CV_INT16, 32, true, true, false},
                          {ufix(8, 1), CV_UINT8, 32, false, true, false},
                          {sfix(25), CV_INT32, 32, false, true, false},
                          {ufix(25), CV_UINT32, 32, false, false, false},
                          {Type(true, 8, 1.0, 0, 1.0), CV_INT8, 32, false, false, false},
                          {sfix(33), CV_NO_TYPE, 64, false, false, true},
                          {scaledDouble(sfix(40)), CV_DOUBLE, 32, false, false, false},
                          {kSingle, CV_SINGLE, 32, true, true, false},
                          {kBoolean, CV_UINT8, 32, true, true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(std::tuple(fxpDataTypeGetHostBuiltinId(&c.type), fxpDataTypeProp_GetChunkSize(&c.type),
                             fxpDataTypeProp_IsHostBuiltIn(&c.type), fxpDataTypeFitsInFloatSingle(&c.type),
                             fxpIsDataTypeMultiWord(Context(), &c.type)),
                  std::tuple(c.builtInId, c.chunkBits, c.isBuiltIn, c.fitsSingle, c.isMultiword))
            << c.type;
}

TEST(TypeProperties, ABooleanThatGetsAScalingBecomesAByte)
{
    Type type = kBoolean;
    // A slope of 1 with no exponent and no bias is what a boolean already has, so the type must
    // not change.
    EXPECT_EQ(keyOf(fxpDataTypeSetScalingNorm(nullptr, &type, 1.0, 0, 0.0)), "");
    EXPECT_EQ(type, kBoolean);
    // The slope is normalized into 1 up to 2: 3.0 * 2^-2 = 0.75 becomes 1.5 * 2^-1.
    EXPECT_EQ(keyOf(fxpDataTypeSetScalingNorm(nullptr, &type, 3.0, -2, -6.0)), "");
    EXPECT_EQ(type, Type(false, 8, 1.5, -1, -6.0));
    // Ground is the stored integer for real-world 0: (0 + 6) / 0.75 = 8.
    EXPECT_EQ(fxpDataTypeGetGround(&type), 8);
    EXPECT_EQ(fxpDataTypeRWVLimit(&type, FXP_UPPER_LIMIT), 255 * 0.75 - 6);
    char name[128];
    fxpDataTypeNameCreate(nullptr, name, &type);
    EXPECT_STREQ(name, "ufix8_En1_F1p5_Bn6");
}

TEST(TypeProperties, ExpressionFriendlyCastsNeedNoRoundingOrRangeCode)
{
    const Type source = sfix(16, 4);
    // The last two columns are checkSign and the expected answer. Going from 4 to 3 fraction bits
    // gains range and drops one bit; a plain shift does this for floor, but nearest needs rounding
    // code. Going to 5 fraction bits needs no rounding but loses range, which passes only when
    // checkSign is 0. An unsigned destination fails with checkSign set, and a bias fails either
    // way.
    const std::tuple<Type, fxpModeRounding_tag, int, int> cases[] = {
        {kSingle, FXP_ROUNDING_NEAREST, 1, 1},
        {sfix(16, 3), FXP_ROUNDING_FLOOR, 1, 1},
        {sfix(16, 3), FXP_ROUNDING_NEAREST, 0, 0},
        {sfix(16, 5), FXP_ROUNDING_NEAREST, 0, 1},
        {sfix(16, 5), FXP_ROUNDING_NEAREST, 1, 0},
        {ufix(32, 4), FXP_ROUNDING_FLOOR, 1, 0},
        {Type(true, 32, 1.0, -4, 1.0), FXP_ROUNDING_FLOOR, 0, 0}};
    for (const auto& [destination, rounding, checkSign, expected] : cases)
        EXPECT_EQ(fxpConversionIsExpressionFriendly(nullptr, &destination, &source, rounding, checkSign),
                  expected)
            << destination;
}

TEST(TypeProperties, BestPrecisionExponent)
{
    // The exponent is the smallest one at which the rounded value still fits. 0.75 * 2^7 = 96 fits
    // sfix(8), and -0.5 * 2^8 = -128 just does. 0.999 * 2^7 = 127.87 rounds to 128, one too many,
    // so the exponent goes up to -6. The result is -1000 when the value sets no limit, as for 0 or
    // for a negative value in an unsigned type.
    const std::tuple<double, Type, int> cases[] = {
        {0.75, sfix(8), -7},  {-0.5, sfix(8), -8}, {0.999, sfix(8), -6}, {255, ufix(8), 0},
        {-1, ufix(8), -1000}, {0, sfix(8), -1000}, {3, kSingle, 0}};
    for (const auto& [value, type, exponent] : cases)
        EXPECT_EQ(fxpBestPrecisionExponent(value, &type), exponent) << value;

    const tarvon::host::Array array(zrCreateNumericMatrix(1, 2, ZR_DOUBLE, true));
    const Type type = sfix(8);
    EXPECT_EQ(fxpZrParameterGetFixExp(array.get(), &type, true), -1000);
    // The values sit in different elements and different parts, so both parts must be searched.
    // The larger one decides: 3 * 2^5 = 96 fits sfix(8), and 3 * 2^6 = 192 does not.
    static_cast<double*>(zrGetData(array.get()))[0] = 0.75;
    static_cast<double*>(zrGetImagData(array.get()))[1] = 3.0;
    EXPECT_EQ(fxpZrParameterGetFixExp(array.get(), &type, true), -5);
}

TEST(TypeRules, ResultTypes)
{
    // The copy a is both output and first operand, so a rule must read its inputs before it writes
    // the result.
    const auto binary = [](auto rule, Type a, const Type& b, const fxpProdHardware& hardware, auto... more) {
        EXPECT_EQ(keyOf(rule(nullptr, &a, &a, &b, &hardware, more...)), "");
        return a;
    };
    const auto unary = [](auto rule, Type in) {
        EXPECT_EQ(keyOf(rule(nullptr, &in, &in, &kAsic, FXP_EXCESS_BITS_ERROR)), "");
        return in;
    };
    constexpr auto kError = FXP_EXCESS_BITS_ERROR;
    // Slopes multiply to 2.25, which is 1.125 * 2, so the exponent is -2 + 0 + 1 = -1. The biases
    // give 2 * 3 = 6, and the 8 + 5 = 13 bits are rounded up to 16.
    EXPECT_EQ(
        binary(fxpDataTypeRuleMul, {true, 8, 1.5, -2, 2.0}, {false, 5, 1.5, 0, 3.0}, kMicro, kError, true),
        Type(true, 16, 1.125, -1, 6.0));
    // The full product has 140 bits, 12 over the limit. Dropping range keeps the scaling; dropping
    // precision, as in the next check, moves the exponent up by 12.
    EXPECT_EQ(binary(fxpDataTypeRuleMul, sfix(100), ufix(40), kAsic, FXP_EXCESS_BITS_DROP_RANGE, false),
              sfix(128));
    EXPECT_EQ(binary(fxpDataTypeRuleMul, sfix(100), ufix(40), kAsic, FXP_EXCESS_BITS_DROP_PRECISION, false),
              sfix(128, -12));
    EXPECT_EQ(binary(fxpDataTypeRuleMul, kSingle, kDouble, kAsic, kError, false), kDouble);
    EXPECT_EQ(binary(fxpDataTypeRuleDiv, sfix(8), kSingle, kAsic, kError), kSingle);
    // The slopes divide to 0.75, which is 1.5 * 2^-1, so the exponent is -4 + 1 - 1 = -4. The
    // width is the larger of the two, and the biases play no part in the result.
    EXPECT_EQ(binary(fxpDataTypeRuleDiv, {false, 12, 1.125, -4, 1.0}, {true, 8, 1.5, -1, 0.0}, kAsic, kError),
              Type(true, 12, 1.5, -4, 0.0));
    EXPECT_EQ(binary(fxpIntermDataTypeRuleRcpSqrt, ufix(12), ufix(8), kMicro, kError), sfix(32, 27));
    EXPECT_EQ(unary(fxpDataTypeRuleRecip, sfix(16, 4)), sfix(16, 10));
    EXPECT_EQ(unary(fxpDataTypeRuleSqrt, ufix(8, 4)), ufix(4, 2));
    EXPECT_EQ(unary(fxpDataTypeRuleSqrt, sfix(2, 5)), sfix(2, 2));
    EXPECT_EQ(unary(fxpDataTypeRuleRcpSqrt, ufix(16, 8)), ufix(8, 3));
    EXPECT_EQ(unary(fxpDataTypeRuleRcpSqrt, scaledDouble(ufix(16))), kDouble);

    Context context;
    Type out;
    const Type wide = sfix(100, 3);
    const Type tiny = ufix(2);
    // A boolean factor adds no bits, so 100 bits pass. Two such wide factors would need 200, and
    // the next call must report that.
    EXPECT_EQ(keyOf(fxpDataTypePropMulRule(context, &out, &kBoolean, &wide, kMicro, false)), "");
    EXPECT_EQ(out, wide);
    EXPECT_EQ(keyOf(fxpDataTypePropMulRule(context, &out, &wide, &wide, kMicro, false)),
              "IllegalFixedPointDataType_too_many_bits");
    EXPECT_EQ(keyOf(fxpIntermDataTypeRuleRcpSqrt(context, &out, &tiny, &tiny, &kAsic, kError)),
              "fxpSqrt_invalidIntermediateDtypeWL");
}

TEST(TypeRules, AProductIsDividedByItsNetSlopeOnlyWithinTheTargetsLongestInteger)
{
    Context context;
    context.client().netSlopeMethod = FXP_NET_SLOPE_DIVIDE;
    const Type result(true, 16, 1.5, 0, 0.0);
    const Type a = sfix(16, 2);
    Type product;
    // With a the products need 33 and 28 bits, and only the second fits in 32. The check after the
    // loop reads the product of this last row, so the order matters.
    for (const auto& [b, expected] : {std::pair{sfix(17), false}, {sfix(12, 1), true}}) {
        // Starts at the wrong answer, so a call that leaves the flag unwritten is caught.
        bool divides = !expected;
        fxpDataTypePropMulUseIntDivNetSlope(context, &result, &product, &a, &b, &divides, FXP_ROUNDING_FLOOR);
        EXPECT_EQ(divides, expected) << b;
    }
    EXPECT_EQ(product, sfix(32, 3));
}

TEST(TypeRules, Supersets)
{
    const Type biased(false, 8, 1.0, 0, 100.0);
    // Bias and steps too far apart for a type to cover them both.
    const Type halfBiased(true, 8, 1.0, 0, 0.5);
    // The exponents sit at the ends of int. Plain int arithmetic on them would overflow, since 0 -
    // INT_MIN is larger than INT_MAX.
    const Type farSteps(true, 8, 1.0, INT_MAX - 7, 0.0);
    const Type fine(false, 8, 1.0, INT_MIN, 0.0);
    const Type fineBiased(false, 8, 1.0, INT_MIN, 1e300);
    // A superset must cover range, sign and step together. The biased type spans 100 to 355, which
    // fits ufix(9) but passes the 255 of sfix(9). A double has 53 significant bits, enough for
    // sfix(54) but not for ufix(54). sfix(16, 1) has the range for sfix(8, 2) but not its finer
    // step.
    const std::tuple<Type, Type, bool> cases[] = {
        {sfix(9), ufix(8), true},         {sfix(8), ufix(8), false}, {ufix(64), sfix(2), false},
        {sfix(16, 1), sfix(8, 2), false}, {kBoolean, ufix(1), true}, {kDouble, sfix(54), true},
        {kDouble, ufix(54), false},       {kSingle, sfix(25), true}, {kDouble, kSingle, true},
        {kSingle, kDouble, false},        {ufix(9), biased, true},   {sfix(9), biased, false},
        {halfBiased, farSteps, false},    {fine, fineBiased, false}};
    for (const auto& [a, b, expected] : cases)
        EXPECT_EQ(fxpDataTypeSupersetsDataType(&a, &b), expected) << a << ' ' << b;
}

TEST(TypeRules, StateChartPromotion)
{
    // At equal width the unsigned type wins for 8 bits, as in C without promotion to int, but
    // 40-bit operands of mixed sign get one more bit and stay signed. At 128 bits no such bit is
    // left, and the result is unsigned.
    const std::tuple<Type, Type, Type> cases[] = {
        {ufix(8), sfix(8), ufix(8)},    {ufix(8), sfix(16), sfix(16)}, {ufix(12), ufix(12), sfix(16)},
        {sfix(40), ufix(40), sfix(41)}, {ufix(40), ufix(8), ufix(40)}, {sfix(128), ufix(128), ufix(128)}};
    for (const auto& [a, b, promoted] : cases)
        EXPECT_EQ(fxpBinaryPromotionRulesQn(&kMicro, &a, &b), promoted) << a << ' ' << b;

    const Type a(true, 16, 1.0, -12, 1.0);
    const Type b(false, 8, 1.5, 0, 4.0);
    Type out;
    fxpDataTypeRuleAddSubQn(&kMicro, &a, &b, false, &out);
    // The slope comes from b. Widening from 8 to 16 bits gives 8 spare bits, which go into
    // precision, so the exponent is 0 - 8 = -8. The bias is 1 - 4 = -3.
    EXPECT_EQ(out, Type(false, 16, 1.5, -8, -3.0));
    fxpDataTypeRuleMulQn(Context(), &b, &b, &out);
    EXPECT_EQ(out, Type(false, 8, 1.125, 1, 0.0));
    fxpDataTypeRuleDivQn(Context(), &a, &b, &out);
    // 1 / 1.5 is 4/3 * 2^-1, so the exponent is -12 - 1 = -13.
    EXPECT_EQ(out, Type(true, 16, 4.0 / 3.0, -13, 0.0));
    fxpDataTypeRuleLogCondQn(&kMicro, &a, &b, &out);
    EXPECT_EQ(out, Type(false, 16, 1.5, -8, 1.0));
    fxpDataTypeRuleUnaryOpQn(&kMicro, &b, &out, true);
    EXPECT_EQ(out, Type(false, 8, 1.5, 0, -4.0));
    getBitOpOperationType(&a, &b, &a, nullptr, &out);
    EXPECT_EQ(out, ufix(16));

    // The quotient's fraction length plus the 8 bits of the operand must stay within 32: 24 + 8
    // just fits, 25 + 8 does not.
    for (const int shift : {24, 25}) {
        const Type quotient = sfix(32, shift);
        EXPECT_EQ(unassignedDivDTRuleForLUT(&kMicro, &b, &b, &quotient), shift + 8 > 32);
    }
}

TEST(CastAnalysis, OverflowAndPromotion)
{
    const Type source = sfix(17, 4);
    const Type destination = sfix(16, 3);
    for (const auto& choices : allChoices()) {
        model::Arithmetic exact(choices);
        // The two ranges differ only by the dropped bit, so the largest source value decides.
        // Stored 65535 becomes 32767.5, which fits if rounded down to 32767 and overflows if
        // rounded up to 32768. The smallest, -65536, becomes exactly -32768 and cannot overflow.
        exact.cast(destination, model::max(source), source);
        EXPECT_EQ(fxpRadixCastMayOverflow(&destination, &source, choices.roundingMode, choices.overflowMode),
                  exact.events.saturations == 1);
    }

    Context micro;
    for (auto [type, expected] : {std::pair{sfix(16), ufix(16)}, {sfix(12), sfix(32)}, {sfix(40), ufix(40)}}) {
        fxpPromoteToDeploymentIntOrBiggerWL(micro, &type);
        EXPECT_EQ(type, expected);
    }
    Type out;
    fxpPromoteDataTypeToHalfLongLimitMaxWL(micro, &out, &kBoolean);
    EXPECT_EQ(out, ufix(16));
    // Two bits over the limit are taken from the fraction, 10 to 8, so the range is kept.
    out = sfix(130, 10);
    fxpLimitDataTypeToMax_DropPrecision(&out);
    EXPECT_EQ(out, sfix(128, 8));
}

TEST(CastAnalysis, NetTypesAndTheIntermediateType)
{
    const Type source(true, 16, 1.0, -2, 5.0);
    const Type destination(false, 8, 1.0, 1, 0.0);
    Type netDestination;
    Type netSource;
    // Both types are restated in steps of the source, 2^-2 each, which makes the source a plain
    // integer. The destination's exponent becomes 1 + 2 = 3.
    fxpCastGetNetNominalDatatypes(nullptr, &netDestination, &netSource, &destination, &source);
    EXPECT_EQ(netSource, sfix(16));
    // Stored 0 of the destination is real-world 0, which is stored -20 of the source.
    EXPECT_EQ(netDestination, Type(false, 8, 1.0, 3, -20.0));

    Type between;
    fxpOperationChoices enter;
    // Without a client the value first stays in the source's own type. That step cannot overflow,
    // so entering it may wrap.
    fxpSelectCastIntermediateDataType(nullptr, &between, &enter, nullptr, &destination, &source,
                                      &kNearestSaturate);
    EXPECT_EQ(std::pair(between, enter.overflowMode), std::pair(source, FXP_OVERFLOW_WRAP));
    fxpSelectCastIntermediateDataType(Context(), &between, &enter, nullptr, &destination, &source,
                                      &kNearestSaturate);
    EXPECT_EQ(std::pair(between, enter.overflowMode), std::pair(sfix(48, 31), FXP_OVERFLOW_SATURATE));
}

TEST(CastAnalysis, AConstantTakesTheOtherOperandsTypeOnlyIfItFits)
{
    Context context;
    const Type specified = sfix(32, 4);
    const Type other = sfix(8);
    // At 4 fraction bits, stored 48 is 3.0 and fits sfix(8). 49 is 3.0625 and would lose its
    // fraction, and 4000 is 250, beyond 127.
    for (const auto& [stored, retyped] : {std::pair{48, 1}, {49, 0}, {4000, 0}}) {
        Type type = specified;
        Fat value = fatOf(stored, sfix(32));
        EXPECT_EQ(fxpOptimizeRelOpForConstInput(context, &specified, &value, sfix(32), &other, &type), retyped);
        EXPECT_EQ(type, retyped ? other : specified);
        // The stored integer may change with the type, from 48 to 3 here, but the real-world value
        // must not.
        EXPECT_EQ(model::realValue(storedOf(value, type), type) * 16, stored);
    }
    // Trying a value that does not fit must leave no overflow or precision event behind.
    EXPECT_EQ(context.takeEvents(), Events{});
}

TEST(Overcoat, CoversItsInputsAsTheOptionsAllow)
{
    struct Case {
        std::vector<Type> inputs;
        std::uint32_t options;
        Type expected;
        int flags = 0;
    };
    // Where the options let the cover grow, it is exact: ufix(40) with sfix(8, 4) needs 40 + 4
    // bits and a sign. At the limit something must go: a 100-bit integer part leaves 28 fraction
    // bits of 128. In the row with bias 0.5, the steps are halves counted from 0.5, so real-world
    // 0 is stored as -1; that makes the type signed, and the top, 255.5, is stored as 510, hence
    // 10 bits.
    const Case cases[] = {
        {{ufix(8), sfix(8)}, 0, sfix(9)},
        {{ufix(8), sfix(8)}, 0x7, sfix(32)},
        {{ufix(32), sfix(32)}, 0x7, ufix(32), 6},
        {{ufix(32), sfix(32)}, 0xF, sfix(32, -1), 1},
        {{ufix(40), sfix(8, 4)}, 0x7, sfix(45, 4)},
        {{ufix(100), ufix(100, 100)}, 0x5, ufix(128, 28), 1},
        {{sfix(8), kSingle, kBoolean}, 0x7, kSingle},
        {{kSingle, kDouble}, 0x7, kDouble},
        {{kBoolean, kBoolean}, 0x7, kBoolean},
        {{scaledDouble(ufix(8)), ufix(4, 1)}, 0, scaledDouble(ufix(9, 1))},
        {{ufix(8), Type(false, 8, 1.0, 0, 0.5)}, 0, Type(true, 10, 1.0, -1, 0.5)},
        {{ufix(12), sfix(8, 7)}, 0x10, sfix(16, 3)},
    };
    for (const Case& c : cases) {
        Context context;
        Type out;
        // No row expects -1, so flags must be written even when nothing was lost.
        int flags = -1;
        const fxpDataTypeOvercoatProps original(&context.client(), c.inputs, OvercoatOptions(c.options));
        // The query runs on a copy, so copying must carry over the inputs and options.
        EXPECT_EQ(keyOf(fxpDataTypeOvercoatProps(original).getOvercoatDataType(&out, &flags)), "");
        EXPECT_EQ(std::pair(out, flags), std::pair(c.expected, c.flags));
    }
}

TEST(Overcoat, AnErrorHeldByTheCloneReachesTheCaller)
{
    Context context;
    context.client().onError = Client::Errors::Hold;
    const Type a = sfix(8);
    const Type b(true, 8, 1.0, 0, -HUGE_VAL);
    const OvercoatOptions options;
    Type out;
    // In hold mode the null return does not mean success. The infinite bias shows up only in the
    // flag on the caller's client.
    EXPECT_EQ(fxpSelectRelopDataType(context, &out, &a, &b, &options, nullptr), nullptr);
    EXPECT_TRUE(context.client().getHoldErrorFlag());
}

TEST(Overcoat, TheCacheServesOneTargetAndForgetsTheOldest)
{
    Context context;
    // The fraction length is the one thing that varies between calls, so it tells the cache
    // entries apart.
    const auto cover = [&](int fractionLength) {
        const Type a = ufix(32);
        const Type b = sfix(32, fractionLength);
        const OvercoatOptions options = getStandardOvercoatOptions();
        Type out;
        fxpGetOvercoatForBinPtPair(context, &out, &a, &b, &options, nullptr);
        return out;
    };
    // The cache is shared by the whole process, so entries from earlier tests must go before hits
    // are counted.
    overcoatResultCache.flush();
    for (int i = 0; i < 130; ++i)
        cover(i);
    const auto hits = overcoatResultCache.fHitCount;
    // After 130 distinct entries, 1 is still cached while 0, the oldest, has been dropped: the
    // next call leaves the hit count unchanged and computes its result anew.
    cover(1);
    EXPECT_EQ(overcoatResultCache.fHitCount, hits + 1);
    EXPECT_EQ(cover(0), ufix(32));
    EXPECT_EQ(overcoatResultCache.fHitCount, hits + 1);

    context.client().setProductionHardware(kAsic);
    // The same inputs were cached a moment ago as ufix(32). A hit across targets would return that
    // instead of the 33 bits that hold both signs.
    EXPECT_EQ(cover(0), sfix(33));
    context.client().maxSupportedWordLength = 32;
    // The longest supported word counts as part of the target too, so lowering it must change the
    // answer again.
    EXPECT_EQ(cover(0), ufix(32));
}

TEST(CompareTypes, MinMaxMovesToTheOutputsExponentWhenThatSavesShifts)
{
    const Array arrays[] = {Array::zeros(sfix(16, 3), 1), Array::zeros(sfix(16, 3), 1),
                            Array::zeros(sfix(16, 4), 1)};
    const fxpArrayProp_tag inputs[] = {*arrays[0].prop(), *arrays[1].prop(), *arrays[2].prop()};
    // Two of the three inputs already have 3 fraction bits. If the output has 3 as well, comparing
    // there means shifting only the third input. An output with 2 matches none of them, so the
    // finest input scaling, 4, is kept.
    for (const auto& [result, expected] : {std::pair{sfix(16, 3), sfix(32, 3)}, {sfix(16, 2), sfix(32, 4)}}) {
        Type out;
        EXPECT_EQ(keyOf(fxpSelectMinMaxCompareDataType(Context(), &out, &result, inputs, true, 3,
                                                       FXP_ROUNDING_FLOOR)),
                  "");
        EXPECT_EQ(out, expected);
    }
}

TEST(CompareTypes, ASaturationLimitGivesUpPrecisionRatherThanItsSign)
{
    Context context;
    const Type a = ufix(32);
    const Type b = sfix(32);
    Type out;
    int flags = -1;
    EXPECT_EQ(keyOf(fxpSelectSaturateCompareType(&context.client(), &out, &a, &a, &flags)), "");
    // Equal types need no cover, and flags keeps its starting value.
    EXPECT_EQ(std::pair(out, flags), std::pair(a, -1));
    EXPECT_EQ(keyOf(fxpSelectSaturateCompareType(&context.client(), &out, &a, &b, &flags)), "");
    // Holding both ranges takes 33 bits. With 32, the step doubles to 2 so that negative values
    // survive.
    EXPECT_EQ(std::pair(out, flags), std::pair(sfix(32, -1), int{OVERCOAT_DROPPED_PRECISION}));
}

} // namespace
