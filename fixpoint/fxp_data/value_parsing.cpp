// Reading values from text.

#include "fxp_data/datastorage.hpp"
#include "fxp_util/scalar/radix.hpp"

#include <tarvon_host/utility.hpp>

#include <string>
#include <string_view>

using namespace tarvon;

namespace FXP {
namespace {

constexpr std::string_view kDigits = "0123456789ABCDEF";
constexpr unsigned kDecimal = 10;

char upperCase(char letter)
{
    return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

/// The radix that the letter after a leading zero announces.
unsigned radixOf(char letter)
{
    switch (upperCase(letter)) {
    case 'X':
        return 16;
    case 'O':
        return 8;
    case 'B':
        return 2;
    default:
        return kDecimal;
    }
}

/// A number's text, split after its sign and after its radix prefix.
struct Numeral {
    explicit Numeral(const char* text)
    {
        if (!text)
            fail<key::NeedProperInput>();
        isNegative = *text == '-';
        unsignedText = isNegative ? text + 1 : text;
        radix = unsignedText[0] == '0' ? radixOf(unsignedText[1]) : kDecimal;
        body = radix == kDecimal ? unsignedText : unsignedText + 2;
    }

    /// The digits that the body starts with, in upper case.
    std::string digits() const
    {
        std::string digits(body);
        std::ranges::transform(digits, digits.begin(), upperCase);
        return digits.substr(0, digits.find_first_not_of(kDigits.substr(0, radix)));
    }

    bool isNegative;
    const char* unsignedText;
    unsigned radix;
    std::string_view body;
};

double readDouble(const char* text)
{
    return kq_strtod(text, nullptr, kqGetFpcContext());
}

/// The double nearest to an integer of any length. Binary and octal digits are regrouped as hexadecimal ones.
double nearestDouble(const Numeral& numeral)
{
    const std::string digits = numeral.digits();
    if (numeral.radix == kDecimal)
        return readDouble(digits.c_str());

    constexpr std::size_t kHexBits = 4;
    const auto digitBits = static_cast<std::size_t>(std::countr_zero(numeral.radix));
    std::string hex = "0X0";
    std::size_t pending = 0;
    std::size_t pendingBits = (kHexBits - digits.size() * digitBits % kHexBits) % kHexBits;
    for (const char digit : digits) {
        pending = pending << digitBits | kDigits.find(digit);
        pendingBits += digitBits;
        if (pendingBits >= kHexBits) {
            pendingBits -= kHexBits;
            hex += kDigits[pending >> pendingBits & 0xF];
        }
    }
    return readDouble(hex.c_str());
}

/// An integer of any length in a word. Its magnitude wraps or saturates at 128 bits as the word itself will, so
/// the result is what the whole number would give.
Fat storedInteger(const Numeral& numeral, const fxpDataTypeProp& word, fxpModeOverflow_tag overflow)
{
    constexpr fxpDataTypeProp kMagnitude(false, kMaxWordLength, 0);
    constexpr fxpDataTypeProp kSmall(true, 8, 0);
    Call silent(nullptr, Modes{FXP_ROUNDING_FLOOR, overflow});
    const RadixProduct times(silent, kMagnitude, kMagnitude, kSmall, silent.modes());
    const RadixSum plus(silent, kMagnitude, overflow);

    Fat magnitude;
    for (const char digit : numeral.digits())
        magnitude = plus(times(magnitude, fromBits(numeral.radix)), fromBits(kDigits.find(digit)), false);
    const Fat sign = Word(kSmall).wrap(numeral.isNegative ? ~UInt128{0} : 1);
    return RadixProduct(silent, word, kMagnitude, kSmall, silent.modes())(magnitude, sign);
}

} // namespace

DataValue DataValue::fromString(const DataType& type, const char* text, const MathMode& mode)
{
    const Numeral numeral(text);
    const DataType written = type.isTrueFixpt() ? type.nominallyScaledType() : type;
    const bool hasPoint = numeral.body.find('.') != std::string_view::npos;
    if (type.isTrueFixpt() && !hasPoint)
        return valueOf(type, storedInteger(numeral, encodingOf(written), mode.overflow()));

    double number = hasPoint ? readDouble(numeral.unsignedText) : nearestDouble(numeral);
    // Integers have no negative zero.
    if (numeral.isNegative && (hasPoint || number != 0.0))
        number = -number;
    return {type, fromDouble(DataType::doubleT(), number, mode).convert(written, mode).fStorage};
}

int DataValue::bitLen(const char* text)
{
    const Numeral numeral(text);
    std::size_t count = numeral.body.size();
    if (numeral.radix == kDecimal) {
        count = numeral.digits().size();
        require<key::NeedProperInput>(count == numeral.body.size() || numeral.body[count] == '.');
    }
    return clampToInt(static_cast<std::int64_t>(count));
}

} // namespace FXP
