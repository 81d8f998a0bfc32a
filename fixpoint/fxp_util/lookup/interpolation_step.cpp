/*
 * Computes one dimension's step from two values and a fraction, with all types, casts and rounding
 * settled when the step is built. Whether the sum type stores an integer selects one of two
 * routes: arithmetic on stored integers, or host float and double. Both work through a reference
 * to the step that owns them and finish in the result type, the first through passOn, the second
 * by converting its host sum directly. Neither logs the result, which is left to a separate call
 * of logged.
 */
#include "fxp_util/lookup/interpolation_step.hpp"

#include <tarvon/cast_analysis.hpp>

namespace tarvon {
namespace {

/// The types as the fixed-point step computes in them.
StepTypes workingTypes(StepTypes types)
{
    // Both values carry the same bias, so it cancels in the subtraction. It enters the sum once,
    // with left.
    types.difference.bias = types.product.bias = 0.0;
    // Here the smaller value is taken from the larger, so the sign bit can serve as a value bit:
    // from -128 to 127 is 255, which fits 8 unsigned bits but not 8 signed ones.
    if (types.method != HOW_LIN_INTERP_WIDER_SIGNED)
        fxpChangeFixptSigned2Unsigned(&types.difference);

    // A floating difference of scaled values is taken between their stored integers.
    if (types.value.isFixedPoint() && !types.value.isBinaryPoint() && types.operand.isFloatingPoint()) {
        // The three change together, since left and the product must stay on one scale to be
        // added.
        for (fxpDataTypeProp* type : {&types.value, &types.product, &types.sum})
            *type = binaryPointPart(*type);
    }
    return types;
}

/// A fraction of at most 1 keeps the product within the difference's range, so it saturates only into less.
Modes productModes(Modes modes, const StepTypes& types)
{
    // The caller's overflow mode only takes part in the test. The multiplication saturates or
    // wraps by the answer, even where the caller asked for the other.
    const bool saturates =
        fxpRadixCastMayOverflow(&types.product, &types.difference, modes.rounding, modes.overflow);
    return {modes.rounding, saturates ? FXP_OVERFLOW_SATURATE : FXP_OVERFLOW_WRAP};
}

} // namespace

// Members are initialised in the order of their declaration, and route_ comes last because plan
// reads call_, types_ and logsSums_ through this object.
InterpolationStep::InterpolationStep(Call& call, Call& intermediate, const StepTypes& types)
    : call_(call), types_(types), logsSums_(call.context() != intermediate.context()),
      toSum_(intermediate, types.sum, types.value), toResult_(call, types.result, types.sum),
      loggedSum_(intermediate, types_.sum), loggedResult_(call, types_.result), route_(plan(intermediate))
{}

InterpolationStep::Route InterpolationStep::plan(Call& intermediate) const
{
    // The sum type alone decides, so fixed-point values with a floating sum take the route of
    // reals.
    if (types_.sum.storesInteger())
        return Route(std::in_place_type<OfIntegers>, *this, intermediate, workingTypes(types_));
    return Route(std::in_place_type<OfReals>, *this, intermediate);
}

// Operands of either sign wrap into an unsigned difference by design, so that subtraction reports nothing.
InterpolationStep::OfIntegers::OfIntegers(const InterpolationStep& step, Call& intermediate,
                                          const StepTypes& working)
    : step_(step), isOrdered_(working.method != HOW_LIN_INTERP_WIDER_SIGNED),
      loggedProductType_(withBias(step.types_.product, 0.0)),
      silent_(nullptr, Modes{intermediate.modes().rounding, FXP_OVERFLOW_WRAP}), compare_(step.types_.value),
      keep_(step.call_, step.types_.sum, step.types_.value),
      toOperand_(silent_, working.operand, working.value),
      subtract_(isOrdered_ ? silent_ : intermediate, working.difference, working.difference, silent_.modes()),
      multiply_(intermediate, working.product, working.difference, working.fraction,
                productModes(intermediate.modes(), working)),
      loggedProduct_(intermediate, loggedProductType_), start_(step.call_, working.sum, working.value),
      accumulate_(intermediate, working.sum, working.product)
{}

// The sign of the change travels beside an unsigned difference. With left 200, right 50 and a
// fraction of 0.5, the step falls: the difference is 150, the product 75, and the sum 200 - 75 =
// 125.
Fat InterpolationStep::OfIntegers::operator()(Fat left, Fat right, Fat fraction) const
{
    // A wider signed difference can be negative, so no comparison is needed and the fixed answer
    // selects right - left followed by an addition.
    const fxpCompareResult direction = isOrdered_ ? compare_(right, left) : FXP_COMPARE_GREATER;
    Fat sum;
    // Equal values need no arithmetic, so left is cast directly into the sum type and no product
    // is logged.
    if (direction == FXP_COMPARE_EQUAL) {
        sum = keep_(left);
    } else {
        const bool falls = direction == FXP_COMPARE_LESS;
        const Fat difference =
            subtract_.subtract(toOperand_(falls ? left : right), toOperand_(falls ? right : left));
        const Fat product = loggedProduct_(multiply_(difference, fraction));
        sum = accumulate_(start_(left), product, falls);
    }
    return step_.passOn(step_.logsSums_ ? step_.loggedSum_(sum) : sum);
}

InterpolationStep::OfReals::OfReals(const InterpolationStep& step, Call& intermediate)
    : step_(step), logged_(intermediate, kDoubleType)
{
    const StepTypes& types = step.types_;
    const auto suitsSingle = [](const fxpDataTypeProp& type) {
        return type.isSingle() || type.storesInteger();
    };
    // Single precision needs a single sum, and a value and fraction that are each single or stored
    // integers. A double fraction with single values still subtracts in float but multiplies in
    // double; other mixtures do both in double.
    multipliesInSingle_ = types.sum.isSingle() && suitsSingle(types.value) && suitsSingle(types.fraction);
    subtractsInSingle_ =
        multipliesInSingle_ || (types.sum.isSingle() && types.value.isSingle() && types.fraction.isDouble());
}

Fat InterpolationStep::OfReals::operator()(Fat left, Fat right, Fat fraction) const
{
    const StepTypes& types = step_.types_;
    // The product comes back as double on each path. One computed in float widens exactly, so the
    // cast back to float below changes nothing; one computed in double is rounded there, before
    // left is added.
    const double change = product(left, right, fraction);
    return types.sum.isSingle() ? sum(computedValue<float>(left, types.value), static_cast<float>(change))
                                : sum(realWorldValue(left, types.value), change);
}

double InterpolationStep::OfReals::product(Fat left, Fat right, Fat fraction) const
{
    const StepTypes& types = step_.types_;
    if (!subtractsInSingle_)
        return (realWorldValue(right, types.value) - realWorldValue(left, types.value)) *
               realWorldValue(fraction, types.fraction);
    const float difference = computedValue<float>(right, types.value) - computedValue<float>(left, types.value);
    return multipliesInSingle_ ? difference * computedValue<float>(fraction, types.fraction)
                               : difference * realWorldValue(fraction, types.fraction);
}

template <class Real>
Fat InterpolationStep::OfReals::sum(Real left, Real product) const
{
    // The addition takes place in Real, so a single sum is rounded to float before it is converted
    // into the result type.
    const Real sum = product + left;
    logged_.extremesOnly(fromDouble(product));
    if (step_.logsSums_)
        logged_.extremesOnly(fromDouble(sum));
    return fromReal(step_.call_, step_.types_.result, sum, step_.call_.modes());
}

} // namespace tarvon
