/*
 * Converts stored scalars to floating-point numbers and back. One reading takes the value as
 * accurately as a double permits, while the other follows the steps of a target's own conversion
 * and may round differently. The way back removes bias and slope adjustment first and leaves the
 * exponent to an integer narrowing, which rounds and reports. Zero tests and constants build on
 * these conversions.
 */
#include "fxp_util/scalar/real_world.hpp"

#include "fxp_util/scalar/compare.hpp"
#include "fxp_util/scalar/rounding.hpp"

#include <tarvon/scalar_values.hpp>
#include <tarvon/type_properties.hpp>

namespace tarvon {
namespace {

constexpr int kDoubleBits = std::numeric_limits<double>::digits;

/// A target without an unsigned conversion converts the word as signed and corrects the result.
template <class Real>
Real convertUnsignedWord(UInt128 word)
{
    // The cast keeps the low 64 bits, so callers need not mask. The word 2^63 reads as -2^63, and
    // adding 2^64 restores it.
    const auto asSigned = static_cast<std::int64_t>(word);
    return asSigned < 0 ? static_cast<Real>(asSigned) + Real(0x1p64) : static_cast<Real>(asSigned);
}

/// Narrows a number from which bias and factor have been removed.
Fat toStoredInteger(Call& call, const fxpDataTypeProp& type, double unscaled, Modes modes)
{
    const Word word(type);
    // NaN becomes a stored zero without any report.
    if (std::isnan(unscaled))
        return {};
    // Infinity has no mantissa to narrow, so it is settled before frexp. It is always reported,
    // but gives an extreme only when saturating and not stopped; otherwise the result is zero.
    if (std::isinf(unscaled)) {
        call.reportOutOfRange(modes.overflow);
        if (!modes.saturates() || call.stopped())
            return {};
        return unscaled > 0 ? word.largest() : word.smallest();
    }

    // The fraction times 2^53 is a whole number, so nothing is lost before the narrowing rounds.
    // For 0.75 and a type exponent of -4, the mantissa is 0.75 * 2^53 and 49 bits are dropped,
    // which leaves 12, or 12 / 16.
    int exponent = 0;
    const auto mantissa =
        static_cast<std::int64_t>(timesPowerOfTwo(std::frexp(unscaled, &exponent), kDoubleBits));
    const std::int64_t droppedBits = exponentOf(type) - (exponent - kDoubleBits);
    return std::visit([&](const auto& narrow) { return narrow(call, mantissa); },
                      planNarrowing(word, kDoubleBits, droppedBits, forRealSource(modes)));
}

} // namespace

double realWorldValue(Fat value, const fxpDataTypeProp& type)
{
    if (!type.storesInteger())
        return type.isScaledDouble() ? computedValue<double>(value, type) : value.FltPt;

    const Word word(type);
    // The magnitude is summed in 32-bit pieces from the lowest up, each exact in a double: 2^32 +
    // 3 is 3 plus 1 * 2^32. A word length of zero adds nothing and leaves the bias.
    double sum = 0.0;
    std::int64_t weight = exponentOf(type);
    for (UInt128 rest = type.wordLength > 0 ? word.magnitude(value) : 0; rest != 0; rest >>= 32, weight += 32)
        sum += timesPowerOfTwo(static_cast<std::uint32_t>(rest), weight);
    const double scaled = sum * type.slopeAdjustment;
    return word.isNegative(value) ? type.bias - scaled : type.bias + scaled;
}

template <class Real>
Real storedNumber(Fat value, const fxpDataTypeProp& type)
{
    if (type.isBoolean())
        return bitsOf(value) != 0 ? 1 : 0;
    if (!type.isFixedPoint())
        return static_cast<Real>(value.FltPt);

    const Word word(type);
    if (word.magnitudeBits() < 64)
        return static_cast<Real>(word.valueOf<std::int64_t>(value));
    // Longer words are converted in two halves, and each conversion and the addition may round.
    // Working on the magnitude lets both halves count as unsigned, with the sign put back last.
    const UInt128 magnitude = word.magnitude(value);
    const Real sum =
        convertUnsignedWord<Real>(magnitude) + convertUnsignedWord<Real>(magnitude >> 64) * Real(0x1p64);
    return word.isNegative(value) ? -sum : sum;
}

// Only the fixed-point case uses the modes and can report an event. Its bias and factor are
// removed in Real, so a float input is rounded as single-precision arithmetic would.
template <class Real>
Fat fromReal(Call& call, const fxpDataTypeProp& type, Real value, Modes modes)
{
    switch (type.mode) {
    case FXP_MODE_FIXED_POINT:
        return toStoredInteger(call, type,
                               (value - static_cast<Real>(type.bias)) / static_cast<Real>(type.slopeAdjustment),
                               modes);
    case FXP_MODE_SCALED_DOUBLE:
        // Infinity and NaN skip the scaling and are stored unchanged.
        return fromDouble(std::isfinite(value) ? fxpRealWorldToStoredDouble(
                                                     value, type.bias, type.slopeAdjustment, type.fixedExponent)
                                               : value);
    case FXP_MODE_DOUBLE:
        return fromDouble(value);
    case FXP_MODE_SINGLE:
        // The value is rounded to single precision but still stored as a double.
        return fromDouble(static_cast<float>(value));
    case FXP_MODE_BOOLEAN:
        // NaN compares unequal to zero, so it becomes true.
        return fromBits(value != 0);
    default:
        return {};
    }
}

template float storedNumber(Fat, const fxpDataTypeProp&);
template double storedNumber(Fat, const fxpDataTypeProp&);
template Fat fromReal(Call&, const fxpDataTypeProp&, float, Modes);
template Fat fromReal(Call&, const fxpDataTypeProp&, double, Modes);

Fat constant(const fxpDataTypeProp& type, double value)
{
    // Events go to a local call, so the caller's never sees them. A value out of range gives the
    // nearest extreme.
    Call silent;
    return fromReal(silent, type, value, kNearestSaturate);
}

bool isRealWorldZero(Fat value, const fxpDataTypeProp& type)
{
    // For longer words the type must be able to represent zero before the comparison means
    // anything: with slope 1 and bias 0.5, the constant nearest to zero stands for 0.5 or -0.5 and
    // would wrongly match.
    if (type.wordLength <= kDoubleBits || type.isFloatingPoint())
        return realWorldValue(value, type) == 0.0;
    // A double cannot tell neighbouring values of so long a word apart.
    return fxpDataTypeCanRepresentZero(&type) &&
           Comparison(type)(value, constant(type, 0.0)) == FXP_COMPARE_EQUAL;
}

bool computesInSingle(const fxpDataTypeProp& outType, const fxpDataTypeProp& aType,
                      const fxpDataTypeProp& bType)
{
    // The setting is read once, ahead of the tests, so one use is counted however early they end.
    // All three types must agree to single precision.
    const bool strict = fxpIsStrictSingleMathOn();
    return fxpDataTypeUseStrictSingleIfNeeded(&outType, strict) &&
           fxpDataTypeUseStrictSingleIfNeeded(&aType, strict) &&
           fxpDataTypeUseStrictSingleIfNeeded(&bType, strict);
}

} // namespace tarvon
