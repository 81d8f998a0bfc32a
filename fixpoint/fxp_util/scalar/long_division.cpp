#include "fxp_util/scalar/long_division.hpp"

#include <algorithm>
#include <bit>

namespace tarvon {
namespace {

constexpr int kDigitBits = 64;
constexpr int kKeptBits = 192;
/// Past this many ones a count of events stops changing.
constexpr std::int64_t kMostCountedOnes = 2147483647;

/// One digit of a long division in base 2^64. Divides `dividend`, which must be below `divisor` * 2^64, and
/// leaves the remainder in it.
std::uint64_t divideDigit(Int256& dividend, UInt128 divisor)
{
    // Dividing the leading 128 bits by the divisor's leading 64 overestimates the digit by two at most.
    const int dropped = std::max(bitWidth(divisor) - kDigitBits, 0);
    UInt128 digit = std::min((dividend >> dropped).low() / (divisor >> dropped), lowMask<UInt128>(kDigitBits));
    for (dividend = dividend - Int256::product(digit, divisor); dividend < 0; --digit)
        dividend = dividend + divisor;
    return static_cast<std::uint64_t>(digit);
}

/// a * b modulo `modulus`, for factors below it.
UInt128 multiplyModulo(UInt128 a, UInt128 b, UInt128 modulus)
{
    const Int256 product = Int256::product(a, b);
    Int256 remainder = product.high();
    for (const UInt128 digit : {product.low() >> kDigitBits, product.low() & lowMask<UInt128>(kDigitBits)}) {
        remainder = remainder << kDigitBits | digit;
        divideDigit(remainder, modulus);
    }
    return remainder.low();
}

/// value * 2^exponent modulo `modulus`, for a value below it.
UInt128 shiftModulo(UInt128 value, std::int64_t exponent, UInt128 modulus)
{
    for (UInt128 power = 2 % modulus; exponent != 0; exponent /= 2) {
        if (exponent % 2 != 0)
            value = multiplyModulo(value, power, modulus);
        power = multiplyModulo(power, power, modulus);
    }
    return value;
}

/// The ones of the first `scale` bits below the binary point of remainder / divisor, where `nextDigit(rest,
/// bits)` gives the next `bits` bits of the long division and leaves its remainder in `rest`. Past
/// `kMostCountedOnes` the count stops.
template <class Remainder, class NextDigit>
std::int64_t onesOfFraction(Remainder remainder, std::int64_t scale, NextDigit nextDigit)
{
    std::int64_t ones = 0;
    std::int64_t digits = scale / kDigitBits;
    const auto onesOfNext = [&](int bits) { return std::popcount(nextDigit(remainder, bits)); };
    // Once the digits have used up the divisor's factors of two, which takes two at most, the remainders
    // repeat from the first: multiplied by 2^64, they run through a cycle. Where it closes within the digits,
    // the ones of one turn stand for those of every other turn.
    for (int lead = 0; lead < 2 && digits > 0 && remainder != 0; ++lead, --digits)
        ones += onesOfNext(kDigitBits);
    const Remainder start = remainder;
    const std::int64_t onesBeforeCycle = ones;
    for (std::int64_t period = 1; digits > 0 && remainder != 0 && ones <= kMostCountedOnes; ++period) {
        ones += onesOfNext(kDigitBits);
        --digits;
        if (remainder == start) {
            ones += digits / period * (ones - onesBeforeCycle);
            digits %= period;
            for (; digits > 0; --digits)
                ones += onesOfNext(kDigitBits);
        }
    }
    if (const int rest = static_cast<int>(scale % kDigitBits); rest != 0 && remainder != 0 && digits == 0)
        ones += onesOfNext(rest);
    return ones;
}

} // namespace

ScaledQuotient scaledQuotient(UInt128 numerator, UInt128 denominator, std::int64_t scale)
{
    Int256 quotient = numerator / denominator;
    Int256 remainder = numerator % denominator;
    if (scale <= 0) {
        const int dropped = static_cast<int>(std::min<std::int64_t>(-scale, kBits<UInt128>));
        return {quotient >> dropped, remainder != 0 || (quotient & lowMask<Int256>(dropped)) != 0};
    }

    const bool isHuge = numerator != 0 && bitWidth(numerator) + scale - bitWidth(denominator) > kKeptBits;
    if (isHuge && scale > kKeptBits) {
        // The digits above the kept bits matter only through the remainder that they leave.
        remainder = shiftModulo(remainder.low(), scale - kKeptBits, denominator);
        scale = kKeptBits;
    }
    for (; scale > 0 && numerator != 0; scale -= kDigitBits) {
        const int bits = static_cast<int>(std::min<std::int64_t>(scale, kDigitBits));
        remainder = remainder << bits;
        quotient = quotient << bits | UInt128{divideDigit(remainder, denominator)};
    }
    if (isHuge)
        quotient = (quotient & lowMask<Int256>(kKeptBits)) | Int256(1) << kKeptBits;
    return {quotient, remainder != 0};
}

std::int64_t onesOfScaledQuotient(UInt128 numerator, UInt128 denominator, std::int64_t scale)
{
    if (scale <= 0) {
        const std::int64_t dropped = -scale;
        return dropped >= kBits<UInt128> ? 0 : countOnes((numerator / denominator) >> dropped);
    }
    const std::int64_t whole = countOnes(numerator / denominator);
    const UInt128 remainder = numerator % denominator;
    if (denominator <= lowMask<UInt128>(kDigitBits)) {
        // A digit is then one division of 128 bits by 64, which the machine does at once.
        const auto divisor = static_cast<std::uint64_t>(denominator);
        return whole +
               onesOfFraction(static_cast<std::uint64_t>(remainder), scale, [&](std::uint64_t& rest, int bits) {
                   const UInt128 dividend = UInt128{rest} << bits;
                   const auto digit = static_cast<std::uint64_t>(dividend / divisor);
                   rest = static_cast<std::uint64_t>(dividend - UInt128{digit} * divisor);
                   return digit;
               });
    }
    return whole + onesOfFraction(Int256(remainder), scale, [&](Int256& rest, int bits) {
               rest = rest << bits;
               return divideDigit(rest, denominator);
           });
}

} // namespace tarvon
