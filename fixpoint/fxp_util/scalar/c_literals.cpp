/*
 * Writes stored integers as C literals for a target's integer sizes. fhpConvertFat2Text sends
 * values that fit the target's largest integer to the single-word form, a decimal number with
 * suffix and cast, and longer ones to a braced list of hexadecimal words, lowest word first. Both
 * build on number text made elsewhere and then wrap it.
 */
#include <tarvon/c_literals.hpp>

#include "fxp_util/context/arguments.hpp"
#include "fxp_util/fix_datatyperulearith.hpp"
#include "fxp_util/scalar/integer_text.hpp"
#include "fxp_util/scalar/word.hpp"
#include "fxp_util/type_properties.hpp"

#include <tarvon/value_text.hpp>

#include <algorithm>
#include <string_view>

using namespace tarvon;

namespace {

/// "L", or "LL" where the container is longer than a long and the target has a long long to offer.
const char* longSuffix(const HWIntegerWordLengths& sizes, int container)
{
    // Relies on the sizes being ordered int, long and then a possible long long, so the second
    // from int is long and the last is the largest.
    const int longBits = *std::next(sizes.beginFromInt());
    const int lastBits = *std::prev(sizes.end());
    return container > longBits && lastBits > longBits ? "LL" : "L";
}

std::string singleWordLiteral(std::string number, bool isSigned, int container,
                              const HWIntegerWordLengths& sizes)
{
    const std::string unsignedMark = isSigned ? "" : "U";
    const bool isLong = container > sizes.getIntWordLength();
    // C reads a negative constant as the negation of its magnitude, and no signed type holds 2^63.
    if (isLong && number == "-9223372036854775808")
        return "(MIN_int64_T)";

    // The U has to be added before the L or LL. With a 32-bit int, 200 in an unsigned 8-bit
    // container gives ((UINT8_T)(200U)), and a signed 5 in an int gives (5).
    number += unsignedMark;
    if (isLong)
        number += longSuffix(sizes, container);
    if (container < sizes.getIntWordLength())
        return "((" + unsignedMark + "INT" + std::to_string(container) + "_T)(" + number + "))";
    return '(' + number + ')';
}

} // namespace

void* fhpConvertFat2Text(fxpBlockProperties* bp, const fxpProdHardware* hardware, const fxpDataTypeProp* type,
                         const Fat* value, std::string* out)
{
    Call call(bp);
    // The output pointer is checked on its own, so that a rejected type can still leave an empty
    // string behind.
    if (!acceptsArguments(call, {{out, "out"}}))
        return call.finish();
    if (!acceptsArguments(call, {}, {type})) {
        out->clear();
        return call.finish();
    }
    if (type->wordLength <= fxpGetLargestTargetIntWordLength(hardware))
        return fhpConvertFat2SingleWordLiteral(bp, hardware, type, value, out);

    call.ignoreEarlierError();
    requireStoredInteger(call, type);
    out->clear();
    call.attempt([&] { return fhpConvertFat2MultiWordLiteral(hardware, type, value, out); });
    return call.finish();
}

void* fhpConvertFat2SingleWordLiteral(fxpBlockProperties* bp, const fxpProdHardware* hardware,
                                      const fxpDataTypeProp* type, const Fat* value, std::string* out)
{
    Call call(bp);
    if (!acceptsArguments(call, {{out, "out"}}))
        return call.finish();
    void* diagnostic = fhpConvertFat2DecTxt(bp, type, value, out);
    // Empty text means that there is no number to wrap, so the diagnostic goes back as it is.
    if (out->empty())
        return diagnostic;

    // The type's own length is the fallback, as fhpLiteralContainerWordLength writes nothing
    // without hardware or for a device that is not a microprocessor.
    auto container = static_cast<unsigned>(type->wordLength);
    fhpLiteralContainerWordLength(hardware, type->wordLength, &container);
    *out = singleWordLiteral(*out, type->isSigned(), static_cast<int>(container), sizesOf(hardware));
    return nullptr;
}

void* fhpConvertFat2MultiWordLiteral(const fxpProdHardware* hardware, const fxpDataTypeProp* type,
                                     const Fat* value, std::string* out)
{
    constexpr int kBitsPerHexDigit = 4;
    const int largest = fxpGetLargestTargetIntWordLength(hardware);
    // A word carries the whole digits that the largest integer holds, as the reader expects: a size that is not
    // a multiple of four leaves its top bits unused. A target too small for one digit still gets one per word,
    // and one said to be larger than any value words of 128 bits, as no value is longer.
    const int wordBits = std::min(largest, kMaxWordLength);
    const auto wordDigits = static_cast<std::size_t>(std::max(wordBits / kBitsPerHexDigit, 1));

    std::string digits;
    fhpConvertFat2HexTxt(type, value, &digits);
    // Pads the top word to full digits with the sign, so that the loop below can take equal
    // slices.
    if (const std::size_t partial = digits.size() % wordDigits; partial != 0)
        digits.insert(0, wordDigits - partial, Word(*type).isNegative(*value) ? 'F' : '0');

    const std::string suffix = std::string("U") + longSuffix(sizesOf(hardware), largest);
    *out = "{ {";
    // Slices from the end of the text, where the lowest digits are. With 32-bit words, 123456789A
    // is padded to 16 digits and becomes { { 0x3456789AUL, 0x12UL } } once the zeros are trimmed.
    for (std::size_t end = digits.size(); end != 0; end -= wordDigits) {
        *out += end == digits.size() ? " 0x" : ", 0x";
        out->append(digits, end - wordDigits, wordDigits);
        *out += suffix;
    }
    *out += " } }";
    fhpTrimHexLiteralZeros(*out);
    return nullptr;
}

void fhpLiteralContainerWordLength(const fxpProdHardware* hardware, int wordLength, unsigned* container)
{
    if (!hardware || !hardware->isHWDeviceTypeMicropcessor())
        return;
    const HWIntegerWordLengths& sizes = hardware->getHWIntegerWordlengths();
    *container = static_cast<unsigned>(sizes.isMultiwordWordLength(wordLength)
                                           ? sizes.getLargestWordLength()
                                           : sizes.getContainerWordLength(wordLength, false));
}

// Shortens each number between an x and the next U, and copies everything else. 0x0012UL becomes
// 0x12UL, and 0x0000UL becomes 0UL.
void fhpTrimHexLiteralZeros(std::string& text)
{
    constexpr std::size_t kAbsent = std::string_view::npos;
    std::string trimmed;
    std::string_view rest = text;
    for (;;) {
        const std::size_t marker = rest.find('x');
        // Without another x, the search starts past the end and also finds nothing, which ends the
        // loop.
        const std::size_t end = rest.find('U', marker);
        if (end == kAbsent)
            break;
        std::string_view number = rest.substr(marker + 1, end - marker - 1);
        // At least one digit stays, so a zero word does not become empty.
        while (number.size() > 1 && number.front() == '0')
            number.remove_prefix(1);

        trimmed += rest.substr(0, marker + 1);
        rest.remove_prefix(end);
        // Removing the x turns the kept prefix into the digit 0, so the number itself is not
        // appended.
        if (number == "0" && trimmed.ends_with("0x") && rest.starts_with("UL"))
            trimmed.pop_back();
        else
            trimmed += number;
    }
    trimmed += rest;
    // The text is replaced last, because the views above point into it.
    text = std::move(trimmed);
}
