#pragma once

// Linear interpolation between two points of a table.

#include "fxp_util/lookup/primitives.hpp"

namespace tarvon {

struct SegmentTypes {
    fxpDataTypeProp out;
    fxpDataTypeProp table;
    fxpDataTypeProp input;
    fxpDataTypeProp breakpoint;

    bool all(bool (fxpDataTypeProp::*test)() const) const
    {
        return (out.*test)() && (table.*test)() && (input.*test)() && (breakpoint.*test)();
    }

    /// Whether the stored integers alone determine the result: the factors and biases cancel in the fraction
    /// (u - xL) / (xR - xL), and a difference of table values is a number of output steps.
    bool allowIntegerArithmetic() const
    {
        return all(&fxpDataTypeProp::storesInteger) && input.hasFactorAndBiasOf(breakpoint) &&
               out.slopeAdjustment == table.slopeAdjustment;
    }
};

/// An input and the breakpoints on either side of it.
template <class Value>
struct Interval {
    Value u;
    Value left;
    Value right;
};

/// yL + (yR - yL) (u - xL) / (xR - xL) in the output type; between equal breakpoints, yL cast into it.
template <class On>
class interpolateSegment {
public:
    using Value = typename On::Value;

    interpolateSegment(Call& call, const SegmentTypes& types, bool forceFloating)
        : call_(call), types_(types), toOutput_(call, types.out, types.table)
    {
        if (!forceFloating && types.allowIntegerArithmetic())
            ofIntegers_.emplace(call,
                                SegmentTypes{binaryPointPart(types.out), binaryPointPart(types.table),
                                             binaryPointPart(types.input), binaryPointPart(types.breakpoint)});
    }

    [[gnu::always_inline]] Value operator()(Value yLeft, Value yRight, const Interval<Value>& x) const
    {
        if constexpr (std::same_as<Value, Fat>) {
            if (!ofIntegers_)
                return ofReals(yLeft, yRight, x);
        }
        return (*ofIntegers_)(toOutput_(yLeft), yLeft, yRight, x);
    }

private:
    /// The steps of a target, each with the call's modes. A difference is formed in the type of its operands.
    class OfIntegers {
    public:
        OfIntegers(Call& call, const SegmentTypes& types) : OfIntegers(call, types, productTypeOf(types)) {}

        /// `start` is yLeft in the output type.
        [[gnu::always_inline]] Value operator()(Value start, Value yLeft, Value yRight,
                                                const Interval<Value>& x) const
        {
            if (breakpoints_.isEqual(x.left, x.right) || table_.isEqual(yLeft, yRight))
                return start;
            const Value run = breakpoints_.subtract(x.right, x.left);
            const Value offset = input_.subtract(x.u, toInput_(x.left));
            const Value factor = multipliesFirst_ ? offset : fraction(offset, run);

            // An unsigned table cannot hold a negative rise, so its fall is subtracted.
            const bool falls = isTableUnsigned_ && table_.isLess(yRight, yLeft);
            const Value ends[] = {yLeft, yRight};
            const Value product = multiply_(table_.subtract(ends[!falls], ends[falls]), factor);
            return out_.sum(start, multipliesFirst_ ? divide_(product, run) : product, falls);
        }

    private:
        OfIntegers(Call& call, const SegmentTypes& types, const std::optional<fxpDataTypeProp>& productType)
            : multipliesFirst_(productType.has_value()), isTableUnsigned_(!types.table.isSigned()),
              toInput_(call, types.input, types.breakpoint), breakpoints_(call, types.breakpoint),
              input_(call, types.input), table_(call, types.table), out_(call, types.out),
              multiply_(call, productType.value_or(types.out), types.table,
                        productType ? types.input : fractionTypeOf(types)),
              divide_(call, productType ? types.out : fractionTypeOf(types), productType.value_or(types.input),
                      types.breakpoint)
        {
            if constexpr (std::same_as<On, LookupOnWords>) {
                if (const auto offsetType = shortOffsetTypeOf(types); offsetType && !productType) {
                    shortOffsets_ = Value{1} << Word(*offsetType).magnitudeBits();
                    divideShort_.emplace(call, fractionTypeOf(types), *offsetType, types.breakpoint);
                }
            }
        }

        /// offset / run. A quotient planned for a narrower offset gives the same for offsets that it holds, and
        /// the offsets within an interval of uneven breakpoints are mostly far shorter than the input's word.
        [[gnu::always_inline]] Value fraction(Value offset, Value run) const
        {
            if constexpr (std::same_as<On, LookupOnWords>) {
                if (divideShort_ && offset < shortOffsets_ && offset > -shortOffsets_) [[likely]]
                    return (*divideShort_)(offset, run);
            }
            return divide_(offset, run);
        }

        /// A type of the input's sign and exponent, narrower than the input's, whose quotients by a breakpoint
        /// are planned in a machine word: they take three bits beyond the scaled offset, for the quarter steps
        /// that round, the sign and a carry.
        static std::optional<fxpDataTypeProp> shortOffsetTypeOf(const SegmentTypes& types)
        {
            const std::int64_t scale =
                exponentOf(types.input) - exponentOf(types.breakpoint) - exponentOf(fractionTypeOf(types)) + 1;
            const std::int64_t bits = 61 - std::max<std::int64_t>(scale, 0);
            const Word input(types.input);
            const Word breakpoint(types.breakpoint);
            if (bits < 1 || bits >= input.magnitudeBits() ||
                breakpoint.magnitudeBits() + std::max<std::int64_t>(-scale, 0) > 61)
                return std::nullopt;
            return withExponent({input.isSigned, static_cast<int>(bits) + input.isSigned, 0},
                                exponentOf(types.input));
        }

        /// The type of the exact product rise * offset, if a target's 32 bits hold it, also when it is shifted
        /// for the division. The result is then rounded only once.
        static std::optional<fxpDataTypeProp> productTypeOf(const SegmentTypes& types)
        {
            constexpr int kTargetBits = 32;
            const int length =
                std::max(types.input.wordLength, types.breakpoint.wordLength) + types.table.wordLength;
            const std::int64_t exponent = exponentOf(types.input) + exponentOf(types.table);
            const std::int64_t shift = exponent - exponentOf(types.breakpoint) - exponentOf(types.out);
            if (length > kTargetBits || length + shift > kTargetBits)
                return std::nullopt;
            return withExponent({types.input.isSigned() || types.table.isSigned(), length, 0}, exponent);
        }

        /// Otherwise offset / run comes first, in this type.
        static fxpDataTypeProp fractionTypeOf(const SegmentTypes& types)
        {
            const int length = std::max({types.out.wordLength, types.table.wordLength, types.input.wordLength,
                                         types.breakpoint.wordLength});
            return {false, length, length - 1};
        }

        bool multipliesFirst_;
        bool isTableUnsigned_;
        typename On::Cast toInput_;
        typename On::Arithmetic breakpoints_;
        typename On::Arithmetic input_;
        typename On::Arithmetic table_;
        typename On::Arithmetic out_;
        typename On::Product multiply_;
        typename On::Quotient divide_;
        std::optional<typename On::Quotient> divideShort_;
        Value shortOffsets_{}; ///< The bound of the offsets that `divideShort_` takes.
    };

    Fat ofReals(Fat yLeft, Fat yRight, const Interval<Fat>& x) const
    {
        if (compareMixed(x.left, types_.breakpoint, x.right, types_.breakpoint) == FXP_COMPARE_EQUAL)
            return toOutput_(yLeft);
        const double u = realWorldValue(x.u, types_.input);
        const double xL = realWorldValue(x.left, types_.breakpoint);
        const double xR = realWorldValue(x.right, types_.breakpoint);
        const double yL = realWorldValue(yLeft, types_.table);
        const double yR = realWorldValue(yRight, types_.table);

        double result = 0.0;
        if (types_.all(&fxpDataTypeProp::isSingle)) {
            const auto single = [](double value) { return static_cast<float>(value); };
            const float t = (single(u) - single(xL)) / (single(xR) - single(xL));
            result = (single(yR) - single(yL)) * t + single(yL);
        } else {
            const double t = (u - xL) / (xR - xL);
            result = yR * t + (1 - t) * yL;
        }
        return fromReal(call_, types_.out, result, call_.modes());
    }

    Call& call_;
    SegmentTypes types_;
    typename On::Cast toOutput_;
    std::optional<OfIntegers> ofIntegers_;
};

} // namespace tarvon
