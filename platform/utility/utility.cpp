/*
 * Formats and parses numbers by way of to_chars and from_chars, which ignore the locale.
 * kqSNprintf walks its format through formatted and convert, which eat the text from the front as
 * they go, and hands the result to kqStrncpy. kq_strtod takes off space, sign and hexadecimal
 * prefix itself and leaves the digits to from_chars.
 */
#include <tarvon_host/utility.hpp>

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

struct kqFpcContext {
    std::chars_format notation;
};

namespace {

/// Removes `prefix` if the text starts with it.
bool consume(std::string_view& text, std::string_view prefix)
{
    const bool isThere = text.starts_with(prefix);
    if (isThere)
        text.remove_prefix(prefix.size());
    return isThere;
}

/// Removes the integer that the text starts with. One that does not fit reads as the extreme of its sign.
int consumeInteger(std::string_view& text)
{
    using Limits = std::numeric_limits<int>;
    // Text without an integer gives 0 and loses nothing, since from_chars then ends where it
    // began. A number out of range is still removed whole.
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        value = text.starts_with('-') ? Limits::min() : Limits::max();
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

/// What `to_chars` makes of the arguments, given room for the longest whole part and for `fractionDigits`.
template <class... Arguments>
std::string numberText(int fractionDigits, Arguments... arguments)
{
    // For a double that is 308 + 3: 309 digits, a sign and a point.
    constexpr std::size_t kLongestWholePart = std::numeric_limits<double>::max_exponent10 + 3;
    std::string text(kLongestWholePart + static_cast<std::size_t>(fractionDigits), '\0');
    const char* end = std::to_chars(text.data(), text.data() + text.size(), arguments...).ptr;
    text.resize(static_cast<std::size_t>(end - text.data()));
    return text;
}

/// Consumes the conversion that follows a percent sign, and its arguments.
std::optional<std::string> convert(std::string_view& format, std::va_list& arguments)
{
    if (consume(format, "s"))
        return va_arg(arguments, const char*);
    if (consume(format, "d"))
        return std::to_string(va_arg(arguments, int));
    if (consume(format, "lld"))
        return std::to_string(va_arg(arguments, long long));
    if (consume(format, "x"))
        return numberText(0, va_arg(arguments, unsigned), 16);

    constexpr int kDefaultPrecision = 6;
    int precision = kDefaultPrecision;
    // A point without digits means precision 0, and a negative one from the argument list means
    // the default.
    if (consume(format, "."))
        precision = consume(format, "*") ? va_arg(arguments, int) : consumeInteger(format);
    if (precision < 0)
        precision = kDefaultPrecision;

    const bool isFixed = consume(format, "f");
    // Any other conversion, also one with a flag or a width, is refused; formatted then drops the
    // whole text.
    if (!isFixed && !consume(format, "g"))
        return std::nullopt;
    const auto notation = isFixed ? std::chars_format::fixed : std::chars_format::general;
    return numberText(precision, va_arg(arguments, double), notation, precision);
}

std::optional<std::string> formatted(std::string_view format, std::va_list& arguments)
{
    std::string text;
    while (!format.empty()) {
        if (!consume(format, "%")) {
            text += format.front();
            format.remove_prefix(1);
        } else if (const auto converted = convert(format, arguments)) {
            text += *converted;
        } else {
            return std::nullopt;
        }
    }
    return text;
}

/// Whether a number that no double holds is too large rather than too small.
bool isTooLarge(std::string_view number, bool isHex)
{
    // Compares the place of the first nonzero digit plus the exponent with zero. 1e400 gives 1 - 0
    // + 400 and is too large; 0.001e-400 gives 1 - 4 - 400 and is too small. A hexadecimal digit
    // counts as 4, as its exponent is one of two.
    const std::string_view digits = number.substr(0, number.find_first_of(isHex ? "pP" : "eE"));
    const auto point = static_cast<std::int64_t>(std::min(digits.find('.'), digits.size()));
    const auto leading = static_cast<std::int64_t>(digits.find_first_not_of("0."));

    std::string_view exponent = number.substr(std::min(digits.size() + 1, number.size()));
    // from_chars takes no plus sign.
    consume(exponent, "+");
    return (point - leading) * (isHex ? 4 : 1) + consumeInteger(exponent) > 0;
}

/// Removes a "0x" that hexadecimal digits follow.
bool consumeHexPrefix(std::string_view& number)
{
    std::string_view digits = number;
    if (!consume(digits, "0x") && !consume(digits, "0X"))
        return false;
    // A digit must come next, or right after a point. Otherwise the prefix stays, and "0xg" reads
    // as 0 and ends at the x.
    const std::size_t first = digits.starts_with('.') ? 1 : 0;
    if (digits.find_first_of("0123456789abcdefABCDEF") != first)
        return false;
    number = digits;
    return true;
}

} // namespace

// Returns the full length even when the buffer cuts the text, and -1 with an empty string for a
// format it cannot handle.
int kqSNprintf(char* buffer, std::size_t size, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    const std::optional<std::string> text = formatted(format, arguments);
    va_end(arguments);

    kqStrncpy(buffer, text ? text->c_str() : "", size);
    return text ? static_cast<int>(text->size()) : -1;
}

char* kqStrncpy(char* buffer, const char* text, std::size_t size)
{
    // Copies at most size - 1 characters and always ends them; a size of 0 writes nothing.
    if (size > 0)
        buffer[std::string_view(text).copy(buffer, size - 1)] = '\0';
    return buffer;
}

const kqFpcContext* kqGetFpcContext()
{
    static constexpr kqFpcContext kDecimal{std::chars_format::general};
    return &kDecimal;
}

double kq_strtod(const char* text, const char** end, const kqFpcContext* context)
{
    std::string_view number = text;
    number.remove_prefix(std::min(number.find_first_not_of(" \t\n\v\f\r"), number.size()));
    const bool isNegative = consume(number, "-");
    if (!isNegative)
        consume(number, "+");
    const bool isHex = consumeHexPrefix(number);

    double magnitude = 0.0;
    const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), magnitude,
                                               isHex ? std::chars_format::hex : context->notation);
    // The sign is already gone, so a second minus, as in "--5", makes this no number although
    // from_chars would accept it.
    const bool isNumber = error != std::errc::invalid_argument && !number.starts_with('-');
    if (end)
        *end = isNumber ? stop : text;
    if (!isNumber)
        return 0.0;
    // from_chars leaves the magnitude alone here, so the result is chosen: infinity or zero.
    if (error == std::errc::result_out_of_range)
        magnitude = isTooLarge({number.data(), stop}, isHex) ? std::numeric_limits<double>::infinity() : 0.0;
    return isNegative ? -magnitude : magnitude;
}
