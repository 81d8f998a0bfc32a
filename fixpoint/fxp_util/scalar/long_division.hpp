#pragma once

#include "fxp_util/scalar/integers.hpp"

namespace tarvon {

struct ScaledQuotient {
    Int256 floor;
    bool isInexact;
};

/// floor(numerator * 2^scale / denominator) for a denominator other than zero, in a time that hardly depends on
/// the scale. A quotient far beyond every word is replaced by one just above 2^192 with the same low bits.
ScaledQuotient scaledQuotient(UInt128 numerator, UInt128 denominator, std::int64_t scale);

} // namespace tarvon
