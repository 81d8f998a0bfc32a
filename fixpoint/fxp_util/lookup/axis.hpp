#pragma once

// One dimension of a table lookup: an input and its breakpoints.

#include "fxp_util/lookup/segment.hpp"

namespace tarvon {

enum class LookupMethod { Above, Below, Nearest, Interp, InterpExtrap };

/// The arrays of one dimension.
struct AxisArrays {
    Input input;
    Input breakpoints;

    bool suitWords() const
    {
        return LookupOnWords::reads(input) && LookupOnWords::orders(input.type(), breakpoints.type());
    }

    /// Whether storing the elements of `out` in order could change a breakpoint before a later element is
    /// searched.
    bool isOverwrittenBy(const Output& out) const
    {
        const auto first = reinterpret_cast<std::uintptr_t>(out.data());
        const auto firstBreakpoint = reinterpret_cast<std::uintptr_t>(breakpoints.data());
        const auto strideOf = [](const ArrayView& array) {
            return (array.isComplex() ? 2 : 1) * array.partSize();
        };
        return out.width() > 1 && first < firstBreakpoint + breakpoints.width() * strideOf(breakpoints) &&
               firstBreakpoint < first + out.width() * strideOf(out);
    }
};

/// An interval for a straight line, which may be followed beyond it, and how far along it the input lies.
struct Extension {
    Bracket ends;
    double offset; ///< u - xL, in real-world units.
    double run;    ///< xR - xL.
};

/// Finds the elements of an input among its breakpoints, of which there must be at least one.
template <class On>
class Axis {
public:
    using Value = typename On::Value;

    struct Position {
        Bracket bracket;
        Interval<Value> interval;
    };

    /// Machine words take no call whose output `out` overlaps the breakpoints.
    Axis(Call& call, const AxisArrays& arrays, LookupMethod method, const Output& out)
        : arrays_(arrays), method_(method), maxIndex_(arrays.breakpoints.width() - 1), input_(arrays.input),
          breakpoints_(arrays.breakpoints), first_(breakpoints_.real(0)), last_(breakpoints_.real(maxIndex_)),
          readsEndsEachTime_(arrays.isOverwrittenBy(out)), search_(call, arrays.input, arrays.breakpoints)
    {
        if (method == LookupMethod::Nearest)
            distances_.emplace(call, arrays.input.type(), arrays.breakpoints.type());
        if constexpr (std::same_as<On, LookupOnWords>) {
            if (method == LookupMethod::Below)
                search_.findBracketsOnly();
        }
    }

    /// Elements are to be asked for in order. Where the output overlaps the breakpoints, the ends of the table
    /// are read again for each element, since a store may have changed them.
    [[gnu::always_inline]] Position locate(std::size_t element)
    {
        if constexpr (std::same_as<On, LookupOnWords>) {
            const auto& found = search_.find(element);
            return {found.bracket, {found.u, found.left, found.right}};
        } else {
            const Value u = input_.real(element);
            if (readsEndsEachTime_) [[unlikely]] {
                first_ = breakpoints_.real(0);
                last_ = breakpoints_.real(maxIndex_);
            }
            const Bracket bracket =
                fxpLookupBracket(maxIndex_, search_.compare(u, first_), search_.compare(u, last_),
                                 [&] { return search_.intervalOf(element, u); });
            return {bracket, {u, breakpoints_.real(bracket.left), breakpoints_.real(bracket.right)}};
        }
    }

    /// The breakpoint that a method without interpolation takes, from the position that `locate` found: a
    /// step of its own after the search.
    [[gnu::always_inline]] std::size_t choose(const Position& position)
    {
        const auto& [bracket, x] = position;
        if (method_ == LookupMethod::Below || bracket.isAtEnd())
            return bracket.left;
        const bool takesLeft =
            distances_ ? distances_->isLeftNearer(x) : search_.compare(x.u, x.left) == FXP_COMPARE_EQUAL;
        return takesLeft ? bracket.left : bracket.right;
    }

    bool extrapolates(const Position& position) const
    {
        return method_ == LookupMethod::InterpExtrap && position.bracket.isAtEnd() && maxIndex_ != 0;
    }

    /// The position's own interval or, if it extrapolates, the one at its end of the table.
    Extension extend(Position position) const
    {
        Bracket ends = position.bracket;
        if (extrapolates(position))
            ends = ends.left == 0 ? Bracket{0, 1} : Bracket{maxIndex_ - 1, maxIndex_};
        const fxpDataTypeProp& inputType = arrays_.input.type();
        const Input& x = arrays_.breakpoints;
        const double u = realWorldValue(On::toFat(position.interval.u, Word(inputType)), inputType);
        const double left = realWorldValue(x.real(ends.left), x.type());
        return {ends, u - left, realWorldValue(x.real(ends.right), x.type()) - left};
    }

private:
    /// Measures in the input's type, where a distance always saturates. Between stored integers the bias
    /// cancels.
    class Distances {
    public:
        Distances(Call& call, const fxpDataTypeProp& inputType, const fxpDataTypeProp& breakpointType)
            : toInput_(call, inputType, breakpointType),
              steps_(call, inputType.storesInteger() ? withBias(inputType, 0.0) : inputType,
                     {call.modes().rounding, FXP_OVERFLOW_SATURATE})
        {}

        bool isLeftNearer(const Interval<Value>& x) const
        {
            const Value left = toInput_(x.left);
            const Value toRight = steps_.subtract(toInput_(x.right), x.u);
            return steps_.isLess(steps_.subtract(x.u, left), toRight);
        }

    private:
        typename On::Cast toInput_;
        typename On::Arithmetic steps_;
    };

    const AxisArrays& arrays_;
    LookupMethod method_;
    std::size_t maxIndex_;
    typename On::Reader input_;
    typename On::Reader breakpoints_;
    Value first_;
    Value last_;
    bool readsEndsEachTime_;
    typename On::Search search_;
    std::optional<Distances> distances_;
};

} // namespace tarvon
