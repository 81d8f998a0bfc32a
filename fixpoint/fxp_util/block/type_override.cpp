/*
 * Changes a type in place to follow a data type override. The client, if there is one, can replace
 * both the setting and its scope; Booleans, exempt types and types out of scope are left alone.
 */
#include <tarvon/type_registration.hpp>

#include "fxp_util/context/context.hpp"
#include "fxp_util/derived_types.hpp"

#include <tarvon/features.hpp>
#include <tarvon/type_properties.hpp>

using namespace tarvon;

namespace {

bool isInScope(const fxpDataTypeProp& type, int scope)
{
    if (scope == FXP_OVERRIDE_FLOATING_POINT)
        return type.isFloatingPoint();
    // Apart from the floating-point scope handled above, only the fixed-point scope filters here;
    // any other value admits every type.
    return scope != FXP_OVERRIDE_FIXED_POINT || type.isFixedPoint();
}

} // namespace

void fxpDataTypeAdjustForDTOverIfNecessary(fxpBlockProperties* bp, fxpDataTypeProp* type, int dtoSetting,
                                           int appliesTo)
{
    const fxpClientProp* client = clientOf(bp);
    if (type->isBoolean() || type->overrideMode == FXP_DTO_EXEMPT || dtoSetting == FXP_OVERRIDE_IGNORED ||
        !isInScope(*type, client ? client->getNetDataTypeOverrideAppliesTo(appliesTo) : appliesTo))
        return;

    switch (client ? client->getNetDataTypeOverride(dtoSetting) : dtoSetting) {
    case FXP_OVERRIDE_SCALED_DOUBLE:
        // A fixed-point type changes only its mode and so keeps its word length and scaling, while
        // a floating-point type is replaced by double.
        if (type->isFloatingPoint())
            *type = kDoubleType;
        else if (type->isFixedPoint())
            type->mode = FXP_MODE_SCALED_DOUBLE;
        break;
    case FXP_OVERRIDE_DOUBLE:
        *type = kDoubleType;
        break;
    case FXP_OVERRIDE_SINGLE:
        *type = kSingleType;
        break;
    default:
        // Reached when the setting names none of the overrides above.
        if (CVFEAT_ScaledDoubleBusDTO->read() == 0)
            fxpChangeScaledDouble2Fixpt(type);
    }
}

void fxpDataTypeAdjustForDblOver(fxpBlockProperties* bp, fxpDataTypeProp* type, int dtoSetting)
{
    fxpDataTypeAdjustForDTOverIfNecessary(bp, type, dtoSetting, FXP_OVERRIDE_ALL);
}
