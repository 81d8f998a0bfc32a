#pragma once

// Every binary-point operation is an exact integer that is rounded once and fitted once. This file is the only
// one in the library that knows what the modes mean.

#include "fxp_util/context/call.hpp"
#include "fxp_util/scalar/word.hpp"

#include <algorithm>
#include <variant>

namespace tarvon {

/// Divides by 2^shift and rounds. Each mode is the floor of the value plus an addend below one step, and that
/// addend depends on the value's sign or on its lowest kept bit at most; so there is no branch on the mode.
///
/// The addend meets the dropped bits only, so any value will do; 2^shift must fit `Int`.
template <class Int>
class Rounder {
public:
    constexpr Rounder(int shift, fxpModeRounding_tag mode) : shift_(shift)
    {
        if (shift == 0)
            return;
        const Int half = Int{1} << (shift - 1);
        dropped_ = half - 1 + half;
        switch (mode) {
        case FXP_ROUNDING_ZERO:
            ifNegative_ = dropped_;
            break;
        case FXP_ROUNDING_NEAREST:
            always_ = half;
            break;
        case FXP_ROUNDING_CEILING:
            always_ = dropped_;
            break;
        case FXP_ROUNDING_ROUND:
            always_ = half;
            ifNegative_ = -1;
            break;
        case FXP_ROUNDING_CONVERGENT:
            always_ = half - 1;
            ifOdd_ = 1;
            break;
        default:
            break;
        }
    }

    constexpr Int operator()(Int value) const
    {
        const Int floor = value >> shift_;
        return floor + (((value & dropped_) + addendFor(floor)) >> shift_);
    }

    constexpr int shift() const { return shift_; }

    /// Whether the addend is the same for every value, as for floor, nearest and ceiling, and for no shift.
    constexpr bool hasConstantAddend() const { return ifNegative_ == 0 && ifOdd_ == 0; }
    /// The same rounding in one addition, for a rounder with a constant addend: the value is floor * 2^shift +
    /// dropped, and adding the addend below one step to the dropped bits carries into the floor as they would.
    /// The value plus 2^shift must fit `Int`.
    constexpr Int withConstantAddend(Int value) const { return (value + always_) >> shift_; }

    /// The same for the value floor * 2^shift + dropped, given in those parts, with `dropped` from 0 to
    /// 2^shift - 1: so a value longer than `Int` rounds in it. The shift must be below kBits<Int> - 1.
    constexpr Int operator()(Int floor, Wrapping<Int> dropped) const
    {
        // The dropped bits and the addend stay below three steps; an addend for a negative value may wrap,
        // which the sum undoes.
        return floor + static_cast<Int>((dropped + static_cast<Wrapping<Int>>(addendFor(floor))) >> shift_);
    }

    /// The largest value that rounds to `rounded`, which must not be negative.
    constexpr Int largestGiving(Int rounded) const
    {
        return ((rounded + 1) << shift_) - 1 - always_ - (rounded & ifOdd_);
    }

private:
    /// What is added to the dropped bits of a value with this floor, which has the value's sign.
    constexpr Int addendFor(Int floor) const
    {
        return always_ + ((floor >> (kBits<Int> - 1)) & ifNegative_) + (floor & ifOdd_);
    }

    Int dropped_ = 0;
    Int always_ = 0;
    Int ifNegative_ = 0;
    Int ifOdd_ = 0;
    int shift_;
};

/// Whether rounding away `shift` bits in `mode` takes one addition, as `Rounder::hasConstantAddend` says, and
/// then the addend, without making the rounder.
template <class Int>
constexpr bool hasConstantAddend(int shift, fxpModeRounding_tag mode, Int& addend)
{
    addend = 0;
    if (shift == 0)
        return true;
    const Int half = Int{1} << (shift - 1);
    if (mode == FXP_ROUNDING_NEAREST)
        addend = half;
    else if (mode == FXP_ROUNDING_CEILING)
        addend = half - 1 + half;
    return mode != FXP_ROUNDING_ZERO && mode != FXP_ROUNDING_ROUND && mode != FXP_ROUNDING_CONVERGENT;
}

/// Multiplies by 2^shift and wraps or saturates into a word. The range is tested before the shift, which
/// therefore needs no headroom.
///
/// The word's values must fit `Int`, and the shift must lie between 0 and the word's length.
template <class Int>
class Fitter {
public:
    constexpr Fitter(Word word, int shift, fxpModeOverflow_tag overflow)
        : max_(static_cast<Int>(lowMask<Bits>(word.magnitudeBits()))), min_(word.isSigned ? -max_ - 1 : Int{0}),
          shift_(std::min(shift, word.length - 1)), highest_(shift == word.length ? Int{0} : max_ >> shift),
          lowest_(shift == word.length ? Int{0} : min_ >> shift),
          keptBits_(shift == word.length ? Bits{0} : static_cast<Bits>(max_) - static_cast<Bits>(min_)),
          overflow_(overflow)
    {}

    constexpr fxpModeOverflow_tag overflow() const { return overflow_; }
    constexpr bool saturates() const { return overflow_ == FXP_OVERFLOW_SATURATE; }
    constexpr bool isTooLow(Int value) const { return value < lowest_; }
    constexpr bool isTooHigh(Int value) const { return value > highest_; }
    /// Whether the value is in range, so that fitting it is no event.
    constexpr bool holds(Int value) const { return isTooLow(value) == isTooHigh(value); }

    constexpr Int operator()(Int value) const { return saturates() ? saturated(value) : wrapped(value); }

    /// The fitted value of one that it holds, whatever the mode.
    constexpr Int held(Int value) const { return static_cast<Int>(static_cast<Bits>(value) << shift_); }

    constexpr Int saturated(Int value) const
    {
        // All is read before anything is chosen, which a loop needs in order to be vectorised.
        const auto shifted = static_cast<Int>(static_cast<Bits>(value) << shift_);
        const Int min = min_;
        const Int max = max_;
        const Int belowTop = isTooHigh(value) ? max : shifted;
        return isTooLow(value) ? min : belowTop;
    }

    constexpr Int wrapped(Int value) const
    {
        const auto origin = static_cast<Bits>(min_);
        return static_cast<Int>((((static_cast<Bits>(value) << shift_) & keptBits_) ^ -origin) + origin);
    }

    /// The fat scalar of a fitted value.
    Fat toFat(Int fitted) const
    {
        const Bits mask = static_cast<Bits>(max_) - static_cast<Bits>(min_);
        return fromBits(static_cast<UInt128>(static_cast<Bits>(fitted) & mask));
    }

private:
    using Bits = Wrapping<Int>;

    Int max_;
    Int min_;
    int shift_;
    Int highest_;
    Int lowest_;
    Bits keptBits_;
    fxpModeOverflow_tag overflow_;
};

/// Whether 2^magnitudeBits itself can occur. Its negative always can.
enum class Bound { Reached, NotReached };

/// How far an exact value moves to reach its word: one of the two counts is zero. They are cut to where going
/// further changes no result.
struct Shift {
    /// `count` is the number of bits to drop, negative to gain some. No magnitude exceeds 2^`magnitudeBits`.
    constexpr Shift(std::int64_t count, int magnitudeBits, Word out, Bound bound = Bound::Reached)
        : right(static_cast<int>(std::clamp<std::int64_t>(count, 0, magnitudeBits + 2))),
          left(static_cast<int>(std::clamp<std::int64_t>(-count, 0, out.length))),
          bitsNeeded(
              1 + std::max(std::max(magnitudeBits + (bound == Bound::Reached), right + 1), out.magnitudeBits()))
    {}

    int right;
    int left;
    int bitsNeeded; ///< The size of the signed integer that rounding and fitting need.
};

/// Takes an exact value to a stored integer: fit(round(exact / 2^shift)), with one event if out of range.
template <class Int>
struct Narrowing {
    constexpr Narrowing(Word out, Shift shift, Modes modes)
        : round(shift.right, modes.rounding), fit(out, shift.left, modes.overflow)
    {}

    Fat operator()(Call& call, Int exact) const { return fitted(call, round(exact)); }

    /// The second half, for a value that is rounded already.
    Fat fitted(Call& call, Int rounded) const
    {
        if (!fit.holds(rounded)) [[unlikely]]
            call.reportOutOfRange(fit.overflow());
        call.stepped();
        return fit.toFat(fit(rounded));
    }

    Rounder<Int> round;
    Fitter<Int> fit;
};

/// A narrowing in the shortest integer that will do.
using AnyNarrowing = std::variant<Narrowing<std::int64_t>, Narrowing<Int128>, Narrowing<Int256>>;

/// The most that the magnitude of an exact value may have.
inline constexpr int kMaxMagnitudeBits = kBits<Int256> - 4;

/// What a narrowing is to do, in whatever integer.
struct NarrowingPlan {
    constexpr NarrowingPlan(Word out, int magnitudeBits, Bound bound, std::int64_t droppedBits, Modes modes)
        : out(out), shift(droppedBits, magnitudeBits, out, bound), modes(modes)
    {}

    template <class Int>
    constexpr Narrowing<Int> in() const
    {
        return {out, shift, modes};
    }

    AnyNarrowing inShortest() const
    {
        if (shift.bitsNeeded <= kBits<std::int64_t>)
            return AnyNarrowing(std::in_place_type<Narrowing<std::int64_t>>, out, shift, modes);
        return inSeveralWords();
    }
    AnyNarrowing inSeveralWords() const;

    Word out;
    Shift shift;
    Modes modes;
};

/// Plans the narrowing of exact values of at most 2^`magnitudeBits` in magnitude, which lose `droppedBits` (or
/// gain, if that is negative).
inline AnyNarrowing planNarrowing(Word out, int magnitudeBits, std::int64_t droppedBits, Modes modes)
{
    return NarrowingPlan(out, magnitudeBits, Bound::Reached, droppedBits, modes).inShortest();
}

/// The narrowing if it works in one machine word, else null.
inline const Narrowing<std::int64_t>* inOneWord(const AnyNarrowing& narrowing)
{
    return std::get_if<Narrowing<std::int64_t>>(&narrowing);
}

/// Whether the mode can make a positive value larger, and so carry it out of range.
constexpr bool canRoundUp(fxpModeRounding_tag mode)
{
    return Rounder<int>(2, mode)(3) != 0;
}

/// Whether it does so with every value that lies between two steps.
constexpr bool alwaysRoundsUp(fxpModeRounding_tag mode)
{
    return Rounder<int>(2, mode)(1) != 0;
}

/// What "simplest" means when a floating-point number becomes an integer.
constexpr Modes forRealSource(Modes modes)
{
    return {modes.rounding == FXP_ROUNDING_SIMPLEST ? FXP_ROUNDING_ZERO : modes.rounding, modes.overflow};
}

/// What "simplest", and a mode that is not known, mean in a division for the call's target.
Modes forDivision(const Call& call, Modes modes);

} // namespace tarvon
