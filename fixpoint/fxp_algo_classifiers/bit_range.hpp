#pragma once

#include "fxp_util/derived_types.hpp"

#include <algorithm>
#include <cstdint>

namespace tarvon {

/// Whether the type is fixed point with factor 1 and bias 0, so that a bit range says all about its values.
constexpr bool isBinaryPointFixed(const fxpDataTypeProp& type)
{
    return type.isFixedPoint() && type.isBinaryPoint();
}

/// The bits that a binary-point value can occupy. A bit's position is the exponent of its weight.
struct BitRange {
    bool isSigned;
    std::int64_t msb; ///< The highest bit that is not the sign.
    std::int64_t lsb;

    /// The bits of a type, factor and bias aside.
    static constexpr BitRange of(const fxpDataTypeProp& type)
    {
        return {type.isSigned(), fxpDataTypeRangeExponent(type) - 1, exponentOf(type)};
    }

    /// The highest bit, be it the sign.
    constexpr std::int64_t top() const { return msb + isSigned; }
    constexpr std::int64_t wordLength() const { return top() + 1 - lsb; }
    constexpr fxpDataTypeProp type() const
    {
        return {isSigned, clampToInt(wordLength()), 1.0, clampToInt(lsb), 0.0};
    }

    constexpr bool holds(const BitRange& other) const
    {
        return lsb <= other.lsb && msb >= other.msb && (isSigned || !other.isSigned);
    }
    constexpr bool overlaps(const BitRange& other) const { return top() >= other.lsb && other.top() >= lsb; }
    constexpr BitRange intersection(const BitRange& other) const
    {
        return {isSigned && other.isSigned, std::min(msb, other.msb), std::max(lsb, other.lsb)};
    }
};

} // namespace tarvon
