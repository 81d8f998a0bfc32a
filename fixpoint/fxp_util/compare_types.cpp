/*
 * Chooses the type in which values are compared, for relational operators, saturation, min/max and
 * radix casts. The relational and saturation choices rest on an overcoat of two types, and min/max
 * folds its inputs pairwise through the relational choice, then may move the result to the
 * output's exponent. Each public function checks its output pointer first and returns a
 * diagnostic, or null on success.
 */
#include <tarvon/compare_types.hpp>

#include "fxp_util/context/arguments.hpp"
#include "fxp_util/derived_types.hpp"

#include <tarvon/cast_analysis.hpp>

#include <algorithm>
#include <span>

using namespace tarvon;

namespace {

// The two types are taken by value because the caller passes *out as one of them, and out is
// overwritten here.
void* fxpMinMaxPairCompareType(fxpBlockProperties* bp, fxpDataTypeProp* out, fxpDataTypeProp a,
                               fxpDataTypeProp b, bool standard)
{
    Call call(bp);
    const OvercoatOptions options =
        standard ? getStandardOvercoatOptions() : OvercoatOptions(OvercoatOptions::fMinSizeIsIntMask);
    call.attempt([&] { return fxpSelectRelopDataType(bp, out, &a, &b, &options, nullptr); });
    if (!standard && !call.stopped()) {
        // Promotion comes first because it can lengthen the type; the limit then cuts any excess
        // over the maximum by dropping low bits.
        fxpPromoteToDeploymentSize(bp, out, true);
        fxpLimitDataTypeToMax_DropPrecision(out);
    }
    return call.finish();
}

bool fxpCastFitsWithoutOverflow(const fxpDataTypeProp& destination, const fxpDataTypeProp& source,
                                fxpModeRounding_tag rounding)
{
    // A signed source needs a signed destination; beyond that, the range test decides.
    return (destination.isSigned() || !source.isSigned()) &&
           !fxpRadixUnsignedCastMayOverflow(&destination, &source, rounding);
}

/// Whether the arguments of a min/max compare type can be read, and its types are legal: the result's type,
/// then the inputs' in order. The first that fails ends the call.
bool requireMinMaxArguments(Call& call, const fxpDataTypeProp* out, const fxpDataTypeProp* resultType,
                            const fxpArrayProp_tag* inputs, int count)
{
    // The inputs pointer may be null when count is zero or less, since no element is read then.
    if (!acceptsArguments(call, {{out, "out"}, {resultType, "resultType"}}, {resultType}) ||
        (count > 0 && !call.requireArgument(inputs, "inputs")))
        return false;
    // A negative count is raised to zero first, because its conversion to an unsigned size would
    // give a huge span.
    return std::ranges::all_of(
        std::span(inputs, static_cast<std::size_t>(std::max(count, 0))),
        [&](const auto& input) { return acceptsArguments(call, {}, {input.operationDataType}); });
}

/// The compare type at the result's exponent, if every input fits there and fewer values then need a shift.
fxpDataTypeProp fxpMinMaxRefineToOutputExponent(const fxpBlockProperties* bp,
                                                std::span<const fxpArrayProp_tag> inputs,
                                                const fxpDataTypeProp& resultType,
                                                const fxpDataTypeProp& compareType,
                                                fxpModeRounding_tag rounding)
{
    if (!compareType.isFixedPoint() || !resultType.isFixedPoint() ||
        !compareType.hasFactorAndBiasOf(resultType) || compareType.fixedExponent == resultType.fixedExponent)
        return compareType;

    // Same word length at the result's exponent. Every input must be shown to fit in this type as
    // well as in the original.
    const fxpDataTypeProp moved = withExponent(compareType, resultType.fixedExponent);
    fxpDataTypeProp shortened = moved;
    // A second candidate, with the result's own length rounded up to the target's integers. It is
    // used only if the compare type is longer than the result and every input fits.
    shortened.wordLength = resultType.wordLength;
    fxpPromoteToDeploymentInt(bp, &shortened);

    bool canShorten = compareType.wordLength > resultType.wordLength;
    int shiftsSaved = 1; // That of the result.
    for (const fxpArrayProp_tag& input : inputs) {
        const fxpDataTypeProp& type = *input.operationDataType;
        if (!type.hasFactorAndBiasOf(resultType) || !fxpCastFitsWithoutOverflow(compareType, type, rounding) ||
            !fxpCastFitsWithoutOverflow(moved, type, rounding))
            return compareType;
        canShorten = canShorten && fxpCastFitsWithoutOverflow(shortened, type, rounding);
        // An input gains 1 if it sits at the result's exponent, loses 1 if it sits at the compare
        // type's, and counts 0 elsewhere. With compare exponent -4 and result exponent -2, inputs
        // at -4 and -2 give 1 - 1 + 1 = 1, so the type moves; two inputs at -4 give 1 - 2 = -1, so
        // it stays.
        shiftsSaved += (type.fixedExponent != compareType.fixedExponent) -
                       (type.fixedExponent != resultType.fixedExponent);
    }
    // A tie also keeps the original type, as moving would save nothing.
    if (shiftsSaved <= 0)
        return compareType;
    return canShorten ? shortened : moved;
}

} // namespace

void* fxpSelectRelopDataType(fxpBlockProperties* bp, fxpDataTypeProp* out, const fxpDataTypeProp* a,
                             const fxpDataTypeProp* b, const OvercoatOptions* options, int* flags)
{
    if (const auto refusal = argumentRefusal(bp, {{out, "out"}}))
        return *refusal;
    if (flags)
        *flags = 0;
    return fxpGetOvercoatForBinPtPair(bp, out, a, b, options, flags);
}

void* fxpSelectSaturateCompareType(FxpCoreClientInterface* client, fxpDataTypeProp* out,
                                   const fxpDataTypeProp* a, const fxpDataTypeProp* b, int* flags)
{
    if (const auto refusal = argumentRefusal(client, {{out, "out"}}))
        return *refusal;
    // Equal types need no overcoat and are simply copied.
    if (*a != *b)
        return fxpDataTypeOvercoatProps(client, {*a, *b}, getShrinkSizeWithPreserveRangeOptions())
            .getOvercoatDataType(out, flags);
    *out = *a;
    return nullptr;
}

void* fxpSelectMinMaxCompareDataType(fxpBlockProperties* bp, fxpDataTypeProp* out,
                                     const fxpDataTypeProp* resultType, const fxpArrayProp_tag* inputs,
                                     bool standard, int count, int rounding)
{
    Call call(bp, rounding, FXP_OVERFLOW_WRAP);
    if (!requireMinMaxArguments(call, out, resultType, inputs, count))
        return call.finish();
    // Copied before *out is written, so the result type survives if out points to the same object.
    // With no inputs it is itself the answer.
    const fxpDataTypeProp result = *resultType;
    *out = count > 0 ? *inputs[0].operationDataType : result;
    for (int i = 1; i < count; ++i) {
        const fxpDataTypeProp& next = *inputs[i].operationDataType;
        // Where two types reach equally high the first gives the scaling, so the order matters.
        call.attempt([&] {
            // For types A, B and C the calls are (A, B) and then (C, result of A and B): from the
            // third input on, the new type goes first.
            return fxpMinMaxPairCompareType(bp, out, i == 1 ? *out : next, i == 1 ? next : *out, standard);
        });
    }
    // With a single input there was no pairing, and that input's type is returned without
    // refinement.
    if (count > 1 && !call.stopped())
        *out =
            fxpMinMaxRefineToOutputExponent(bp, {inputs, inputs + count}, result, *out, call.modes().rounding);
    return call.finish();
}

void* fxpSelectRadixDataType(FxpCoreClientInterface* client, fxpDataTypeProp* out, const fxpDataTypeProp* in,
                             fxpSelectRadixTypeConditions* conditions)
{
    if (const auto refusal = argumentRefusal(client, {{out, "out"}}))
        return *refusal;
    // The radix choice also depends on the hardware, so the client's target is passed along with
    // it.
    return callSupport(
        client, [&] { FXPCORE::selectRadixDataType(client, out, in, &FXPCORE::targetOf(client), conditions); });
}

void* fxpSelectRadixDataTypeMax(FxpCoreClientInterface& client, fxpDataTypeProp* out, const fxpDataTypeProp* in)
{
    if (const auto refusal = argumentRefusal(&client, {{out, "out"}}))
        return *refusal;
    return callSupport(&client, [&] { FXPCORE::selectRadixDataTypeMax(client, out, in); });
}
