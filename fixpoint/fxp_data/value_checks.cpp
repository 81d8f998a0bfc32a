#include <tarvon/value_checks.hpp>

#include "fxp_data/datastorage.hpp"
#include "fxp_util/scalar/rounding.hpp"

#include <tarvon/array_divide.hpp>

#include <tarvon_host/cast_properties.hpp>
#include <tarvon_host/type_selection.hpp>

#include <cmath>

using namespace tarvon;
using FXP::DataValue;

bool fxpCastCanComputNetSlopeViaRationalApproximation(const fxpBlockProperties& bp, DataValue& numerator,
                                                      DataValue& denominator,
                                                      const fxpDataTypeProp& destination,
                                                      fxpDataTypeProp& source, fxpOperationChoices& choices,
                                                      bool* postCastOverflow)
{
    fxpDataTypeProp netDestination = destination;
    fxpDataTypeProp netSource = source;
    if (destination != nominal(destination))
        fxpCastGetNetNominalDatatypes(&netDestination, &netSource, &destination, &source);

    fxpDataTypeProp numeratorType;
    fxpDataTypeProp denominatorType;
    Fat numeratorBits;
    Fat denominatorBits;
    if (!FXPCORE::canComputeNetSlopeViaRationalApprox(clientOf(&bp), &netDestination, &netSource,
                                                      &numeratorType, &numeratorBits, &denominatorType,
                                                      &denominatorBits, choices.roundingMode))
        return false;

    numerator = valueOf(numeratorType, numeratorBits);
    denominator = valueOf(denominatorType, denominatorBits);
    source = withBias(nominal(source), source.bias);
    if (postCastOverflow)
        *postCastOverflow = canPostCastAfterSlopeCorrectViaRationalApproxOverflow(&source, &destination,
                                                                                  numerator, denominator);
    return true;
}

bool canPostCastAfterSlopeCorrectViaRationalApproxOverflow(const fxpDataTypeProp* source,
                                                           const fxpDataTypeProp* destination,
                                                           DataValue numerator, DataValue denominator)
{
    if (source->isSigned() && !destination->isSigned())
        return true;
    // The ratio shrinks a value by 2^(exponent - 1) at least.
    const double shrinkage = denominator.toDouble() / numerator.toDouble();
    int exponent = 0;
    if (std::isfinite(shrinkage))
        std::frexp(shrinkage, &exponent);
    return fxpDataTypeRangeExponent(nominal(*source)) - (exponent - 1) >
           fxpDataTypeRangeExponent(nominal(*destination));
}

namespace {

/// Whether some value of `numeratorType`, divided by the stored integer of `divisor` at its exponent, gives a
/// positive quotient that rounds to one step of `outType` or more. Asked only where the quotients are known to
/// lie within one step of zero.
bool roundsUpToAStep(const fxpDataTypeProp& outType, const fxpDataTypeProp& numeratorType,
                     const DataValue& divisor, fxpModeRounding_tag rounding)
{
    if (!numeratorType.isScaled() && !numeratorType.isBoolean())
        return true;
    fxpDataTypeProp numeratorBits = numeratorType;
    fxpDataTypeProp divisorBits = encodingOf(divisor);
    fhp_DtChangeBooleanToUfix1(&numeratorBits);
    fhp_DtChangeBooleanToUfix1(&divisorBits);
    numeratorBits = binaryPointPart(numeratorBits);
    numeratorBits.mode = FXP_MODE_FIXED_POINT;
    const DataValue by = divisor.rescale(binaryPointPart(divisorBits));
    const bool isPositive = by.isLargeThanZero(nullptr);
    if (by.isZero(nullptr) || (!isPositive && !numeratorBits.isSigned()))
        return false;

    const DataValue largest =
        isPositive ? DataValue::finiteMax(numeratorBits) : DataValue::finiteMin(numeratorBits);
    const FXP::MathMode mode(rounding, FXP_OVERFLOW_WRAP);
    FXP::TargetProperties target;
    FXP::MathControl control(&mode, &target, nullptr);
    // One more bit holds a quotient rounded to at most one step.
    fxpDataTypeProp roomier = binaryPointPart(outType);
    roomier.wordLength = 2;
    return largest.divideBy(roomier, by, control).isLargeThanZero(nullptr);
}

bool exceedsTheBound(const fxpDataTypeProp& outType, const fxpDataTypeProp& numeratorType,
                     const DataValue& divisor, bool& signOnly, fxpModeRounding_tag rounding)
{
    const fxpDataTypeProp& divisorType = encodingOf(divisor);
    if (!isDivOverflowPossible(&outType, &numeratorType, &divisorType, &signOnly, rounding))
        return false;
    if (!divisorType.storesInteger())
        return true;
    if (!outType.isSigned() && (numeratorType.isSigned() || !divisor.isLargeThanZero(nullptr)))
        return true;

    const FXP::MathMode mode = FXP::MathMode::floorWrap();
    FXP::TargetProperties target;
    FXP::MathControl control(&mode, &target, nullptr);
    const DataValue stored = divisor.nominallyScaledValue();
    if (stored.isZero(nullptr) || (numeratorType.isSigned() && stored.isNegativeOne(control, nullptr)))
        return true;

    const DataValue magnitude = stored.abs(control);
    const std::int64_t excess = fxpDataTypeRangeExponent(numeratorType) - exponentOf(divisorType) -
                                magnitude.floorLog2Value() - fxpDataTypeRangeExponent(outType);
    if (excess != 0)
        return excess > 0;
    // The quotient just fills the range. Rounding up leaves it, and so does the most negative numerator when it
    // changes its sign and keeps its full size.
    return canRoundUp(rounding) ||
           (numeratorType.isSigned() && stored.isNegative(nullptr) && magnitude.isPower2(nullptr));
}

} // namespace

bool isDivOverflowPossible(const fxpDataTypeProp& outType, const fxpDataTypeProp& numeratorType,
                           const DataValue& divisor, bool& signOnly, fxpModeRounding_tag rounding)
{
    if (exceedsTheBound(outType, numeratorType, divisor, signOnly, rounding))
        return true;
    // Within the bound no quotient is larger in magnitude than the output's range, which in a signed word of
    // one bit is a single step and holds no value above zero: there a positive quotient overflows as soon as it
    // rounds up to that step.
    const bool hasNoPositiveValue = outType.isFixedPoint() && outType.isSigned() && outType.wordLength == 1;
    return hasNoPositiveValue && encodingOf(divisor).storesInteger() &&
           roundsUpToAStep(outType, numeratorType, divisor, rounding);
}
