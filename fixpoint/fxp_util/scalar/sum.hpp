#pragma once

#include "fxp_util/scalar/cast.hpp"

namespace tarvon {

/// Adds an operand to an accumulator, or subtracts it, in the accumulator's type.
class Sum {
public:
    /// For an operand of the accumulator's own type.
    Sum(Call& call, const fxpDataTypeProp& type) : Sum(call, type, type) {}
    Sum(Call& call, const fxpDataTypeProp& type, const fxpDataTypeProp& operandType)
        : Sum(call, type, operandType, call.modes())
    {}
    Sum(Call& call, const fxpDataTypeProp& type, const fxpDataTypeProp& operandType, Modes modes)
        : route_(type.storesInteger() ? Route(std::in_place_type<OfIntegers>, call, type, operandType, modes)
                                      : Route(FloatingOperands{call, type, type, operandType, modes}))
    {}

    Fat add(Fat y, Fat u) const { return (*this)(y, u, false); }
    Fat subtract(Fat y, Fat u) const { return (*this)(y, u, true); }

    Fat operator()(Fat y, Fat u, bool subtract) const
    {
        const auto* integers = std::get_if<OfIntegers>(&route_);
        return integers ? integers->sum(y, integers->toSteps(u), subtract) : floating(y, u, subtract);
    }
    Lanes operator()(Lanes y, Lanes u, bool subtract) const;
    /// See `RadixSum::fold`.
    Fat fold(Fat y, Lanes terms, bool subtract, const MinMaxLog& steps) const;

private:
    /// The operand is cast into steps of the accumulator, which so keeps its own bias once.
    struct OfIntegers {
        OfIntegers(Call& call, const fxpDataTypeProp& type, const fxpDataTypeProp& operandType, Modes modes)
            : toSteps(call, withBias(type, 0.0), operandType, modes), sum(call, type, modes.overflow)
        {}

        Cast toSteps;
        RadixSum sum;
    };
    using Route = std::variant<OfIntegers, FloatingOperands>;

    Fat floating(Fat y, Fat u, bool subtract) const;

    Route route_;
};

/// a - b for two values of one type. For integer types it is the modular difference in the unsigned type
/// without bias, which is exact when a >= b and never an event.
class Difference {
public:
    Difference(Call& call, const fxpDataTypeProp& operandType)
        : type_(typeFor(operandType)), sum_(call, operandType, operandType, kFloorWrap)
    {}

    static constexpr fxpDataTypeProp typeFor(fxpDataTypeProp operandType)
    {
        if (!operandType.storesInteger())
            return operandType;
        operandType.setIsSigned(false);
        return withBias(operandType, 0.0);
    }

    const fxpDataTypeProp& type() const { return type_; }

    Fat operator()(Fat a, Fat b) const
    {
        return type_.storesInteger() ? Word(type_).wrap(bitsOf(a) - bitsOf(b)) : sum_.subtract(a, b);
    }

private:
    fxpDataTypeProp type_;
    Sum sum_;
};

/// Negates a value in its own type. A boolean stays as it is.
class Negation {
public:
    Negation(Call& call, const fxpDataTypeProp& type) : Negation(call, type, call.modes().overflow) {}
    Negation(Call& call, const fxpDataTypeProp& type, fxpModeOverflow_tag overflow)
        : call_(call), type_(type), overflow_(overflow), sum_(call, type, overflow)
    {}

    Fat operator()(Fat x) const { return isPlainInteger() ? sum_({}, x, true) : general(x); }
    Lanes operator()(Lanes x) const;

    /// The same, except that the most negative value silently stays as it is.
    Fat unchecked(Fat x) const
    {
        return isPlainInteger() && type_.isSigned() ? Word(type_).wrap(-bitsOf(x)) : (*this)(x);
    }

private:
    bool isPlainInteger() const { return type_.isFixedPoint() && !type_.hasBias(); }
    Fat general(Fat x) const;

    Call& call_;
    fxpDataTypeProp type_;
    fxpModeOverflow_tag overflow_;
    RadixSum sum_;
};

/// Adds one real-world offset to values of a type. The offset is brought into the type's steps silently.
class Offset {
public:
    Offset(Call& call, const fxpDataTypeProp& type, double offset);

    Fat operator()(Fat y) const { return isZero_ ? y : sum_(y, steps_, subtract_); }

private:
    bool isZero_;
    bool subtract_; ///< An unsigned type holds a negative offset as its magnitude.
    Fat steps_;
    Sum sum_;
};

} // namespace tarvon
