#pragma once

// Steps that the formulas of several families share.

#include "fxp_util/loop/arrays.hpp"
#include "fxp_util/scalar/sum.hpp"

#include <optional>
#include <type_traits>

namespace tarvon {

/// Casts a part of the input into the output's type and logs it.
class LoggedCast {
public:
    LoggedCast(Call& call, const Output& out, const Input& in)
        : logged_(out.logged), cast_(call, out.type(), in.type())
    {}

    template <class Value>
    Value operator()(Value x) const
    {
        return logged_(cast_(x));
    }

private:
    const MinMaxLog& logged_;
    Cast cast_;
};

enum class Direction { Add, Subtract };

/// Adds or subtracts values of the output's type and logs the result.
class LoggedSum {
public:
    LoggedSum(Call& call, const Output& out, Direction direction = Direction::Add)
        : out_(out), sum_(call, out.type()), subtract_(direction == Direction::Subtract)
    {}

    template <class Value>
    Value operator()(Value y, Value x) const
    {
        return out_.logged(sum_(y, x, subtract_));
    }

    std::optional<Fat> operator()(Fat total, Lanes terms) const
    {
        const Fat next = sum_.fold(total, terms, subtract_, out_.logged);
        return out_.commit(terms.block) ? std::optional(next) : std::nullopt;
    }

private:
    const Output& out_;
    Sum sum_;
    bool subtract_;
};

/// Turns a truth value into the value of a type that is nearest to 1 or to 0.
class OneOrZero {
public:
    explicit OneOrZero(const fxpDataTypeProp& type) : zero_(constant(type, 0.0)), one_(constant(type, 1.0)) {}

    Fat operator()(bool truth) const { return truth ? one_ : zero_; }

private:
    Fat zero_;
    Fat one_;
};

/// A step that is planned at its first use. Planning can fail, and that must neither come before a kernel's own
/// checks nor stop a call that never takes the step.
template <class Plan>
class Deferred {
public:
    explicit Deferred(Plan plan) : plan_(plan) {}

    using Step = std::invoke_result_t<Plan>;

    template <class... Operands>
    std::invoke_result_t<const Step&, const Operands&...> operator()(const Operands&... operands) const
    {
        if (!step_)
            step_.emplace(plan_());
        return (*step_)(operands...);
    }

private:
    Plan plan_;
    mutable std::optional<Step> step_;
};

} // namespace tarvon
