/*
 * Writes doubles as short decimal text that still reads back close to, or exactly as, the value.
 * For a value of a given type, the decimals of the type's step set the precision; the text is then
 * read back, and if it is too far off, a search for the shortest exact text replaces it. Exponent
 * and fraction are finally stripped of zeros that carry nothing. The step's own text comes from
 * that same search, which looks at no type, so the two do not call each other in a circle.
 */
#include <tarvon/value_text.hpp>

#include "fxp_util/scalar/real_world.hpp"

#include <tarvon_host/utility.hpp>

#include <array>
#include <optional>

using namespace tarvon;

namespace {

constexpr std::size_t kAbsent = std::string::npos;

/// The value in a format that takes a precision, cut off at 63 characters.
std::string printed(const char* format, int precision, double value)
{
    std::array<char, 64> text{};
    kqSNprintf(text.data(), text.size(), format, precision, value);
    return text.data();
}

std::optional<std::string> specialText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "infinity" : "-infinity";
    // The bound keeps the conversion to long long defined. Larger whole numbers are left to the
    // callers' own formats.
    if (std::abs(value) < 0x1p63 && value == std::trunc(value))
        return std::to_string(static_cast<long long>(value));
    return std::nullopt;
}

std::size_t exponentMarker(const std::string& text)
{
    const std::size_t lowerCase = text.find('e');
    return lowerCase != kAbsent ? lowerCase : text.find('E');
}

std::string withoutNeedlessZeros(std::string text)
{
    fhpStripExponentZeros(text);
    fhpStripFractionZeros(text);
    return text;
}

// For double and single the epsilon stands in for a step. Its text has an exponent, so
// decimalsOfStep finds no decimals and such values get the shortest text.
double stepOf(const fxpDataTypeProp& type)
{
    if (type.isDouble())
        return std::numeric_limits<double>::epsilon();
    return type.isSingle() ? std::numeric_limits<float>::epsilon() : slopeOf(type);
}

/// The decimals of the type's step, if it is written without an exponent and has no more than `limit`.
std::optional<int> decimalsOfStep(const fxpDataTypeProp& type, int limit)
{
    const fxpDecimalTextLayout layout = fhpDecimalTextLayout(stepOf(type));
    if (layout.exponentPosition >= 0 || layout.digitsAfterDot > limit)
        return std::nullopt;
    return layout.digitsAfterDot;
}

std::string valueText(double value, const fxpDataTypeProp& type)
{
    constexpr int kMostDecimals = 8;
    const std::optional<int> decimals = decimalsOfStep(type, kMostDecimals);
    if (!decimals)
        return fhpShortestDecimalText(value);

    const std::string text = printed("%.*f", *decimals, value);
    const double error = fhpDecimalTextError(value, text);
    // Half a step would make the text look like a neighbouring value; the second bound catches
    // values off the type's grid. With step 0.25, 0.333 prints as "0.33", and the error 0.003 is
    // far above sqrt(2^-54), so "0.333" is used. A text cut off at 63 characters is rejected here
    // too.
    const bool isTooFar = error / stepOf(type) >= 0.5 || error >= std::sqrt(fxpDoubleEps(value));
    return isTooFar ? fhpShortestDecimalText(value) : withoutNeedlessZeros(text);
}

std::string limitText(double value, const fxpDataTypeProp& type)
{
    constexpr int kMostDecimals = 11;
    if (const std::optional<std::string> special = specialText(value))
        return *special;
    // This limit is wider than the one in valueText, so a step of 9 to 11 decimals, such as 2^-10
    // = 0.0009765625, leads to the shortest text there, and only longer steps get the compact one.
    return decimalsOfStep(type, kMostDecimals) ? valueText(value, type) : fhpCompactDoubleText(value);
}

} // namespace

UString fhpBuildDecStringFromValue(double value, const fxpDataTypeProp* type)
{
    return ConvertStdStringToUString(valueText(value, *type), true);
}

UString fhpGetDTLimitString(double value, const fxpDataTypeProp* type)
{
    return ConvertStdStringToUString(limitText(value, *type), true);
}

std::string fhpShortestDecimalText(double value)
{
    if (const std::optional<std::string> special = specialText(value))
        return *special;

    constexpr int kFewestDigits = 4;
    // With max_digits10 significant digits every finite double reads back unchanged, so the loop
    // ends with an exact text even if no shorter one was found.
    constexpr int kAlwaysEnough = std::numeric_limits<double>::max_digits10;
    std::string text;
    for (int digits = kFewestDigits; digits <= kAlwaysEnough; ++digits) {
        text = printed("%.*g", digits, value);
        if (fhpDecimalTextError(value, text) == 0.0)
            break;
    }
    return withoutNeedlessZeros(text);
}

std::string fhpSpecialDoubleText(double value)
{
    // Whole numbers below 2^63 in magnitude count as special too: 5.0 gives "5".
    return specialText(value).value_or("notSpecialDbl");
}

std::string fhpCompactDoubleText(double value)
{
    return withoutNeedlessZeros(CvkrwFltToAscii(CVSV_Flt2Ascii::TARGET_C).writeDoubleFltDefaultCompact(value));
}

fxpDecimalTextLayout fhpDecimalTextLayout(double step)
{
    const std::string text = fhpShortestDecimalText(step);
    fxpDecimalTextLayout layout;
    if (const std::size_t dot = text.find('.'); dot != kAbsent) {
        layout.dotPosition = static_cast<int>(dot);
        // The count runs to the end of the text, exponent included, so it is a number of decimals
        // only where no exponent is present.
        layout.digitsAfterDot = static_cast<int>(text.size() - dot - 1);
    }
    if (const std::size_t marker = exponentMarker(text); marker != kAbsent)
        layout.exponentPosition = static_cast<int>(marker);
    return layout;
}

double fhpDecimalTextError(double value, const std::string& text)
{
    return std::abs(value - kq_strtod(text.c_str(), nullptr, kqGetFpcContext()));
}

void fhpStripExponentZeros(std::string& text)
{
    const std::size_t marker = exponentMarker(text);
    if (marker == kAbsent)
        return;
    const bool hasSign = text[marker + 1] == '+' || text[marker + 1] == '-';
    const std::size_t first = marker + 1 + hasSign;
    // The sign stays and only leading zeros go: "1e-07" becomes "1e-7", while "1e+20" is
    // unchanged.
    text.erase(first, text.find_first_not_of('0', first) - first);
}

void fhpStripFractionZeros(std::string& text)
{
    const std::size_t dot = text.find('.');
    if (dot == kAbsent)
        return;
    const std::size_t end = std::min(text.find_first_of("eE", dot), text.size());
    const std::size_t lastKept = text.find_last_not_of('0', end - 1);
    // If nothing but zeros follows the dot, the dot goes as well: "3.000" becomes "3", and
    // "1.250e-7" becomes "1.25e-7".
    const std::size_t first = lastKept == dot ? dot : lastKept + 1;
    text.erase(first, end - first);
}

double fxpDoubleEps(double value)
{
    using Limits = std::numeric_limits<double>;
    if (!std::isfinite(value))
        return Limits::quiet_NaN();
    // Raising the magnitude to the smallest normal number gives zero and subnormals their true
    // spacing and keeps ilogb away from zero. For 6.0 the exponent is 2 and the result 2^-50.
    return std::ldexp(Limits::epsilon(), std::ilogb(std::max(std::abs(value), Limits::min())));
}
