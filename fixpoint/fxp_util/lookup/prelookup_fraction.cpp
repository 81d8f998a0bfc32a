/*
 * Works out how far an input lies into its breakpoint interval, 0 at the left end and 1 at the
 * right. `plan` runs once, at construction, and picks from the types one of four formulas; each
 * call then goes straight to that choice. Two of them compute in real numbers and round as they
 * go, the other two subtract in a chosen type with wrapping and then divide. Extrapolation stands
 * apart as a free function and reads the axis directly.
 */
#include "fxp_util/lookup/prelookup_fraction.hpp"

#include "fxp_util/lookup/search.hpp"
#include "fxp_util/type_properties.hpp"

#include <tarvon/type_properties.hpp>

namespace tarvon {
namespace {

/// For floating types: arithmetic among breakpoints is done in their precision.
Precision amongBreakpoints(const BreakpointAxis& x)
{
    return {x.stored().storageType().isSingle()};
}

/// The input joins it in single only if it is single too.
Precision withInput(const BreakpointAxis& x)
{
    // Single breakpoints with a double input give double here, while arithmetic among the
    // breakpoints stays single.
    return {amongBreakpoints(x).isSingle && x.inputType().isSingle()};
}

Modes wrapping(const Call& call)
{
    return {call.modes().rounding, FXP_OVERFLOW_WRAP};
}

} // namespace

bool areAllFloating(const BreakpointAxis& x, const fxpDataTypeProp& fractionType)
{
    return !x.inputType().storesInteger() && !x.type().storesInteger() &&
           !x.stored().storageType().storesInteger() && !fractionType.storesInteger();
}

IntervalFraction::Route IntervalFraction::plan(Call& call, const BreakpointAxis& x, const FractionTypes& types,
                                               bool isEvenlySpaced)
{
    const fxpDataTypeProp& input = x.inputType();
    const fxpDataTypeProp& breakpoint = x.stored().type();
    const auto ofReals = [&](bool inSingle) { return OfReals{call, x, types.fraction, {inSingle}}; };
    const auto subtractingIn = [&](const fxpDataTypeProp& type) {
        // Built in place and returned without a move: the constructor hands its casts a reference
        // to its own `silent_`, which a move could leave pointing at the old object.
        return Route(std::in_place_type<fhpFractionWithSubtractionType>, call, x, types.fraction, type);
    };

    if (!types.subtraction) {
        const fxpDataTypeProp& storage = x.stored().storageType();
        // Double is tested before single, so a single input with a double index is computed in
        // double. The index type counts although no formula uses it.
        if (isKindOfDouble(types.index) || isKindOfDouble(input) || isKindOfDouble(storage))
            return ofReals(false);
        if (types.index.isSingle() || input.isSingle() || storage.isSingle())
            return ofReals(true);
        return subtractingIn(x.spacingType());
    }
    if (isEvenlySpaced) {
        if (areAllFloating(x, types.fraction))
            return fhpFractionEvenFloat{call, x, types.fraction};
        // Equal input and breakpoint types override the requested subtraction type with that of
        // the spacing.
        return Route(std::in_place_type<fhpFractionEvenFixed>, call, x, types.fraction,
                     input == breakpoint ? x.spacingType() : *types.subtraction);
    }
    // Real arithmetic needs a floating subtraction type as well as one of the two conditions on
    // the breakpoints.
    if (!types.subtraction->storesInteger() &&
        ((input == breakpoint && fxpDataTypeFitsInFloatSingle(&types.fraction)) || isKindOfDouble(breakpoint)))
        return ofReals(fxpDataTypeFitsInFloatSingle(types.subtraction) &&
                       fxpDataTypeFitsInFloatSingle(&breakpoint));
    return subtractingIn(*types.subtraction);
}

Fat IntervalFraction::OfReals::operator()(Fat u, std::size_t k) const
{
    const double left = rounded(x.realAt(k));
    // Rounding after each step keeps extra digits of double out of a single result. With x[k] = 2,
    // x[k + 1] = 6 and u = 3, distance 1 over width 4 gives 0.25.
    const double distance = rounded(rounded(realWorldValue(u, x.inputType())) - left);
    const double width = rounded(rounded(x.realAt(k + 1)) - left);
    return fromReal(call, type, rounded(distance / width), call.modes());
}

Fat IntervalFraction::fhpFractionEvenFloat::operator()(Fat u, std::size_t k) const
{
    const Precision own = amongBreakpoints(x);
    const Precision shared = withInput(x);
    const double spacing = realWorldValue(x.spacing(), x.spacingType());
    // The left end is rebuilt from the spacing, not read from the table, so it can differ from
    // x[k] in the last digits.
    const double left = own(own(own(static_cast<double>(k)) * spacing) + x.realAt(0));
    const double distance = shared(realWorldValue(u, x.inputType()) - left);
    // The reciprocal is rounded before it is multiplied, so the result may differ slightly from a
    // division by the spacing.
    return fromReal(call, type, shared(distance * own(1 / spacing)), call.modes());
}

// Operands of either sign may wrap into an unsigned type, where their difference comes out right.
IntervalFraction::fhpFractionWithSubtractionType::fhpFractionWithSubtractionType(
    Call& call, const BreakpointAxis& x, const fxpDataTypeProp& fractionType,
    const fxpDataTypeProp& distanceType, bool cancelsFactors)
    : x_(x), silent_(nullptr, wrapping(call)), fromInput_(silent_, distanceType, x.inputType()),
      fromBreakpoint_(silent_, distanceType, x.type()), sum_(silent_, distanceType, distanceType, kFloorWrap),
      divide_(call, fractionType, cancelsFactors ? withFactor(distanceType, 1.0) : distanceType,
              cancelsFactors ? withFactor(x.spacingType(), 1.0) : x.spacingType(), wrapping(call))
{}

// The base is built first, so `fromOffset_` can already use its `silent_`.
IntervalFraction::fhpFractionEvenFixed::fhpFractionEvenFixed(Call& call, const BreakpointAxis& x,
                                                             const fxpDataTypeProp& fractionType,
                                                             const fxpDataTypeProp& distanceType)
    : fhpFractionWithSubtractionType(call, x, fractionType, distanceType,
                                     areAligned(distanceType, x.spacingType()) &&
                                         !fractionType.storesInteger()),
      isFloating_(!distanceType.storesInteger()),
      multiply_(call, withRoomForAnIndex(x.spacingType()), kIndexType, x.spacingType(), wrapping(call)),
      fromOffset_(silent_, distanceType, withRoomForAnIndex(x.spacingType()))
{}

Fat IntervalFraction::fhpFractionEvenFixed::operator()(Fat u, std::size_t k) const
{
    // Both terms may wrap as long as their difference fits. In an unsigned 8-bit integer type, a
    // distance of 300 from x[0] becomes 44 and an offset of 296 becomes 40, which still leaves 4.
    const Fat rest = sum_.subtract(distance(u, 0), fromOffset_(multiply_(fromBits(k), x_.spacing())));
    // On a breakpoint, floating-point rounding can leave a trace below zero, which would wrap the fraction.
    return divide_(isFloating_ && rest.FltPt < 0 ? Fat{} : rest, x_.spacing());
}

// The input may lie outside interval `k`, but x[k + 1] must exist. Between 2 and 4, an input of 5
// gives 1.5 and an input of 1 gives -0.5.
Fat fhpFractionExtrapolated(Call& call, const BreakpointAxis& x, const fxpDataTypeProp& fractionType, Fat u,
                            std::size_t k)
{
    const Precision shared = withInput(x);
    const double left = realWorldValue(x[k], x.stored().storageType());
    const double width = amongBreakpoints(x)(realWorldValue(x[k + 1], x.stored().storageType()) - left);
    const double distance = shared(realWorldValue(u, x.inputType()) - left);
    return fromReal(call, fractionType, shared(distance / width), call.modes());
}

} // namespace tarvon
