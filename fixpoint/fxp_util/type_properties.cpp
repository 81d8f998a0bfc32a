/*
 * Answers questions about numeric types: their limits, whether one covers or exceeds another, and
 * which word lengths a target offers. It also finds the exponent that stores a value most
 * precisely, which in turn scales whole parameter arrays. Functions that take ids look up the
 * descriptors and compare adjusted copies, while those that take descriptors work on them
 * directly. The few that change a type do so in place, and setting a scaling ends with normalising
 * its slope.
 */
#include "fxp_util/type_properties.hpp"

#include "fxp_util/context/arguments.hpp"
#include "fxp_util/scalar/compare.hpp"
#include "fxp_util/scalar/real_world.hpp"
#include "fxp_util/type_lookup.hpp"

#include <tarvon/fat_scalar.hpp>
#include <tarvon/scalar_values.hpp>

#include <tarvon_host/type_selection.hpp>

#include <array>
#include <cstring>
#include <optional>

using namespace tarvon;

namespace {

double largestFinite(const fxpDataTypeProp& type)
{
    return type.isSingle() ? std::numeric_limits<float>::max() : std::numeric_limits<double>::max();
}

Fat largestValue(const fxpDataTypeProp& type)
{
    // A type that does not store integers, such as a scaled double, counts with the largest finite
    // floating-point value and not with the limit of its word.
    return type.storesInteger() ? Word(type).largest() : constant(type, largestFinite(type));
}

template <class Adjust>
int compareRangesOfIds(fxpBlockProperties* bp, int idA, int idB, Adjust adjust)
{
    Call call(bp);
    const fxpDataTypeProp* first = requireDescriptor(call, idA);
    const fxpDataTypeProp* second = requireDescriptor(call, idB);
    // A failed lookup gives 0, and the error is left to the call.
    if (!first || !second)
        return 0;
    // The descriptors are const, so the adjustments are made on copies.
    fxpDataTypeProp a = *first;
    fxpDataTypeProp b = *second;
    adjust(&a);
    adjust(&b);
    return fxpGreaterPositiveRangeDtp(&a, &b);
}

} // namespace

Containment tarvon::fxpDataTypeRangeContains(fxpDataTypeProp a, fxpDataTypeProp b)
{
    const auto answer = [](bool holds) { return holds ? Containment::Yes : Containment::No; };
    if (a.isBoolean())
        return answer(b.isBoolean() || b == kOneBitType);
    // From here on a boolean `b` is compared as an unsigned one-bit word.
    fhp_DtChangeBooleanToUfix1(&b);

    // A shorter word has fewer values than `b`, and a larger exponent means steps that skip some
    // of them, so these answers hold whatever the biases are.
    if (a.wordLength < b.wordLength || a.slopeAdjustment != b.slopeAdjustment ||
        a.fixedExponent > b.fixedExponent)
        return Containment::No;
    // The range exponent leaves out the sign. A signed 16-bit word therefore holds an unsigned
    // 15-bit one of the same scaling, but not an unsigned 16-bit one, whose range exponent is 16
    // against 15.
    if (a.bias == b.bias)
        return answer((a.isSigned() || !b.isSigned()) &&
                      fxpDataTypeRangeExponent(a) >= fxpDataTypeRangeExponent(b));
    // An unsigned type starts at its bias, while `b` reaches down to its own bias or lower. A
    // larger bias in `a` thus leaves out at least that value.
    return !a.isSigned() && a.bias > b.bias ? Containment::No : Containment::Undecided;
}

std::span<const int> tarvon::fxpGetTargetIntWordLengths(const fxpBlockProperties* bp,
                                                        const fxpDataTypeProp* type)
{
    // Static, because the returned span points into it.
    static constexpr std::array kWithoutTarget{16, 32};
    const fxpProdHardware& target = targetOf(bp);
    if (target.isHWDeviceTypeMicropcessor())
        return {target.getHWIntegerWordlengths().begin(), target.getHWIntegerWordlengths().end()};
    if (target.isHWDeviceTypeASIC() && type && type->isScaled())
        return {&type->wordLength, 1};
    return kWithoutTarget;
}

int tarvon::fxpGetLargestTargetIntWordLength(const fxpProdHardware* hardware)
{
    return hardware && hardware->isHWDeviceTypeMicropcessor()
               ? hardware->getHWIntegerWordlengths().getLargestWordLength()
               : kMaxWordLength;
}

int tarvon::fxpOvercoatTargetWordLength(const FxpCoreClientInterface& client)
{
    const fxpProdHardware& target = FXPCORE::targetOf(&client);
    return target.isHWDeviceTypeMicropcessor() ? fxpGetLargestTargetIntWordLength(&target)
                                               : client.maxSupportedWordLength;
}

bool fxpDataTypeProp_IsHostBuiltIn(const fxpDataTypeProp* type)
{
    if (!type->isFixedPoint())
        return type->isFloatingPoint() || type->isBoolean();
    // Any slope, exponent or bias makes the type differ from its nominal form, so only plain
    // integers of these three lengths qualify.
    return (type->wordLength == 8 || type->wordLength == 16 || type->wordLength == 32) &&
           *type == nominal(*type);
}

bool fxpIsDataTypeMultiWord(fxpBlockProperties* bp, const fxpDataTypeProp* type)
{
    return type->isFixedPoint() &&
           targetOf(bp).getHWIntegerWordlengths().isMultiwordWordLength(type->wordLength);
}

double fxpDataTypeStoredIntLimit(const fxpDataTypeProp* type, fixptTypeLimit which)
{
    // A signed 8-bit word has 7 magnitude bits, so its limits are -128 and 127; an unsigned one
    // has 0 and 255. From 54 magnitude bits on, taking away 1.0 is lost in rounding and the upper
    // limit equals the power of two.
    const double bound = timesPowerOfTwo(1.0, type->getWordLengthNonSign());
    if (which == FXP_UPPER_LIMIT)
        return bound - 1.0;
    return type->isSigned() ? -bound : 0.0;
}

double fxpDataTypeRWVLimit(const fxpDataTypeProp* type, fixptTypeLimit which)
{
    // A signed 8-bit type with slope 1/16 and bias 1 runs from -7 to 8.9375.
    if (type->storesInteger())
        return applyScaling(fxpDataTypeStoredIntLimit(type, which), slopeOf(*type), type->bias);
    return which == FXP_UPPER_LIMIT ? largestFinite(*type) : -largestFinite(*type);
}

double fxpDataTypeGetGround(const fxpDataTypeProp* type)
{
    // The stored value that stands for a real-world zero: with bias 3 and slope 0.5 it is -6.
    return fxpRealWorldToStoredDouble(0.0, type->bias, type->slopeAdjustment, type->fixedExponent);
}

bool fxpDataTypeFitsInFloatSingle(const fxpDataTypeProp* type)
{
    if (!type->isFixedPoint())
        return type->isSingle() || type->isBoolean();
    // A float has 24 significant bits, so a signed 25-bit word still fits, as its sign is held
    // apart, but an unsigned one does not.
    return type->isBinaryPoint() && type->getWordLengthNonSign() <= std::numeric_limits<float>::digits;
}

bool fxpDataTypeUseStrictSingleIfNeeded(const fxpDataTypeProp* type, bool strict)
{
    // Doubles and scaled doubles are refused even when strict single is asked for.
    return !type->isDouble() && !type->isScaledDouble() && (strict || fxpDataTypeFitsInFloatSingle(type));
}

bool fxpIsStrictSingleMathOn()
{
    return fxpGetFeature_StrictSingleMath() != 0;
}

bool fxpDataTypeIsProper(const fxpDataTypeProp* type)
{
    return type->isKnownMode();
}

bool fxpDataTypeIsProperRelaxed(const fxpDataTypeProp*)
{
    return true;
}

bool fxpDataTypeIsProperPartsRelaxed(bool, int, double, int, double, bool)
{
    return true;
}

int fxpConversionIsExpressionFriendly(fxpBlockProperties*, const fxpDataTypeProp* destination,
                                      const fxpDataTypeProp* source, int rounding, int checkSign)
{
    if (destination->isFloatingPoint() || destination->isScaledDouble())
        return 1;
    // With equal slope and bias the conversion comes down to a shift of the stored integer.
    if (!destination->storesInteger() || !source->storesInteger() || !destination->hasFactorAndBiasOf(*source))
        return 0;
    // A larger destination exponent means a right shift, which rounds to floor; another rounding
    // mode would need more than the shift.
    if (rounding != FXP_ROUNDING_FLOOR && destination->fixedExponent > source->fixedExponent)
        return 0;
    // With the check on, the destination must also reach as high as the source with the same
    // signedness, so that no high bits are lost.
    return checkSign == 0 ||
           (destination->isSigned() == source->isSigned() && topOf(*destination) >= topOf(*source));
}

// Only the upper limits count: a signed 9-bit and an unsigned 8-bit integer both end at 255 and
// are equal here. An unordered comparison is reported as equal too.
int fxpGreaterPositiveRangeDtp(const fxpDataTypeProp* a, const fxpDataTypeProp* b)
{
    const fxpCompareResult order =
        *a == *b ? FXP_COMPARE_EQUAL : compareMixed(largestValue(*a), *a, largestValue(*b), *b);
    return order == FXP_COMPARE_UNORDERED ? FXP_COMPARE_EQUAL : order;
}

int fxpGreaterPositiveRange(fxpBlockProperties* bp, int idA, int idB)
{
    return compareRangesOfIds(bp, idA, idB, [](fxpDataTypeProp*) {});
}

int fxpGreaterPositiveRangeIgnoreScaledDouble(fxpBlockProperties* bp, int idA, int idB)
{
    // Scaled doubles compare by the range of their fixed-point form, not by that of a double.
    return compareRangesOfIds(bp, idA, idB, fxpChangeScaledDouble2Fixpt);
}

int fxpBestPrecisionExponent(double value, const fxpDataTypeProp* type)
{
    if (type->isFloatingPoint())
        return 0;
    // Zero, infinities, NaN and negative values for an unsigned word have no best exponent, and
    // the caller gets the marker for that.
    if (value == 0.0 || !std::isfinite(value) || (value < 0.0 && !type->isSigned()))
        return FXP_NO_BEST_EXPONENT;

    int top = 0;
    // Splits the value into a mantissa of magnitude 0.5 up to but not including 1 and a power of
    // two. 5.0 is 0.625 * 2^3, so an unsigned 8-bit word gets exponent 3 - 8 = -5 and stores 160.
    // For a signed one, -4.0 also gets -5 and stores -128, whereas 4.0 needs -4.
    const double mantissa = std::frexp(value, &top);
    const std::int64_t bits = type->getWordLengthNonSign();
    // A signed word reaches a negative power of two, but stops one step short of a positive one.
    if (mantissa == -0.5)
        return clampToInt(top - 1 - bits);
    // Rounding to the word's bits can carry into the next power of two. 255.9 in an unsigned 8-bit
    // word rounds to 256, a mantissa of 1.0, so the exponent goes from 0 to 1. A mantissa of -1.0
    // needs no such step, because a signed word reaches it.
    const double rounded = timesPowerOfTwo(fxpSoftRound(timesPowerOfTwo(mantissa, bits)), -bits);
    if (rounded == -0.5)
        FXPCORE::warnDifferentBestPrecisionScalingToAvoidOverflow(value, type->wordLength, type->isSigned(),
                                                                  top);
    return clampToInt(top + (rounded == 1.0 ? 1 : 0) - bits);
}

int fxpZrParameterGetFixExp(const zrArray_tag* array, const fxpDataTypeProp* type, bool bestPrecision)
{
    if (!bestPrecision || !type->isScaled())
        return type->fixedExponent;

    std::optional<int> best;
    // Only arrays of doubles are scanned; another class gives no elements and hence the marker.
    const std::size_t count = zrGetClassID(array) == ZR_DOUBLE ? zrGetNumberOfElements(array) : 0;
    for (const void* part : {zrGetData(array), zrGetImagData(array)}) {
        // A missing part, such as the imaginary one of a real array, counts as empty.
        for (const double value : std::span(static_cast<const double*>(part), part ? count : 0)) {
            const int exponent = fxpBestPrecisionExponent(value, type);
            // The largest exponent wins, since a smaller one would overflow on the largest
            // element. In an unsigned 8-bit word 5.0 asks for -5 and 20.0 for -3, so -3 is taken.
            best = std::max(best.value_or(exponent), exponent);
        }
    }
    return best.value_or(FXP_NO_BEST_EXPONENT);
}

void fhp_DtChangeBooleanToUint8(fxpDataTypeProp* type)
{
    if (type->isBoolean())
        *type = {false, 8, 0};
}

void fxpChangeScaledDouble2Fixpt(fxpDataTypeProp* type)
{
    if (type->isScaledDouble())
        type->mode = FXP_MODE_FIXED_POINT;
}

void* fxpDataTypeSetScalingNorm(fxpBlockProperties* bp, fxpDataTypeProp* type, double slopeAdjustment,
                                int fixedExponent, double bias)
{
    if (const auto refusal = argumentRefusal(bp, {{type, "type"}}))
        return *refusal;
    // A boolean cannot carry a scaling, so it becomes an 8-bit integer first; with trivial scaling
    // it stays a boolean.
    if (slopeAdjustment != 1.0 || fixedExponent != 0 || bias != 0.0)
        type->changeIfBooleanToUint8();
    type->slopeAdjustment = slopeAdjustment;
    type->fixedExponent = fixedExponent;
    type->bias = bias;
    return fxpSlopeNormalize(bp, type);
}

void* fxpDataTypeNameCreate(fxpBlockProperties* bp, char* buffer, const fxpDataTypeProp* type)
{
    if (const auto refusal = argumentRefusal(bp, {{buffer, "buffer"}}))
        return *refusal;
    const char* name = fxpDataTypeToIdentifierString(type);
    // The terminating null is copied too, so the buffer must have room for the name and one more
    // character.
    std::memcpy(buffer, name, std::strlen(name) + 1);
    return nullptr;
}
