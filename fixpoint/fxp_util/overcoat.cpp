/*
 * Finds one data type to hold the values of several inputs. The constructor clones the client and,
 * for two inputs with a real client, asks the shared cache; getOvercoatDataType computes what the
 * cache did not supply and stores a success there. The computation walks the inputs twice: the
 * first pass picks the type whose slope adjustment and bias become the common scaling, and the
 * second measures, in that scaling, the bits that the result must cover. The options then decide
 * how far that range is cut to fit the target.
 */
#include <tarvon/overcoat.hpp>

#include "fxp_util/context/arguments.hpp"
#include "fxp_util/context/context.hpp"
#include "fxp_util/derived_types.hpp"
#include "fxp_util/type_properties.hpp"

#include <tarvon/cast_analysis.hpp>
#include <tarvon/overcoat_cache.hpp>

#include <algorithm>
#include <utility>

using namespace tarvon;

namespace {

/// The fixed-point type that has the input's values.
fxpDataTypeProp asFixedPoint(fxpDataTypeProp input)
{
    fhp_DtChangeBooleanToUfix1(&input);
    fxpChangeScaledDouble2Fixpt(&input);
    return input;
}

/// The most bits that a result may have: one of the target's largest integers, or as many of them as are needed
/// when an input is a multiword already.
int longestAllowed(int targetWordLength, int longestInput, std::int64_t needed)
{
    if (targetWordLength < 1)
        return longestInput;
    if (targetWordLength >= longestInput)
        return targetWordLength;
    // With 32-bit target words, a 40-bit input and 41 needed bits, this gives 2 words and so a
    // limit of 64.
    const std::int64_t words = (needed + targetWordLength - 1) / targetWordLength;
    return static_cast<int>(std::min<std::int64_t>(words * targetWordLength, kMaxWordLength));
}

} // namespace

OvercoatOptions getMaxPrecisionDataTypeOptions()
{
    return OvercoatOptions(OvercoatOptions::fMinSizeIsIntMask | OvercoatOptions::fLimitToMaxBitsMask);
}

// The added flag sends calcOvercoatType through GetOvercoatDataType, which is also where the
// minimum-size flag takes effect.
OvercoatOptions getStandardOvercoatOptions()
{
    return OvercoatOptions(getMaxPrecisionDataTypeOptions().getOptions() |
                           OvercoatOptions::fShrinkSizeToHWMask);
}

OvercoatOptions getShrinkSizeWithPreserveRangeOptions()
{
    return OvercoatOptions(getStandardOvercoatOptions().getOptions() | OvercoatOptions::fPreserveRangeMask);
}

fxpDataTypeOvercoatProps::ClonedClient::ClonedClient(const FxpCoreClientInterface& original)
    : client_(original.clone())
{}

fxpDataTypeOvercoatProps::ClonedClient& fxpDataTypeOvercoatProps::ClonedClient::operator=(ClonedClient other)
{
    // The parameter is already a copy, so after the swap its destructor releases the old client.
    std::swap(client_, other.client_);
    return *this;
}

fxpDataTypeOvercoatProps::ClonedClient::~ClonedClient()
{
    if (!client_->isNullClient())
        delete client_;
}

// Work runs on the clone, and the caller's client is kept beside it so that an error flag can be
// passed back. The cache key holds exactly two inputs, in the given order, so other input counts
// bypass the cache.
fxpDataTypeOvercoatProps::fxpDataTypeOvercoatProps(FxpCoreClientInterface* client,
                                                   std::vector<fxpDataTypeProp> inputs, OvercoatOptions options)
    : fCaller(&orNullClient(client)), fClient(*fCaller), fInputs(std::move(inputs)), fOptions(options),
      fUseCache(fInputs.size() == 2 && !fClient->isNullClient())
{
    if (fUseCache) {
        fCacheKey = {FXPCORE::targetOf(fClient.get()), fInputs[0], fInputs[1], fOptions.getOptions(),
                     fClient->maxSupportedWordLength};
        checkCache();
    }
}

// A cached result, or one from an earlier successful call, is returned without computing again.
// After a failure nothing is cached, yet fResult is still copied to out, so the diagnostic has to
// be checked first.
void* fxpDataTypeOvercoatProps::getOvercoatDataType(fxpDataTypeProp* out, int* flags)
{
    void* diagnostic = nullptr;
    if (!fResultReady) {
        diagnostic = calcOvercoatType();
        fResultReady = !DataTypeOvercoatPropsErrorOccurred(diagnostic);
        if (fResultReady && fUseCache)
            overcoatResultCache.insert(fCacheKey, {fResult, fResultFlags});
    }
    *out = fResult;
    if (flags)
        *flags = fResultFlags;
    return diagnostic;
}

void fxpDataTypeOvercoatProps::checkCache()
{
    OvercoatResult cached;
    fResultReady = overcoatResultCache.lookup(fCacheKey, cached);
    if (fResultReady) {
        fResult = cached.type;
        fResultFlags = cached.flags;
    }
}

// Besides testing, this copies the clone's error flag to the caller's client, so it has to run
// after a step that may fail on the clone.
bool fxpDataTypeOvercoatProps::DataTypeOvercoatPropsErrorOccurred(const void* diagnostic) const
{
    if (fClient->getHoldErrorFlag())
        fCaller->setHoldErrorFlag();
    return diagnostic || fClient->getHoldErrorFlag();
}

void* fxpDataTypeOvercoatProps::calcOvercoatType()
{
    for (const fxpDataTypeProp& input : fInputs)
        AdjustWithInputDataTypePass1(input);
    for (const fxpDataTypeProp& input : fInputs)
        if (void* diagnostic = AdjustWithInputDataTypePass2(input);
            DataTypeOvercoatPropsErrorOccurred(diagnostic))
            return diagnostic;

    const bool isForSum = fOptions.has(OvercoatOptions::fSumSpecialModeMask);
    // Floating point outranks the other cases, and sum mode comes before the Boolean test, so
    // Booleans alone still get a numeric type in a sum.
    if (anyFloatingPoint())
        fResult = fRunningType;
    else if (isForSum)
        GetSumBlockOutDataType(&fResult);
    else if (!fAnyNonBoolean)
        fResult = kBooleanType;
    else if (fOptions.has(OvercoatOptions::fShrinkSizeToHWMask))
        GetOvercoatDataType(&fResult, fOptions.has(OvercoatOptions::fMinSizeIsIntMask));
    else
        GetOvercoatDTNoLimit(&fResult);

    if (!isForSum && fOptions.has(OvercoatOptions::fLimitToMaxBitsMask) &&
        dropLowBitsAbove(kMaxWordLength, fResult))
        fResultFlags |= OVERCOAT_DROPPED_PRECISION;
    return nullptr;
}

void fxpDataTypeOvercoatProps::AdjustWithInputDataTypePass1(const fxpDataTypeProp& input)
{
    const bool isFirst = !std::exchange(fHaveRunningType, true);
    fAnyDouble = fAnyDouble || input.isDouble();
    fAnySingle = fAnySingle || input.isSingle();
    if (anyFloatingPoint()) {
        fRunningType = fAnyDouble ? kDoubleType : kSingleType;
        return;
    }

    fAnyNonBoolean = fAnyNonBoolean || !input.isBoolean();
    fAnyScaledDouble = fAnyScaledDouble || input.isScaledDouble();
    const fxpDataTypeProp type = asFixedPoint(input);
    // The first input is taken without a comparison, as there is no running type yet. On equal
    // positive range, a signed type replaces an unsigned one.
    const int order = isFirst ? -1 : fxpGreaterPositiveRangeDtp(&fRunningType, &type);
    if (order < 0 || (order == 0 && type.isSigned() && !fRunningType.isSigned()))
        fRunningType = type;
}

void* fxpDataTypeOvercoatProps::AdjustWithInputDataTypePass2(const fxpDataTypeProp& input)
{
    if (anyFloatingPoint())
        return nullptr;
    fxpDataTypeProp type = asFixedPoint(input);
    // Taken before the input is restated, so this is the longest original word; restated lengths
    // go to fMaxAdjustedWordLength.
    fMaxWordLength = std::max(fMaxWordLength, type.wordLength);

    if (!type.hasFactorAndBiasOf(fRunningType)) {
        fScalingMismatch = true;
        // Expresses the input in units of the running scaling. With bias 6 and slope adjustment
        // 1.5 against a running bias of 3 and adjustment of 1.5, the bias becomes (6 - 3) / 1.5 =
        // 2 and the adjustment 1.
        type.bias = (type.bias - fRunningType.bias) / fRunningType.slopeAdjustment;
        type.slopeAdjustment /= fRunningType.slopeAdjustment;
        void* diagnostic = callSupport(fClient.get(), [&] {
            FXPCORE::slopeNormalize(fClient.get(), &type);
            FXPCORE::selectRadixDataTypeMaxWL(fClient.get(), &type, &type);
        });
        if (DataTypeOvercoatPropsErrorOccurred(diagnostic))
            return diagnostic;
        if (dropLowBitsAbove(kMaxWordLength, type))
            fResultFlags |= OVERCOAT_DROPPED_PRECISION;
        fMaxAdjustedWordLength = std::max(fMaxAdjustedWordLength, type.wordLength);
    }

    fMinFixedExponent = std::min(fMinFixedExponent, type.fixedExponent);
    fAnySigned = fAnySigned || type.isSigned();
    std::int64_t& highest = type.isSigned() ? fMaxMsbSigned : fMaxMsbUnsigned;
    highest = std::max(highest, topOf(type) - 1);
    return nullptr;
}

/// The weight of the result's highest bit. A signed result needs one bit above every unsigned input.
std::int64_t fxpDataTypeOvercoatProps::highestBit() const
{
    return std::max(fMaxMsbSigned, fMaxMsbUnsigned + fAnySigned);
}

fxpDataTypeProp fxpDataTypeOvercoatProps::scaledResult(std::int64_t wordLength,
                                                       std::int64_t fixedExponent) const
{
    const fxpModeDataType mode = fAnyScaledDouble ? FXP_MODE_SCALED_DOUBLE : FXP_MODE_FIXED_POINT;
    return {mode,
            fAnySigned,
            clampToInt(wordLength),
            fRunningType.slopeAdjustment,
            clampToInt(fixedExponent),
            fRunningType.bias};
}

// Covers every bit from the highest to the lowest. A signed 8-bit input with exponent -4 tops out
// at bit 3 and an unsigned 8-bit integer at bit 7, so the signed result runs from bit 8 to bit -4
// and takes 13 bits.
void fxpDataTypeOvercoatProps::GetOvercoatDTNoLimit(fxpDataTypeProp* out) const
{
    *out = scaledResult(highestBit() - fMinFixedExponent + 1, fMinFixedExponent);
}

void fxpDataTypeOvercoatProps::GetOvercoatDataType(fxpDataTypeProp* out, bool minSizeIsInt)
{
    GetOvercoatDTNoLimit(out);
    const int limit =
        longestAllowed(fxpOvercoatTargetWordLength(*fClient.get()), fMaxWordLength, out->wordLength);
    // True when the sign adds a bit above the unsigned inputs. Signed and unsigned 32-bit integers
    // need 33 bits; with a limit of 32 the result turns unsigned, or, if the range must be
    // preserved, stays signed and loses its lowest bit.
    const bool signCostsABit = fAnySigned && fMaxMsbUnsigned >= fMaxMsbSigned;
    if (out->wordLength > limit && signCostsABit && !fScalingMismatch &&
        !fOptions.has(OvercoatOptions::fPreserveRangeMask)) {
        out->setIsSigned(false);
        --out->wordLength;
        fResultFlags |= OVERCOAT_DROPPED_SIGN;
    }
    if (dropLowBitsAbove(limit, *out))
        fResultFlags |= OVERCOAT_DROPPED_PRECISION;

    fxpPromoteToDeploymentSizeForClient(fClient.get(), out, minSizeIsInt);
    out->wordLength = std::min(out->wordLength, kMaxWordLength);
}

// Fixes the word length first and then fits the scaling to it, giving up low bits rather than
// range. For signed and unsigned 8-bit integers in an 8-bit container, the highest bit is 8, so
// the exponent rises from 0 to 8 - 8 + 1 = 1.
void fxpDataTypeOvercoatProps::GetSumBlockOutDataType(fxpDataTypeProp* out) const
{
    // Inputs that were restated in the common scaling may lengthen the word, but not beyond the target's.
    const int restated = std::min(fxpOvercoatTargetWordLength(*fClient.get()), fMaxAdjustedWordLength);
    const HWIntegerWordLengths& sizes = FXPCORE::targetOf(fClient.get()).getHWIntegerWordlengths();
    const int container = sizes.getContainerWordLength(std::max(fMaxWordLength, restated), false);
    const int wordLength = std::min(container, fClient->maxSupportedWordLength);
    *out = scaledResult(wordLength, std::max<std::int64_t>(fMinFixedExponent, highestBit() - wordLength + 1));
}

void* fxpGetOvercoatForBinPtPair(fxpBlockProperties* bp, fxpDataTypeProp* out, const fxpDataTypeProp* a,
                                 const fxpDataTypeProp* b, const OvercoatOptions* options, int* flags)
{
    if (const auto refusal = argumentRefusal(bp, {{out, "out"}}))
        return *refusal;
    // Equal types are returned unchanged, whatever the options say.
    if (*a != *b)
        return fxpDataTypeOvercoatProps(clientOf(bp), {*a, *b}, *options).getOvercoatDataType(out, flags);
    *out = *a;
    return nullptr;
}
