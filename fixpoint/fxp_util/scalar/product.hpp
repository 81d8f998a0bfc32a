#pragma once

#include "fxp_util/context/min_max_log.hpp"
#include "fxp_util/scalar/restated.hpp"
#include "fxp_util/scalar/sum.hpp"

#include <functional>

namespace tarvon {

/// The product of values of any two types in a third.
class Product {
public:
    Product(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& aType,
            const fxpDataTypeProp& bType)
        : Product(call, outType, aType, bType, call.modes())
    {}
    Product(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& aType,
            const fxpDataTypeProp& bType, Modes modes)
        : route_(plan(call, {outType, aType, bType}, modes))
    {}

    Fat operator()(Fat a, Fat b) const
    {
        const auto* radix = std::get_if<RadixProduct>(&route_);
        return radix ? (*radix)(a, b) : general(a, b);
    }
    Lanes operator()(Lanes a, Lanes b) const;

private:
    struct Floating : FloatingOperands {
        Fat operator()(Fat a, Fat b) const { return applyStrictly(std::multiplies(), a, b); }
    };
    struct IntoBoolean {
        Fat operator()(Fat a, Fat b) const { return fromBits(!isZero(a, aType) && !isZero(b, bType)); }

        fxpDataTypeProp aType;
        fxpDataTypeProp bType;
    };
    using Route = std::variant<RadixProduct, Floating, IntoBoolean, Restated<RadixProduct>>;

    static Route plan(Call& call, OperandTypes types, Modes modes)
    {
        if (types.allStoreIntegers() && types.allBinaryPoint() && !types.out.isBoolean())
            return Route(std::in_place_type<RadixProduct>, call, types.out, types.a, types.b, modes);
        return planGeneral(call, types, modes);
    }
    static Route planGeneral(Call& call, OperandTypes types, Modes modes);
    Fat general(Fat a, Fat b) const;

    Route route_;
};

/// Products with complex operands. Every partial product and sum is formed in the output type and logged.
class ComplexProduct {
public:
    /// `logType` must outlive the product.
    ComplexProduct(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& aType,
                   const fxpDataTypeProp& bType, const fxpDataTypeProp& logType)
        : call_(call), outType_(outType), multiply_(call, outType, aType, bType), sum_(call, outType),
          logged_(call, logType)
    {}

    /// a * b, both complex.
    Complex operator()(Complex a, Complex b) const;
    /// conj(a) * b. The imaginary part of a real operand is not read; that of the result is all bits clear when
    /// both are real.
    Complex conjugated(Complex a, bool aIsComplex, Complex b, bool bIsComplex) const;

private:
    Fat term(Fat a, Fat b) const { return logged_(multiply_(a, b)); }
    /// first +/- a * b.
    Fat withTerm(Fat first, Fat a, Fat b, bool subtract) const
    {
        return logged_(sum_(first, term(a, b), subtract));
    }

    Call& call_;
    fxpDataTypeProp outType_;
    Product multiply_;
    Sum sum_;
    MinMaxLog logged_;
};

} // namespace tarvon
