/*
 * Chooses, from the types of both inputs and of the output, the type in which a sum or difference
 * is computed and the container that holds it. The constructor seeds the working types with copies
 * and hands over to one initialiser, which takes a floating-point path if one of the three types
 * does not store integers. The fixed-point path first strips the biases and sets a default for the
 * saturation test; the multiword or single-word step builds on both, so it has to run second.
 */
#include <tarvon/sum_derivation.hpp>

#include "fxp_util/context/context.hpp"
#include "fxp_util/context/switches.hpp"
#include "fxp_util/derived_types.hpp"

#include <tarvon_host/cast_properties.hpp>

TARVON_FEATURE(noPromotionBeyondInt, 0, 1242731, "Fixed Point", "do not promote int to long");

using namespace tarvon;

namespace {

const HWIntegerWordLengths& integerSizes(const fxpBlockProperties* bp)
{
    return targetOf(bp).getHWIntegerWordlengths();
}

int withSpareBit(int wordLength)
{
    // Added in 64 bits, so that the largest `int` does not overflow before the clamp.
    return clampToInt(std::int64_t{wordLength} + 1);
}

} // namespace

fxpSumDerivedInfo::fxpSumDerivedInfo(const fxpDataTypeProp& u0, const fxpDataTypeProp& u1,
                                     const fxpDataTypeProp& y0, const fxpBlockProperties* bp, bool isAdd,
                                     bool hasSaturate, fxpModeRounding_tag rounding)
    : fU0(u0), fU1(u1), fY0(y0), fY0NetBias(y0), fForOp(y0), fForOpContainer(y0), fU0ZeroBias(u0),
      fU1ZeroBias(u1), fIsAdd(isAdd), fHasSaturate(hasSaturate), fRounding(rounding)
{
    initFxpSumDerivedInfo(bp);
}

void fxpSumDerivedInfo::initFxpSumDerivedInfo(const fxpBlockProperties* bp)
{
    if (!fU0.storesInteger() || !fU1.storesInteger() || !fY0.storesInteger()) {
        initFloatOrSclDbl();
        return;
    }
    initTypesForFixpt();
    if (integerSizes(bp).isMultiwordWordLength(fY0.wordLength))
        initFixptMultiword(bp);
    else
        initFixptSingleWord(bp);
    fForOp.wordLength = std::min(fForOp.wordLength, kMaxWordLength);
}

void fxpSumDerivedInfo::initFloatOrSclDbl()
{
    // The output is looked at before the inputs, so its type wins where several are double or
    // scaled double.
    for (const fxpDataTypeProp& type : {fY0, fU0, fU1}) {
        if (type.isDouble() || type.isScaledDouble()) {
            fForOp = type;
            fForOpContainer = kDoubleType;
            return;
        }
    }
    fForOp = fForOpContainer = kSingleType;
}

void fxpSumDerivedInfo::initTypesForFixpt()
{
    fForOp.bias = fU0ZeroBias.bias = fU1ZeroBias.bias = 0.0;

    // The bias that is left once the inputs are summed without theirs. With 5 for the output and 2
    // and 1 for the inputs, adding leaves 5 - 2 - 1 = 2 and subtracting 5 - 2 + 1 = 4.
    const double netBias = fY0.bias - fU0.bias - (fIsAdd ? fU1.bias : -fU1.bias);
    if (netBias != 0.0)
        fY0NetBias.changeIfBooleanToUint8();
    fY0NetBias.bias = netBias;

    fSatViaTestForIllogicalResult = fHasSaturate;
}

void fxpSumDerivedInfo::initFixptMultiword(const fxpBlockProperties* bp)
{
    fIsFxpDtpForOpMultiword = true;
    fForOpContainer = nominal(fForOp);
    const int needed = fHasSaturate ? withSpareBit(fForOp.wordLength) : fForOp.wordLength;
    fForOpContainer.wordLength = integerSizes(bp).getContainerWordLength(needed, false);
    // A saturating difference of unsigned operands can fall below zero, which the container has to
    // show as a negative number.
    if (fHasSaturate && !fIsAdd)
        fForOpContainer.setIsSigned(true);
}

void fxpSumDerivedInfo::initFixptSingleWord(const fxpBlockProperties* bp)
{
    const HWIntegerWordLengths& sizes = integerSizes(bp);
    const bool staysInContainer = CVFEAT_noPromotionBeyondInt->read() != 0;

    int wordLength = fForOp.wordLength;
    // An unsigned difference needs no spare bit: it saturates exactly when the second operand is the larger.
    if (fHasSaturate && (fForOp.isSigned() || fIsAdd)) {
        const int widened = withSpareBit(wordLength);
        if (staysInContainer) {
            // With containers of 16 and 32 bits, a 12-bit sum and its spare bit still share 16
            // bits, so no test is needed; a 16-bit sum would need 17, so it is tested.
            fSatViaTestForIllogicalResult =
                sizes.getContainerWordLength(wordLength, true) != sizes.getContainerWordLength(widened, true);
        } else {
            fSatViaTestForIllogicalResult = sizes.isMultiwordWordLength(widened);
            wordLength = sizes.getNextContainerWordLength(wordLength, false);
        }
    }

    fForOp.changeIfBooleanToUint8();
    fForOp.wordLength = sizes.getContainerWordLength(wordLength, true);
    // Has to follow the new word length, because the signed candidate is built from `fForOp`.
    fForOp.setIsSigned(calcOpTypeCanBeSigned(bp));
    fForOpContainer = nominal(fForOp);
}

/// Signed inputs are summed as signed numbers, even for an unsigned output, where that can change no bit.
bool fxpSumDerivedInfo::calcOpTypeCanBeSigned(const fxpBlockProperties* bp) const
{
    // The limits of saturation depend on the sign, so a saturating operation keeps the one it has.
    if (fForOp.isSigned() || fHasSaturate)
        return fForOp.isSigned();

    fxpDataTypeProp candidate = fForOp;
    candidate.setIsSigned(true);
    const auto fitsWithCarry = [&](const fxpDataTypeProp& input) {
        const bool isKnownToChange =
            static_cast<bool>(FXPCORE::castCanLosePrecision(input, candidate) ||
                              FXPCORE::signalCastCanBeOutOfBounds(clientOf(bp), input, candidate, fRounding));
        // The strict comparison keeps a bit free for the carry: for a 32-bit candidate of the same
        // scaling, signed 16-bit inputs pass and signed 32-bit inputs do not.
        const std::int64_t range = fxpDataTypeRangeExponent(input) + (input.slopeAdjustment != 1.0);
        return input.isSigned() && !isKnownToChange && range < fxpDataTypeRangeExponent(candidate);
    };
    return fitsWithCarry(fU0ZeroBias) && fitsWithCarry(fU1ZeroBias);
}
