#pragma once

#include "fxp_util/scalar/integers.hpp"

#include <tarvon_host/data_type.hpp>
#include <tarvon_host/scalar_oversized.hpp>

#include <algorithm>
#include <bit>

namespace tarvon {

static_assert(std::endian::native == std::endian::little, "Fat scalars and thin elements are little-endian");

using Fat = fxpScalarOversized;
using Complex = fxpScalarOversizedComplex_tag;

/// A block of values. The steps that take fat scalars take these too; those overloads are defined in loop/.
struct Lanes;

inline UInt128 bitsOf(Fat value)
{
    return std::bit_cast<UInt128>(value);
}

inline Fat fromBits(UInt128 bits)
{
    return std::bit_cast<Fat>(bits);
}

/// The fat scalar of a floating mode that stores `value`.
inline Fat fromDouble(double value)
{
    return fromBits(std::bit_cast<std::uint64_t>(value));
}

/// The format of a stored integer, and the way between fat scalars and integers.
///
/// The length is forced into 1 to 128 bits, so that a call which has refused a type can still set up its steps.
struct Word {
    explicit constexpr Word(const fxpDataTypeProp& type)
        : length(std::clamp(type.wordLength, 1, kMaxWordLength)), isSigned(type.isSigned())
    {}

    /// No stored integer has a magnitude above 2 to this power.
    constexpr int magnitudeBits() const { return length - isSigned; }
    constexpr UInt128 mask() const { return lowMask<UInt128>(length); }

    /// The stored integer. `Int` must be able to hold it.
    template <class Int>
    Int valueOf(Fat value) const
    {
        if constexpr (std::same_as<Int, Int256>) {
            return isSigned ? Int256(valueOf<Int128>(value)) : Int256(bitsOf(value) & mask());
        } else {
            const int padding = kBits<Int> - length;
            const auto atTop = static_cast<Wrapping<Int>>(bitsOf(value)) << padding;
            return isSigned ? static_cast<Int>(atTop) >> padding : static_cast<Int>(atTop >> padding);
        }
    }

    /// The fat scalar of an integer's low bits.
    Fat wrap(UInt128 bits) const { return fromBits(bits & mask()); }
    /// The stored integer's bits, sign-extended to 128.
    UInt128 extended(Fat value) const { return static_cast<UInt128>(valueOf<Int128>(value)); }

    bool isNegative(Fat value) const { return isSigned && (bitsOf(value) >> (length - 1) & 1) != 0; }
    UInt128 magnitude(Fat value) const { return isNegative(value) ? -extended(value) : extended(value); }

    Fat largest() const { return fromBits(lowMask<UInt128>(magnitudeBits())); }
    Fat smallest() const { return fromBits(UInt128{isSigned} << (length - 1)); }

    int length;
    bool isSigned;
};

} // namespace tarvon
