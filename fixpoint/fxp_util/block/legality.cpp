/*
 * Decides whether a data type may be registered and refuses it at the first fault. The exported
 * check runs requireRegistrable in a call of its own and returns what that call finishes with.
 */
#include "fxp_util/block/legality.hpp"

#include <tarvon/type_registration.hpp>

#include <cmath>

using namespace tarvon;

namespace {

/// Null when there is none.
OriginKey scalingFault(const fxpDataTypeProp& type)
{
    // NaN and infinity are tested before the range, which they would fail as well, so that each
    // gets its own message.
    if (std::isnan(type.slopeAdjustment))
        return fxpMsgId_IllegalFixedPointDataType_slope_NaN;
    if (std::isinf(type.slopeAdjustment))
        return fxpMsgId_IllegalFixedPointDataType_slope_Inf;
    if (std::isnan(type.bias))
        return fxpMsgId_IllegalFixedPointDataType_bias_NaN;
    if (std::isinf(type.bias))
        return fxpMsgId_IllegalFixedPointDataType_bias_Inf;
    if (!isNormalisedFactor(type.slopeAdjustment))
        return fxpMsgId_IllegalFixedPointDataType_slope_not_normalized;
    return nullptr;
}

} // namespace

void tarvon::requireRegistrable(Call& call, const fxpDataTypeProp& type)
{
    // Types without scaling are judged by their mode alone; slope, bias and word length are not
    // looked at.
    if (!type.isScaled()) {
        if (!type.isKnownMode())
            call.refuseType(type);
    } else if (const OriginKey fault = scalingFault(type)) {
        call.refuse(fault(originText(call.context())));
        call.end();
    } else if (type.getWordLengthNonSign() < 1 || type.wordLength > kMaxWordLength) {
        call.refuseType(type);
    }
}

void* fxpDataTypeCheckLegality(fxpBlockProperties* bp, const fxpDataTypeProp* type)
{
    Call call(bp);
    requireRegistrable(call, *type);
    return call.finish();
}
