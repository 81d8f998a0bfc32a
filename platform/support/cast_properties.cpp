#include <tarvon_host/cast_properties.hpp>

#include <tarvon_host/numeric.hpp>
#include <tarvon_host/type_selection.hpp>

#include "support/scaling.hpp"

#include <cmath>

using boost::logic::tribool;
using std::int64_t;
using tarvon::clampToInt;

namespace {

bool differInExponentOnly(const fxpDataTypeProp& a, const fxpDataTypeProp& b)
{
    return a.storesInteger() && b.storesInteger() && a.hasFactorAndBiasOf(b);
}

fxpDataTypeProp withoutScaling(const fxpDataTypeProp& type)
{
    return {type.mode, type.isSigned(), type.wordLength, 1.0, 0, 0.0, type.overrideMode};
}

double roundToInteger(double value, fxpModeRounding_tag rounding)
{
    const double below = std::floor(value);
    const bool isTie = std::abs(value - std::trunc(value)) == 0.5;
    switch (rounding) {
    case FXP_ROUNDING_ZERO:
    case FXP_ROUNDING_SIMPLEST:
        return std::trunc(value);
    case FXP_ROUNDING_NEAREST:
        return isTie ? below + 1.0 : tarvon::roundHalfAway(value);
    case FXP_ROUNDING_CEILING:
        return std::ceil(value);
    case FXP_ROUNDING_ROUND:
        return tarvon::roundHalfAway(value);
    case FXP_ROUNDING_CONVERGENT:
        return isTie ? 2.0 * tarvon::roundHalfAway(value / 2.0) : tarvon::roundHalfAway(value);
    default:
        return below;
    }
}

/// `value` * 2^`shift`, brought closer to 1 where that changes neither its rounding nor its low 128 bits.
double scaleWithinReach(double value, int64_t shift)
{
    if (!std::isfinite(value))
        return value;
    int exponent = 0;
    const double mantissa = std::frexp(value, &exponent);
    return std::ldexp(mantissa, static_cast<int>(std::clamp<int64_t>(exponent + shift, -2, 512)));
}

double quantizedStoredInteger(double value, const fxpDataTypeProp& type, fxpModeRounding_tag rounding,
                              fxpModeOverflow_tag overflow)
{
    const double ideal = (value - type.bias) / type.slopeAdjustment;
    if (std::isnan(ideal))
        return 0.0;
    const double stored = roundToInteger(scaleWithinReach(ideal, -int64_t{type.fixedExponent}), rounding);
    const double beyond = std::ldexp(1.0, type.getWordLengthNonSign());
    const double min = type.isSigned() ? -beyond : 0.0;
    if (overflow == FXP_OVERFLOW_SATURATE)
        return std::max(min, std::min(stored, beyond - 1.0));
    if (std::isinf(stored))
        return 0.0;
    const double modulus = beyond - min;
    const double low = std::fmod(stored, modulus);
    if (low < min)
        return low + modulus;
    return low >= beyond ? low - modulus : low;
}

} // namespace

namespace FXPCORE {

tribool castCanLosePrecision(const fxpDataTypeProp& source, const fxpDataTypeProp& destination)
{
    if (!differInExponentOnly(source, destination))
        return boost::logic::indeterminate;
    return source.fixedExponent < destination.fixedExponent;
}

tribool signalCastCanBeOutOfBounds(const FxpCoreClientInterface*, const fxpDataTypeProp& source,
                                   const fxpDataTypeProp& destination, fxpModeRounding_tag rounding)
{
    if (!differInExponentOnly(source, destination))
        return boost::logic::indeterminate;
    if (rounding == FXP_ROUNDING_SIMPLEST)
        rounding = FXP_ROUNDING_FLOOR;

    // The source spans -2^top (if signed) to 2^top - 2^lowest, in steps of the destination.
    const int64_t lowest = int64_t{source.fixedExponent} - destination.fixedExponent;
    const int64_t top = lowest + source.getWordLengthNonSign();
    const int room = destination.getWordLengthNonSign();

    if (source.isSigned()) {
        const bool reachesBelowZero = roundToInteger(scaleWithinReach(-1.0, top), rounding) < 0.0;
        if (destination.isSigned() ? top > room : reachesBelowZero)
            return true;
    }
    if (source.getWordLengthNonSign() == 0)
        return false;
    if (top > room)
        return true;
    if (lowest >= 0 || (top < room && room > 0))
        return false;

    // Only rounding up can leave the range now. A value that has the same kept bit and the same leading dropped
    // bits as the highest one rounds as it does.
    const int64_t nearTop = std::min<int64_t>(top, 1);
    const int ones = static_cast<int>(std::clamp<int64_t>(nearTop - lowest, 0, 8));
    const double highest = scaleWithinReach(1.0 - std::ldexp(1.0, -ones), nearTop);
    return roundToInteger(highest, rounding) > std::floor(highest);
}

double mpr_quantize(FxpCoreClientInterface*, double value, const fxpDataTypeProp* type,
                    fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow)
{
    if (type->isBoolean())
        return value != 0.0 ? 1.0 : 0.0;
    if (type->isSingle())
        return static_cast<float>(value);
    if (!type->isFixedPoint())
        return value;
    const double stored = quantizedStoredInteger(value, *type, rounding, overflow);
    return std::ldexp(stored, type->fixedExponent) * type->slopeAdjustment + type->bias;
}

CastOracle::CastOracle(const FxpCoreClientInterface*, const fxpDataTypeProp& source,
                       const fxpDataTypeProp& destination, fxpModeRounding_tag rounding, fxpModeOverflow_tag)
    : rounding_(rounding)
{
    if (rounding == FXP_ROUNDING_SIMPLEST || static_cast<bool>(!castCanLosePrecision(source, destination)))
        rounding_ = FXP_ROUNDING_FLOOR;
}

} // namespace FXPCORE

void fxpCastGetNetNominalDatatypes_StepOne(fxpDataTypeProp* netDestination, fxpDataTypeProp* netSource,
                                           const fxpDataTypeProp* destination, const fxpDataTypeProp* source,
                                           double& slopeAdjustment, int& fixedExponent, double& bias)
{
    const fxpDataTypeProp to = *destination;
    const fxpDataTypeProp from = *source;
    slopeAdjustment = to.slopeAdjustment / from.slopeAdjustment;
    fixedExponent = clampToInt(int64_t{to.fixedExponent} - from.fixedExponent);
    bias = tarvon::host::netBias(from, to);
    *netDestination = withoutScaling(to);
    *netSource = withoutScaling(from);
}

void fxpCastGetNetNominalDatatypes(fxpDataTypeProp* netDestination, fxpDataTypeProp* netSource,
                                   const fxpDataTypeProp* destination, const fxpDataTypeProp* source)
{
    fxpDataTypeProp scaling;
    fxpCastGetNetNominalDatatypes_StepOne(netDestination, netSource, destination, source,
                                          scaling.slopeAdjustment, scaling.fixedExponent, scaling.bias);
    if (scaling == fxpDataTypeProp())
        return;
    netDestination->changeIfBooleanToUint8();
    netDestination->slopeAdjustment = scaling.slopeAdjustment;
    netDestination->fixedExponent = scaling.fixedExponent;
    netDestination->bias = scaling.bias;
    FXPCORE::slopeNormalize(nullptr, netDestination);
}

CastMixFloatFixptRealization::CastMixFloatFixptRealization(const fxpDataTypeProp& destination,
                                                           const fxpDataTypeProp& source,
                                                           bool useFloatMulNetSlope, bool strictSingle)
    : netType_(destination)
{
    const auto suitsSingle = [](const fxpDataTypeProp& type) {
        return type.isSingle() || type.storesInteger();
    };
    useDouble_ = !(strictSingle && suitsSingle(source) && suitsSingle(destination));

    if (source.isScaled() || source.isBoolean()) {
        const bool straight = destination.isScaled();
        const fxpDataTypeProp reached = straight ? destination : fxpDataTypeProp::doubleDataType();
        netSlope_ = tarvon::host::netSlope(reached, source);
        netBias_ = tarvon::host::netBias(reached, source);
        if (straight) {
            netType_ = withoutScaling(destination);
            const double divisor = tarvon::host::netSlope(source, destination);
            useDivision_ = !useFloatMulNetSlope && netBias_ == 0.0 && divisor > 1.0 && divisor < 0x1p53 &&
                           divisor == std::floor(divisor);
            if (useDivision_)
                netSlope_ = divisor;
        }
    }
    if (netBias_ == 0.0)
        netBias_ = -0.0;
}
