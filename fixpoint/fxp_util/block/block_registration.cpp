#include <tarvon/block_interface.hpp>

#include "fxp_util/block/block_call.hpp"
#include "fxp_util/block/legacy_wide.hpp"
#include "fxp_util/block/legality.hpp"

#include <tarvon/block_client.hpp>
#include <tarvon/type_registration.hpp>

#include <cmath>

using namespace tarvon;

namespace {

/// Checks the word and a factor, and tells whether the block is still free of errors.
bool checkSpecification(CorvStruct* block, const fxpDataTypeProp& type, double factor = 1.0)
{
    fxpSfnParamCheckDataTypeSpec(block, FXP_MODE_FIXED_POINT, type.wordLength, type.isSigned(), factor);
    return !block->hasError();
}

void applyOverride(BlockCall& call, fxpDataTypeProp& type, int obeyDataTypeOverride)
{
    if (obeyDataTypeOverride == 0)
        return;
    const int setting = ask(call.block(), CS_METHOD_GET_NET_DATA_TYPE_OVERRIDE);
    const int appliesTo = ask(call.block(), CS_METHOD_GET_DATA_TYPE_OVERRIDE_APPLIES_TO);
    fxpDataTypeAdjustForDTOverIfNecessary(call.context(), &type, setting, appliesTo);
}

/// Registers a type whose slope the caller has judged, with the key for a slope that is not acceptable.
int registerForBlock(CorvStruct* block, fxpDataTypeProp type, bool isSlopeAcceptable, MessageKey slopeKey,
                     int obeyDataTypeOverride)
{
    BlockCall call(block);
    if (!checkSpecification(block, type) || !call.require(isSlopeAcceptable, slopeKey))
        return CV_NO_TYPE;
    applyOverride(call, type, obeyDataTypeOverride);

    const bool isLegacy = isWideInteger(type) && !call.isCompliant();
    const auto registerType = isLegacy ? fxpDataTypeRegisterObsWithCheck : fxpDataTypeRegisterWithCheck;
    int id = CV_NO_TYPE;
    if (call.absorb(registerType(call.context(), &id, &type)))
        call.checkedType(id);
    return id;
}

int registerWithFactor(CorvStruct* block, const fxpDataTypeProp& type, int obeyDataTypeOverride)
{
    return registerForBlock(block, type, isNormalisedFactor(type.slopeAdjustment),
                            fxpMsgId_SlopeWasNotFiniteAndOutOfRange, obeyDataTypeOverride);
}

} // namespace

int csRegisterDataTypeFxpBinaryPoint(CorvStruct* block, int isSigned, int wordLength, int fractionLength,
                                     int obeyDataTypeOverride)
{
    return registerWithFactor(block, {isSigned != 0, wordLength, fractionLength}, obeyDataTypeOverride);
}

int csRegisterDataTypeFxpFSlopeFixExpBias(CorvStruct* block, int isSigned, int wordLength,
                                          double slopeAdjustment, int fixedExponent, double bias,
                                          int obeyDataTypeOverride)
{
    return registerWithFactor(block, {isSigned != 0, wordLength, slopeAdjustment, fixedExponent, bias},
                              obeyDataTypeOverride);
}

int csRegisterDataTypeFxpScaledDouble(CorvStruct* block, int isSigned, int wordLength, double slopeAdjustment,
                                      int fixedExponent, double bias, int obeyDataTypeOverride)
{
    return registerWithFactor(
        block, {FXP_MODE_SCALED_DOUBLE, isSigned != 0, wordLength, slopeAdjustment, fixedExponent, bias},
        obeyDataTypeOverride);
}

int csRegisterDataTypeFxpSlopeBias(CorvStruct* block, int isSigned, int wordLength, double totalSlope,
                                   double bias, int obeyDataTypeOverride)
{
    return registerForBlock(block, {isSigned != 0, wordLength, totalSlope, bias},
                            std::isfinite(totalSlope) && totalSlope > 0.0,
                            fxpMsgId_SlopeWasNotFiniteAndStrictlyPositive, obeyDataTypeOverride);
}

int csFxpRegisterDataTypeLegacyEd7(CorvStruct* block, int isSigned, int wordLength, double slopeAdjustment,
                                   int fixedExponent, double bias, int obeyDataTypeOverride)
{
    BlockCall call(block);
    fxpDataTypeProp type(isSigned != 0, wordLength, slopeAdjustment, fixedExponent, bias);
    int id = CV_NO_TYPE;
    if (checkSpecification(block, type, slopeAdjustment) &&
        call.require(isWideInteger(type), fxpMsgId_fxpFailToRegisterLegacyChunkArray) &&
        call.require(std::isfinite(bias), fxpMsgId_IllegalFixedPointDataType_bias_IsNotFinite)) {
        applyOverride(call, type, obeyDataTypeOverride);
        call.absorb(fxpDataTypeRegisterObsWithCheck(call.context(), &id, &type));
    }
    return id;
}
