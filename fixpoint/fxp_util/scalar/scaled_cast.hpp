#pragma once

// Casts between integer types of different factor or bias, built from the exact operations.

#include "fxp_util/context/net_scaling.hpp"
#include "fxp_util/scalar/radix.hpp"

#include <optional>

namespace tarvon {

/// A net slope or net bias in the type that it is applied in. It is quantised once; each use reports what that
/// did to it.
class NetConstant {
public:
    NetConstant(Call& call, const fxpDataTypeProp& type, double ideal, NetTerm term);

    Fat operator()() const
    {
        if (hasSaturated_)
            call_.reportOutOfRange(FXP_OVERFLOW_SATURATE);
        check_(call_);
        return value_;
    }
    /// The constant in as many lanes as `others` has. One that has something to report declines the block.
    Lanes beside(Lanes others) const;

private:
    Call& call_;
    fxpDataTypeProp type_;
    Fat value_;
    bool hasSaturated_;
    NetScalingCheck check_;
};

/// Corrects the slope by multiplying with the quantised ratio of the factors.
class MultipliedSlope {
public:
    MultipliedSlope(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType, Modes modes);

    Fat operator()(Fat x) const { return multiply_(ratio_(), x); }
    Lanes operator()(Lanes x) const;

private:
    fxpDataTypeProp ratioType_;
    NetConstant ratio_;
    RadixProduct multiply_;
};

/// Corrects the slope by an exact product and a rounded quotient of integers.
class RationalSlope {
public:
    struct Ratio {
        /// The net slope of the cast as a ratio, if the client allows one and there is one.
        static std::optional<Ratio> find(const Call& call, const fxpDataTypeProp& outType,
                                         const fxpDataTypeProp& inType, fxpModeRounding_tag rounding);

        fxpDataTypeProp numeratorType;
        Fat numerator;
        fxpDataTypeProp denominatorType;
        Fat denominator;
        double ideal = 0.0;
    };

    RationalSlope(Call& call, const Ratio& ratio, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType,
                  Modes modes);

    Fat operator()(Fat x) const;
    Lanes operator()(Lanes x) const;

private:
    Call& call_;
    Ratio ratio_;
    NetScalingCheck check_;
    fxpDataTypeProp productType_;
    RadixProduct multiply_;
    RadixQuotient divide_;
};

/// One step between two scalings: corrects the slope into the output type, then adds the net bias there.
class ScalingStep {
public:
    ScalingStep(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType, Modes modes);

    Fat operator()(Fat x) const;
    Lanes operator()(Lanes x) const;

private:
    using Slope = std::variant<Rescale, MultipliedSlope, RationalSlope>;

    struct Bias {
        Bias(Call& call, const fxpDataTypeProp& type, double difference, fxpModeOverflow_tag overflow);

        bool subtract; ///< An unsigned type holds a negative difference as its magnitude.
        NetConstant offset;
        RadixSum sum;
    };

    static Slope planSlope(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType,
                           Modes modes);

    Slope slope_;
    std::optional<Bias> bias_;
};

/// The whole cast: one step, or a step into the output's scaling with guard bits and a rescaling out of that.
class ScaledCast {
public:
    ScaledCast(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType, Modes modes);

    template <class Value>
    Value operator()(Value x) const
    {
        return leave_ ? (*leave_)(step_(x)) : step_(x);
    }

private:
    struct Route;

    ScaledCast(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType, const Route& route);

    ScalingStep step_;
    std::optional<Rescale> leave_;
};

} // namespace tarvon
