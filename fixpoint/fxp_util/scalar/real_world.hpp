#pragma once

// Between fat scalars and floating-point numbers. `Real` is double or float.

#include "fxp_util/context/call.hpp"
#include "fxp_util/derived_types.hpp"
#include "fxp_util/scalar/word.hpp"

#include <tarvon/features.hpp>

#include <cmath>
#include <limits>

namespace tarvon {

/// value * 2^exponent, as `ldexp` gives it, for an exponent of any size.
inline double timesPowerOfTwo(double value, std::int64_t exponent)
{
    using Limits = std::numeric_limits<double>;
    if (exponent < Limits::min_exponent || exponent >= Limits::max_exponent)
        return std::ldexp(value, clampToInt(exponent));
    const auto biased = static_cast<std::uint64_t>(exponent + Limits::max_exponent - 1);
    return value * std::bit_cast<double>(biased << (Limits::digits - 1));
}

/// The real-world size of one step.
inline double slopeOf(const fxpDataTypeProp& type)
{
    return timesPowerOfTwo(type.slopeAdjustment, type.fixedExponent);
}

/// bias + slope * stored, where a stored zero gives the bias even if the slope has overflowed.
template <class Real>
Real applyScaling(Real stored, Real slope, Real bias)
{
    return bias + (stored == 0 ? stored : slope * stored);
}

/// The real-world value, as exact as a double allows.
double realWorldValue(Fat value, const fxpDataTypeProp& type);

/// The stored integer as a target converts it; for a floating mode the stored number.
template <class Real>
Real storedNumber(Fat value, const fxpDataTypeProp& type);

/// The real-world value as a target computes it, from the stored number.
template <class Real>
Real computedValue(Fat value, const fxpDataTypeProp& type)
{
    if (type.isFloatingPoint())
        return static_cast<Real>(value.FltPt);
    return applyScaling(storedNumber<Real>(value, type), static_cast<Real>(slopeOf(type)),
                        static_cast<Real>(type.bias));
}

/// Converts a real-world number into a type, as `fhpConvertRwvDbl2Fat` describes.
template <class Real>
Fat fromReal(Call& call, const fxpDataTypeProp& type, Real value, Modes modes);

/// The value of the type that is nearest to a real-world number. Nothing is reported.
Fat constant(const fxpDataTypeProp& type, double value);

/// The part of `isZero` for types whose zero is not all bits clear.
bool isRealWorldZero(Fat value, const fxpDataTypeProp& type);

/// Whether the real-world value is zero.
inline bool isZero(Fat value, const fxpDataTypeProp& type)
{
    return type.storesInteger() && !type.hasBias() ? bitsOf(value) == 0 : isRealWorldZero(value, type);
}

/// Whether the real-world value is negative.
inline bool isNegative(Fat value, const fxpDataTypeProp& type)
{
    return type.storesInteger() && !type.hasBias() ? Word(type).isNegative(value)
                                                   : realWorldValue(value, type) < 0.0;
}

/// Whether arithmetic on these types is done in single precision. Counts one use of StrictSingleMath.
bool computesInSingle(const fxpDataTypeProp& outType, const fxpDataTypeProp& aType,
                      const fxpDataTypeProp& bType);

/// Two operands and a result, of which at least one is a floating mode.
struct FloatingOperands {
    /// Converts `operation` of the two real-world values, computed in `Real`, into the result's type.
    template <class Real, class Operation>
    Fat apply(Operation operation, Fat a, Fat b) const
    {
        return fromReal<Real>(call, outType,
                              operation(computedValue<Real>(a, aType), computedValue<Real>(b, bType)), modes);
    }

    /// The same in the precision that `computesInSingle` asks for; zero once the call has stopped.
    template <class Operation>
    Fat applyStrictly(Operation operation, Fat a, Fat b) const
    {
        if (call.stopped())
            return {};
        return computesInSingle(outType, aType, bType) ? apply<float>(operation, a, b)
                                                       : apply<double>(operation, a, b);
    }

    Call& call;
    fxpDataTypeProp outType;
    fxpDataTypeProp aType;
    fxpDataTypeProp bType;
    Modes modes;
};

} // namespace tarvon
