#pragma once

// One dimension of an n-D interpolation: left + (right - left) * fraction, as generated code computes it.

#include "fxp_util/scalar/compare.hpp"
#include "fxp_util/scalar/product.hpp"

#include <tarvon_host/input_info.hpp>

namespace tarvon {

/// The types of one step.
struct StepTypes {
    fxpDataTypeProp value; ///< Of left and right.
    fxpDataTypeProp fraction;
    HowLinInterp method;
    fxpDataTypeProp operand; ///< Left and right are cast into it to be subtracted.
    fxpDataTypeProp difference;
    fxpDataTypeProp product;
    fxpDataTypeProp sum;
    fxpDataTypeProp result;
};

/// A step, planned for its types. Products and sums report to `intermediate` and are logged there; what enters
/// and leaves belongs to `call`, which may be the same.
class InterpolationStep {
public:
    InterpolationStep(Call& call, Call& intermediate, const StepTypes& types);
    InterpolationStep(const InterpolationStep&) = delete;
    InterpolationStep& operator=(const InterpolationStep&) = delete;

    Fat operator()(Fat left, Fat right, Fat fraction) const
    {
        return std::visit([&](const auto& step) { return step(left, right, fraction); }, route_);
    }

    /// The result on a last breakpoint, from an intermediate result and from a table value.
    Fat passOn(Fat sum) const { return toResult_(sum); }
    Fat passOnTableValue(Fat value) const { return passOn(loggedSum_(toSum_(value))); }

    /// Logs a result, and passes it on.
    Fat logged(Fat result) const { return loggedResult_(result); }

private:
    class OfIntegers {
    public:
        OfIntegers(const InterpolationStep& step, Call& intermediate, const StepTypes& working);
        Fat operator()(Fat left, Fat right, Fat fraction) const;

    private:
        const InterpolationStep& step_;
        bool isOrdered_;                    ///< The smaller value is subtracted from the larger.
        fxpDataTypeProp loggedProductType_; ///< It keeps the factor, which the working type may have lost.
        Call silent_;
        Comparison compare_;
        Cast keep_;
        Cast toOperand_;
        Sum subtract_;
        Product multiply_;
        MinMaxLog loggedProduct_;
        Cast start_;
        Sum accumulate_;
    };

    class OfReals {
    public:
        OfReals(const InterpolationStep& step, Call& intermediate);
        Fat operator()(Fat left, Fat right, Fat fraction) const;

    private:
        double product(Fat left, Fat right, Fat fraction) const;
        template <class Real>
        Fat sum(Real left, Real product) const;

        const InterpolationStep& step_;
        MinMaxLog logged_;
        bool subtractsInSingle_;
        bool multipliesInSingle_;
    };

    using Route = std::variant<OfIntegers, OfReals>;
    Route plan(Call& intermediate) const;

    Call& call_;
    StepTypes types_;
    bool logsSums_; ///< In one context a sum is logged once, as the result.
    Cast toSum_;
    Cast toResult_;
    MinMaxLog loggedSum_;
    MinMaxLog loggedResult_;
    Route route_;
};

} // namespace tarvon
