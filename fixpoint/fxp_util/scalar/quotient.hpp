#pragma once

#include "fxp_util/scalar/restated.hpp"

namespace tarvon {

/// The quotient of values of any two types in a third.
class Quotient {
public:
    Quotient(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& numeratorType,
             const fxpDataTypeProp& denominatorType)
        : Quotient(call, outType, numeratorType, denominatorType, call.modes())
    {}
    Quotient(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& numeratorType,
             const fxpDataTypeProp& denominatorType, Modes modes)
        : route_(plan(call, {outType, numeratorType, denominatorType}, modes))
    {}

    Fat operator()(Fat numerator, Fat denominator) const
    {
        return std::visit([&](const auto& divide) { return divide(numerator, denominator); }, route_);
    }
    Lanes operator()(Lanes numerator, Lanes denominator) const;

private:
    struct Floating : FloatingOperands {
        Fat operator()(Fat numerator, Fat denominator) const;
    };

    /// A denominator of real-world zero is caught first: a working type's extreme is not the output's.
    struct Scaled {
        Scaled(Call& call, OperandTypes types, Modes modes);
        Fat operator()(Fat numerator, Fat denominator) const;

        Call& call;
        Word out;
        fxpDataTypeProp numeratorType;
        fxpDataTypeProp denominatorType;
        Restated<RadixQuotient> divide;
    };
    using Route = std::variant<RadixQuotient, Floating, Scaled>;

    static Route plan(Call& call, OperandTypes types, Modes modes);

    Route route_;
};

} // namespace tarvon
