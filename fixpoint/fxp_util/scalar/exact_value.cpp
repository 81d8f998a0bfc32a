#include "fxp_util/scalar/exact_value.hpp"

#include "fxp_util/derived_types.hpp"

#include <boost/multiprecision/cpp_int.hpp>

#include <cmath>
#include <limits>

namespace tarvon {
namespace {

using BigInt =
    boost::multiprecision::number<boost::multiprecision::cpp_int_backend<>, boost::multiprecision::et_off>;

/// The bits of a double lie within 1074 places of the binary point, and a stored integer times a factor has 181
/// at most. A term beyond this reach is apart from any bias, whether it lies a little further or a great deal.
constexpr std::int64_t kReachOfBias = 2048;

/// mantissa * 2^exponent.
struct Dyadic {
    BigInt mantissa;
    std::int64_t exponent = 0;
};

Dyadic exactly(double finite)
{
    constexpr int kPrecision = std::numeric_limits<double>::digits;
    int exponent = 0;
    const double fraction = std::frexp(finite, &exponent);
    return {static_cast<std::int64_t>(std::ldexp(fraction, kPrecision)), exponent - kPrecision};
}

Dyadic plus(const Dyadic& a, const Dyadic& b)
{
    const std::int64_t exponent = std::min(a.exponent, b.exponent);
    const auto aligned = [&](const Dyadic& term) {
        return term.mantissa * (BigInt(1) << static_cast<unsigned>(term.exponent - exponent));
    };
    return {aligned(a) + aligned(b), exponent};
}

bool hasFiniteScaling(const fxpDataTypeProp& type)
{
    return std::isfinite(type.slopeAdjustment) && std::isfinite(type.bias);
}

/// The real-world value less `origin`.
Dyadic distanceFrom(double origin, Fat value, const fxpDataTypeProp& type)
{
    const Word word(type);
    const UInt128 magnitude = word.magnitude(value);
    const BigInt stored =
        BigInt(static_cast<std::uint64_t>(magnitude >> 64)) << 64 | static_cast<std::uint64_t>(magnitude);
    Dyadic product = exactly(word.isNegative(value) ? -type.slopeAdjustment : type.slopeAdjustment);
    product.mantissa *= stored;
    product.exponent += exponentOf(type);
    if (type.bias == origin)
        return product;
    product.exponent = std::clamp(product.exponent, -kReachOfBias, kReachOfBias);
    return plus(product, plus(exactly(type.bias), exactly(-origin)));
}

BitSpan spanOf(const Dyadic& number)
{
    if (number.mantissa == 0)
        return {};
    const BigInt magnitude = abs(number.mantissa);
    return {number.mantissa.sign(), number.exponent + static_cast<std::int64_t>(lsb(magnitude)),
            number.exponent + static_cast<std::int64_t>(msb(magnitude))};
}

template <class Real>
bool fitsReal(const BitSpan& span)
{
    using Limits = std::numeric_limits<Real>;
    return span.highest - span.lowest < Limits::digits && span.highest < Limits::max_exponent &&
           span.lowest >= Limits::min_exponent - Limits::digits;
}

bool fitsWord(const BitSpan& span, const fxpDataTypeProp& type)
{
    if (span.sign == 0)
        return true;
    const bool isMostNegative = span.sign < 0 && span.isSingleBit();
    return span.lowest >= 0 && (span.sign > 0 || type.isSigned()) &&
           span.highest - isMostNegative < type.getWordLengthNonSign();
}

/// The span of the number that `holder` would have to store; none if that is no finite binary fraction.
std::optional<BitSpan> storedSpan(const fxpDataTypeProp& holder, Fat value, const fxpDataTypeProp& type)
{
    if (!hasFiniteScaling(type) || !hasFiniteScaling(holder) || holder.slopeAdjustment == 0.0)
        return std::nullopt;
    Dyadic stored = distanceFrom(holder.bias, value, type);
    const Dyadic factor = exactly(holder.slopeAdjustment);
    // Powers of two in the factor's mantissa only move the exponent; the odd rest has to divide.
    const auto twos = static_cast<int>(lsb(abs(factor.mantissa)));
    const BigInt odd = factor.mantissa / (BigInt(1) << twos);
    if (stored.mantissa % odd != 0)
        return std::nullopt;
    stored.mantissa /= odd;
    stored.exponent -= factor.exponent + twos + exponentOf(holder);
    return spanOf(stored);
}

} // namespace

std::optional<BitSpan> bitSpanOf(Fat value, const fxpDataTypeProp& type)
{
    return hasFiniteScaling(type) ? std::optional(spanOf(distanceFrom(0.0, value, type))) : std::nullopt;
}

bool isValueOf(const fxpDataTypeProp& holder, Fat value, const fxpDataTypeProp& type)
{
    const auto span = holder.isScaled() ? storedSpan(holder, value, type) : bitSpanOf(value, type);
    if (!span || !holder.isKnownMode())
        return false;
    if (holder.storesInteger())
        return fitsWord(*span, holder.isBoolean() ? kOneBitType : holder);
    return holder.isSingle() ? fitsReal<float>(*span) : fitsReal<double>(*span);
}

} // namespace tarvon
