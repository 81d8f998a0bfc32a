#include "fxp_util/scalar/long_division.hpp"

#include <algorithm>

namespace tarvon {
namespace {

constexpr int kDigitBits = 64;
constexpr int kKeptBits = 192;
/// The most digits that the ones of a scaled quotient are counted in, one by one.
constexpr std::int64_t kLongestPeriod = 1024;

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
    std::int64_t ones = countOnes(numerator / denominator);
    Int256 remainder = numerator % denominator;
    const auto onesOfNext = [&](int bits) {
        remainder = remainder << bits;
        return std::popcount(divideDigit(remainder, denominator));
    };
    std::int64_t digits = scale / kDigitBits;
    // Once the digits have used up the denominator's factors of two, which takes two at most, the remainders
    // repeat from the first: multiplied by 2^64, they run through a cycle.
    for (int lead = 0; lead < 2 && digits > 0 && remainder != 0; ++lead, --digits)
        ones += onesOfNext(kDigitBits);
    if (digits > 0 && remainder != 0) {
        const Int256 start = remainder;
        std::int64_t period = 0;
        std::int64_t onesPerPeriod = 0;
        do {
            onesPerPeriod += onesOfNext(kDigitBits);
            ++period;
        } while (remainder != start && period < std::min(digits, kLongestPeriod));
        ones += onesPerPeriod;
        digits -= period;
        if (remainder == start) {
            ones += digits / period * onesPerPeriod;
            digits %= period;
        } else if (digits > 0) {
            return ones;
        }
    }
    for (; digits > 0 && remainder != 0; --digits)
        ones += onesOfNext(kDigitBits);
    if (const int rest = static_cast<int>(scale % kDigitBits); rest != 0 && remainder != 0)
        ones += onesOfNext(rest);
    return ones;
}

} // namespace tarvon
