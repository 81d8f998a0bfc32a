/*
 * A simulated block is taken through its whole life here: types are registered with the host's
 * table, parameters cast, values converted, results logged and errors read back. Fields of host
 * and block are set first, and rebound() then ties the shared context to the block with a new
 * client. Failures show up either as a returned diagnostic or in block.error, depending on the
 * function called. takeErrors() clears that status as it reads it, so the order of calls and
 * checks matters.
 */
#include "fxp_util/block/block_fixture.hpp"

#include <array>
#include <map>

using namespace test;

namespace {

using BlockClient = BlockTest;

TEST_F(BlockClient, CarriesABlockFromRegistrationToInstrumentation)
{
    // FXP_OVERRIDE_OFF has to stay last: outId keeps the id of the final pass, and the rest of the
    // test relies on it being sfix8_En4, with 8-bit storage and 16 steps per unit.
    const std::pair<fxpDataTypeOverride, const char*> overrides[] = {
        {FXP_OVERRIDE_SCALED_DOUBLE, "sscaled8_En4"},
        {FXP_OVERRIDE_DOUBLE, "double"},
        {FXP_OVERRIDE_SINGLE, "single"},
        {FXP_OVERRIDE_OFF, "sfix8_En4"}};
    int outId = CV_NO_TYPE;
    for (const auto& [setting, name] : overrides) {
        host.dataTypeOverride = setting;
        outId = csRegisterDataTypeFxpBinaryPoint(&block, true, 8, 4, true);
        EXPECT_EQ(nameOf(outId), name);
        // With false as the last argument the request is exempt from the override, so the name is
        // the same in every pass.
        EXPECT_EQ(nameOf(csRegisterDataTypeFxpBinaryPoint(&block, true, 8, 4, false)), "sfix8_En4");
    }
    // The slope 0.25 is 2^-2, which gives a fraction length of 2 and a stored integer of four
    // times the value. The override is off by now, so passing true leaves the type as requested.
    const int inId = csRegisterDataTypeFxpSlopeBias(&block, true, 16, 0.25, 0.0, true);
    EXPECT_EQ(csGetDataTypeFractionLength(&block, inId), 2);
    EXPECT_EQ(csGetDataTypeStorageContainCat(&block, outId), FXP_STORAGE_CONTAINER_INT8);

    std::array<std::int16_t, 3> u{};
    std::array<std::int8_t, 3> y{};
    block.inputs = {{.width = 3, .dataTypeId = inId, .dimensions = {3}}};
    block.outputs = {{.width = 3, .dataTypeId = outId, .dimensions = {3}, .data = y.data()}};
    host.minMaxLogging = FXP_LOG_MIN_MAX;
    host.types.parameterLevels.precisionLoss = FXP_DIAG_WARNING;
    host.types.eventLevels.overflow = FXP_DIAG_WARNING;
    fxpBlockProperties* bp = rebound();

    fxpArrayProp_tag uProp;
    fxpArrayProp_tag yProp;
    fxpArrayProp_Set_Port(&uProp, bp, FXP_INPUT_PORT, 0);
    fxpArrayProp_Set_Port(&yProp, bp, FXP_OUTPUT_PORT, 0);
    // The stored integers are the parameters times 4. 9.0 and 10.0 become exactly 36 and 40, while
    // 1.3 gives 5.2, is stored as 5 and causes the precision loss warning checked below.
    fxpNamedParameterCastZrArray(bp, reinterpret_cast<char*>(u.data()), uProp.operationDataType, nullptr,
                                 column({1.3, 9.0, 10.0}).get(), "Samples");
    EXPECT_EQ(u, (std::array<std::int16_t, 3>{5, 36, 40}));

    // Going from 4 to 16 steps per unit multiplies the stored integers by 4: 5 becomes 20, 36
    // becomes 144 and wraps to 144 - 256 = -112, and 40 becomes 160 and wraps to -96. Two elements
    // overflow, yet a single overflow warning is expected.
    EXPECT_EQ(fxpConvert(bp, y.data(), &yProp, u.data(), &uProp, &kFloorWrap), nullptr);
    EXPECT_EQ(y, (std::array<std::int8_t, 3>{20, -112, -96}));
    EXPECT_EQ(warnings, (Keys{"fxpParameterPrecisionLoss", "Overflowoccurred"}));

    std::array<double, 3> reals{};
    std::array<std::uint8_t, 2> isGreater{};
    EXPECT_TRUE(host.types.convertToUsingSrcId(outId, CV_DOUBLE, 3, y.data(), nullptr, reals.data()));
    // The operands overlap by one element, so y[0] is compared with y[1] and y[1] with y[2]: 20 >
    // -112 holds, -112 > -96 does not.
    EXPECT_TRUE(host.types.greaterThan(outId, 2, &y[0], &y[1], isGreater.data()));
    EXPECT_EQ(reals, (std::array{1.25, -7.0, -6.0}));
    EXPECT_EQ(isGreater, (std::array<std::uint8_t, 2>{1, 0}));

    using Record = std::map<std::string, std::string>;
    Record record;
    constexpr const char* kReceiver = "Quantrel.ApplicationData.addDataFromSrc";
    // The receiver turns the fields of the logged structure into text and ends at the first null
    // field name. Clearing the record first makes it show the latest call alone.
    tarvon::host::defineFunction(kReceiver, [&](auto, auto inputs) {
        record.clear();
        for (int i = 0; const char* name = zrGetFieldNameByNumber(inputs[0], i); ++i) {
            const zrArray_tag* field = zrGetField(inputs[0], 0, name);
            record[name] = zrGetClassID(field) == ZR_STRING
                               ? ConvertUStringToStdString(zrGetString(field), true)
                               : cvsv_dtoa(zrGetScalar(field), false);
        }
    });
    // The extremes come from the data of the output port, which is y: 20 / 16 = 1.25 and -112 / 16
    // = -7. The overflow count matches the two elements that wrapped in the conversion above.
    EXPECT_EQ(fxpInstrumentLogSaveNamed(bp, "y"), nullptr);
    EXPECT_EQ(record, (Record{{"Path", "filter/gain1"},
                              {"RefMdlPath", ""},
                              {"SignalName", "y"},
                              {"MinValue", "-7"},
                              {"MaxValue", "1.25"},
                              {"OverflowOccurred", "2"},
                              {"DataTypeName", "sfix8_En4"},
                              {"isAlwaysInteger", "0"}}));
    // Here the figures are passed as arguments and not read from a port: minimum and maximum, then
    // the counts of overflows, saturations and divisions by zero.
    csLogFixptInstrumentation(&block, inId, -1.0, 2.0, 0, 3, 4, "state");
    EXPECT_EQ(record["DataTypeName"] + ' ' + record["MinValue"] + ' ' + record["MaxValue"] + ' ' +
                  record["SaturationOccurred"] + ' ' + record["DivisionByZeroOccurred"],
              "sfix16_En2 -1 2 3 4");
    // The receiver refers to the local record, so it is replaced by an empty function before the
    // record goes out of scope.
    tarvon::host::defineFunction(kReceiver, {});
    EXPECT_EQ(takeErrors(), "");

    host.types.eventLevels.overflow = FXP_DIAG_ERROR;
    y = {};
    // At error level the conversion ends at the first overflow: 20 is stored, the element for 9.0
    // keeps its zero and the third is not reached. The call still returns null, because the error
    // is put in the block's status.
    EXPECT_EQ(fxpConvert(rebound(), y.data(), &yProp, u.data(), &uProp, &kFloorWrap), nullptr);
    EXPECT_EQ(y, (std::array<std::int8_t, 3>{20, 0, 0}));
    EXPECT_EQ(block.error.message(),
              "A value overflowed and wrapped around. This originated from 'filter/gain1'.");
}

TEST_F(BlockClient, AppendsErrorsToAnOlderTextAndHoldsThem)
{
    block.errorText = "out of paper";
    fxpBlockProperties* bp = rebound();
    // Null is returned in spite of the error, which goes to the block's status. A caller has to
    // ask for the error flag to learn of it.
    EXPECT_EQ(fxpErrorForLegacySfuns(bp, {}), nullptr);
    EXPECT_TRUE(fxpIsErrorOrHoldErrorFlag(bp, nullptr));
    EXPECT_TRUE(block.error.message().starts_with("Error in 'filter/gain1' (Gain): out of paper\n"));
    for (const auto& item : block.error.get()->items)
        EXPECT_EQ(item.handles, Doubles{1});
    fxpSfnAssignErrorMessageIDToCorvStruct(&block, fxpMsgId_Unsupporteddatatype());
    // The keys come in the order of the additions, with the older text first under a key of its
    // own.
    EXPECT_EQ(takeErrors(), "fxpSFuncLegacyError FailedwriteRoundingSaturationInfoKRWfile Unsupporteddatatype");
}

TEST_F(BlockClient, TakesItsSettingsFromTheHostOrElseTheDefaults)
{
    host.hardware = fxpProdHardware::getASICTypeHardware();
    host.netSlopeMethod = FXP_NET_SLOPE_DIVIDE;
    host.singleSettings.floatMulNetSlope = true;
    host.types.eventLevels = {.overflow = 2, .saturation = 1};
    const fxpClientProp* client = rebound()->getFxpClientProp();
    EXPECT_TRUE(client->getProductionHardware()->isHWDeviceTypeASIC());
    EXPECT_EQ(client->getNetSlopeCorrectionMethod(), FXP_NET_SLOPE_DIVIDE);
    EXPECT_TRUE(client->getUseFloatMulNetSlope() && !client->getSupportStrictSingle());
    EXPECT_EQ(client->getDiagnosticSetting_Saturation(), FXP_DIAG_WARNING);
    // The initializer above names no level for division by zero, and the client is expected to
    // answer with an error level for it.
    EXPECT_EQ(client->getDiagnosticSetting_DivByZero(), FXP_DIAG_ERROR);

    CorvStruct bare;
    // A block without a host and no block at all must both give a usable client, with logging,
    // simulation type and diagnostics at their neutral values.
    for (CorvStruct* each : {&bare, static_cast<CorvStruct*>(nullptr)}) {
        fxpBlockProperties context;
        fxpBlockProp_SetSFun(&context, each);
        client = context.getFxpClientProp();
        EXPECT_EQ(client->getSystemSettingForDoMinMaxLog(), FXP_LOG_OFF);
        EXPECT_EQ(client->getSimType(), FXP_SIM_TYPE_NONE);
        EXPECT_EQ(client->getDiagnosticSetting_Overflow(), FXP_DIAG_NONE);
        EXPECT_FALSE(client->isLogOverflowSetupValid());
    }
    EXPECT_EQ(csGetDataTypeFxpContainWordLen(&bare, CV_INT16), -8);
}

TEST_F(BlockClient, KeepsTheObjectionOfTheHostToLogging)
{
    double y = 0.0;
    block.outputs = {{.data = &y}};
    host.minMaxLogging = FXP_LOG_MIN_MAX;
    // A non-null result is the host's objection to logging. Both logging calls below reach this
    // callback with occasion 2.
    host.beforeLogging = [](const int* occasion, int, const char* path, _cvDataTypeAccess_tag*) -> void* {
        EXPECT_EQ(*occasion, 2);
        return cvsvCreateDiagnosticFromMessageID(fxpMsgId_fxpThisOriginatedFrom(path));
    };
    fxpBlockProperties* holding = rebound();
    EXPECT_EQ(fxpErrorForLegacySfuns(holding, {}), nullptr);
    // The call through the context hands the objection back to its caller.
    // csLogFixptInstrumentation, checked next, leaves it in block.error instead.
    EXPECT_EQ(keyOf(fxpInstrumentLogSaveNamed(holding, nullptr)), "fxpThisOriginatedFrom");
    csLogFixptInstrumentation(&block, CV_DOUBLE, 0.0, 1.0, 0, 0, 0, nullptr);
    EXPECT_EQ(block.error.message(), "This originated from 'filter/gain1'.");
}

TEST_F(BlockClient, TypesItsPortsOnlyWhenNoneIsInUse)
{
    block.inputs = {{}};
    block.outputs = {{.isConnected = true}};
    // A single connected port, here an output, is enough to leave the input at -1. Once it is
    // disconnected, the same call gives both ports CV_INT16.
    fxpSfnCheckAllPortsUnconnected(&block);
    EXPECT_EQ(block.inputs[0].dataTypeId, -1);
    block.outputs[0].isConnected = false;
    fxpSfnCheckAllPortsUnconnected(&block);
    EXPECT_EQ(block.inputs[0].dataTypeId, CV_INT16);
    EXPECT_EQ(block.outputs[0].dataTypeId, CV_INT16);
}

TEST_F(BlockClient, ChecksParameters)
{
    const auto empty = column<double>({});
    const auto three = column({1.0, 2.0, 3.0});
    const auto withInf = column({1.0, kInf});
    const auto complex = column({1.0}, ZR_DOUBLE, {2.0});
    const auto flag = column<std::uint8_t>({1}, ZR_LOGICAL);
    const auto flags = column<std::uint8_t>({1, 0, 1}, ZR_LOGICAL);
    const tarvon::host::Array letter(zrCreateString("a"));
    const auto any = fxpSfnParamCheckVector;
    const auto finite = fxpSfnParamCheckRealFiniteVector;
    const auto finiteDouble = fxpSfnParamCheckRealFiniteDoubleVector;
    // A bound of -1 means no limit on that side. The parameter is held by reference, so the arrays
    // above have to outlive the table. The key for a bad parameter depends on the bounds too: the
    // complex value is "not a number" when exactly one element is asked for and "not a vector" for
    // one to two.
    const struct {
        decltype(any) check;
        int min, max;
        const tarvon::host::Array& parameter;
        std::string key;
    } cases[] = {
        {any, -1, -1, empty, "fxpSFunEmptyParameter"},
        {any, 4, -1, three, "fxpSFunParamHasWrongNum"},
        {any, -1, 2, three, "fxpSFunParamHasWrongNum"},
        {any, 1, 1, flag, ""},
        {any, 1, 1, letter, "fxpSFunParamIsNotNumber"},
        {any, -1, -1, flags, "fxpSFunParamIsNotVector"},
        {any, 2, 2, withInf, ""},
        {finite, 2, 2, withInf, "fxpSFunParamIsNotVector"},
        {finite, 1, 1, complex, "fxpSFunParamIsNotNumber"},
        {finite, 1, 2, complex, "fxpSFunParamIsNotVector"},
        {finiteDouble, 1, 1, flag, "fxpSFunParamNotDouble"},
        {finiteDouble, 3, 3, three, ""},
    };
    // The check returns true just when no error is expected, and takeErrors() empties the status
    // so that one case cannot leak into the next.
    for (const auto& each : cases) {
        EXPECT_EQ(each.check(&block, each.min, each.max, each.parameter.get()), each.key.empty());
        EXPECT_EQ(takeErrors(), each.key);
    }

    EXPECT_EQ(fxpSfnParamCheckString(&block, letter.get()), 1);
    EXPECT_EQ(fxpSfnParamCheckString(&block, empty.get()), 0);
    // The same empty numeric parameter that was refused above is accepted in checking mode, and
    // only one such error is expected for the two calls.
    block.mode = CS_MODE_CHECKING;
    EXPECT_EQ(fxpSfnParamCheckString(&block, empty.get()), 1);
    fxpSfnParamCheckDataTypeSpec(&block, FXP_MODE_DOUBLE, 0, 1, 1.0);
    // The slope 2.0 is reported ahead of the width of 200 bits.
    fxpSfnParamCheckDataTypeSpec(&block, FXP_MODE_FIXED_POINT, 200, 1, 2.0);
    EXPECT_EQ(takeErrors(), "fxpSFunParamIsNotString IllegalFixedPointDataType_slope_not_normalized");
}

} // namespace
