/*
 * Turns an input into an index among evenly spaced breakpoints by dividing its distance from the
 * first one by the spacing, without probing the table. The constructor settles the arithmetic
 * once: stored integers if all three types hold them, otherwise float or double. Both ways floor
 * the quotient and cap it at maxIndex.
 */
#include "fxp_util/lookup/search.hpp"

#include <tarvon/type_properties.hpp>

namespace tarvon {
namespace {

/// A NaN counts as beyond the last breakpoint.
std::uint32_t fxpIndexClampFromReal(double steps, std::uint32_t maxIndex)
{
    // A NaN fails the test and gets maxIndex, and so does a count too large for the cast, which
    // would be undefined. The max does the same for negatives: with maxIndex 10, 3.7 gives 3 and
    // -2.0 gives 0.
    return steps < maxIndex ? static_cast<std::uint32_t>(std::max(steps, 0.0)) : maxIndex;
}

/// The type of the quotient of the two stored integers, with more bits where its step would be above one index.
fxpDataTypeProp quotientTypeOf(fxpDataTypeProp differenceType, const fxpDataTypeProp& spacingType)
{
    fhp_DtChangeBooleanToUfix1(&differenceType);
    fxpDataTypeProp type = nominal(differenceType);
    if (!type.storesInteger())
        return type;
    const std::int64_t exponent = exponentOf(differenceType) - exponentOf(spacingType);
    // The integer quotient then counts whole or fractional indices: steps of 2^-6 over 2^-4 give
    // exponent -2, so quarters of an index.
    if (exponent <= 0)
        return withExponent(type, exponent);
    // Steps of 2^-4 over 2^-6 give exponent 2: 16 bits become 18, so that one step is still one
    // index.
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
    // Built last because it reads the members set above. With one type, a given subtraction type
    // is ignored.
    if (inputType.storesInteger() && breakpointType.storesInteger() && spacingType.storesInteger())
        ofIntegers_.emplace(call, *this, haveOneType ? nullptr : subtractionType);
}

std::uint32_t fhpEvenSearch::operator()(Fat u) const
{
    if (ofIntegers_)
        return (*ofIntegers_)(u);
    return fitsInSingle_ ? ofReals<float>(u) : ofReals<double>(u);
}

template <class Real>
std::uint32_t fhpEvenSearch::ofReals(Fat u) const
{
    const auto real = [](Fat value, const fxpDataTypeProp& type) {
        if constexpr (std::same_as<Real, float>)
            return computedValue<float>(value, type);
        else
            return realWorldValue(value, type);
    };
    // With first 1, spacing 0.5 and u 2.75 the distance is 1.75, and 2 * 1.75 = 3.5 gives index 3.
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
      toIndex_(call, kIndexType, quotientType_, kFloorSaturate)
{}

std::uint32_t fhpEvenSearch::OfIntegers::operator()(Fat u) const
{
    // Unlike the real path, nothing here clamps to 0: a difference below zero can wrap to a large
    // one, so u must not lie below the first breakpoint.
    const Fat steps = divide_(sum_.subtract(toDifferenceType_(u), first_), search_.spacing_);
    // Compared before the cast, while the quotient still has its full range, so toIndex_ sees only
    // values below maxIndex and merely drops their fraction.
    if (compareMixed(steps, quotientType_, fromBits(search_.maxIndex_), kIndexType) != FXP_COMPARE_LESS)
        return search_.maxIndex_;
    return static_cast<std::uint32_t>(bitsOf(toIndex_(steps)));
}

} // namespace tarvon
