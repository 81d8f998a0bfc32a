#pragma once

// The fraction of a prelookup. Its kinds agree mathematically and differ in how they round, as the code that is
// generated for each combination of types does.

#include "fxp_util/lookup/breakpoint_axis.hpp"
#include "fxp_util/scalar/product.hpp"
#include "fxp_util/scalar/quotient.hpp"

namespace tarvon {

/// What the kind of fraction depends on, beside the axis.
struct FractionTypes {
    const fxpDataTypeProp& fraction;
    const fxpDataTypeProp& index;
    const fxpDataTypeProp* subtraction; ///< May be null.
};

/// The fraction of the way from x[k] to x[k + 1] at which an input of that interval lies.
class IntervalFraction {
public:
    IntervalFraction(Call& call, const BreakpointAxis& x, const FractionTypes& types, bool isEvenlySpaced)
        : route_(plan(call, x, types, isEvenlySpaced))
    {}

    Fat operator()(Fat u, std::size_t k) const
    {
        return std::visit([&](const auto& fraction) { return fraction(u, k); }, route_);
    }

private:
    /// (u - x[k]) / (x[k + 1] - x[k]) of real-world values.
    struct OfReals {
        Fat operator()(Fat u, std::size_t k) const;

        Call& call;
        const BreakpointAxis& x;
        const fxpDataTypeProp& type;
        Precision rounded;
    };

    /// (u - (k * spacing + x[0])) * (1 / spacing) of real-world values.
    struct fhpFractionEvenFloat {
        Fat operator()(Fat u, std::size_t k) const;

        Call& call;
        const BreakpointAxis& x;
        const fxpDataTypeProp& type;
    };

    /// u - x[k] in the given type, divided by the interval's width.
    class fhpFractionWithSubtractionType {
    public:
        fhpFractionWithSubtractionType(Call& call, const BreakpointAxis& x, const fxpDataTypeProp& fractionType,
                                       const fxpDataTypeProp& distanceType, bool cancelsFactors = false);

        Fat operator()(Fat u, std::size_t k) const { return divide_(distance(u, k), x_.widthOf(k)); }

    protected:
        Fat distance(Fat u, std::size_t k) const
        {
            return sum_.subtract(fromInput_(u), fromBreakpoint_(x_[k]));
        }

        const BreakpointAxis& x_;
        Call silent_;
        Cast fromInput_;
        Cast fromBreakpoint_;
        Sum sum_;
        Quotient divide_;
    };

    /// (u - x[0]) - k * spacing in the given type, divided by the spacing.
    class fhpFractionEvenFixed : fhpFractionWithSubtractionType {
    public:
        fhpFractionEvenFixed(Call& call, const BreakpointAxis& x, const fxpDataTypeProp& fractionType,
                             const fxpDataTypeProp& distanceType);

        Fat operator()(Fat u, std::size_t k) const;

    private:
        bool isFloating_;
        Product multiply_;
        Cast fromOffset_;
    };

    using Route =
        std::variant<OfReals, fhpFractionEvenFloat, fhpFractionWithSubtractionType, fhpFractionEvenFixed>;
    static Route plan(Call& call, const BreakpointAxis& x, const FractionTypes& types, bool isEvenlySpaced);

    Route route_;
};

/// Whether input, breakpoints and fraction all have floating modes; only then is a fraction extrapolated.
bool areAllFloating(const BreakpointAxis& x, const fxpDataTypeProp& fractionType);

/// The fraction, measured on interval `k`, of an input anywhere. All three types must be floating.
Fat fhpFractionExtrapolated(Call& call, const BreakpointAxis& x, const fxpDataTypeProp& fractionType, Fat u,
                            std::size_t k);

} // namespace tarvon
