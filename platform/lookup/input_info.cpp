/*
 * Answers with fixed defaults: null array properties, one unsigned method for both interpolation
 * steps, and the block's own properties as the intermediate ones.
 */
#include <tarvon_host/input_info.hpp>

DataAccessShim::~DataAccessShim() = default;

unsigned DataAccessShim::getNumLookupDimensions() const
{
    return getNumIndexOnlyDimensions() + getNumInterpolatedDimensions();
}

InputInfo::~InputInfo() = default;

// Callers must expect null here, as from the two other `getArrayProp` methods below.
const fxpArrayProp_tag* InputInfo::getArrayPropDifference() const
{
    return nullptr;
}

const fxpArrayProp_tag* InputInfo::getArrayPropIntermediate() const
{
    return nullptr;
}

fxpBlockProperties* InputInfo::getIntermediateProperties() const
{
    return getBlockProperties();
}

HowLinInterp InputInfo::getLinterpMethod() const
{
    return HOW_LIN_INTERP_SAME_WL_UNSIGNED;
}

const fxpArrayProp_tag* InputInfo::getArrayPropInterDiff() const
{
    return nullptr;
}

HowLinInterp InputInfo::getInterLinterpMethod() const
{
    return HOW_LIN_INTERP_SAME_WL_UNSIGNED;
}
