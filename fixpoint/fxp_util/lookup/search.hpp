#pragma once

// The searches for the interval x[i] <= u < x[i + 1] among ascending breakpoints x[0] to x[maxIndex].
//
// Those that compare know neither the input nor the breakpoints: they ask `isBelow(k)`, whether u < x[k].
// Whatever the answers, they end, and neither a question nor a result lies outside 0 to maxIndex.

#include "fxp_util/scalar/compare.hpp"
#include "fxp_util/scalar/quotient.hpp"
#include "fxp_util/scalar/sum.hpp"

#include <cstddef>
#include <optional>

namespace tarvon {

/// The type in which an index is computed.
inline constexpr fxpDataTypeProp kIndexType{false, 32, 0};

/// Whether an input lies below a breakpoint; a NaN never does. The input is cast into the breakpoints' type
/// toward minus infinity, since floor(u) < x exactly when u < x. That cast saturates, with an event, for an
/// input beyond the type's range, so the ends of a table are to be tested with `compareMixed`.
class fxpLookupLessThan {
public:
    fxpLookupLessThan(Call& call, const fxpDataTypeProp& inputType, const fxpDataTypeProp& breakpointType)
        : toBreakpointType_(call,
                            inputType.isDouble() && breakpointType.isSingle() ? inputType : breakpointType,
                            inputType, kFloorSaturate),
          compare_(breakpointType)
    {}

    bool operator()(Fat u, Fat x) const { return compare_(toBreakpointType_(u), x) == FXP_COMPARE_LESS; }

private:
    Cast toBreakpointType_; ///< A double is not narrowed to a single, which could round it up.
    Comparison compare_;
};

/// The index of the last interval; 0 when there is only one breakpoint.
constexpr std::size_t lastInterval(std::size_t maxIndex)
{
    return maxIndex == 0 ? 0 : maxIndex - 1;
}

/// The breakpoints on either side of an input. At or beyond an end of the table both are that end.
struct Bracket {
    std::size_t left;
    std::size_t right;

    bool isAtEnd() const { return left == right; }
    std::size_t middle() const { return (left + right) / 2; }

    /// One step of a bisection.
    void narrow(std::size_t probe, bool isBelowProbe)
    {
        // No processor can predict the answers, so a mask chooses where a compiler would branch; it keeps both
        // ends in registers, where a table of members would send them through memory.
        const std::size_t movesRight = -std::size_t{isBelowProbe};
        right ^= (right ^ probe) & movesRight;
        left ^= (left ^ probe) & ~movesRight;
    }
};

/// Bisection that probes `start` first. The result is at most `lastInterval(maxIndex)`.
template <class IsBelow>
std::size_t fxpLookupBisect(std::size_t start, std::size_t maxIndex, IsBelow isBelow)
{
    Bracket bracket{0, maxIndex};
    for (std::size_t probe = std::min(start, lastInterval(maxIndex)); bracket.right - bracket.left > 1;
         probe = bracket.middle())
        bracket.narrow(probe, isBelow(probe));
    return bracket.left;
}

/// Walks from the interval `start` to its neighbours. The result is at most `lastInterval(maxIndex)`.
template <class IsBelow>
std::size_t fxpLookupLinearSearch(std::size_t start, std::size_t maxIndex, IsBelow isBelow)
{
    std::size_t index = std::min(start, lastInterval(maxIndex));
    while (index > 0 && isBelow(index))
        --index;
    while (index + 1 < maxIndex && !isBelow(index + 1))
        ++index;
    return index;
}

/// Brackets any input, given how it compares with the first and the last breakpoint; a NaN counts as above the
/// table. `findInterval()` is asked about inputs inside the table only.
template <class FindInterval>
Bracket fxpLookupBracket(std::size_t maxIndex, fxpCompareResult toFirst, fxpCompareResult toLast,
                         FindInterval findInterval)
{
    if (toFirst <= FXP_COMPARE_EQUAL)
        return {0, 0};
    if (toLast != FXP_COMPARE_LESS)
        return {maxIndex, maxIndex};
    const std::size_t left = findInterval();
    return {left, left + 1};
}

/// Computes floor((u - first) / spacing), up to maxIndex, for inputs that are not below the first breakpoint.
/// The floor hides whether an input lies on the last breakpoint or beyond it; only an exact comparison tells.
///
/// Integer types of one slope give the exact answer, provided that the subtraction type holds the difference.
/// With a floating mode it is (1 / spacing) * (u - first), as on a target, which may be one rounding off.
class fhpEvenSearch {
public:
    /// `first` is of the breakpoints' type. The spacing has no bias; that of stored breakpoints is the
    /// `Difference` of the first two. `subtractionType` may be null if input and breakpoints have one type;
    /// casts into it report nothing.
    fhpEvenSearch(Call& call, const fxpDataTypeProp& inputType, Fat first,
                  const fxpDataTypeProp& breakpointType, Fat spacing, const fxpDataTypeProp& spacingType,
                  const fxpDataTypeProp* subtractionType, std::uint32_t maxIndex);

    std::uint32_t operator()(Fat u) const;

private:
    class OfIntegers {
    public:
        OfIntegers(Call& call, const fhpEvenSearch& search, const fxpDataTypeProp* subtractionType);

        std::uint32_t operator()(Fat u) const;

    private:
        const fhpEvenSearch& search_;
        Call silent_{nullptr, kFloorWrap};
        fxpDataTypeProp differenceType_;
        fxpDataTypeProp quotientType_;
        Cast toDifferenceType_;
        Fat first_;
        Sum sum_;
        Quotient divide_;
        Cast toIndex_;
    };

    template <class Real>
    std::uint32_t ofReals(Fat u) const;

    fxpDataTypeProp inputType_;
    fxpDataTypeProp breakpointType_;
    fxpDataTypeProp spacingType_;
    Fat first_;
    Fat spacing_;
    std::uint32_t maxIndex_;
    bool fitsInSingle_;
    std::optional<OfIntegers> ofIntegers_;
};

} // namespace tarvon
