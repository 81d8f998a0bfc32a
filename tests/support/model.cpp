/*
 * Computes reference results for fixed-point operations without losing a bit before the one step
 * that rounds. A stored integer becomes an exact fraction, is rescaled to the output type, rounded
 * to an integer and then fitted into the word by saturating or wrapping. Each operation of
 * Arithmetic adds to the same event counters, so the counts of successive calls accumulate until
 * the caller resets them.
 */
#include "support/model.hpp"

#include <ostream>

namespace model {
namespace {

// Integer division truncates toward zero, so a negative dividend is negated and rounded up
// instead: -7 by 2 gives -((7 + 1) / 2) = -4. The divisor must be positive.
Int floorDivide(const Int& a, const Int& positive)
{
    return a >= 0 ? a / positive : -((-a + positive - 1) / positive);
}

// Shifts by whole spans of the type: 200 in a signed 8-bit word is 200 - 256 = -56.
Int wrapped(const Int& value, const Type& type)
{
    const Int count = max(type) - min(type) + 1;
    return value - floorDivide(value - min(type), count) * count;
}

/// The overflows of a quotient that wraps, as a long division finds its bits from the top: a negative quotient
/// of an unsigned type is one; each bit of the magnitude's whole steps above the word is one, but for the sign
/// bit of a quotient that ends there exactly, being the most negative value; and a rounding step that wraps the
/// truncated quotient is one.
int overflowsOfQuotient(const Rational& exact, const Int& rounded, const Type& type)
{
    if (exact == 0)
        return 0;
    const bool isNegative = exact < 0;
    const Rational magnitude = isNegative ? -exact : exact;
    const Int steps = numerator(magnitude) / denominator(magnitude);
    int overflows = isNegative && !type.isSigned();
    // Starts at the lowest bit that the magnitude has no room for, which is the sign bit's place
    // in a signed type.
    for (unsigned bit = type.wordLength - type.isSigned(); (steps >> bit) != 0; ++bit)
        overflows += boost::multiprecision::bit_test(steps, bit);
    const Int signBit = Int(1) << (type.wordLength - 1);
    const Int wordSpan = signBit * 2;
    // For signed 8 bits, -128 has bit 7 set and was counted above, yet it fits, so the count
    // returns to 0.
    if (isNegative && type.isSigned() && denominator(magnitude) == 1 && steps % wordSpan == signBit)
        --overflows;

    const Int truncated = isNegative ? -steps : steps;
    // Compares the wrapped value, so that a step over the edge also counts when the quotient was
    // already out of range.
    if (rounded != truncated && wrapped(truncated, type) == (rounded > truncated ? max(type) : min(type)))
        ++overflows;
    return overflows;
}

} // namespace

std::ostream& operator<<(std::ostream& stream, const Events& events)
{
    return stream << events.overflows << " overflows, " << events.saturations << " saturations, "
                  << events.divisionsByZero << " divisions by zero";
}

Int min(const Type& type)
{
    return type.isSigned() ? -(Int(1) << (type.wordLength - 1)) : Int(0);
}

Int max(const Type& type)
{
    return (Int(1) << (type.wordLength - type.isSigned())) - 1;
}

Rational powerOfTwo(int exponent)
{
    // A shift cannot take a negative count, so negative exponents go through the reciprocal.
    return exponent >= 0 ? Rational(Int(1) << exponent) : Rational(1) / Rational(Int(1) << -exponent);
}

Rational realValue(const Int& stored, const Type& type)
{
    const Rational scaled = stored * powerOfTwo(type.fixedExponent);
    return type.isBinaryPoint() ? scaled : scaled * Rational(type.slopeAdjustment) + Rational(type.bias);
}

Rational idealStored(const Rational& value, const Type& type)
{
    const Rational unscaled =
        type.isBinaryPoint() ? value : (value - Rational(type.bias)) / Rational(type.slopeAdjustment);
    return unscaled * powerOfTwo(-type.fixedExponent);
}

Int round(const Rational& value, fxpModeRounding_tag mode)
{
    const Int step = denominator(value);
    const Int below = floorDivide(numerator(value), step);
    // Comparing twice the remainder with the denominator finds ties exactly. For -2.5, below is -3
    // and the tie goes to -2 for nearest and convergent, but to -3 for round.
    const Int twiceRest = 2 * (numerator(value) - below * step);
    if (twiceRest == 0)
        return below;

    const Int above = below + 1;
    const auto nearest = [&](const Int& onTie) {
        return twiceRest == step ? onTie : twiceRest < step ? below : above;
    };
    switch (mode) {
    case FXP_ROUNDING_ZERO:
        return value < 0 ? above : below;
    case FXP_ROUNDING_NEAREST:
        return nearest(above);
    case FXP_ROUNDING_CEILING:
        return above;
    case FXP_ROUNDING_ROUND:
        return nearest(value < 0 ? below : above);
    case FXP_ROUNDING_CONVERGENT:
        return nearest(below % 2 == 0 ? below : above);
    default:
        return below;
    }
}

void Arithmetic::countOutOfRange()
{
    ++(choices.overflowMode == FXP_OVERFLOW_SATURATE ? events.saturations : events.overflows);
}

// Conversion from double and division take "simplest" as toward zero, whereas cast leaves it to
// round, which floors: -2.5 becomes -2 here and -3 there.
Int Arithmetic::roundTruncatingSimplest(const Rational& value) const
{
    return round(value,
                 choices.roundingMode == FXP_ROUNDING_SIMPLEST ? FXP_ROUNDING_ZERO : choices.roundingMode);
}

Int Arithmetic::fit(const Int& value, const Type& type)
{
    if (value >= min(type) && value <= max(type))
        return value;
    countOutOfRange();
    if (choices.overflowMode == FXP_OVERFLOW_WRAP)
        return wrapped(value, type);
    return value < min(type) ? min(type) : max(type);
}

Int Arithmetic::fromDouble(double value, const Type& type)
{
    return fit(roundTruncatingSimplest(idealStored(Rational(value), type)), type);
}

Int Arithmetic::cast(const Type& outType, const Int& x, const Type& inType)
{
    return fit(round(idealStored(realValue(x, inType), outType), choices.roundingMode), outType);
}

// The addend is first cast to the output type, so one addition can count two events: one for the
// cast and one for the sum.
Int Arithmetic::add(const Int& y, const Type& yType, const Int& u, const Type& uType)
{
    return fit(y + cast(yType, u, uType), yType);
}

Int Arithmetic::subtract(const Int& y, const Type& yType, const Int& u, const Type& uType)
{
    return fit(y - cast(yType, u, uType), yType);
}

// The most negative signed value has no counterpart: -128 in 8 bits saturates to 127 or wraps to
// itself.
Int Arithmetic::negate(const Int& x, const Type& type)
{
    return fit(-x, type);
}

Int Arithmetic::multiply(const Type& outType, const Int& a, const Type& aType, const Int& b, const Type& bType)
{
    // The length of 0 is never used as a range; cast needs only the scaling of its input type.
    Type productType(true, 0, -aType.fixedExponent - bType.fixedExponent);
    Int product = a * b;
    if (aType.wordLength + bType.wordLength > 128 && choices.overflowMode == FXP_OVERFLOW_WRAP) {
        // Such a product is rounded, then wrapped into a word of 128 bits, before it meets the output's range.
        const int exponent = std::max(productType.fixedExponent, outType.fixedExponent);
        // Drops bits only where the output is coarser; the cast below then has nothing left to
        // round.
        product = round(product * powerOfTwo(productType.fixedExponent - exponent), choices.roundingMode);
        // A product that is not negative gets an unsigned word and so all 128 bits for its
        // magnitude.
        productType = Type(product < 0, 128, -exponent);
        product = fit(product, productType);
    }
    return cast(outType, product, productType);
}

Int Arithmetic::divide(const Type& outType, const Int& a, const Type& aType, const Int& b, const Type& bType)
{
    if (b == 0) {
        ++events.divisionsByZero;
        // Zero divided by zero also gives the maximum, and no overflow or saturation is counted.
        return a < 0 ? min(outType) : max(outType);
    }
    const Rational exact = idealStored(realValue(a, aType) / realValue(b, bType), outType);
    const Int rounded = roundTruncatingSimplest(exact);
    if (choices.overflowMode == FXP_OVERFLOW_WRAP) {
        events.overflows += overflowsOfQuotient(exact, rounded, outType);
        // Wraps directly, because fit would count an overflow again.
        return wrapped(rounded, outType);
    }
    // A quotient below the minimum that rounds up to it still counts: -128.4 to nearest in signed
    // 8 bits is -128, which fit would accept silently.
    if (exact < min(outType) && rounded == min(outType))
        countOutOfRange();
    return fit(rounded, outType);
}

} // namespace model
