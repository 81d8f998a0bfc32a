/*
 * Answers questions about casts between types: whether one can overflow, which intermediate type
 * it may use, and whether a constant can be retyped without changing a comparison. Other functions
 * here adjust a type's word length or sign, largely to fit the integer sizes of the target
 * hardware. The promotions to deployment size for a block and for a client share one body, so a
 * change there reaches both.
 */
#include <tarvon/cast_analysis.hpp>

#include "fxp_util/context/arguments.hpp"
#include "fxp_util/scalar/cast.hpp"
#include "fxp_util/scalar/compare.hpp"

#include <tarvon/compare_types.hpp>
#include <tarvon/type_properties.hpp>
#include <tarvon/type_rules.hpp>

#include <algorithm>

using namespace tarvon;

namespace {

/// The constant in `otherType`, if comparing it there gives what comparing it in `constantType` gives.
std::optional<Fat> constantInOtherType(Call& call, Fat stored, const fxpDataTypeProp& specifiedType,
                                       const fxpDataTypeProp& otherType, const fxpDataTypeProp& constantType)
{
    // Both casts start from the same stored value, so any difference between the results comes
    // from the two target types alone.
    const Fat asConstant = Cast(call, constantType, specifiedType)(stored);
    const Fat asOther = Cast(call, otherType, specifiedType)(stored);

    const OvercoatOptions options = getStandardOvercoatOptions();
    fxpDataTypeProp common;
    call.attempt([&] {
        return fxpSelectRelopDataType(call.context(), &common, &constantType, &otherType, &options, nullptr);
    });
    // The common type must hold every value of both types. Otherwise the casts into it below could
    // themselves change a value and hide or invent a difference.
    if (call.stopped() || !fxpDataTypeSupersetsDataType(&common, &constantType) ||
        !fxpDataTypeSupersetsDataType(&common, &otherType))
        return std::nullopt;

    const Fat before = Cast(call, common, constantType)(asConstant);
    const Fat after = Cast(call, common, otherType)(asOther);
    // Equal values are still not enough: the constant's type must also cover the whole of the
    // other type, so the switch never goes to a type with values the old one lacked.
    if (call.stopped() || Comparison(common)(before, after) != FXP_COMPARE_EQUAL ||
        !fxpDataTypeSupersetsDataType(&constantType, &otherType))
        return std::nullopt;
    return asOther;
}

} // namespace

bool fxpRadixCastMayOverflow(const fxpDataTypeProp* destination, const fxpDataTypeProp* source,
                             fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow)
{
    // Only a saturating cast is examined; for any other overflow mode the answer is false,
    // whatever the ranges.
    if (overflow != FXP_OVERFLOW_SATURATE)
        return false;
    // Answers true without comparing ranges when either side does not store integers, or when a
    // signed source goes to an unsigned destination, where negative values cannot fit.
    if (!destination->storesInteger() || !source->storesInteger() ||
        (source->isSigned() && !destination->isSigned()))
        return true;
    return fxpRadixUnsignedCastMayOverflow(destination, source, rounding);
}

bool fxpRadixUnsignedCastMayOverflow(const fxpDataTypeProp* destination, const fxpDataTypeProp* source,
                                     fxpModeRounding_tag rounding)
{
    // With equal reach, rounding up can still overflow. An unsigned 8-bit source with exponent -4
    // goes up to 15.9375, and an unsigned 6-bit destination with exponent -2 up to 15.75. Headroom
    // is 0 and -4 < -2, so a rounding that can go up may turn 15.9375 into 16, which does not fit.
    const std::int64_t headroom = fxpDataTypeRangeExponent(*destination) - fxpDataTypeRangeExponent(*source);
    return headroom < 0 ||
           (headroom == 0 && source->fixedExponent < destination->fixedExponent && canRoundUp(rounding));
}

void fxpCastGetNetNominalDatatypes(fxpBlockProperties* bp, fxpDataTypeProp* netDestination,
                                   fxpDataTypeProp* netSource, const fxpDataTypeProp* destination,
                                   const fxpDataTypeProp* source)
{
    double slopeAdjustment = 0.0;
    int fixedExponent = 0;
    double bias = 0.0;
    fxpCastGetNetNominalDatatypes_StepOne(netDestination, netSource, destination, source, slopeAdjustment,
                                          fixedExponent, bias);
    // The net scaling is put on the destination only after the first step, which works on both net
    // types.
    discard(fxpDataTypeSetScalingNorm(bp, netDestination, slopeAdjustment, fixedExponent, bias));
}

void* fxpSelectCastIntermediateDataType(fxpBlockProperties* bp, fxpDataTypeProp* out,
                                        fxpOperationChoices* enter, fxpOperationChoices* leave,
                                        const fxpDataTypeProp* destination, const fxpDataTypeProp* source,
                                        const fxpOperationChoices* choices)
{
    // The selection's errors are the client's; without a client nothing is reported.
    fxpClientProp* client = clientOf(bp);
    if (const auto refusal =
            client ? argumentRefusal(client, {{out, "out"}}) : argumentRefusal(bp, {{out, "out"}}))
        return *refusal;
    if (client)
        return callSupport(client, [&] {
            FXPCORE::selectCastIntermediateDataType(client, out, enter, leave, destination, source, choices);
        });

    // Copied before anything is written, because enter or leave may point to the same object as
    // choices.
    const fxpOperationChoices requested = *choices;
    *out = *source;
    // The intermediate type equals the source here, so entering it needs no saturation. The
    // requested overflow handling is left to the cast that leaves it.
    if (enter)
        *enter = {requested.roundingMode, FXP_OVERFLOW_WRAP, requested.selectionTag};
    if (leave)
        *leave = requested;
    return nullptr;
}

void fxpChangeFixptMantbits(fxpDataTypeProp* type, unsigned wordLength)
{
    if (!type->isFloatingPoint())
        type->wordLength = clampToInt(wordLength);
}

void fxpChangeFixptSigned2Unsigned(fxpDataTypeProp* type)
{
    if (type->isFixedPoint())
        type->setIsSigned(false);
}

void fxpLimitDataTypeToMax_DropPrecision(fxpDataTypeProp* type)
{
    // A Boolean that lost bits becomes a fixed-point type, while other types keep their mode.
    if (dropLowBitsAbove(kMaxWordLength, *type) && type->isBoolean())
        type->mode = FXP_MODE_FIXED_POINT;
}

int fxpOptimizeRelOpForConstInput(fxpBlockProperties* bp, const fxpDataTypeProp* specifiedType, Fat* value,
                                  const fxpDataTypeProp& valueType, const fxpDataTypeProp* otherType,
                                  fxpDataTypeProp* constantType)
{
    if (!clientOf(bp) || specifiedType->isBoolean() || constantType->isBoolean() || valueType.isBoolean() ||
        !otherType->isFixedPoint())
        return 0;
    // Promotion is tried on a copy; the constant's own type stays as it is, and the function gives
    // up if the promoted length exceeds the maximum.
    fxpDataTypeProp deployed = *constantType;
    fxpPromoteToDeploymentSize(bp, &deployed, false);
    if (deployed.wordLength > kMaxWordLength)
        return 0;

    // The trial must not add to the caller's event counts, nor be limited by its integer sizes.
    fxpBlockProperties trial;
    trial.copyFrom(*bp);
    trial.getFxpClientProp()->setProductionHardware(fxpProdHardware::getASICTypeHardware());
    Call call(&trial, Modes{FXP_ROUNDING_SIMPLEST, FXP_OVERFLOW_SATURATE});
    // Casting to the nominal form yields the stored integer, which is later read with the
    // specified scaling. If that type has exponent -2, slope 1 and no bias, a value of 12 is
    // stored as 12 and stands for 3.0.
    const Fat stored = Cast(call, nominal(*specifiedType), valueType)(*value);
    const std::optional<Fat> retyped =
        constantInOtherType(call, stored, *specifiedType, *otherType, *constantType);
    // The value and its type are replaced together or not at all, since either one alone would
    // mean a different number.
    if (!retyped)
        return 0;
    *value = *retyped;
    *constantType = *otherType;
    return 1;
}

void* fxpPromoteDataTypeToHalfLongLimitMaxWL(fxpBlockProperties* bp, fxpDataTypeProp* out,
                                             const fxpDataTypeProp* in)
{
    if (const auto refusal = argumentRefusal(bp, {{out, "out"}}))
        return *refusal;
    constexpr int kLeastWithoutMicroprocessor = 32;
    *out = *in;
    fhp_DtChangeBooleanToUfix1(out);
    if (!out->isScaled())
        return nullptr;

    if (const fxpProdHardware& target = targetOf(bp); target.isHWDeviceTypeMicropcessor()) {
        const HWIntegerWordLengths& sizes = target.getHWIntegerWordlengths();
        // Half the largest integer is the floor. With a largest size of 64, a 12-bit type asks for
        // a container of at least 32 bits, and the result is then capped at the client's limit.
        const int container =
            sizes.getContainerWordLength(std::max(out->wordLength, sizes.getLargestWordLength() / 2), false);
        out->wordLength = std::min(container, clientOf(bp)->maxSupportedWordLength);
    } else {
        out->wordLength = std::max(out->wordLength, kLeastWithoutMicroprocessor);
    }
    return nullptr;
}

void* fxpPromoteToDeploymentSize(const fxpBlockProperties* bp, fxpDataTypeProp* type, bool atLeastInt)
{
    return fxpPromoteToDeploymentSizeForClient(clientOf(bp), type, atLeastInt);
}

void* fxpPromoteToDeploymentSizeForClient(const FxpCoreClientInterface* client, fxpDataTypeProp* type,
                                          bool atLeastInt)
{
    const fxpProdHardware& target = FXPCORE::targetOf(client);
    // ASIC targets, and types that are not scaled, keep the word length they have.
    if (target.isHWDeviceTypeASIC() || !type->isScaled())
        return nullptr;
    const HWIntegerWordLengths& sizes = target.getHWIntegerWordlengths();
    const int container = sizes.getContainerWordLength(type->wordLength, false);
    // A 12-bit type on a target with 16-bit containers and a 32-bit int becomes 16 bits, or 32
    // with atLeastInt.
    type->wordLength = atLeastInt ? std::max(container, sizes.getIntWordLength()) : container;
    return nullptr;
}

void* fxpPromoteToDeploymentInt(const fxpBlockProperties* bp, fxpDataTypeProp* type)
{
    return fxpPromoteToDeploymentSize(bp, type, true);
}

void* fxpPromoteToDeploymentIntForClient(const FxpCoreClientInterface* client, fxpDataTypeProp* type)
{
    return fxpPromoteToDeploymentSizeForClient(client, type, true);
}

void* fxpPromoteToDeploymentIntOrBiggerWL(const fxpBlockProperties* bp, fxpDataTypeProp* type)
{
    if (!clientOf(bp))
        return nullptr;
    const fxpProdHardware& target = targetOf(bp);
    const HWIntegerWordLengths& sizes = target.getHWIntegerWordlengths();
    const int before = type->wordLength;
    // A signed type that already has one of the target's lengths is not widened, so it always
    // reaches the unsigned change below.
    const bool isSignedNative = type->isSigned() && std::ranges::count(sizes, before) != 0;
    if (target.isHWDeviceTypeMicropcessor() && !isSignedNative)
        fxpPromoteToDeploymentInt(bp, type);
    // The sign is dropped only if the length did not grow. With a 32-bit int on a microprocessor,
    // signed 12 bits becomes signed 32, whereas signed 16, if that is a native length, stays at 16
    // and becomes unsigned.
    if (type->wordLength == before)
        fxpChangeFixptSigned2Unsigned(type);
    return nullptr;
}
