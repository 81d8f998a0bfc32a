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

/// The number of set bits of floor(numerator * 2^scale / denominator), for a denominator other than zero. It is
/// exact up to 2^31 - 1, where a count of events stops; past that it is some number above. The bits below
/// numerator / denominator are found 64 at a time by a long division until they repeat, and then a turn of
/// them is counted for every turn; so the time grows with the scale, or with the turn where that is shorter,
/// and stops growing where the count stops. The scale of a quotient of three types is below 3 * 2^31, some
/// 10^8 digits, which bounds the time of one quotient: measured on an x86-64 server, a digit takes some 7 ns
/// for a denominator of up to 64 bits and 25 ns for a longer one, so about 0.7 and 2.5 seconds at worst. A
/// count that stops at 2^31 takes some 7 * 10^7 digits where the ones are as dense as usual.
std::int64_t onesOfScaledQuotient(UInt128 numerator, UInt128 denominator, std::int64_t scale);

} // namespace tarvon
