#pragma once

// The integers that exact intermediate results are held in.

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>

namespace tarvon {

using Int128 = __int128;
using UInt128 = unsigned __int128;

/// A signed integer of 256 bits. Sums, differences and left shifts wrap; shift counts must lie in [0, 256).
class Int256 {
public:
    constexpr Int256() = default;
    constexpr Int256(UInt128 high, UInt128 low) : low_(low), high_(high) {}
    constexpr Int256(UInt128 value) : low_(value) {}
    constexpr Int256(Int128 value)
        : low_(static_cast<UInt128>(value)), high_(static_cast<UInt128>(value >> 127))
    {}
    constexpr Int256(std::int64_t value) : Int256(Int128{value}) {}
    constexpr Int256(int value) : Int256(Int128{value}) {}

    /// All 256 bits of the product. Read as signed it is right up to 2^255.
    static constexpr Int256 product(UInt128 a, UInt128 b)
    {
        const auto half = [](UInt128 x) { return UInt128{static_cast<std::uint64_t>(x)}; };
        const UInt128 lowest = half(a) * half(b);
        const UInt128 firstCross = (a >> 64) * half(b) + (lowest >> 64);
        const UInt128 secondCross = half(a) * (b >> 64) + half(firstCross);
        return {(a >> 64) * (b >> 64) + (firstCross >> 64) + (secondCross >> 64),
                secondCross << 64 | half(lowest)};
    }

    static constexpr Int256 signedProduct(Int128 a, Int128 b)
    {
        // Read as unsigned, a negative factor is 2^128 too large.
        const auto excess = static_cast<UInt128>((a >> 127) & b) + static_cast<UInt128>((b >> 127) & a);
        return product(static_cast<UInt128>(a), static_cast<UInt128>(b)) - Int256(excess, 0);
    }

    constexpr UInt128 low() const { return low_; }
    constexpr UInt128 high() const { return high_; }
    explicit constexpr operator UInt128() const { return low_; }

    friend constexpr Int256 operator+(Int256 a, Int256 b)
    {
        const UInt128 low = a.low_ + b.low_;
        return {a.high_ + b.high_ + (low < a.low_), low};
    }
    friend constexpr Int256 operator-(Int256 a, Int256 b)
    {
        return {a.high_ - b.high_ - (a.low_ < b.low_), a.low_ - b.low_};
    }
    friend constexpr Int256 operator-(Int256 a) { return Int256() - a; }
    friend constexpr Int256 operator&(Int256 a, Int256 b) { return {a.high_ & b.high_, a.low_ & b.low_}; }
    friend constexpr Int256 operator|(Int256 a, Int256 b) { return {a.high_ | b.high_, a.low_ | b.low_}; }
    friend constexpr Int256 operator^(Int256 a, Int256 b) { return {a.high_ ^ b.high_, a.low_ ^ b.low_}; }

    friend constexpr Int256 operator<<(Int256 a, int count)
    {
        if (count >= 128)
            return {a.low_ << (count - 128), 0};
        return {a.high_ << count | a.low_ >> 1 >> (127 - count), a.low_ << count};
    }
    friend constexpr Int256 operator>>(Int256 a, int count)
    {
        const auto high = static_cast<Int128>(a.high_);
        if (count >= 128)
            return high >> (count - 128);
        return {static_cast<UInt128>(high >> count), a.low_ >> count | a.high_ << 1 << (127 - count)};
    }

    friend constexpr bool operator==(Int256, Int256) = default;
    friend constexpr std::strong_ordering operator<=>(Int256 a, Int256 b)
    {
        return a.high_ == b.high_ ? a.low_ <=> b.low_
                                  : static_cast<Int128>(a.high_) <=> static_cast<Int128>(b.high_);
    }

private:
    UInt128 low_ = 0;
    UInt128 high_ = 0;
};

/// The bits of one of these integers.
template <class Int>
inline constexpr int kBits = 8 * sizeof(Int);

/// The integer of the same size in which arithmetic wraps.
template <class Int>
using Wrapping = std::conditional_t<kBits<Int> == 32, std::uint32_t,
                                    std::conditional_t<kBits<Int> == 64, std::uint64_t,
                                                       std::conditional_t<kBits<Int> == 128, UInt128, Int256>>>;

/// 2^count - 1, for a count from 0 to the integer's size.
template <class Unsigned>
constexpr Unsigned lowMask(int count)
{
    return (count < kBits<Unsigned> ? Unsigned{1} << count : Unsigned{0}) - 1;
}

/// The index of the highest set bit plus one; 0 for zero.
constexpr int bitWidth(UInt128 value)
{
    const auto high = static_cast<std::uint64_t>(value >> 64);
    return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<std::uint64_t>(value));
}

/// The number of set bits of a value that is not negative.
template <class Int>
constexpr int countOnes(Int value)
{
    if constexpr (std::same_as<Int, Int256>)
        return countOnes(value.low()) + countOnes(value.high());
    else if constexpr (kBits<Int> == 128)
        return std::popcount(static_cast<std::uint64_t>(value)) +
               std::popcount(static_cast<std::uint64_t>(static_cast<UInt128>(value) >> 64));
    else
        return std::popcount(static_cast<Wrapping<Int>>(value));
}

} // namespace tarvon
