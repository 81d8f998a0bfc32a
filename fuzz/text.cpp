// The fuzzer of everything that reads text, and of the routines that write it into a caller's buffer.
#include "source.hpp"

#include <tarvon_host/text.hpp>
#include <tarvon_host/utility.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace fuzz {
namespace {

// Aborts in release builds too, unlike assert, and libFuzzer records the input as a crash.
void expect(bool holds)
{
    if (!holds)
        std::abort();
}

/// A text whose terminator is the last byte of its allocation.
const char* cString(Source& source)
{
    // Drawn text may contain a zero byte, and only the part before it counts: "ab", a zero and
    // "cd" need 3 bytes. The copy belongs to the source and outlives this string.
    const std::string text = source.text();
    const std::size_t size = std::strlen(text.c_str()) + 1;
    return static_cast<char*>(std::memcpy(source.buffer(size), text.c_str(), size));
}

void legacyTypeStrings(Source& source)
{
    std::string texts[] = {source.text(), source.text(), ""};
    // The third argument is any of the three texts, so it may repeat the first or the second.
    fxpParseOldDataTypeStrs(texts[0], texts[1], texts[source.upTo(2)]);
}

void valueFromString(Source& source)
{
    const FXP::DataType type(source.type());
    const FXP::MathMode mode = source.mathMode();
    const auto value = FXP::DataValue::fromString(type, source.rarely() ? nullptr : cString(source), mode);
    const std::size_t size = source.upTo(255);
    char* const text = source.buffer(size);
    const bool verbose = source.flag();
    value.toString(text, size, verbose);

    // The longest 128-bit integer has 39 digits and a sign. Asking for more than 40 bytes leaves
    // room for the terminator, so the text compared below is not cut short.
    constexpr std::size_t kLongestInteger = 40;
    if (type.isTrueFixpt() && !verbose && size > kLongestInteger) {
        const fxpScalarOversized first = value.getFatVal();
        // Reading the text back with the same type and modes must give the same stored words.
        const fxpScalarOversized second = FXP::DataValue::fromString(type, text, mode).getFatVal();
        expect(std::ranges::equal(first.FixPt, second.FixPt));
    }
}

void digitCount(Source& source)
{
    FXP::DataValue::bitLen(source.rarely() ? nullptr : cString(source));
}

void multiwordLiteral(Source& source)
{
    const std::string text = source.text();
    fxpScalarOversized value;
    // The integer is drawn on its own and need not fit the length of the text.
    fhpConvertMultiWordHexStr2Fat(&text, source.integer(), &value);
}

void trimming(Source& source)
{
    // Deducing a single array type requires the three functions to share one signature.
    constexpr std::array kTrimmers{fhpTrimHexLiteralZeros, fhpStripExponentZeros, fhpStripFractionZeros};
    std::string text = source.text();
    source.pick(kTrimmers)(text);
}

void floatingPointText(Source& source)
{
    const char* const text = cString(source);
    const char* end = nullptr;
    const double value = kq_strtod(text, &end, kqGetFpcContext());
    // The end may be anywhere from the start of the text to its terminator. A routine that never
    // sets it fails here too, because it starts out null.
    expect(end >= text && end <= text + std::strlen(text));
    fhpDecimalTextError(source.number(), text);

    const std::string shortest = cvsv_dtoa(value, source.flag());
    // Whichever flag is drawn, the text must read back as the same number. NaN is let through as
    // it equals nothing, and the comparison does not tell -0.0 from 0.0.
    expect(std::isnan(value) || kq_strtod(shortest.c_str(), nullptr, kqGetFpcContext()) == value);
}

void decimalText(Source& source)
{
    const double value = source.number();
    const Type& type = source.type();
    fhpBuildDecStringFromValue(value, &type);
    fhpGetDTLimitString(value, &type);
    fhpDecimalTextLayout(value);
    fhpCompactDoubleText(value);
}

void integerText(Source& source)
{
    const Type& type = source.type();
    // scalar may only be called for a type that can have values, so other types get a default
    // value.
    const fxpScalarOversized value = type.canHaveValues() ? source.scalar(type) : fxpScalarOversized{};
    const fxpProdHardware hardware = source.hardware();
    // Shared by the calls below, so a later one may find the text of an earlier one in it.
    std::string text;
    release(fhpConvertFat2DecTxt(source.context(), &type, &value, &text));
    release(fhpConvertFat2SingleWordLiteral(source.context(), &hardware, &type, &value, &text));
    release(fhpConvertFat2Text(source.context(), source.rarely() ? nullptr : &hardware, &type, &value, &text));
    // The hexadecimal and multiword forms are tried only on values stored as integers.
    if (type.canHaveValues() && type.storesInteger()) {
        fhpConvertFat2HexTxt(&type, &value, &text);
        release(fhpConvertFat2MultiWordLiteral(&hardware, &type, &value, &text));
    }
}

void typeText(Source& source)
{
    const Type& type = source.type();
    // The call passes no size, so these 128 bytes are all the room the name may take.
    release(fxpDataTypeNameCreate(source.context(), source.buffer(128), &type));
    // May be 0, which gives the writers no room even for a terminator.
    const std::size_t size = source.upTo(255);
    source.mathMode().toString(source.buffer(size), size);
    FXP::DataType(type).toString(source.buffer(size), size);
}

void boundedText(Source& source)
{
    const std::size_t size = source.upTo(255);
    const char* const text = cString(source);
    // Capped only from above, as a precision near INT_MAX would ask for billions of digits.
    // Negative ones go through, and printf rules treat them as if none were given.
    const int precision = std::min(source.integer(), 2000);
    const double value = source.number();
    kqStrncpy(source.buffer(size), text, size);
    // The first precision is printed by %d; each `.*` then takes another one ahead of its value.
    kqSNprintf(source.buffer(size), size, "%s %d %.*f %.*g", text, precision, precision, value, precision,
               value);
}

void unicode(Source& source)
{
    const bool replaceInvalid = source.flag();
    const std::string_view narrow = cString(source);
    // The first conversion may meet malformed bytes. Its result must then survive the way to
    // narrow text and back unchanged, with no replacement asked for.
    const UString wellFormed = ConvertStdStringToUString(narrow, replaceInvalid);
    expect(ConvertStdStringToUString(ConvertUStringToStdString(wellFormed, false), false) == wellFormed);

    const std::string bytes = source.text();
    // Each pair of bytes becomes one unit, so 5 bytes give 2 units and the last byte is dropped.
    // Unpaired surrogates can occur, and this result is not checked.
    std::vector<char16_t> wide(bytes.size() / 2);
    std::copy_n(bytes.data(), 2 * wide.size(), reinterpret_cast<char*>(wide.data()));
    ConvertUStringToStdString({wide.data(), wide.size()}, replaceInvalid);
}

// The position in the table is what the input selects, so inserting or reordering drivers changes
// what stored inputs run.
constexpr Driver kDrivers[] = {legacyTypeStrings, valueFromString,   digitCount,  multiwordLiteral,
                               trimming,          floatingPointText, decimalText, integerText,
                               typeText,          boundedText,       unicode};

} // namespace
} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Exceptions of the library's own kind end in driveOneOf, so such an input still counts as an
    // ordinary run and returns 0.
    fuzz::driveOneOf(fuzz::kDrivers, data, size);
    return 0;
}
