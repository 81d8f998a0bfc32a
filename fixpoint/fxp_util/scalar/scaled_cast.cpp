/*
 * Casts between types whose slopes or biases differ. A `ScalingStep` first corrects the slope, by
 * a plain rescale, a ratio of integers or a multiplication, and then adds the difference of the
 * biases. `ScaledCast` asks for a route before anything else, because the route decides the output
 * type and the modes of that step and whether a second cast follows. Constants are quantised
 * during construction, so applying a cast only uses them.
 */
#include "fxp_util/scalar/scaled_cast.hpp"

#include "fxp_util/fix_datatyperulearith.hpp"
#include "fxp_util/scalar/real_world.hpp"

#include <tarvon/scalar_cast.hpp>

#include <tarvon_host/type_selection.hpp>

namespace tarvon {
namespace {

double factorRatio(const fxpDataTypeProp& outType, const fxpDataTypeProp& inType)
{
    // Only the factors are divided here; the powers of two are accounted for separately. From 1.5
    // * 2^-3 to 1.25 * 2^-4 this gives 1.2, while the whole net slope is 2.4.
    return inType.slopeAdjustment / outType.slopeAdjustment;
}

fxpDataTypeProp correctionType(const fxpDataTypeProp& outType, const fxpDataTypeProp& inType)
{
    fxpDataTypeProp type;
    FXPCORE::selectSlopeCorrectionDataType(&type, &inType, factorRatio(outType, inType));
    return type;
}

Modes modesOf(const fxpOperationChoices& choices)
{
    return {choices.roundingMode, choices.overflowMode};
}

} // namespace

NetConstant::NetConstant(Call& call, const fxpDataTypeProp& type, double ideal, NetTerm term)
    : call_(call), type_(type)
{
    // Quantising goes through a call of its own, so leaving the range is recorded in
    // `hasSaturated_` and not reported to the caller's block at this point. The verdict below is
    // formed with the real call.
    Call silent;
    value_ = fromReal(silent, type, ideal, kNearestSaturate);
    hasSaturated_ = silent.leftRange();
    check_ = NetScalingCheck(call, value_, type, ideal, term);
}

MultipliedSlope::MultipliedSlope(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType,
                                 Modes modes)
    : ratioType_(correctionType(outType, inType)),
      ratio_(call, ratioType_, factorRatio(outType, inType), NetTerm::Slope),
      multiply_(call, outType, ratioType_, inType, modes)
{}

std::optional<RationalSlope::Ratio> RationalSlope::Ratio::find(const Call& call, const fxpDataTypeProp& outType,
                                                               const fxpDataTypeProp& inType,
                                                               fxpModeRounding_tag rounding)
{
    Ratio ratio;
    if (!fxpCanComputeNetSlopeViaRationalApprox(call.context(), &outType, &inType, &ratio.numeratorType,
                                                &ratio.numerator, &ratio.denominatorType, &ratio.denominator,
                                                rounding))
        return std::nullopt;
    // The exact net slope, against which the quotient of the two integers is judged: 1.2 * 2^(-3 +
    // 4) = 2.4 in the example of `factorRatio`.
    ratio.ideal = timesPowerOfTwo(factorRatio(outType, inType), exponentOf(inType) - exponentOf(outType));
    return ratio;
}

// Works on stored integers: the scaling is taken out of both types, since the ratio already
// contains it. The multiplication comes first, into the full product type, which leaves the
// narrowing to the division. With the ratio 12/5 a stored 10 becomes 120 and then 24.
RationalSlope::RationalSlope(Call& call, const Ratio& ratio, const fxpDataTypeProp& outType,
                             const fxpDataTypeProp& inType, Modes modes)
    : call_(call), ratio_(ratio), check_(call,
                                         realWorldValue(ratio.numerator, ratio.numeratorType) /
                                             realWorldValue(ratio.denominator, ratio.denominatorType),
                                         ratio.ideal),
      productType_(fxpDataTypeFullProduct(nominal(inType), ratio.numeratorType)),
      multiply_(call, productType_, nominal(inType), ratio.numeratorType, modes),
      divide_(call, nominal(outType), productType_, ratio.denominatorType, modes)
{}

Fat RationalSlope::operator()(Fat x) const
{
    check_(call_);
    return divide_(multiply_(x, ratio_.numerator), ratio_.denominator);
}

ScalingStep::Bias::Bias(Call& call, const fxpDataTypeProp& type, double difference,
                        fxpModeOverflow_tag overflow)
    : subtract(difference < 0.0 && !type.isSigned()),
      offset(call, type, subtract ? -difference : difference, NetTerm::Bias), sum(call, type, overflow)
{}

ScalingStep::Slope ScalingStep::planSlope(Call& call, const fxpDataTypeProp& outType,
                                          const fxpDataTypeProp& inType, Modes modes)
{
    // Equal adjustments leave only a power of two between the slopes, so no constant has to be
    // quantised. A rational ratio is tried next, and multiplication is the fallback that needs no
    // approval.
    if (inType.slopeAdjustment == outType.slopeAdjustment)
        return Slope(std::in_place_type<Rescale>, call, outType, inType, modes);
    if (const auto ratio = RationalSlope::Ratio::find(call, outType, inType, modes.rounding))
        return Slope(std::in_place_type<RationalSlope>, call, *ratio, outType, inType, modes);
    return Slope(std::in_place_type<MultipliedSlope>, call, outType, inType, modes);
}

ScalingStep::ScalingStep(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType, Modes modes)
    : slope_(planSlope(call, outType, inType, modes))
{
    // The sum runs in the output type without its slope adjustment and bias, so the difference is
    // divided by that adjustment. Biases 1 in and 4 out with adjustment 1.5 give -2.
    if (inType.bias != outType.bias)
        bias_.emplace(call, binaryPointPart(outType), (inType.bias - outType.bias) / outType.slopeAdjustment,
                      modes.overflow);
}

Fat ScalingStep::operator()(Fat x) const
{
    // The slope comes first, and its result must already fit the step's output type. With slopes
    // of 1 and saturation, 300 going straight to an unsigned 8-bit type of bias 100 would stop at
    // 255 and end as 155 instead of 200; a roomier intermediate type keeps the 300.
    const Fat sloped = std::visit([&](const auto& correct) { return correct(x); }, slope_);
    return bias_ ? bias_->sum(sloped, bias_->offset(), bias_->subtract) : sloped;
}

/// What the support library chooses for a cast. It is asked without a context too, since a cast between biases
/// that went straight into its output would saturate too early.
struct ScaledCast::Route {
    Route(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType, Modes modes)
        : intermediate(inType)
    {
        constexpr std::int32_t kAskedByCast = 2;
        const fxpOperationChoices requested{modes.rounding, modes.overflow, kAskedByCast};
        call.attempt([&] {
            return callSupport(call.client(), [&] {
                FXPCORE::selectCastIntermediateDataType(call.client(), &intermediate, &enter, &leave, &outType,
                                                        &inType, &requested);
            });
        });
        // An intermediate type equal to the input type means that there is nothing to pass
        // through, so one step does the whole cast.
        isDirect = intermediate == inType;
    }

    fxpDataTypeProp intermediate;
    fxpOperationChoices enter;
    fxpOperationChoices leave;
    bool isDirect;
};

// The route is a temporary that ends with the delegated constructor, so no member may keep a
// reference into it.
ScaledCast::ScaledCast(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType, Modes modes)
    : ScaledCast(call, outType, inType, Route(call, outType, inType, modes))
{}

// A direct cast goes to `outType` under the `leave` modes, since its only step is also the last.
// Otherwise the step goes to the intermediate type under the `enter` modes, and `leave_` finishes
// the cast.
ScaledCast::ScaledCast(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType,
                       const Route& route)
    : step_(call, route.isDirect ? outType : route.intermediate, inType,
            modesOf(route.isDirect ? route.leave : route.enter))
{
    if (!route.isDirect)
        leave_.emplace(call, outType, route.intermediate, modesOf(route.leave));
}

} // namespace tarvon
