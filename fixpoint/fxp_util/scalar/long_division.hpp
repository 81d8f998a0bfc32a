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

/// The number of set bits of floor(numerator * 2^scale / denominator), for a denominator other than zero, in a
/// time that hardly depends on the scale. The bits below numerator / denominator repeat; where they do so only
/// after more than 2^16 bits, and the scale is longer still, only the ones of the first 2^16 or so are counted.
/// So a quotient that is not zero counts some.
std::int64_t onesOfScaledQuotient(UInt128 numerator, UInt128 denominator, std::int64_t scale);

} // namespace tarvon
