/*
 * Decides whether an addition or subtraction with casts around it equals the exact operation
 * followed by one cast (CAO), or the operation done after casting its inputs (CBO). The
 * constructor validates the description, simplifies the chains, derives the ideal type that holds
 * the exact result and may rearrange the accumulator. The two questions are then evaluated on
 * demand, and their fail codes double as a cache in which DIAG_NOT_EVALUATED means still open.
 * Both evaluations write the same output fields, so these describe whichever ran last.
 */
#include <tarvon/algo_classifier.hpp>

#include "fxp_algo_classifiers/chain_analysis.hpp"
#include "fxp_algo_classifiers/chains.hpp"
#include "fxp_util/context/switches.hpp"

#include <algorithm>
#include <utility>

TARVON_FEATURE(OneLayerCastMixTypesClassification, 0, 1188630, "Numerak[Engine]",
               "One Layer Cast Mix Fixed/Float Algorithm classification");
TARVON_TESTING_HOOK(TestAlgoClassifier, 0, "Fixed-point", "Algo classifier testing hook");

using namespace tarvon;

namespace FXP {
namespace {

using Inputs = std::array<fxpDataTypeProp, 2>;

bool acceptsMixedLayers()
{
    return CVFEAT_OneLayerCastMixTypesClassification->read() > 0;
}

bool isSupported(const fxpDataTypeProp& type)
{
    return type.isFixedPoint() || type.isFloatingPoint();
}

bool isSupportedChain(const AlgoChain& chain)
{
    return std::ranges::all_of(chain, isSupported, &AlgoOperation::fType);
}

double resultBias(AlgoOperation::Kind kind, const Inputs& inputs)
{
    // Biases add or subtract along with the values: 3 and 1 give 4 for a sum and 2 for a
    // difference.
    return kind == AlgoOperation::OP_MINUS ? inputs[0].bias - inputs[1].bias : inputs[0].bias + inputs[1].bias;
}

/// The bits of both inputs and one more for the carry, with their factor. A difference is always signed.
std::optional<fxpDataTypeProp> idealType(AlgoOperation::Kind kind, const Inputs& inputs)
{
    const auto& [a, b] = inputs;
    const bool subtracts = kind == AlgoOperation::OP_MINUS;
    // With different factors the inputs share no common grid of bits, so there is no ideal type.
    if ((!subtracts && kind != AlgoOperation::OP_ADD) || !a.isFixedPoint() || !b.isFixedPoint() ||
        a.slopeAdjustment != b.slopeAdjustment)
        return std::nullopt;
    // Two unsigned 8-bit integers have msb 7 and lsb 0, so the result gets msb 8: 9 unsigned bits
    // for a sum, 10 signed bits for a difference.
    const BitRange bits{subtracts || a.isSigned() || b.isSigned(),
                        std::max(BitRange::of(a).msb, BitRange::of(b).msb) + 1,
                        std::min(exponentOf(a), exponentOf(b))};
    return withBias(withFactor(bits.type(), a.slopeAdjustment), resultBias(kind, inputs));
}

/// The cast with "simplest" spelt out where it leads from floating to fixed point or back.
AlgoOperation withEffectiveRounding(AlgoOperation cast, const fxpDataTypeProp& source)
{
    // A reinterpretation, a mode other than "simplest" and a cast within one kind of type come
    // back unchanged.
    if (cast.fKind == AlgoOperation::OP_CAST && cast.fRounding == FXP_ROUNDING_SIMPLEST &&
        cast.fType.isFloatingPoint() != source.isFloatingPoint())
        cast.fRounding = source.isFloatingPoint() ? FXP_ROUNDING_ZERO : FXP_ROUNDING_FLOOR;
    return cast;
}

/// What an operation does to its exact result.
AlgoOperation accumulatorCast(const AlgoOperation& operation)
{
    // As a plain cast, the operation's type and modes can take a place in a chain.
    return castTo(operation.fType, operation.fRounding, operation.fOverflow);
}

} // namespace

AlgoClassifier::~AlgoClassifier() = default;

// Preparing the description

AlgoClassifierImpl::AlgoClassifierImpl(const AlgoOperation& operation, AlgoChain inputChain0,
                                       const fxpDataTypeProp& inputType0, AlgoChain inputChain1,
                                       const fxpDataTypeProp& inputType1, AlgoChain outputChain)
    : fOp(operation), fInputChains{std::move(inputChain0), std::move(inputChain1)},
      fInputTypes(Inputs{inputType0, inputType1}), fOutputChain(std::move(outputChain)),
      fOutputType(operation.fType)
{
    for (fxpDataTypeProp& type : fInputTypes)
        type.normalizeScaling();

    // An unsupported type ends the preparation here, before the simplification or the ideal type
    // can meet it.
    setFailCode(checkModes());
    if (getCAOFailCode() != DIAG_NOT_EVALUATED)
        return;

    setFailCode(simplifyChains());
    // Has to follow the simplification, which is handed the input types, and precede
    // adjustAccumulator, which reads the ideal type.
    fIdealType = idealType(fOp.fKind, fInputTypes);
    if (getCAOFailCode() == DIAG_NOT_EVALUATED)
        adjustAccumulator();
    // The adjustment may have appended an output cast or changed the accumulator, so the reported
    // output is taken afterwards.
    resetOutput();
}

AlgoClassifier::DiagnosticsT AlgoClassifierImpl::checkModes() const
{
    if (!isSupported(fOp.fType))
        return DIAG_TYPE_MISMATCH;
    // The fail code names the input at fault; if both are, input 0 is reported.
    for (const unsigned i : {0U, 1U})
        if (!isSupported(fInputTypes[i]) || !isSupportedChain(fInputChains[i]))
            return inputCCFailCodeEnum(i);
    return isSupportedChain(fOutputChain) ? DIAG_NOT_EVALUATED : DIAG_NOT_EQUIVALENT;
}

AlgoClassifier::DiagnosticsT AlgoClassifierImpl::simplifyChains()
{
    for (const unsigned i : {0U, 1U})
        if (!simplifyInputChain(fInputChains[i], fInputTypes[i]))
            return inputCCFailCodeEnum(i);
    return simplifyOutputChain(fOutputChain, fOp.fType) ? DIAG_NOT_EVALUATED : DIAG_NOT_EQUIVALENT;
}

void AlgoClassifierImpl::adjustAccumulator()
{
    // An exact floating-point sum that goes straight back into fixed point need never have left it.
    if (fOp.fType.isFloatingPoint() && accumulatorCoversIdeal() && !fOutputChain.empty() &&
        fOutputChain.front().fType.isFixedPoint()) {
        // Must happen while the accumulator is still floating point. Measured against the
        // fixed-point ideal type, the cast would no longer change kinds and "simplest" would stay
        // unresolved.
        fOutputChain.front() = withEffectiveRounding(fOutputChain.front(), fOp.fType);
        fOp.fType = *fIdealType;
    }

    // A layer of input casts is completed by the cast into the accumulator, from the type that is computed in.
    if (hasChains() && fOutputChain.empty() && fInputChains[0].size() <= 1 && fInputChains[1].size() <= 1) {
        // The cast has to capture the accumulator's type before the next line replaces it. With
        // both inputs cast to single and a fixed-point accumulator, the output becomes a cast to
        // that fixed-point type and the operation is computed in single.
        fOutputChain.push_back(accumulatorCast(fOp));
        fOp.fType = effectiveAccumulator();
    }
}

// Its shape

const fxpDataTypeProp* AlgoClassifierImpl::getAlgoInputType(std::uint32_t input) const
{
    return &fInputTypes[inputIndex(input)];
}

/// The type that the operation is computed in: a floating-point operand overrules a lesser accumulator.
fxpDataTypeProp AlgoClassifierImpl::effectiveAccumulator() const
{
    const auto operand = [&](unsigned i) {
        // An operand has the type of its last cast, or the input's own type if there is none.
        return fInputChains[i].empty() ? fInputTypes[i] : fInputChains[i].back().fType;
    };
    if (fOp.fType.isDouble())
        return fOp.fType;
    // Double is tested before single, so that a mixed pair of operands is computed in double.
    if (operand(0).isDouble() || operand(1).isDouble())
        return kDoubleType;
    return operand(0).isSingle() || operand(1).isSingle() ? kSingleType : fOp.fType;
}

/// Whether the inputs are at most cast into the accumulator, with its modes, and the result is cast once.
bool AlgoClassifierImpl::isOneLayer() const
{
    const auto entersAccumulator = [&](const AlgoChain& chain) {
        // This equality ignores the kind, so a cast can match the operation itself.
        return chain.empty() || (chain.size() == 1 && chain.front() == fOp);
    };
    return fOutputChain.size() == 1 && effectiveAccumulator() == fOp.fType &&
           std::ranges::all_of(fInputChains, entersAccumulator);
}

/// The kinds of type in a description of one layer.
AlgoClassifierImpl::Kinds AlgoClassifierImpl::kinds() const
{
    // Reads the front of the output chain, so callers must have established isOneLayer first,
    // which guarantees one output cast.
    const std::array types{fInputTypes[0], fInputTypes[1], fOp.fType, fOutputChain.front().fType};
    if (std::ranges::all_of(types, &fxpDataTypeProp::isFloatingPoint))
        return Kinds::Floating;
    return std::ranges::any_of(types, &fxpDataTypeProp::isFloatingPoint) ? Kinds::Mixed : Kinds::Fixed;
}

bool AlgoClassifierImpl::hasChains() const
{
    return !fInputChains[0].empty() || !fInputChains[1].empty() || !fOutputChain.empty();
}

bool AlgoClassifierImpl::hasFloatingInput() const
{
    return std::ranges::any_of(fInputTypes, &fxpDataTypeProp::isFloatingPoint);
}

bool AlgoClassifierImpl::coversInputs(const fxpDataTypeProp& type) const
{
    return covers(type, fInputTypes[0]) && covers(type, fInputTypes[1]);
}

bool AlgoClassifierImpl::accumulatorCoversIdeal() const
{
    return fIdealType && covers(fOp.fType, *fIdealType);
}

// Cast after operation

bool AlgoClassifierImpl::isEquivalentToBestPrecision()
{
    // A code set during construction or by an earlier call is final and is not evaluated again.
    if (getCAOFailCode() == DIAG_NOT_EVALUATED)
        setCAOFailCode(evaluateCAO());
    return getCAOFailCode() == DIAG_EQUIVALENT;
}

AlgoClassifier::DiagnosticsT AlgoClassifierImpl::evaluateCAO()
{
    resetOutput();
    // A layer that is turned down here is not yet refused. Its output cast makes hasChains true,
    // so it goes on to the fixed-point evaluation. The order of the conditions also matters, since
    // kinds needs an output cast.
    if (isOneLayer() &&
        (kinds() == Kinds::Floating ? acceptFloatingLayer() : kinds() == Kinds::Mixed && acceptMixedLayer()))
        return DIAG_EQUIVALENT;
    if (hasChains() || !(hasFloatingInput() || fOp.fType.isFloatingPoint()))
        return evaluateFixedPointCAO();

    // What is left has no casts but floating point somewhere, and it passes if the accumulator is
    // floating point and covers both inputs.
    if (fOp.fType.isFixedPoint() || !coversInputs(fOp.fType))
        return DIAG_NOT_EQUIVALENT;
    recordOutput(fOp);
    return DIAG_EQUIVALENT;
}

bool AlgoClassifierImpl::acceptFloatingLayer()
{
    const fxpDataTypeProp& output = fOutputChain.front().fType;
    // A double result needs a double accumulator. For other outputs both inputs must be single:
    // rounding to nearest in double's 53 bits first does not alter a sum of two singles rounded to
    // 24, as 53 is at least 2 * 24 + 2.
    const bool roundsOnce =
        output.isDouble() ? fOp.fType.isDouble() : std::ranges::all_of(fInputTypes, &fxpDataTypeProp::isSingle);
    if (roundsOnce)
        adoptModes(fOp);
    return roundsOnce;
}

bool AlgoClassifierImpl::acceptMixedLayer()
{
    const AlgoOperation& output = fOutputChain.front();
    if (!acceptsMixedLayers() ||
        (hasFloatingInput() && (fOp.fType.isFixedPoint() || output.fType.isFixedPoint())))
        return false;
    // If the output cast keeps the accumulator's type, the operation's own modes count. Otherwise
    // the accumulator must hold the exact result, which leaves the output cast as the one step
    // that can lose anything.
    if (output.fType == fOp.fType && coversInputs(fOp.fType))
        recordOutput(fOp);
    else if (accumulatorCoversIdeal())
        recordOutput(withEffectiveRounding(output, fOp.fType));
    else
        return false;
    return true;
}

/// The inputs must reach the accumulator unharmed, and the rest must come to one cast of the exact result.
AlgoClassifier::DiagnosticsT AlgoClassifierImpl::evaluateFixedPointCAO()
{
    std::array<AlgoChain, 2> inputCasts;
    for (const unsigned i : {0U, 1U}) {
        inputCasts[i] = binaryPointCasts(fInputChains[i], fInputTypes[i]);
        // An empty result for a chain that had steps means that it could not be expressed as
        // binary-point casts.
        if (inputCasts[i].empty() && !fInputChains[i].empty())
            return inputCCFailCodeEnum(i);
        // Biases are set aside for this comparison because the ideal type already accounts for
        // them.
        if (!covers(withBias(fOp.fType, 0.0), withBias(fInputTypes[i], 0.0)))
            return DIAG_TYPE_MISMATCH;
    }
    if (!fIdealType)
        return DIAG_NO_IDEAL_TYPE;

    // Works on a copy, since resetOutput and the CBO evaluation still need the chain as it was.
    AlgoChain resultChain = fOutputChain;
    // Storing into the accumulator is the first thing that happens to the exact result, so it
    // leads the chain. The chain is therefore never empty, and an empty list of casts below can
    // only mean failure.
    resultChain.push_front(accumulatorCast(fOp));
    const AlgoChain resultCasts = binaryPointCasts(resultChain, *fIdealType);
    if (resultCasts.empty())
        return DIAG_NOT_EQUIVALENT;

    for (const unsigned i : {0U, 1U})
        if (!isLossless(inputCasts[i], BitRange::of(fInputTypes[i])))
            return inputCCFailCodeEnum(i);

    // The search starts from the bits of the ideal type, which is the range of the exact result,
    // and yields the modes that a single replacing cast may use.
    SingleCast single = findSingleCast(resultCasts, BitRange::of(*fIdealType));
    fOutputOvMode = single.overflow;
    fOutputRndModes = std::move(single.roundings);
    return single.exists ? DIAG_EQUIVALENT : DIAG_NOT_EQUIVALENT;
}

// Cast before operation

bool AlgoClassifierImpl::isEquivalentToCBO()
{
    if (getCBOFailCode() == DIAG_NOT_EVALUATED)
        setCBOFailCode(evaluateCBO());
    return getCBOFailCode() == DIAG_EQUIVALENT;
}

AlgoClassifier::DiagnosticsT AlgoClassifierImpl::evaluateCBO()
{
    // Discards modes that a CAO evaluation may have left in the shared fields.
    resetOutput();
    if (!isOneLayer())
        return evaluateBareCBO();
    if (kinds() == Kinds::Floating)
        return fOp.fType.isDouble() == fOutputChain.front().fType.isDouble() ? DIAG_EQUIVALENT
                                                                             : DIAG_NOT_EQUIVALENT;
    return kinds() == Kinds::Fixed ? evaluateFixedLayerCBO() : evaluateMixedLayerCBO();
}

/// Casts that do not form one layer rule the equivalence out; that leaves the operation without any.
AlgoClassifier::DiagnosticsT AlgoClassifierImpl::evaluateBareCBO()
{
    for (const unsigned i : {0U, 1U})
        if (!fInputChains[i].empty())
            return inputCCFailCodeEnum(i);
    if (!fOutputChain.empty())
        return DIAG_NOT_EQUIVALENT;

    if (hasFloatingInput() || fOp.fType.isFloatingPoint()) {
        // With no casts left, the operands are the inputs themselves. A single input with a
        // fixed-point accumulator would be computed in single, so the modes differ and the answer
        // is no.
        if (effectiveAccumulator().mode != fOp.fType.mode)
            return DIAG_NOT_EQUIVALENT;
        recordOutput(fOp);
        return DIAG_EQUIVALENT;
    }
    const DiagnosticsT answer = checkBias();
    if (answer == DIAG_EQUIVALENT)
        recordFixedPointOutput(fOp);
    return answer;
}

AlgoClassifier::DiagnosticsT AlgoClassifierImpl::evaluateFixedLayerCBO()
{
    if (const DiagnosticsT answer = checkBias(); answer != DIAG_EQUIVALENT)
        return answer;
    const AlgoOperation& output = fOutputChain.front();
    // The output cast must not shift the bias that checkBias has just matched against the inputs.
    if (!output.fType.isFixedPoint() || output.fType.bias != fOp.fType.bias)
        return DIAG_NOT_EQUIVALENT;

    // An output of the accumulator's type changes nothing, so the operation's modes are reported.
    // Any other output must cover both inputs, and the accumulator must hold the exact result.
    if (output.fType == fOp.fType)
        recordFixedPointOutput(fOp);
    else if (coversInputs(output.fType) && accumulatorCoversIdeal())
        recordFixedPointOutput(output);
    else
        return fIdealType ? DIAG_TYPE_MISMATCH : DIAG_NO_IDEAL_TYPE;
    return DIAG_EQUIVALENT;
}

AlgoClassifier::DiagnosticsT AlgoClassifierImpl::evaluateMixedLayerCBO()
{
    // The question stays open, so the next call evaluates it anew and notices if the switch has
    // been turned on.
    if (!acceptsMixedLayers())
        return DIAG_NOT_EVALUATED;
    const AlgoOperation& output = fOutputChain.front();
    if (output.fType == fOp.fType)
        recordOutput(fOp);
    else if (hasFloatingInput())
        return fOp.fType.isFloatingPoint() && output.fType.isFixedPoint() ? DIAG_NOT_EQUIVALENT
                                                                          : DIAG_TYPE_MISMATCH;
    else if (coversInputs(output.fType) && accumulatorCoversIdeal())
        recordOutput(withEffectiveRounding(output, fOp.fType));
    else
        return DIAG_TYPE_MISMATCH;
    return DIAG_EQUIVALENT;
}

AlgoClassifier::DiagnosticsT AlgoClassifierImpl::checkBias() const
{
    for (const unsigned i : {0U, 1U})
        if (!fInputTypes[i].isFixedPoint())
            return inputCCFailCodeEnum(i);
    if (!fOp.fType.isFixedPoint())
        return DIAG_NOT_EQUIVALENT;
    // Input biases of 3 and 1 call for an accumulator bias of exactly 4 in a sum, or 2 in a
    // difference.
    return fOp.fType.bias == resultBias(fOp.fKind, fInputTypes) ? DIAG_EQUIVALENT : DIAG_BIAS_MISMATCH;
}

// The reported output

void AlgoClassifierImpl::resetOutput()
{
    // The last step determines the output: the final output cast, or the operation if there is
    // none.
    const AlgoOperation& last = fOutputChain.empty() ? fOp : fOutputChain.back();
    fOutputType = last.fType;
    adoptModes(last);
}

void AlgoClassifierImpl::adoptModes(const AlgoOperation& cast)
{
    fOutputOvMode = cast.fOverflow;
    fOutputRndModes = {cast.fRounding};
}

/// Reports the modes of a cast of the exact result, relaxed where they make no difference.
void AlgoClassifierImpl::recordOutput(const AlgoOperation& cast)
{
    adoptModes(cast);
    // Without an ideal type nothing is known about the exact result, so the cast's modes stand as
    // they are.
    if (!fIdealType)
        return;
    if (areFixedWithSameScaling(*fIdealType, cast.fType)) {
        // Saturation that can never set in gives the same values as wrapping.
        if (cast.fOverflow == FXP_OVERFLOW_SATURATE && !castRange(BitRange::of(*fIdealType), cast).canOverflow)
            fOutputOvMode = FXP_OVERFLOW_WRAP;
        // A cast to exponent -6 drops no bits of an ideal type with exponent -4, so every rounding
        // mode agrees. A cast to exponent -2 drops two bits and keeps its own mode.
        if (cast.fType.fixedExponent <= fIdealType->fixedExponent)
            fOutputRndModes = allRoundings();
    } else if (covers(cast.fType, *fIdealType)) {
        fOutputOvMode = FXP_OVERFLOW_WRAP;
        fOutputRndModes = allRoundings();
    }
}

/// The same where no floating point is involved, so that floor and "simplest" stand for each other.
void AlgoClassifierImpl::recordFixedPointOutput(const AlgoOperation& cast)
{
    recordOutput(cast);
    // A single entry is the cast's own mode, as adoptModes left it; a list that was already
    // relaxed must not be narrowed again.
    if (fOutputRndModes.size() == 1)
        fOutputRndModes = roundingsLike(cast.fRounding);
}

} // namespace FXP
