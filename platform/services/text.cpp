#include <tarvon_host/text.hpp>

#include <boost/locale/utf.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <iterator>

namespace {

template <class To, class From>
std::basic_string<To> transcode(std::basic_string_view<From> text, bool replaceInvalid)
{
    namespace utf = boost::locale::utf;
    constexpr utf::code_point kReplacementCharacter = 0xFFFD;

    std::basic_string<To> result;
    for (auto next = text.begin(); next != text.end();) {
        const utf::code_point point = utf::utf_traits<From>::decode(next, text.end());
        const bool valid = point != utf::illegal && point != utf::incomplete;
        if (valid || replaceInvalid)
            utf::utf_traits<To>::encode(valid ? point : kReplacementCharacter, std::back_inserter(result));
    }
    return result;
}

} // namespace

UString ConvertStdStringToUString(std::string_view text, bool replaceInvalid)
{
    return transcode<char16_t>(text, replaceInvalid);
}

std::string ConvertUStringToStdString(std::u16string_view text, bool replaceInvalid)
{
    return transcode<char>(text, replaceInvalid);
}

std::string cvsv_dtoa(double value, bool forceDecimalPoint)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Inf" : "-Inf";

    std::array<char, 32> digits{};
    std::string text(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr);
    if (forceDecimalPoint && text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}
