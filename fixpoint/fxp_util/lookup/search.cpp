#include "fxp_util/lookup/search.hpp"

#include <tarvon/type_properties.hpp>

namespace tarvon {
namespace {

EvenPosition fxpIndexClampFromReal(double steps, std::uint32_t maxIndex)
{
    if (steps < maxIndex)
        return {static_cast<std::uint32_t>(std::max(steps, 0.0)), FXP_COMPARE_LESS};
    return {maxIndex, steps == maxIndex ? FXP_COMPARE_EQUAL : FXP_COMPARE_GREATER};
}

/// The type of the quotient of the two stored integers, with more bits where its step would be above one index.
fxpDataTypeProp quotientTypeOf(fxpDataTypeProp differenceType, const fxpDataTypeProp& spacingType)
{
    fhp_DtChangeBooleanToUfix1(&differenceType);
    fxpDataTypeProp type = nominal(differenceType);
    if (!type.storesInteger())
        return type;
    const std::int64_t exponent = exponentOf(differenceType) - exponentOf(spacingType);
    if (exponent <= 0)
        return withExponent(type, exponent);
    type.wordLength = std::min(clampToInt(type.wordLength + exponent), kMaxWordLength);
    return type;
}

} // namespace

fhpEvenSearch::fhpEvenSearch(Call& call, const fxpDataTypeProp& inputType, Fat first,
                             const fxpDataTypeProp& breakpointType, Fat spacing,
                             const fxpDataTypeProp& spacingType, const fxpDataTypeProp* subtractionType,
                             std::uint32_t maxIndex)
    : inputType_(inputType), breakpointType_(breakpointType), spacingType_(spacingType), first_(first),
      spacing_(spacing), maxIndex_(maxIndex),
      fitsInSingle_(fxpDataTypeFitsInFloatSingle(&inputType) && fxpDataTypeFitsInFloatSingle(&breakpointType) &&
                    fxpDataTypeFitsInFloatSingle(&spacingType))
{
    const bool haveOneType = inputType == breakpointType;
    call.require(!spacingType.hasBias(), fxpMsgId_fhpEvenSearch_inputandxdatahasnontrivialbias);
    call.require(haveOneType || subtractionType, fxpMsgId_fhpEvenSearch_inputandxdatahavesamedatatype);
    if (inputType.storesInteger() && breakpointType.storesInteger() && spacingType.storesInteger())
        ofIntegers_.emplace(call, *this, haveOneType ? nullptr : subtractionType);
}

EvenPosition fhpEvenSearch::operator()(Fat u) const
{
    if (ofIntegers_)
        return (*ofIntegers_)(u);
    return fitsInSingle_ ? ofReals<float>(u) : ofReals<double>(u);
}

template <class Real>
EvenPosition fhpEvenSearch::ofReals(Fat u) const
{
    const auto real = [](Fat value, const fxpDataTypeProp& type) {
        if constexpr (std::same_as<Real, float>)
            return computedValue<float>(value, type);
        else
            return realWorldValue(value, type);
    };
    const Real distance = real(u, inputType_) - real(first_, breakpointType_);
    return fxpIndexClampFromReal(1 / real(spacing_, spacingType_) * distance, maxIndex_);
}

// Operands of one type are wrapped into its unsigned twin, where their difference is exact.
fhpEvenSearch::OfIntegers::OfIntegers(Call& call, const fhpEvenSearch& search,
                                      const fxpDataTypeProp* subtractionType)
    : search_(search),
      differenceType_(subtractionType ? *subtractionType : Difference::typeFor(search.inputType_)),
      quotientType_(quotientTypeOf(differenceType_, search.spacingType_)),
      toDifferenceType_(silent_, differenceType_, subtractionType ? search.inputType_ : differenceType_),
      first_(subtractionType ? Cast(silent_, differenceType_, search.breakpointType_)(search.first_)
                             : search.first_),
      sum_(silent_, differenceType_),
      divide_(call, quotientType_, differenceType_, search.spacingType_, kFloorWrap),
      divideUpward_(silent_, quotientType_, differenceType_, search.spacingType_,
                    {FXP_ROUNDING_CEILING, FXP_OVERFLOW_SATURATE}),
      toIndex_(call, kIndexType, quotientType_, kFloorSaturate)
{}

EvenPosition fhpEvenSearch::OfIntegers::operator()(Fat u) const
{
    const auto toLast = [&](Fat steps) {
        return compareMixed(steps, quotientType_, fromBits(search_.maxIndex_), kIndexType);
    };
    const Fat distance = sum_.subtract(toDifferenceType_(u), first_);
    const Fat steps = divide_(distance, search_.spacing_);
    const fxpCompareResult order = toLast(steps);
    if (order == FXP_COMPARE_LESS)
        return {static_cast<std::uint32_t>(bitsOf(toIndex_(steps))), order};

    // The floor hides a remainder, which puts the input beyond the last breakpoint.
    const bool isOnLast =
        order == FXP_COMPARE_EQUAL && toLast(divideUpward_(distance, search_.spacing_)) == FXP_COMPARE_EQUAL;
    return {search_.maxIndex_, isOnLast ? FXP_COMPARE_EQUAL : FXP_COMPARE_GREATER};
}

} // namespace tarvon
