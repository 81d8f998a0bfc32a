/*
 * Picks types, scalings and correction constants for fixed-point operations. Best precision finds
 * the finest binary point for given values, full precision finds a word that covers all their
 * bits, and the correction methods turn the leftover ratio of slope adjustments into nothing, a
 * shift or a multiplication. The reciprocal and the square share a path: `beginUnary` decides
 * whether there is a factor to compute, and `finishUnary` stores and classifies it. Work that
 * depends on the hardware uses the rule's target properties, copied into a temporary context where
 * the engine asks for one.
 */
#include <tarvon/data_type_rule.hpp>

#include "fxp_data/datastorage.hpp"
#include "fxp_util/context/context.hpp"

#include <tarvon/fat_scalar.hpp>
#include <tarvon/net_scaling.hpp>
#include <tarvon/scalar_values.hpp>
#include <tarvon/type_rules.hpp>

#include <cmath>
#include <limits>
#include <span>
#include <vector>

using namespace tarvon;

namespace FXP {
namespace {

using enum FractionCorrection::Kind;

/// A context of its own for the target.
struct TargetContext : fxpBlockProperties {
    explicit TargetContext(const TargetProperties& target)
    {
        target.copyToFxpBlockProperties(this, FXP_CALLER_VALUE_CLASSES);
    }
};

/// The word of `type` with the binary-point scaling that holds all values most precisely.
fxpDataTypeProp withBestPrecision(fxpDataTypeProp type, std::span<const double> values)
{
    // The largest exponent wins, since a finer one would overflow for the value that needs it. In
    // a signed 8-bit word 1.0 could use -6 (stored 64), but 100 needs 0, so both get 0.
    int exponent = std::numeric_limits<int>::min();
    for (const double value : values)
        exponent = std::max(exponent, fxpBestPrecisionExponent(value, &type));
    // The two lowest ints count as no exponent, and the lowest is also what an empty list leaves.
    // Exponent 0 is used then.
    const bool isUsable = exponent > -std::numeric_limits<int>::max();
    throwIfFailed(fxpDataTypeSetScalingNorm(nullptr, &type, 1.0, isUsable ? exponent : 0, 0.0));
    return encodingOf(DataType(type));
}

fxpDataTypeProp withBestPrecision(const fxpDataTypeProp& type, double value)
{
    return withBestPrecision(type, std::span(&value, 1));
}

double quantised(double value, const fxpDataTypeProp& type)
{
    // Saturation keeps a value beyond the range at its end, so a type too small for it shows up as
    // a changed value in `bestPrecision`.
    constexpr fxpOperationChoices kNearest{FXP_ROUNDING_NEAREST, FXP_OVERFLOW_SATURATE};
    return fxpScQuantize(nullptr, value, &type, &kNearest);
}

std::optional<int> exactLog2(double value)
{
    int exponent = 0;
    // `frexp` gives a fraction in [0.5, 1) for a positive number, and exactly 0.5 only for a power
    // of two: 8 is 0.5 * 2^4, so the result is 3. Zero and negative numbers give nullopt.
    return std::frexp(value, &exponent) == 0.5 ? std::optional(exponent - 1) : std::nullopt;
}

/// Starts the correction of a function of one operand, and tells whether there is one to compute.
bool beginUnary(bool skip, const fxpDataTypeProp& in, const fxpDataTypeProp& out, double factor,
                FractionCorrection& correction)
{
    const bool applies = !skip && !in.hasBias() && !out.hasBias() && !out.isFloatingPoint() &&
                         (in.slopeAdjustment != 1.0 || out.slopeAdjustment != 1.0);
    correction.fShift = 0;
    // FXP_CORRECTION_NOT_COMPUTED is set both when no correction applies and when one is still to
    // be computed; the return value tells the two apart. The kind therefore stays valid if the
    // caller stops before `finishUnary`.
    correction.fKind = applies && factor == 1.0 ? FXP_CORRECTION_NONE : FXP_CORRECTION_NOT_COMPUTED;
    return applies && factor != 1.0;
}

/// Ends it: the kind is that of the factor as `word` holds it.
void* finishUnary(fxpBlockProperties* bp, const fxpDataTypeProp& word, double factor,
                  FractionCorrection& correction)
{
    correction.fType = withBestPrecision(word, factor);
    if (void* error = fxpScNetScalingCastAndDiagnostic(bp, correction.fValue, &correction.fType, factor, true))
        return error;

    // The test reads the factor back from the word instead of using the double, so the kind
    // matches the constant that will be applied. A factor held as 128 * 2^-7 counts as one and
    // needs no correction.
    if (const auto power = exactLog2(fxpScGetRealWorldValue(bp, correction.fValue, &correction.fType))) {
        correction.fKind = *power == 0 ? FXP_CORRECTION_NONE : FXP_CORRECTION_SHIFT;
        // The shift is the negated power: a held factor of 0.25 has power -2 and gives shift 2.
        correction.fShift = -*power;
    } else {
        correction.fKind = FXP_CORRECTION_MULTIPLY;
        fxpRemoveTrailingZeros(correction.fValue, &correction.fType);
    }
    return nullptr;
}

/// The type whose scaling a constant of `type` may be given: a boolean has none, so it is first widened.
fxpDataTypeProp asUint8IfBoolean(fxpDataTypeProp type)
{
    type.changeIfBooleanToUint8();
    return type;
}

fxpDataTypeProp signedFraction(const fxpDataTypeProp& in, int integerBits)
{
    if (in.isScaledDouble())
        return kDoubleType;
    if (in.isFloatingPoint())
        return in;
    // The integer bits include the sign. For a 16-bit input, 1 gives exponent -15 and the range
    // [-1, 1), and 2 gives exponent -14 and the range [-2, 2).
    return withExponent({true, in.wordLength, 0}, std::int64_t{integerBits} - in.wordLength);
}

} // namespace

DataTypeRule::DataTypeRule(const fxpBlockProperties& bp)
{
    // A context without a client has no net slope method to ask for, so multiplication is taken.
    const fxpClientProp* client = clientOf(&bp);
    fTargetProperties.setTargetHardware(targetOf(&bp), client ? client->getNetSlopeCorrectionMethod()
                                                              : FXP_NET_SLOPE_MULTIPLY);
}

DataTypeRule::~DataTypeRule() = default;

void DataTypeRule::bestPrecision(const double* values, std::size_t count, DataType& type)
{
    // A true floating-point type has no scaling to choose, so it returns before the checks, even
    // for an empty list.
    if (type.isTrueFloat())
        return;
    require<key::InvalidTypeforBestPrecision>(type.bias() == 0.0 && type.slopeAdjustmentFactor() == 1.0);
    require<key::InvalidNumber>(count > 0);

    // The values are first rounded to the finest type, and coarser types are judged against these
    // rounded values. Judged against the originals, one value that needs rounding would block all
    // coarsening.
    std::vector<double> held(values, values + count);
    fxpDataTypeProp best = withBestPrecision(type.getFxpDataTypeProp(), held);
    for (double& value : held)
        value = quantised(value, best);

    const auto allSurvive = [&](const fxpDataTypeProp& coarser) {
        return std::ranges::all_of(held, [&](double value) { return quantised(value, coarser) == value; });
    };
    // If all the rounded values are zero, each coarser type would keep them and the test would say
    // nothing, so the exponent found above stays.
    if (best.isFixedPoint() && std::ranges::any_of(held, [](double value) { return value != 0.0; })) {
        // Coarsens one bit at a time while no value changes, and at most up to integers. For 0.5
        // in a signed 16-bit word the exponent goes from -15 (stored 16384) to -1 (stored 1),
        // because at 0 the half is lost.
        while (best.fixedExponent < 0 && allSurvive(withExponent(best, best.fixedExponent + 1)))
            ++best.fixedExponent;
    }
    type = best;
}

void DataTypeRule::bestPrecision(double value, DataType& type)
{
    bestPrecision(&value, 1, type);
}

bool DataTypeRule::fullFxpPrecision(const double* values, std::size_t count, bool noTruncateToLargest,
                                    bool promote, DataType& out) const
{
    const std::span all(values, count);
    const bool isSigned = std::ranges::any_of(all, [](double value) { return value < 0.0; });
    // An infinity or a NaN makes the result inexact but is left out of the range search below.
    bool isExact = std::ranges::all_of(all, [](double value) { return std::isfinite(value); });

    int top = std::numeric_limits<int>::min();
    int lowest = std::numeric_limits<int>::max();
    for (const double value : all) {
        if (value == 0.0 || !std::isfinite(value))
            continue;
        // Each value is put alone into the widest word and then shrunk, which leaves its own
        // highest and lowest bit positions. Unsigned 2.5 is 5 * 2^-1 with top 2, and 0.125 is 1 *
        // 2^-3 with top -2.
        const DataType widest = withBestPrecision({isSigned, kMaxWordLength, 0}, value);
        const DataValue shortest =
            DataValue::fromDouble(widest, value, MathMode::nearSaturate()).fixptShrinkWordLength();
        top = std::max(top, clampToInt(topOf(encodingOf(shortest))));
        lowest = std::min(lowest, shortest.type().fixedExponent());
    }
    // The bounds still have their starting values, so there was no finite value other than zero.
    // An empty list also ends here and counts as exact.
    if (top < lowest) {
        out = DataType::intT(isSigned, 1);
        return isExact;
    }

    // Spans from the highest top to the lowest exponent: 2.5 and 0.125 need 2 - (-3) = 5 bits with
    // fraction length 3, which store them as 20 and 1.
    fxpDataTypeProp covering(isSigned, top - lowest, -lowest);
    if (dropLowBitsAbove(kMaxWordLength, covering))
        isExact = false;
    // An ASIC target is not held to a largest word, so there only `kMaxWordLength` limits the
    // result.
    const bool hasFixedSizes = getDeviceType() != FXP_TARGET_ASIC;
    if (hasFixedSizes && !noTruncateToLargest && dropLowBitsAbove(sizes().getLargestWordLength(), covering))
        isExact = false;
    // Promotion keeps the top bit in place, so the added bits extend the fraction.
    out = promote ? promoteToContainer(covering, true) : covering;
    return isExact;
}

bool DataTypeRule::fullFxpPrecision(double value, bool noTruncateToLargest, bool promote, DataType& out) const
{
    return fullFxpPrecision(&value, 1, noTruncateToLargest, promote, out);
}

DataType DataTypeRule::promoteToContainer(DataType type, bool keepMostSignificantBit) const
{
    const TargetContext context(fTargetProperties);
    const fxpDataTypeProp container = type.container(&context).getFxpDataTypeProp();
    // Lowers the exponent so that the top stays where it was: 10 bits with exponent 0 in a 16-bit
    // container get the exponent 10 - 16 = -6.
    return keepMostSignificantBit
               ? withExponent(container, topOf(type.getFxpDataTypeProp()) - container.wordLength)
               : container;
}

void* DataTypeRule::dotProductFractionCorrection(bool skip, const fxpDataTypeProp* out,
                                                 const fxpDataTypeProp* in1, const fxpDataTypeProp* in2,
                                                 FractionCorrection* correction,
                                                 fxpDataTypeProp* constType) const
{
    // Set before the checks, so that an early return leaves a defined kind.
    correction->fKind = FXP_CORRECTION_NOT_COMPUTED;
    if (skip || in1->hasBias() || in2->hasBias() || out->hasBias() || out->isFloatingPoint())
        return nullptr;
    const double factor = in2->slopeAdjustment * in1->slopeAdjustment / out->slopeAdjustment;
    if (factor == 1.0) {
        correction->fKind = FXP_CORRECTION_NONE;
        return nullptr;
    }

    *constType = withBestPrecision(asUint8IfBoolean(*out), factor);
    DataValue::fromDouble(*constType, factor, MathMode::nearSaturate())
        .toCompact(correction->fValue, sizeof correction->fValue);
    // The kind follows from the exact factor here, not from the stored constant as in
    // `finishUnary`, and the shift is the power itself: 1.5 * 1.5 / 1.125 = 2 gives shift 1.
    if (const auto power = exactLog2(factor)) {
        correction->fKind = FXP_CORRECTION_SHIFT;
        correction->fShift = *power;
    } else {
        correction->fKind = FXP_CORRECTION_MULTIPLY;
        fxpRemoveTrailingZeros(correction->fValue, constType);
    }
    // Copied last, because stripping the zeros works on `constType` and may change it.
    correction->fType = *constType;
    return nullptr;
}

void* DataTypeRule::getFractionCorrectionForReciprocal(bool skip, const fxpDataTypeProp& in,
                                                       const fxpDataTypeProp& out,
                                                       FractionCorrection& correction) const
{
    // With slope adjustments 1.25 for the input and 1.6 for the output the factor is 0.8 / 1.6 =
    // 0.5.
    const double factor = 1.0 / in.slopeAdjustment / out.slopeAdjustment;
    if (!beginUnary(skip, in, out, factor, correction))
        return nullptr;
    TargetContext context(fTargetProperties);
    // The factor is positive, so the constant's word is unsigned and spends no bit on a sign.
    return finishUnary(&context, {false, out.wordLength, 0}, factor, correction);
}

void* DataTypeRule::getFractionCorrectionForSquare(bool skip, const fxpDataTypeProp& in,
                                                   const fxpDataTypeProp& out, const MathMode& mode,
                                                   FractionCorrection& correction) const
{
    const double factor = in.slopeAdjustment * in.slopeAdjustment / out.slopeAdjustment;
    if (!beginUnary(skip, in, out, factor, correction))
        return nullptr;

    // The same square with the whole net factor moved into the result.
    TargetContext context(fTargetProperties);
    const fxpDataTypeProp operand = withFactor(in, 1.0);
    fxpDataTypeProp result = out;
    // With operand slopes of 1 and a result slope of 1 / factor, the net slope 1 * 1 / (1 /
    // factor) is again the factor.
    if (void* error = fxpDataTypeSetScalingNorm(&context, &result, 1.0 / factor, out.fixedExponent, 0.0))
        return error;
    fxpDataTypeProp product;
    bool divides = false;
    fxpDataTypePropMulUseIntDivNetSlope(&context, &result, &product, &operand, &operand, &divides,
                                        mode.rounding());
    // If the engine would divide by an integer for this net slope, no constant is made and the
    // kind stays FXP_CORRECTION_NOT_COMPUTED.
    return divides ? nullptr : finishUnary(&context, asUint8IfBoolean(out), factor, correction);
}

void DataTypeRule::GetMagAng2CmpxKFactorDTypeProp(const fxpDataTypeProp* in, fxpDataTypeProp& out) const
{
    out = signedFraction(*in, 1);
}

void DataTypeRule::GetMagAng2CmpxLutDTypeProp(const fxpDataTypeProp* in, fxpDataTypeProp& out) const
{
    out = signedFraction(*in, 2);
}

// Splits a negation into the type to read the input as, the type to negate in and the type to read
// the result as.
void DataTypeRule::uminus(const DataType& in, const DataType& outType, DataType& inForOp, DataType& opType,
                          DataType& outForOp) const
{
    fxpDataTypeProp input = in.getFxpDataTypeProp();
    fxpDataTypeProp output = outType.getFxpDataTypeProp();
    fxpDataTypeProp operation = withBias(input, 0.0);
    if (in.hasInfs() || outType.hasInfs()) {
        // Single is enough when one side is single and neither is double; other mixes with
        // infinities run in double.
        const bool inSingle =
            (input.isSingle() || output.isSingle()) && !input.isDouble() && !output.isDouble();
        operation = inSingle ? kSingleType : kDoubleType;
    } else if (input.isBoolean()) {
        operation = currentTargetIntT().getFxpDataTypeProp();
    } else {
        const int container = sizes().getContainerWordLength(input.wordLength, false);
        // On a microprocessor the negation runs in the whole container, and as signed, so a 5-bit
        // unsigned 31 in an 8-bit container can become -31.
        if (getDeviceType() == FXP_TARGET_MICRO && container > input.wordLength) {
            operation.wordLength = container;
            operation.setIsSigned(true);
        }
        // -(x + inBias) = y + outBias, so the stored part -x reads as y under the sum of the biases.
        if (!output.isBoolean()) {
            // With input bias 3, output bias 2 and a stored 4, the result is -(4 + 3) = -7, stored
            // as -9. Reading the input without bias and the output with bias 5 gives -4 = y + 5,
            // again -9.
            output.bias += input.bias;
            input.bias = 0.0;
        }
    }
    // Written only after the last read of the inputs, so an output may be the same object as an
    // input.
    inForOp = input;
    opType = operation;
    outForOp = output;
}

} // namespace FXP
