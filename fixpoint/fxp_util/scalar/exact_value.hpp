#pragma once

// Questions about the real-world value factor * 2^exponent * stored + bias, answered without any rounding.

#include "fxp_util/scalar/word.hpp"

#include <optional>

namespace tarvon {

/// Where the set bits of a number's magnitude lie, as exponents of their weights. Zero has none.
struct BitSpan {
    int sign = 0;
    std::int64_t lowest = 0;
    std::int64_t highest = 0;

    bool isMultipleOfPowerOfTwo(std::int64_t exponent) const { return sign == 0 || lowest >= exponent; }
    bool isSingleBit() const { return sign != 0 && lowest == highest; }
};

/// The span of a fixed-point value; none if its scaling is not finite. Where a bias lies thousands of bits away
/// from the rest, the span is cut to some thousands of bits on that side.
std::optional<BitSpan> bitSpanOf(Fat value, const fxpDataTypeProp& type);

/// Whether a fixed-point value is one of the values of `holder`, which may have any mode and any length.
bool isValueOf(const fxpDataTypeProp& holder, Fat value, const fxpDataTypeProp& type);

} // namespace tarvon
