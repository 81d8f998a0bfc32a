/*
 * Turns stored integers into decimal or hexadecimal text, reads hexadecimal text back, and splits
 * a division into quotient and remainder. Both writers view the value through a `Word` built from
 * its type. The reader is given no type and joins words that end in `UL`, lowest first, into one
 * bit pattern.
 */
#include "fxp_util/scalar/integer_text.hpp"

#include "fxp_util/scalar/product.hpp"
#include "fxp_util/scalar/quotient.hpp"

#include <tarvon/value_text.hpp>

#include <string_view>

using namespace tarvon;

namespace {

constexpr int kBitsPerHexDigit = 4;
constexpr int kBitsPerChunk = 32;
/// The upper-case digits stand at their values.
constexpr std::string_view kHexDigits = "0123456789ABCDEFabcdef";

std::int64_t hexDigitsFor(std::int64_t bits)
{
    return (bits + kBitsPerHexDigit - 1) / kBitsPerHexDigit;
}

UInt128 valueOfHexDigit(char digit)
{
    // Lower-case letters stand six places after their values: `a` is found at 16 and gives 10. The
    // digit must be one of the listed characters, which `trailingHexDigits` ensures.
    const std::size_t index = kHexDigits.find(digit);
    return index < 16 ? index : index - 6;
}

/// The hexadecimal digits that the text ends in.
std::string_view trailingHexDigits(std::string_view text)
{
    // A prefix falls away because `x` is no digit: `0x1F` gives `1F`.
    const std::size_t before = text.find_last_not_of(kHexDigits);
    return before == std::string_view::npos ? text : text.substr(before + 1);
}

} // namespace

void* fhpConvertFat2DecTxt(fxpBlockProperties* bp, const fxpDataTypeProp* type, const Fat* value,
                           std::string* out)
{
    Call call(bp);
    if (!acceptsArguments(call, {{out, "out"}}))
        return call.finish();
    // Cleared before the type is checked, so a refused type leaves an empty text.
    out->clear();
    requireStoredInteger(call, type);
    if (call.stopped())
        return call.finish();

    const Word word(*type);
    // Digits come out lowest first and the sign last, so -12 is built as `21-` and then reversed.
    // The test for an empty text gives zero its single `0`.
    for (UInt128 rest = word.magnitude(*value); rest != 0 || out->empty(); rest /= 10)
        *out += static_cast<char>('0' + rest % 10);
    if (word.isNegative(*value))
        *out += '-';
    std::ranges::reverse(*out);
    return nullptr;
}

void fhpConvertFat2HexTxt(const fxpDataTypeProp* type, const Fat* value, std::string* out)
{
    const Word word(*type);
    const UInt128 bits = word.extended(*value);
    out->clear();
    for (std::int64_t digit = hexDigitsFor(word.length) - 1; digit >= 0; --digit)
        *out += kHexDigits[static_cast<std::size_t>(bits >> digit * kBitsPerHexDigit & 0xF)];
}

// Returns how many 32-bit chunks reach up to the highest set bit, 0 if none is set. With 32-bit
// words, `0x1UL, 0x2UL` puts the 2 at bit 32, so 34 bits are significant and (34 + 31) / 32 = 2.
int fhpConvertMultiWordHexStr2Fat(const std::string* text, unsigned wordBits, Fat* out)
{
    constexpr std::string_view kSuffix = "UL";
    UInt128 bits = 0;
    std::int64_t significantBits = 0;
    std::int64_t wordStart = 0;

    std::string_view rest = *text;
    for (std::size_t end = rest.find(kSuffix); end != std::string_view::npos; end = rest.find(kSuffix)) {
        const std::string_view digits = trailingHexDigits(rest.substr(0, end));
        rest.remove_prefix(end + kSuffix.size());

        std::int64_t position = wordStart;
        for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit, position += kBitsPerHexDigit) {
            const UInt128 digitValue = valueOfHexDigit(*digit);
            if (digitValue != 0)
                significantBits = std::max(significantBits, position + bitWidth(digitValue));
            if (position < kMaxWordLength)
                bits |= digitValue << position;
        }
        // A word fills wordBits / 4 whole digits, or as many as it has: a width that is not a multiple of four
        // gives its last, partial digit no room.
        const std::int64_t paddedEnd = wordStart + wordBits / kBitsPerHexDigit * kBitsPerHexDigit;
        wordStart = std::min<std::int64_t>(std::max(position, paddedEnd), kMaxWordLength);
    }

    *out = fromBits(bits);
    return (std::min(clampToInt(significantBits), kMaxWordLength) + kBitsPerChunk - 1) / kBitsPerChunk;
}

void* fhpFsoDivMod(fxpBlockProperties* bp, Fat dividend, Fat divisor, Fat* quotient, Fat* remainder,
                   const fxpDataTypeProp* type)
{
    Call call(bp, FXP_ROUNDING_ZERO, FXP_OVERFLOW_WRAP);
    if (!acceptsArguments(call, {{quotient, "quotient"}, {remainder, "remainder"}}, {type}))
        return call.finish();
    // Rounding toward zero gives the remainder the sign of the dividend: -7 by 2 yields -3, then
    // the multiple -6 and the remainder -1.
    const Fat times = Quotient(call, *type, *type, *type)(dividend, divisor);
    const Fat multiple = Product(call, *type, *type, *type)(times, divisor);
    const Fat left = Sum(call, *type).subtract(dividend, multiple);
    if (!call.stopped()) {
        *quotient = times;
        *remainder = left;
    }
    return call.finish();
}
