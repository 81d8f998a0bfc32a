/*
 * Derives the result types of arithmetic, bitwise and logical operations from the types of their
 * operands. Most rules start from one promotion step that settles mode, signedness and word
 * length, and then lay a slope, exponent and bias over that word. Sums and logical conditions
 * share a common type that covers the larger operand range, while products and quotients combine
 * the operands' slopes and exponents and have the result normalised. The operation type of a
 * bitwise operation and the lookup-table test for division work without the promotion step.
 */
#include "fxp_util/fix_datatyperulearith.hpp"

#include "fxp_util/context/context.hpp"
#include "fxp_util/derived_types.hpp"

#include <tarvon/type_properties.hpp>

#include <algorithm>

using namespace tarvon;

namespace {

/// The promoted word, scaled to hold the larger range with as many of the lowest bits as then fit.
fxpDataTypeProp fxpDataTypeRuleCommonQn(const fxpProdHardware* hardware, const fxpDataTypeProp& a,
                                        const fxpDataTypeProp& b)
{
    fxpDataTypeProp common = fxpBinaryPromotionRulesQn(hardware, &a, &b);
    // The finer exponent is only a first try; the last line raises it when the larger range would
    // not fit above it.
    common.fixedExponent = std::min(a.fixedExponent, b.fixedExponent);

    const std::int64_t rangeA = fxpDataTypeRangeExponent(a);
    const std::int64_t rangeB = fxpDataTypeRangeExponent(b);
    // The range exponents leave out the sign bit and the top of the word includes it, so a
    // negative shortfall means that at least one bit is free for a sign.
    const std::int64_t shortfall = std::max(rangeA, rangeB) - topOf(common);
    if (rangeA == rangeB) {
        common.setIsSigned(shortfall < 0 || (a.isSigned() && b.isSigned()));
        common.slopeAdjustment = std::max(a.slopeAdjustment, b.slopeAdjustment);
    } else {
        // With unequal ranges and no spare bit, the operand with the larger range alone decides
        // signedness and slope.
        const fxpDataTypeProp& wider = rangeA > rangeB ? a : b;
        common.setIsSigned(shortfall < 0 || wider.isSigned());
        common.slopeAdjustment = wider.slopeAdjustment;
    }
    // Take signed 32-bit operands with exponents 0 and -8 and a promoted word of 32 bits. The
    // ranges are 31 and 23, the word tops out at 24, so the shortfall is 7. With the sign bit the
    // exponent rises by 8, from -8 to 0, and the low bits of the finer operand are given up.
    return withExponent(common, exponentOf(common) + std::max<std::int64_t>(shortfall + common.isSigned(), 0));
}

// Keeps only mode, signedness and length of the promoted word and replaces its scaling, with a
// bias of zero. Callers compute slope and exponent before the call, so `out` may be one of the
// operands.
void promoteWithSlope(fxpBlockProperties* bp, const fxpDataTypeProp* a, const fxpDataTypeProp* b,
                      double slopeAdjustment, std::int64_t fixedExponent, fxpDataTypeProp* out)
{
    *out = fxpBinaryPromotionRulesQn(&targetOf(bp), a, b);
    discard(fxpDataTypeSetScalingNorm(bp, out, slopeAdjustment, clampToInt(fixedExponent), 0.0));
}

fxpDataTypeProp fxpDataTypePropAsFixpt(fxpDataTypeProp type)
{
    type.mode = FXP_MODE_FIXED_POINT;
    return type;
}

} // namespace

fxpDataTypeProp fxpBinaryPromotionRulesQn(const fxpProdHardware* hardware, const fxpDataTypeProp* a,
                                          const fxpDataTypeProp* b)
{
    const HWIntegerWordLengths& sizes = sizesOf(hardware);
    const int longest = sizes.getContainerWordLength(std::max(a->wordLength, b->wordLength), true);
    const int magnitudeBits = std::max(a->getWordLengthNonSign(), b->getWordLengthNonSign());
    const bool hasRoomForSign = longest > magnitudeBits;

    // Only a multiword can grow to keep the sign; in a native word the unsigned operand wins, as in C.
    const bool canGrow = sizes.isMultiwordWordLength(longest) && longest != kMaxWordLength;
    // At the maximum length a multiword cannot grow, so it follows the native rule. In a 32-bit
    // native word two unsigned 16-bit operands give a signed result, while an unsigned 32-bit
    // operand leaves no room and gives an unsigned one.
    const bool isSigned = canGrow ? a->isSigned() || b->isSigned() : hasRoomForSign;
    const auto fillsMagnitude = [&](const fxpDataTypeProp* type) {
        return !type->isSigned() && type->wordLength == magnitudeBits;
    };
    const bool grows = canGrow && isSigned && (fillsMagnitude(a) || fillsMagnitude(b));

    const fxpModeDataType mode =
        a->isScaledDouble() || b->isScaledDouble() ? FXP_MODE_SCALED_DOUBLE : FXP_MODE_FIXED_POINT;
    return {mode, isSigned, clampToInt(std::int64_t{longest} + grows), 1.0, 0, 0.0};
}

void fxpDataTypeRuleUnaryOpQn(const fxpProdHardware* hardware, const fxpDataTypeProp* in, fxpDataTypeProp* out,
                              bool negate)
{
    // Passing the operand twice applies the binary promotion to it alone. Negation turns S*Q + B
    // into S*(-Q) - B, so only the bias changes sign here.
    const fxpDataTypeProp promoted = fxpBinaryPromotionRulesQn(hardware, in, in);
    *out = withBias(withExponent(withFactor(promoted, in->slopeAdjustment), in->fixedExponent),
                    negate ? -in->bias : in->bias);
}

void fxpDataTypeRuleAddSubQn(const fxpProdHardware* hardware, const fxpDataTypeProp* a,
                             const fxpDataTypeProp* b, bool isAdd, fxpDataTypeProp* out)
{
    *out = withBias(fxpDataTypeRuleCommonQn(hardware, *a, *b), isAdd ? a->bias + b->bias : a->bias - b->bias);
}

void fxpDataTypeRuleLogCondQn(const fxpProdHardware* hardware, const fxpDataTypeProp* a,
                              const fxpDataTypeProp* b, fxpDataTypeProp* out)
{
    *out = withBias(fxpDataTypeRuleCommonQn(hardware, *a, *b), a->bias);
}

void fxpDataTypeRuleBinaryBitOpQn(const fxpProdHardware* hardware, const fxpDataTypeProp* a,
                                  const fxpDataTypeProp* b, fxpDataTypeProp* out)
{
    *out = fxpBinaryPromotionRulesQn(hardware, a, b);
}

void fxpDataTypeRuleMulQn(fxpBlockProperties* bp, const fxpDataTypeProp* a, const fxpDataTypeProp* b,
                          fxpDataTypeProp* out)
{
    promoteWithSlope(bp, a, b, a->slopeAdjustment * b->slopeAdjustment, exponentOf(*a) + exponentOf(*b), out);
}

void fxpDataTypeRuleDivQn(fxpBlockProperties* bp, const fxpDataTypeProp* a, const fxpDataTypeProp* b,
                          fxpDataTypeProp* out)
{
    promoteWithSlope(bp, a, b, a->slopeAdjustment / b->slopeAdjustment, exponentOf(*a) - exponentOf(*b), out);
}

void getBitOpOperationType(const fxpDataTypeProp* a, const fxpDataTypeProp* b,
                           const fxpDataTypeProp* resultType, fxpBlockProperties*, fxpDataTypeProp* out)
{
    fxpDataTypeProp type = nominal(fxpDataTypePropAsFixpt(*resultType));
    // The bits above a narrower unsigned result cannot matter.
    if (type.isSigned() || type.wordLength >= std::min(a->wordLength, b->wordLength))
        type.wordLength = std::max({a->wordLength, b->wordLength, type.wordLength});
    // This has to follow the length choice, which asks for the result's own signedness. A signed
    // 16-bit result of two unsigned 32-bit operands gets 32 bits and then turns unsigned; clearing
    // the sign first would have left 16 bits.
    type.setIsSigned(type.isSigned() && a->isSigned() && b->isSigned());
    *out = type;
}

bool unassignedDivDTRuleForLUT(const fxpProdHardware* hardware, const fxpDataTypeProp* numerator,
                               const fxpDataTypeProp* denominator, const fxpDataTypeProp* quotient)
{
    const HWIntegerWordLengths& sizes = sizesOf(hardware);
    // The left shift that the numerator needs for the integer quotient to come out at the
    // quotient's exponent. With exponents 0, 0 and -15 it is 15: a 16-bit container then needs 31
    // bits and stays within a largest word of 32, while a 32-bit container needs 47 and does not.
    const std::int64_t shift = exponentOf(*numerator) - exponentOf(*denominator) - exponentOf(*quotient);
    return shift + sizes.getContainerWordLength(numerator->wordLength, false) > sizes.getLargestWordLength();
}
