/*
 * Chooses the types and word lengths in which an interpolation computes on a block's target
 * hardware. Intermediate and difference types keep the slope and bias of the table or value, and
 * take their lengths from the target's containers.
 */
#include <tarvon/interpolation_nd.hpp>

#include "fxp_util/context/context.hpp"
#include "fxp_util/derived_types.hpp"

using namespace tarvon;

void fxpGetInterpIntermediate(const fxpBlockProperties* bp, const fxpDataTypeProp* otherType,
                              const fxpDataTypeProp* fractionType, const fxpDataTypeProp* tableType,
                              int dimensions, fxpDataTypeProp* result)
{
    const HWIntegerWordLengths& sizes = targetOf(bp).getHWIntegerWordlengths();
    const int longest = std::max({otherType->wordLength, fractionType->wordLength, tableType->wordLength});
    // Intermediates stay within the target's largest word unless an input is already longer.
    const int limit = longest > sizes.getLargestWordLength() ? kMaxWordLength : sizes.getLargestWordLength();

    // Each dimension multiplies by a fraction and so adds its fraction bits. Two dimensions with
    // exponent -15 and a 16-bit table need 30 + 16 + 1 = 47 bits, the last one because the result
    // is signed. With a limit of 32, 15 low bits are dropped and the exponent is the table's - 30
    // + 15.
    const std::int64_t fractionBits = dimensions * -exponentOf(*fractionType);
    const std::int64_t needed = fractionBits + tableType->wordLength + 1;
    const std::int64_t dropped = std::max<std::int64_t>(needed - limit, 0);
    const int wordLength =
        dropped > 0 ? limit : std::min(sizes.getContainerWordLength(clampToInt(needed), false), kMaxWordLength);
    *result = {true, wordLength, tableType->slopeAdjustment,
               clampToInt(exponentOf(*tableType) - fractionBits + dropped), tableType->bias};
}

void fxpMakeDifferenceType(const fxpBlockProperties* bp, const fxpDataTypeProp* valueType,
                           const fxpDataTypeProp* typeA, const fxpDataTypeProp* typeB, fxpDataTypeProp* result,
                           HowLinInterp* method)
{
    const fxpProdHardware& target = targetOf(bp);
    const int largest = target.getHWIntegerWordlengths().getLargestWordLength();
    const auto isMultiword = [&](const fxpDataTypeProp* type) {
        return type->isFixedPoint() && type->wordLength > largest;
    };
    // A difference may outgrow the largest word only if one of the types already does.
    const bool allowMultiword = valueType->wordLength > largest || isMultiword(typeA) || isMultiword(typeB);
    const auto wordLength = static_cast<int>(
        fxpGetDifferenceTypeContainerWordLength(&target, allowMultiword, valueType->wordLength));

    // A longer word has room for negative differences. At the same length the type is unsigned,
    // which requires the smaller value to be subtracted from the larger.
    const bool isWider = wordLength != valueType->wordLength;
    *method = isWider ? HOW_LIN_INTERP_WIDER_SIGNED : HOW_LIN_INTERP_SAME_WL_UNSIGNED;
    *result = {isWider, wordLength, valueType->slopeAdjustment, valueType->fixedExponent, valueType->bias};
}

unsigned fxpGetDifferenceTypeContainerWordLength(const fxpProdHardware* hardware, bool allowMultiword,
                                                 unsigned wordLength)
{
    // There is no longer word to widen into.
    if (wordLength >= kMaxWordLength)
        return wordLength;

    // Null hardware counts as an ASIC.
    const fxpProdHardware& target = hardware ? *hardware : fxpProdHardware::getASICTypeHardware();
    const HWIntegerWordLengths& sizes = target.getHWIntegerWordlengths();
    const int bits = static_cast<int>(wordLength);
    if (target.isHWDeviceTypeMicropcessor() && !allowMultiword && bits == sizes.getLargestWordLength())
        return wordLength;
    return std::min(sizes.getNextContainerWordLength(bits, false), kMaxWordLength);
}

unsigned fxpGetContainerSize(const fxpBlockProperties* bp, unsigned wordLength)
{
    const HWIntegerWordLengths& sizes = targetOf(bp).getHWIntegerWordlengths();
    const int bits = clampToInt(wordLength);
    // 0 tells the caller that no single container holds the word.
    return sizes.isMultiwordWordLength(bits) ? 0 : sizes.getContainerWordLength(bits, false);
}
