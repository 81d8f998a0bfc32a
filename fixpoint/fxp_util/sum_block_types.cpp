/*
 * Chooses the accumulator and output types of sums, including the difference that a prelookup
 * takes. For an accumulator, the smallest and largest possible totals are carried as values in
 * steps of the reference type: they start from the net bias or an input, take in the other inputs
 * one by one, and are shrunk from time to time. The final type covers both ends, goes back to the
 * reference's scaling and is then fitted to the target. Seeding has to come before accumulation,
 * because it records which input is already counted. Any cut to a maximum word length on the way
 * is remembered in a flag for the caller.
 */
#include <tarvon/sum_block_types.hpp>

#include "fxp_util/context/arguments.hpp"
#include "fxp_util/scalar/sum.hpp"
#include "fxp_util/type_properties.hpp"

#include <tarvon/cast_analysis.hpp>
#include <tarvon/overcoat.hpp>

#include <array>
#include <optional>
#include <span>

using namespace tarvon;

namespace {

/// One end of the range of a sum, in a binary-point type that counts steps of the reference type.
struct Bound {
    fxpDataTypeProp type;
    // The stored integer of `type`, so the two have to change together.
    Fat value;
};

// The two ends have types of their own, because each is shrunk by its own value.
struct Range {
    Bound min;
    Bound max;
};

/// Restates a fixed-point bound in the shortest word of its signedness and exponent; zero takes 2 bits.
void shrinkWordLength(Bound& bound)
{
    // Built from the old type and used for the old value; a second word is built once the length
    // has changed.
    const Word word(bound.type);
    const UInt128 bits = word.extended(bound.value);
    // Leading copies of the sign carry no information, so a negative value is measured by its
    // complement. -5 becomes 4, which takes 3 bits, and the sign makes it 4. -1 becomes 0, which
    // counts as one bit, so it takes 2 in all unless the word was shorter.
    const int significant = bitWidth(word.isNegative(bound.value) ? ~bits : bits);
    bound.type.wordLength = bits == 0 ? 2 : std::min(std::max(significant, 1) + word.isSigned, word.length);
    bound.value = Word(bound.type).wrap(bits);
}

/// Finds a sum's accumulator type by interval arithmetic. Both ends of the range are carried exactly, in types
/// that gain a carry bit with each input and now and then lose the bits that they turn out not to need.
class fxpSumBlockDataTypeOvercoatProps : fxpDataTypeOvercoatProps {
public:
    // The signs are not copied: the caller's array must hold one sign for each input and outlive
    // the object.
    fxpSumBlockDataTypeOvercoatProps(FxpCoreClientInterface& client, const fxpDataTypeProp& reference,
                                     std::span<const fxpDataTypeProp> inputs, const fxpSign* signs,
                                     fxpModeOverflow_tag overflow)
        : fxpDataTypeOvercoatProps(&client, {inputs.begin(), inputs.end()}, OvercoatOptions()),
          fReferenceType(reference), fSigns(signs, inputs.size()), fOverflowMode(overflow)
    {}

    void* getIntermediateDataType(fxpDataTypeProp* out, bool* discarded);

private:
    bool subtracts(std::size_t input) const { return fSigns[input] == FXP_SIGN_SUBTRACT; }
    fxpModeDataType resultMode() const
    {
        return fAnyScaledDouble ? FXP_MODE_SCALED_DOUBLE : FXP_MODE_FIXED_POINT;
    }

    // These throw what the support library throws.
    fxpDataTypeProp intermediateType();
    fxpDataTypeProp relativeToReference(const fxpDataTypeProp& input) const;
    Range inputRange(const fxpDataTypeProp& input) const;
    double netBias() const;
    Range seedRunningRange();
    void accumulateRanges(Range& running);
    Bound combine(const Bound& running, const Bound& input, bool subtracting);
    fxpDataTypeProp sumType(const fxpDataTypeProp& running, const fxpDataTypeProp& input, bool subtracting);
    fxpDataTypeProp finalIntermediateType(const Range& total);
    void fitToTarget(fxpDataTypeProp& type) const;
    void discardBitsAbove(int maxWordLength, fxpDataTypeProp& type, const fxpDataTypeProp& reference);

    fxpDataTypeProp fReferenceType;
    std::span<const fxpSign> fSigns;
    fxpModeOverflow_tag fOverflowMode;
    std::optional<std::size_t> fSeedInput; ///< The input that the running range starts from, if any.
    // Set by discardBitsAbove and not cleared again, so one object serves one selection.
    bool fDiscardedBits = false;
};

// Returns the diagnostic, or null if there is none. When the client already holds an error nothing
// is computed and `out` stays as it was. It also keeps its old value if the computation throws,
// since the assignment comes last.
void* fxpSumBlockDataTypeOvercoatProps::getIntermediateDataType(fxpDataTypeProp* out, bool* discarded)
{
    void* diagnostic = nullptr;
    if (!fClient->getHoldErrorFlag())
        diagnostic = callSupport(fClient.get(), [&] { *out = intermediateType(); });
    const bool failed = DataTypeOvercoatPropsErrorOccurred(diagnostic);
    // After a failure the flag may stem from an unfinished computation, so the caller is told
    // false.
    if (discarded)
        *discarded = fDiscardedBits && !failed;
    return diagnostic;
}

fxpDataTypeProp fxpSumBlockDataTypeOvercoatProps::intermediateType()
{
    // This pass has to see the inputs before the flags below, and the one in resultMode, are read.
    for (const fxpDataTypeProp& input : fInputs)
        AdjustWithInputDataTypePass1(input);
    // Floating point ends the search before any range is computed. Double is tested first, so a
    // single input beside a double reference gives double.
    if (fAnyDouble || fReferenceType.isDouble())
        return kDoubleType;
    if (fAnySingle || fReferenceType.isSingle())
        return kSingleType;

    // Seeding sets fSeedInput, which the accumulation reads to avoid counting that input twice.
    Range running = seedRunningRange();
    accumulateRanges(running);
    return finalIntermediateType(running);
}

/// The input without its bias, counted in steps of the reference.
fxpDataTypeProp fxpSumBlockDataTypeOvercoatProps::relativeToReference(const fxpDataTypeProp& input) const
{
    // The quotient of the two slopes is the size of one input step in reference steps. An input
    // step of 2^-3 against a reference step of 2^-5 gives 2^2, so each input step counts as 4. The
    // bias is left out because netBias accounts for it.
    fxpDataTypeProp relative(input.isSigned(), input.wordLength,
                             input.slopeAdjustment / fReferenceType.slopeAdjustment,
                             clampToInt(exponentOf(input) - exponentOf(fReferenceType)), 0.0);
    FXPCORE::slopeNormalize(fClient.get(), &relative);
    return relative;
}

Range fxpSumBlockDataTypeOvercoatProps::inputRange(const fxpDataTypeProp& input) const
{
    fxpDataTypeProp type = relativeToReference(input);
    // The slope ratio need not be a power of two, but bounds are kept in binary-point types, so
    // the type is replaced before its limits are read.
    FXPCORE::selectRadixDataTypeMax(*fClient.get(), &type, &type);
    return {{type, Word(type).smallest()}, {type, Word(type).largest()}};
}

/// What the biases add to the sum, in steps of the reference.
double fxpSumBlockDataTypeOvercoatProps::netBias() const
{
    // The reference's bias starts out negative because the final type adds it back. Added inputs
    // with biases 3 and 5 and a reference with bias 2 leave 6, which is 12 steps of a reference
    // with slope 0.5.
    double bias = -fReferenceType.bias;
    for (std::size_t i = 0; i < fInputs.size(); ++i)
        bias += subtracts(i) ? -fInputs[i].bias : fInputs[i].bias;
    return timesPowerOfTwo(bias / fReferenceType.slopeAdjustment, -exponentOf(fReferenceType));
}

/// The sum starts from the net bias if there is one, else from the first added input, else from zero.
Range fxpSumBlockDataTypeOvercoatProps::seedRunningRange()
{
    // Fixed point like every running type, even beside a scaled-double input: a scaled double seems to hold the
    // bias in any word, since casts into it neither round nor saturate, and the first sum would then round away
    // all but the bias's leading bit.
    Bound seed{kOneBitType, {}};
    // The bias is a constant, so both ends of the range start from the same value.
    if (const double bias = netBias(); bias != 0.0) {
        fxpGetSmallestDTFromRwvDbl(bias, &seed.type);
        seed.value = constant(seed.type, bias);
        return {seed, seed};
    }
    // Starting from an input rather than adding it to zero saves a carry bit. Subtracted inputs do
    // not qualify, since their range would first have to be negated.
    for (std::size_t i = 0; i < fInputs.size(); ++i) {
        if (!subtracts(i)) {
            fSeedInput = i;
            return inputRange(fInputs[i]);
        }
    }
    return {seed, seed};
}

void fxpSumBlockDataTypeOvercoatProps::accumulateRanges(Range& running)
{
    // Each addition widens the type whether or not the value needs it. Without regular shrinking,
    // a long sum would reach the maximum word length and lose low bits that it could have kept.
    constexpr std::size_t kInputsPerShrink = 4;
    const auto shrink = [&] {
        shrinkWordLength(running.min);
        shrinkWordLength(running.max);
    };
    for (std::size_t i = 0; i < fInputs.size(); ++i) {
        if (i == fSeedInput)
            continue;
        const Range input = inputRange(fInputs[i]);
        // Subtracting swaps the ends: the smallest total comes from taking away the largest input.
        // A running range of 0 to 10 less an input of -2 to 3 gives -3 to 12.
        running.min = combine(running.min, subtracts(i) ? input.max : input.min, subtracts(i));
        running.max = combine(running.max, subtracts(i) ? input.min : input.max, subtracts(i));
        if ((i + 1) % kInputsPerShrink == 0)
            shrink();
    }
    shrink();
}

Bound fxpSumBlockDataTypeOvercoatProps::combine(const Bound& running, const Bound& input, bool subtracting)
{
    const fxpDataTypeProp type = sumType(running.type, input.type, subtracting);
    Call silent;
    // The running value is first brought to the result type, which has room for it and the carry;
    // the input is added in its own type.
    const Fat start = Cast(silent, type, running.type)(running.value);
    return {type, Sum(silent, type, input.type)(start, input.value, subtracting)};
}

fxpDataTypeProp fxpSumBlockDataTypeOvercoatProps::sumType(const fxpDataTypeProp& running,
                                                          const fxpDataTypeProp& input, bool subtracting)
{
    // A difference can fall below zero even if both operands are unsigned.
    const bool isSigned = running.isSigned() || input.isSigned() || subtracting;
    // Where both are unsigned, the carry bit serves as the running value's sign.
    const std::int64_t runningTop = topOf(running) + (!running.isSigned() && input.isSigned());
    // An unsigned input needs one more bit above its top to be held in a signed word.
    const std::int64_t inputTop = topOf(input) + (!input.isSigned() && isSigned);
    const int exponent = std::min(running.fixedExponent, input.fixedExponent);

    // An unsigned 8-bit running value with exponent 0 and a signed 8-bit input with exponent -2
    // have tops 9 and 6. With the carry bit and two fraction bits that makes a signed word of 12
    // bits.
    fxpDataTypeProp type(isSigned, clampToInt(std::max(runningTop, inputTop) + 1 - exponent), 1.0, exponent,
                         0.0);
    // Running types count steps of the reference, so the cut is made against the reference without
    // its scaling.
    discardBitsAbove(kMaxWordLength, type, nominal(fReferenceType));
    return type;
}

fxpDataTypeProp fxpSumBlockDataTypeOvercoatProps::finalIntermediateType(const Range& total)
{
    const fxpDataTypeProp& low = total.min.type;
    const fxpDataTypeProp& high = total.max.type;
    const bool isSigned = low.isSigned() || high.isSigned();
    // The range exponents exclude the sign, which is added back once below. A signed 4-bit low end
    // with exponent 0 and an unsigned 9-bit high end with exponent -1 give range 8 and exponent
    // -1, hence 1 + 8 + 1 = 10 bits.
    const std::int64_t range = std::max(fxpDataTypeRangeExponent(low), fxpDataTypeRangeExponent(high));
    const std::int64_t exponent = std::min(exponentOf(low), exponentOf(high));

    // Turns steps back into real-world scaling: the exponents add up, and slope and bias are the
    // reference's own.
    fxpDataTypeProp type(resultMode(), isSigned, clampToInt(isSigned + range - exponent),
                         fReferenceType.slopeAdjustment, clampToInt(exponentOf(fReferenceType) + exponent),
                         fReferenceType.bias);
    discardBitsAbove(kMaxWordLength, type, fReferenceType);
    fitToTarget(type);
    // The target's limit comes last, so that it applies to the length that the fitting has settled
    // on.
    discardBitsAbove(fxpOvercoatTargetWordLength(*fClient.get()), type, fReferenceType);
    return type;
}

void fxpSumBlockDataTypeOvercoatProps::fitToTarget(fxpDataTypeProp& type) const
{
    const fxpProdHardware& target = FXPCORE::targetOf(fClient.get());
    // Without saturation, a microprocessor's accumulator is first cut to the length of its int and
    // then promoted, and on other targets the type stays as it is. With saturation the cut is
    // skipped and the type is promoted whatever the target. Being const, this step leaves
    // fDiscardedBits alone.
    if (fOverflowMode != FXP_OVERFLOW_SATURATE) {
        if (!target.isHWDeviceTypeMicropcessor())
            return;
        FXPCORE::discardBitsForMaxSize(target.getHWIntegerWordlengths().getIntWordLength(), &type,
                                       &fReferenceType);
    }
    fxpPromoteToDeploymentIntForClient(fClient.get(), &type);
}

void fxpSumBlockDataTypeOvercoatProps::discardBitsAbove(int maxWordLength, fxpDataTypeProp& type,
                                                        const fxpDataTypeProp& reference)
{
    if (type.wordLength <= maxWordLength)
        return;
    fDiscardedBits = true;
    FXPCORE::discardBitsForMaxSize(maxWordLength, &type, &reference);
}

} // namespace

void* fxpSelectSumBlockIntermediateDataType(FxpCoreClientInterface& client, fxpDataTypeProp* out,
                                            const fxpDataTypeProp* reference, const fxpDataTypeProp* inputs,
                                            const fxpSign* signs, int count, const fxpOperationChoices* choices,
                                            bool* discarded)
{
    if (const auto refusal = argumentRefusal(&client, {{out, "out"}}))
        return *refusal;
    // A negative count becomes zero, as the conversion to an unsigned size would otherwise make it
    // huge.
    const std::span types(inputs, static_cast<std::size_t>(std::max(count, 0)));
    // Without choices the sum is taken to saturate.
    const fxpModeOverflow_tag overflow = choices ? choices->overflowMode : FXP_OVERFLOW_SATURATE;
    return fxpSumBlockDataTypeOvercoatProps(client, *reference, types, signs, overflow)
        .getIntermediateDataType(out, discarded);
}

void* fxpSelectSumBlockOutDataType(FxpCoreClientInterface& client, fxpDataTypeProp* out,
                                   const fxpDataTypeProp* inputs, int count)
{
    if (const auto refusal = argumentRefusal(&client, {{out, "out"}}))
        return *refusal;
    // With no inputs there is no type to derive, so `out` stays unchanged and no diagnostic is
    // returned.
    if (count < 1)
        return nullptr;
    const OvercoatOptions forSum(OvercoatOptions::fSumSpecialModeMask);
    return fxpDataTypeOvercoatProps(&client, {inputs, inputs + count}, forSum)
        .getOvercoatDataType(out, nullptr);
}

void* fxpSelectPrelookupBlockSubtractionDataType(fxpBlockProperties* bp, const fxpDataTypeProp* a,
                                                 const fxpDataTypeProp* b, fxpDataTypeProp* out,
                                                 const fxpOperationChoices*)
{
    if (const auto refusal = argumentRefusal(bp, {{out, "out"}}))
        return *refusal;
    // The result is `b` minus `a`, in the scaling of `a`. The copy is widened to the maximum
    // length, so the caller's type is not touched.
    fxpDataTypeProp reference = *a;
    fxpChangeFixptMantbits(&reference, kMaxWordLength);
    const std::array inputs{*b, *a};
    // The signs match the inputs by position. Both arrays are locals that live until the selection
    // has returned.
    const std::array signs{FXP_SIGN_ADD, FXP_SIGN_SUBTRACT};
    return fxpSumBlockDataTypeOvercoatProps(orNullClient(clientOf(bp)), reference, inputs, signs.data(),
                                            FXP_OVERFLOW_SATURATE)
        .getIntermediateDataType(out, nullptr);
}

void* fxpGetSmallestDTFromRwvDbl(double value, fxpDataTypeProp* type)
{
    constexpr int kDigits = std::numeric_limits<double>::digits;
    type->changeIfBooleanToUint8();
    *type = nominal(*type);
    // The sign has to be settled before the exponent is sought, because fxpBestPrecisionExponent
    // finds none for a negative value in an unsigned type.
    type->setIsSigned(value < 0.0);
    if (value == 0.0) {
        type->wordLength = 1;
        return nullptr;
    }

    // Starts with as many magnitude bits as a double's significand has, so that the value is held
    // without rounding. For 6.0 that is 53 bits with exponent -50, where the stored integer is 3 *
    // 2^51.
    type->wordLength = kDigits + type->isSigned();
    type->fixedExponent = fxpBestPrecisionExponent(value, type);
    const auto stored = static_cast<std::uint64_t>(bitsOf(constant(*type, value)));
    // Trailing zero bits are not needed: 6.0 has 51 of them, which leaves a 2-bit word holding 3.
    // The cap keeps one magnitude bit beside the sign. -1.0 has 53 trailing zeros but drops only
    // 52, so it is stored as -2 in two bits with exponent -1.
    const int spareBits = std::min(type->storesInteger() ? std::countr_zero(stored) : kDigits, kDigits - 1);
    dropLowBitsAbove(type->wordLength - spareBits, *type);
    return nullptr;
}
