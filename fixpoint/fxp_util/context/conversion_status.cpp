/*
 * Classifies a finished conversion by comparing the converted value with its original: unchanged,
 * overflowed, underflowed or merely less precise. Each value is paired with its type, and the
 * tests run in that order, so a later answer relies on the earlier ones having failed. Equality is
 * decided on stored integers where doubles could hide a difference.
 */
#include <tarvon/net_scaling.hpp>

#include "fxp_util/scalar/cast.hpp"
#include "fxp_util/scalar/compare.hpp"

#include <tarvon/auxiliary_clients.hpp>
#include <tarvon/type_properties.hpp>

#include <cmath>
#include <limits>

using namespace tarvon;

namespace {

struct Value {
    Fat fat;
    // A reference, so the type must outlive the value; `asDouble` refers to the constant
    // `kDoubleType`.
    const fxpDataTypeProp& type;

    double real() const { return realWorldValue(fat, type); }
    Value asDouble() const { return {fromDouble(real()), kDoubleType}; }
};

/// Whether a floating value equals one of an integer type. Equal doubles prove that only for short words; for
/// longer ones both of its neighbours in that type must be the same value.
bool matches(const Value& floating, const Value& integer)
{
    if (floating.real() != integer.real())
        return false;
    if (integer.type.wordLength < std::numeric_limits<double>::digits)
        return true;

    // For example, in a 64-bit type of slope 1 and bias 0, 2^53 + 1 reads as the double 2^53.
    // Casting that double back gives the integer 2^53 in both roundings, whose bits differ, so the
    // two do not match.
    const auto roundsToIt = [&](fxpModeRounding_tag rounding) {
        Call silent(nullptr, Modes{rounding, FXP_OVERFLOW_WRAP});
        return bitsOf(Cast(silent, integer.type, floating.type)(floating.fat)) == bitsOf(integer.fat);
    };
    return roundsToIt(FXP_ROUNDING_CEILING) && roundsToIt(FXP_ROUNDING_FLOOR);
}

bool integersAreEqual(const Value& a, const Value& b)
{
    // With the same factor and bias the stored integers can be compared directly, without going
    // through doubles.
    if (a.type.hasFactorAndBiasOf(b.type))
        return compareAligned(a.fat, a.type, b.fat, b.type) == FXP_COMPARE_EQUAL;
    if (matches(a.asDouble(), a) && matches(b.asDouble(), b))
        return a.real() == b.real();

    // At least one value has no exact double, so the general comparison decides, in a temporary
    // context with the default client. If it leaves `order` undecided, the values count as
    // different.
    fxpBlockProperties context;
    fxpSetBlockPropertiesDefault(&context);
    int order = FXP_COMPARE_UNDECIDED;
    discard(fxp_FAT_ValueCompareDiffDT(&context, &a.fat, &a.type, &b.fat, &b.type, &order, FXP_ROUNDING_NEAREST,
                                       FXP_OVERFLOW_SATURATE, true));
    return order == FXP_COMPARE_EQUAL;
}

bool isUnchanged(const Value& converted, const Value& original)
{
    const bool intoDouble = converted.type.isDouble() || converted.type.isScaledDouble();
    // These pairs are accepted by type alone, without looking at the values.
    if (converted.type == original.type ||
        (intoDouble && (original.type.isScaledDouble() || fxpDataTypeProp_IsHostBuiltIn(&original.type))))
        return true;

    // `matches` takes the floating value first, hence the swapped arguments in the two cases.
    if (converted.type.storesInteger())
        return original.type.storesInteger() ? integersAreEqual(converted, original)
                                             : matches(original, converted);
    if (original.type.storesInteger())
        return matches(converted, original);
    return converted.real() == original.real() || (std::isnan(converted.real()) && std::isnan(original.real()));
}

// A fixed-point result counts only if it sits at an end of its range and lies more than one slope
// from the original. With signed 8 bits, slope 1 and bias 0, 300 saturated to 127 is 173 away and
// counts; 127.4 rounded to 127 is 0.4 away and does not.
bool hasOverflowed(const Value& converted, const Value& original)
{
    const fxpDataTypeProp& type = converted.type;
    if (type.isBoolean())
        return false;
    if (!type.isFixedPoint())
        return !std::isfinite(converted.fat.FltPt) &&
               (!type.isSingle() || original.type.storesInteger() || std::isfinite(original.fat.FltPt));

    const Word word(type);
    const UInt128 bits = bitsOf(converted.fat);
    if (bits != bitsOf(word.largest()) && bits != bitsOf(word.smallest()))
        return false;
    const double distance = std::abs(original.real() - converted.real());
    return distance > slopeOf(type) || (distance == slopeOf(type) && type.bias > original.real());
}

} // namespace

fxpDataConvertionStatus fhpFsoDiagnoseConvertedDataWithOriginal(const fxpScalarOversized* converted,
                                                                const fxpDataTypeProp* convertedType,
                                                                const fxpScalarOversized* original,
                                                                const fxpDataTypeProp* originalType)
{
    const Value after{*converted, *convertedType};
    const Value before{*original, *originalType};
    if (isUnchanged(after, before))
        return FXP_CONVERSION_OK;
    if (hasOverflowed(after, before))
        return FXP_CONVERSION_OVERFLOW;
    // With slope 1 and bias 0, 0.3 stored as 0 is an underflow, while 2.3 stored as 2 is a
    // precision loss.
    return before.real() != 0.0 && after.real() == 0.0 ? FXP_CONVERSION_UNDERFLOW
                                                       : FXP_CONVERSION_PRECISION_LOSS;
}
