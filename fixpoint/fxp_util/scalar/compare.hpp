#pragma once

#include "fxp_util/scalar/word.hpp"

#include <tarvon/scalar_compare.hpp>

#include <cmath>

namespace tarvon {

/// Compares two numbers three ways.
template <class Number>
constexpr fxpCompareResult compareNumbers(Number a, Number b)
{
    if (a == b)
        return FXP_COMPARE_EQUAL;
    if (a < b)
        return FXP_COMPARE_LESS;
    return a > b ? FXP_COMPARE_GREATER : FXP_COMPARE_UNORDERED;
}

/// Compares values of one type.
class Comparison {
public:
    explicit Comparison(const fxpDataTypeProp& type)
        : signBit_(bitsOf(Word(type).smallest())), isInteger_(type.storesInteger())
    {}

    fxpCompareResult operator()(Fat a, Fat b) const
    {
        // With the sign bit flipped, stored integers are in the order of their patterns.
        return isInteger_ ? compareNumbers(bitsOf(a) ^ signBit_, bitsOf(b) ^ signBit_)
                          : compareNumbers(a.FltPt, b.FltPt);
    }

    /// The larger or the smaller value; `a` when they are equal. A NaN loses against a number.
    Fat max(Fat a, Fat b) const { return loses(a, b, FXP_COMPARE_LESS) ? b : a; }
    Fat min(Fat a, Fat b) const { return loses(a, b, FXP_COMPARE_GREATER) ? b : a; }

private:
    bool loses(Fat a, Fat b, fxpCompareResult losingOrder) const
    {
        const fxpCompareResult order = (*this)(a, b);
        return order == losingOrder || (order == FXP_COMPARE_UNORDERED && !std::isnan(b.FltPt));
    }

    UInt128 signBit_;
    bool isInteger_;
};

/// Whether both types store integers and differ in word and exponent only.
constexpr bool areAligned(const fxpDataTypeProp& a, const fxpDataTypeProp& b)
{
    return a.storesInteger() && b.storesInteger() && a.hasFactorAndBiasOf(b);
}

/// Compares a * 2^aExponent with b * 2^bExponent, for magnitudes below 2^129.
fxpCompareResult compareScaled(Int256 a, std::int64_t aExponent, Int256 b, std::int64_t bExponent);

/// Compares exactly two stored integers, each times 2 to its type's exponent.
fxpCompareResult compareAligned(Fat a, const fxpDataTypeProp& aType, Fat b, const fxpDataTypeProp& bType);

/// Compares exactly where the types differ in word and exponent only, and otherwise as real-world doubles.
fxpCompareResult compareMixed(Fat a, const fxpDataTypeProp& aType, Fat b, const fxpDataTypeProp& bType);

} // namespace tarvon
