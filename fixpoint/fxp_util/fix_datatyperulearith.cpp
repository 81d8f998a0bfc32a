/*
 * Derives the types of products, quotients, reciprocals and roots from those of their operands,
 * and decides whether one type can hold the values of another. A typical rule refuses a null
 * output, lets floatWins settle floating-point operands, and otherwise works out word, factor and
 * exponent in 64 bits. fxpDataTypeRuleApplyDeployHW then fits the word to the target and deals
 * with words beyond 128 bits, so a step that depends on the final word has to follow it.
 * Diagnostics travel back as the returned pointer.
 */
#include "fxp_util/fix_datatyperulearith.hpp"

#include "fxp_util/context/arguments.hpp"
#include "fxp_util/context/switches.hpp"
#include "fxp_util/derived_types.hpp"
#include "fxp_util/type_properties.hpp"

#include <tarvon/auxiliary_clients.hpp>
#include <tarvon/compare_types.hpp>
#include <tarvon/scalar_cast.hpp>

#include <limits>

TARVON_FEATURE(EnableBusDTO, 1, 755649, "Quantrel", "Enable data type override for buses.");
TARVON_FEATURE(ScaledDoubleBusDTO, 0, 986753, "Quantrel", "Enable data type override in scalar doubles");

using namespace tarvon;

namespace {

/// A fixed-point type without bias, from sizes computed in 64 bits.
fxpDataTypeProp fixedType(bool isSigned, std::int64_t wordLength, double slopeAdjustment,
                          std::int64_t fixedExponent)
{
    // Clamping keeps an oversized sum from wrapping into a small or negative word, so the limit of
    // 128 bits still catches it later.
    return {isSigned, clampToInt(wordLength), slopeAdjustment, clampToInt(fixedExponent), 0.0};
}

// Rounds towards positive infinity for negative values as well, which exponents can be: 7 gives 4,
// and -4 gives -3 >> 1 = -2, where a division by 2 would truncate to -1.
std::int64_t halfRoundedUp(std::int64_t value)
{
    return (value + 1) >> 1;
}

/// Writes the floating-point operand that wins, if there is one.
bool floatWins(fxpDataTypeProp* out, const fxpDataTypeProp* a, const fxpDataTypeProp* b)
{
    fxpDtRuleFloatPtStatus status = FXP_RULE_UNDECIDED;
    fxpDataTypeRuleFloatPriority(nullptr, out, a, b, &status);
    // An undecided status counts as a win. It arises when an operand is missing and the other is
    // not a double; the caller then returns with its output unwritten and does not go on to
    // dereference the missing operand.
    return status != FXP_RULE_USE_FIXED;
}

/// Writes a rule's result, normalised and fitted to the hardware.
void* normaliseAndDeploy(fxpBlockProperties* bp, fxpDataTypeProp* out, const fxpDataTypeProp& result,
                         const fxpProdHardware* hardware, fxpDtRuleExcessBitsMode excess)
{
    Call call(bp);
    *out = result;
    // A quotient of factors can fall below 1, as 1.0 / 1.5 does, so the scaling is normalised
    // before the word is fitted.
    call.attempt([&] { return fxpSlopeNormalize(bp, out); });
    call.attempt([&] { return fxpDataTypeRuleApplyDeployHW(bp, out, hardware, excess); });
    return call.finish();
}

/// Writes a root's type, which has half the input's word and the given exponent.
void* deployRoot(fxpBlockProperties* bp, fxpDataTypeProp* out, const fxpDataTypeProp& in,
                 std::int64_t fixedExponent, const fxpProdHardware* hardware, fxpDtRuleExcessBitsMode excess)
{
    *out = fixedType(in.isSigned(), halfRoundedUp(in.wordLength), 1.0, fixedExponent);
    void* diagnostic = fxpDataTypeRuleApplyDeployHW(bp, out, hardware, excess);
    // A signed word of one bit has just the values -1 and 0 times its weight and could hold no
    // positive root. An input of 2 signed bits gets here with 1 bit if the hardware does not widen
    // it.
    if (out->isSigned() && out->wordLength == 1)
        out->wordLength = 2;
    return diagnostic;
}

// The single bit must have weight 1. An unsigned bit of weight 2 has the values 0 and 2, and
// leaving it out of a product's type would lose the factor 2.
bool isZeroOrOne(const fxpDataTypeProp& type)
{
    return type.isBoolean() || type.isEqualIgnoreMode(kOneBitType);
}

/// Whether `a`, which has no bias, holds every value of `b`, which has one.
bool fxpDataTypeRangeContainsBiased(const fxpDataTypeProp& a, const fxpDataTypeProp& b)
{
    // The search runs in a context of its own, so that a failed attempt is not reported to the
    // caller's block; it merely makes the answer no.
    fxpBlockProperties context;
    fxpSetBlockPropertiesDefault(&context);
    Call call(&context);
    fxpDataTypeProp covering;
    fxpSelectRadixTypeConditions conditions = FXP_RADIX_EXACT;
    try {
        call.attempt([&] { return fxpSelectRadixDataType(call.client(), &covering, &b, &conditions); });
    } catch (const rk::except::IException&) {
        // The internal client throws when the covering type's exponent or length would leave the range of an
        // int. The bias then lies so far from the steps that no type of 128 bits holds both.
        return false;
    }
    // The biased type is replaced by a covering type without bias, and `a` must contain that. With
    // 8 unsigned bits, slope 1 and bias 10, the values run from 10 to 265, which 8 unsigned bits
    // without bias cannot hold. An inexact cover, or one that takes up the full 128 bits, counts
    // as a no.
    return !call.stopped() && conditions == FXP_RADIX_EXACT && covering.wordLength < kMaxWordLength &&
           fxpDataTypeRangeContains(a, covering) == Containment::Yes;
}

bool integerTypeSupersets(const fxpDataTypeProp& a, fxpDataTypeProp b)
{
    const Containment containment = fxpDataTypeRangeContains(a, b);
    if (containment != Containment::Undecided)
        return containment == Containment::Yes;
    // The shift below can remove one bias, not two, so this case is answered with no.
    if (a.hasBias() && b.hasBias())
        return false;
    // Subtracting the bias of `a` from both sides leaves the question unchanged. If `a` covers 10
    // to 265 with bias 10 and `b` covers 0 to 255, the comparison becomes 0 to 255 against -10 to
    // 245, and the answer is no.
    if (a.hasBias()) {
        b.changeIfBooleanToUint8();
        b.bias = -a.bias;
    }
    return fxpDataTypeRangeContainsBiased(withBias(a, 0.0), b);
}

} // namespace

fxpDataTypeProp tarvon::fxpDataTypeFullProduct(const fxpDataTypeProp& a, const fxpDataTypeProp& b)
{
    // The sum of the word lengths is enough for mixed signs too: a signed 8-bit by an unsigned
    // 8-bit value reaches -128 * 255 = -32640, which fits 16 signed bits.
    fxpDataTypeProp product = fixedType(a.isSigned() || b.isSigned(), std::int64_t{a.wordLength} + b.wordLength,
                                        a.slopeAdjustment * b.slopeAdjustment, exponentOf(a) + exponentOf(b));
    product.bias = a.bias * b.bias;
    // The product of the factors can reach 2 or more: 1.5 * 1.5 = 2.25 is the same scaling as
    // 1.125 with an exponent one higher.
    product.normalizeScaling();
    return product;
}

// Either operand may be null. `out` is written just when a floating-point operand is chosen, so
// callers must look at the status before they use it.
void* fxpDataTypeRuleFloatPriority(fxpBlockProperties* bp, fxpDataTypeProp* out, const fxpDataTypeProp* a,
                                   const fxpDataTypeProp* b, fxpDtRuleFloatPtStatus* status)
{
    if (const auto refusal = argumentRefusal(bp, {{out, "out"}, {status, "status"}}))
        return *refusal;
    const auto choose = [&](const fxpDataTypeProp* winner) {
        *out = *winner;
        *status = FXP_RULE_FLOAT_CHOSEN;
    };
    // A double settles the matter even if the other operand is missing. A single does not, since
    // the missing one could still be a double.
    if (a && a->isDouble())
        choose(a);
    else if (b && b->isDouble())
        choose(b);
    else if (!a || !b)
        *status = FXP_RULE_UNDECIDED;
    else if (a->isSingle() || b->isSingle())
        choose(a->isSingle() ? a : b);
    else
        *status = FXP_RULE_USE_FIXED;
    return nullptr;
}

void* fxpDataTypeRuleApplyDeployHW(fxpBlockProperties* bp, fxpDataTypeProp* type,
                                   const fxpProdHardware* hardware, fxpDtRuleExcessBitsMode excess)
{
    if (const auto refusal = argumentRefusal(bp, {{type, "type"}}))
        return *refusal;
    Call call(bp);
    // The container may be longer than the requested word. The exponent stays, so the added bits
    // extend the range at the top.
    type->wordLength = sizesOf(hardware).getContainerWordLength(type->wordLength, false);
    if (type->wordLength <= kMaxWordLength)
        return nullptr;
    // Cutting the word alone loses the highest bits. Dropping precision keeps the top instead: 130
    // bits with exponent -10 become 128 bits with exponent -8. In the remaining mode the type is
    // left too long and the call is refused.
    if (excess == FXP_EXCESS_BITS_DROP_RANGE)
        type->wordLength = kMaxWordLength;
    else if (excess == FXP_EXCESS_BITS_DROP_PRECISION)
        dropLowBitsAbove(kMaxWordLength, *type);
    else
        call.refuse(fxpMsgId_IllegalFixedPointDataType_too_many_bits(originText(bp)));
    return call.finish();
}

void* fxpDataTypeRuleMul(fxpBlockProperties* bp, fxpDataTypeProp* out, const fxpDataTypeProp* a,
                         const fxpDataTypeProp* b, const fxpProdHardware* hardware,
                         fxpDtRuleExcessBitsMode excess, bool keepBias)
{
    if (const auto refusal = argumentRefusal(bp, {{out, "out"}}))
        return *refusal;
    if (floatWins(out, a, b))
        return nullptr;
    *out = fxpDataTypeFullProduct(*a, *b);
    if (!keepBias)
        out->bias = 0.0;
    return fxpDataTypeRuleApplyDeployHW(bp, out, hardware, excess);
}

void* fxpDataTypePropMulRuleWithNoBoolOptim(fxpBlockProperties* bp, fxpDataTypeProp* out,
                                            const fxpDataTypeProp* a, const fxpDataTypeProp* b,
                                            fxpProdHardware hardware, bool keepBias)
{
    return fxpDataTypeRuleMul(bp, out, a, b, &hardware, FXP_EXCESS_BITS_ERROR, keepBias);
}

void* fxpDataTypePropMulRule(fxpBlockProperties* bp, fxpDataTypeProp* out, const fxpDataTypeProp* a,
                             const fxpDataTypeProp* b, fxpProdHardware hardware, bool keepBias)
{
    if (const auto refusal = argumentRefusal(bp, {{out, "out"}}))
        return *refusal;
    // When exactly one operand is limited to 0 and 1, the product has the values of the other
    // operand or 0, so that type is taken as it is: 1 bit by 16 bits stays at 16, not 17. This
    // path neither fits the word to the hardware nor consults keepBias. Both operands must be
    // non-null here.
    if (isZeroOrOne(*a) == isZeroOrOne(*b))
        return fxpDataTypePropMulRuleWithNoBoolOptim(bp, out, a, b, hardware, keepBias);
    *out = isZeroOrOne(*a) ? *b : *a;
    return nullptr;
}

void* fxpDataTypeRuleDiv(fxpBlockProperties* bp, fxpDataTypeProp* out, const fxpDataTypeProp* a,
                         const fxpDataTypeProp* b, const fxpProdHardware* hardware,
                         fxpDtRuleExcessBitsMode excess)
{
    if (const auto refusal = argumentRefusal(bp, {{out, "out"}}))
        return *refusal;
    if (floatWins(out, a, b))
        return nullptr;
    // Biases are ignored. A 16-bit numerator with exponent -10 over an 8-bit denominator with
    // exponent -4 gives 16 bits with exponent -6.
    const fxpDataTypeProp quotient =
        fixedType(a->isSigned() || b->isSigned(), std::max(a->wordLength, b->wordLength),
                  a->slopeAdjustment / b->slopeAdjustment, exponentOf(*a) - exponentOf(*b));
    return normaliseAndDeploy(bp, out, quotient, hardware, excess);
}

void* fxpDataTypeRuleRecip(fxpBlockProperties* bp, fxpDataTypeProp* out, const fxpDataTypeProp* in,
                           const fxpProdHardware* hardware, fxpDtRuleExcessBitsMode excess)
{
    if (const auto refusal = argumentRefusal(bp, {{out, "out"}}))
        return *refusal;
    if (floatWins(out, in, in))
        return nullptr;
    // The step becomes twice the reciprocal of the input's range bound: 8 unsigned bits with
    // exponent -4 stay below 2^4, so the exponent is 1 - 4 = -3.
    const fxpDataTypeProp reciprocal =
        fixedType(in->isSigned(), in->wordLength, 1.0 / in->slopeAdjustment, 1 - fxpDataTypeRangeExponent(*in));
    return normaliseAndDeploy(bp, out, reciprocal, hardware, excess);
}

void* fxpDataTypeRuleSqrt(fxpBlockProperties* bp, fxpDataTypeProp* out, const fxpDataTypeProp* in,
                          const fxpProdHardware* hardware, fxpDtRuleExcessBitsMode excess)
{
    if (const auto refusal = argumentRefusal(bp, {{out, "out"}}))
        return *refusal;
    if (floatWins(out, in, in))
        return nullptr;
    // Halving the top, rounded up, keeps the largest root in range. A 16-bit input with exponent
    // -10 has its top at 6, so the root gets 8 bits, top 3 and exponent 3 - 8 = -5: values below
    // 64 have roots below 8.
    return deployRoot(bp, out, *in, halfRoundedUp(topOf(*in)) - halfRoundedUp(in->wordLength), hardware,
                      excess);
}

void* fxpDataTypeRuleRcpSqrt(fxpBlockProperties* bp, fxpDataTypeProp* out, const fxpDataTypeProp* in,
                             const fxpProdHardware* hardware, fxpDtRuleExcessBitsMode excess)
{
    if (const auto refusal = argumentRefusal(bp, {{out, "out"}}))
        return *refusal;
    // `out` is read before it is written, so it must hold a type on entry: a scaled double there,
    // or as the input, makes the result a double.
    if (floatWins(out, out->isScaledDouble() || in->isScaledDouble() ? &kDoubleType : in, in))
        return nullptr;
    // For an unsigned 16-bit input with exponent -10 the top is 6, which gives exponent 0 + 1 - 3
    // = -2; a signed input gives one more.
    return deployRoot(bp, out, *in, in->isSigned() + 1 - halfRoundedUp(topOf(*in)), hardware, excess);
}

void* fxpIntermDataTypeRuleRcpSqrt(fxpBlockProperties* bp, fxpDataTypeProp* out, const fxpDataTypeProp* a,
                                   const fxpDataTypeProp* b, const fxpProdHardware* hardware,
                                   fxpDtRuleExcessBitsMode excess)
{
    if (const auto refusal = argumentRefusal(bp, {{out, "out"}}))
        return *refusal;
    constexpr int kIntegerBits = 5;
    if (floatWins(out, a->isScaledDouble() || b->isScaledDouble() ? &kDoubleType : a, b))
        return nullptr;

    *out = fixedType(true, 2 * std::int64_t{a->wordLength}, 1.0, 0);
    // The word is fitted first because the exponent depends on its final length. A word of 32 bits
    // gets exponent 5 - 32 = -27, which leaves 5 bits, the sign among them, above the binary
    // point.
    void* diagnostic = fxpDataTypeRuleApplyDeployHW(bp, out, hardware, excess);
    *out = withExponent(*out, kIntegerBits - std::int64_t{out->wordLength});
    // A shorter word would need a positive exponent and could not represent 1, so it is refused.
    if (out->wordLength >= kIntegerBits)
        return diagnostic;
    Call call(bp);
    call.refuse(fxpMsgId_fxpSqrt_invalidIntermediateDtypeWL());
    return call.finish();
}

void fxpDataTypePropMulUseIntDivNetSlope(fxpBlockProperties* bp, const fxpDataTypeProp* resultType,
                                         fxpDataTypeProp* productType, const fxpDataTypeProp* a,
                                         const fxpDataTypeProp* b, bool* useIntDiv, int rounding)
{
    *useIntDiv = false;
    const auto isPlainFixed = [](const fxpDataTypeProp* type) {
        return type->isFixedPoint() && !type->hasBias();
    };
    const double factor = a->slopeAdjustment * b->slopeAdjustment;
    // Factors that differ by 1 or 2 leave a power of two, which a shift can apply: 1.5 * 1.5 =
    // 2.25 is twice a result factor of 1.125.
    const bool needsNoCorrection =
        factor == resultType->slopeAdjustment || factor == 2.0 * resultType->slopeAdjustment;
    const fxpProdHardware& target = targetOf(bp);
    if (needsNoCorrection || !isPlainFixed(a) || !isPlainFixed(b) || !isPlainFixed(resultType) ||
        target.isHWDeviceTypeASIC() ||
        std::int64_t{a->wordLength} + b->wordLength > target.getHWIntegerWordlengths().getLargestWordLength())
        return;

    // The returned diagnostic is dropped because the stop state is queried from the block below,
    // before the approximation is tried. The numerator and denominator are scratch; the caller
    // learns just whether they exist.
    discard(fxpDataTypeRuleMul(bp, productType, a, b, &target, FXP_EXCESS_BITS_DROP_PRECISION, false));
    fxpDataTypeProp numeratorType;
    fxpDataTypeProp denominatorType;
    fxpScalarOversized numerator;
    fxpScalarOversized denominator;
    *useIntDiv = !Call(bp).stopped() &&
                 fxpCanComputeNetSlopeViaRationalApprox(bp, resultType, productType, &numeratorType, &numerator,
                                                        &denominatorType, &denominator, rounding);
}

bool fxpDataTypeSupersetsDataType(const fxpDataTypeProp* a, const fxpDataTypeProp* b)
{
    if (*a == *b)
        return true;
    if (a->storesInteger() && b->storesInteger())
        return integerTypeSupersets(*a, *b);
    // Two integer types were dealt with above, so `a` is not one here and can represent 0 and 1.
    if (b->isBoolean())
        return true;
    // The sign takes no bit of the significand: a signed word of 54 bits fits the 53 digits of a
    // double, an unsigned one does not.
    if (a->isDouble() || a->isScaledDouble())
        return b->isFixedPoint() ? b->getWordLengthNonSign() <= std::numeric_limits<double>::digits
                                 : a->fixedExponent == b->fixedExponent;
    // By the same count, a single takes 25 bits signed or 24 unsigned.
    return a->isSingle() && b->isFixedPoint() &&
           b->getWordLengthNonSign() <= std::numeric_limits<float>::digits;
}
