#pragma once

#include "fxp_util/scalar/radix.hpp"
#include "fxp_util/scalar/real_world.hpp"
#include "fxp_util/scalar/scaled_cast.hpp"

#include <tarvon_host/cast_properties.hpp>

namespace tarvon {

/// The cast through floating-point arithmetic. Each value counts as one use of the feature StrictSingleMath.
class FloatingCast {
public:
    FloatingCast(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType, Modes modes);

    Fat operator()(Fat x) const;
    Lanes operator()(Lanes x) const;

private:
    template <class Real>
    Fat apply(Fat x) const;

    Call& call_;
    fxpDataTypeProp inType_;
    Modes modes_;
    CastMixFloatFixptRealization realization_;
};

/// The cast between any two types, planned once and applied to any number of values. Like the other operations
/// it uses the call's modes unless it is given its own, and the call must outlive it.
class Cast {
public:
    Cast(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType)
        : Cast(call, outType, inType, call.modes())
    {}
    Cast(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType, Modes modes)
        : call_(call), route_(plan(call, outType, inType, modes))
    {}

    /// Each cast is a step, also one that cannot raise an event.
    Fat operator()(Fat x) const
    {
        if (std::holds_alternative<Copy>(route_)) {
            call_.stepped();
            return x;
        }
        const auto* rescale = std::get_if<Rescale>(&route_);
        return rescale ? (*rescale)(x) : general(x);
    }
    Lanes operator()(Lanes x) const;

private:
    struct Copy {
        template <class Value>
        Value operator()(Value x) const
        {
            return x;
        }
    };
    struct ToBoolean {
        Fat operator()(Fat x) const { return fromBits(!isZero(x, inType)); }

        fxpDataTypeProp inType;
    };
    using Route = std::variant<Copy, Rescale, ToBoolean, FloatingCast, ScaledCast>;

    static Route plan(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType, Modes modes)
    {
        if (outType == inType)
            return Copy{};
        if (!outType.storesInteger() || !inType.storesInteger())
            return Route(std::in_place_type<FloatingCast>, call, outType, inType, modes);
        if (outType.isBoolean())
            return ToBoolean{inType};
        if (outType.hasFactorAndBiasOf(inType))
            return Route(std::in_place_type<Rescale>, call, outType, inType, modes);
        return Route(std::in_place_type<ScaledCast>, call, outType, inType, modes);
    }
    Fat general(Fat x) const;

    Call& call_;
    Route route_;
};

} // namespace tarvon
