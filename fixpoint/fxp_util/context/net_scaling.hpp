#pragma once

#include "fxp_util/context/call.hpp"

#include <tarvon/net_scaling.hpp>

namespace tarvon {

/// Which constant of a scaling correction is meant.
enum class NetTerm { Bias, Slope };

/// The verdict on a quantised net slope or net bias. It is reached once, and reported each time the constant is
/// used, at the level that the host's type table sets.
class NetScalingCheck {
public:
    /// Has nothing to report.
    NetScalingCheck() = default;
    /// Judges a quantised constant against its ideal value.
    NetScalingCheck(const Call& call, fxpScalarOversized quantised, const fxpDataTypeProp& type, double ideal,
                    NetTerm term);
    /// Judges a ratio of integers that stands for a net slope.
    NetScalingCheck(const Call& call, double ratio, double idealSlope);

    /// Whether using the constant reports nothing.
    bool isSilent() const { return level_ == FXP_DIAG_NONE; }

    void operator()(Call& call) const
    {
        if (!isSilent())
            call.attempt([&] { return report(call); });
    }

private:
    void judge(const CVTypeSys::DataTypeTable& table, fxpDataConvertionStatus status);
    void* report(const Call& call) const;

    double ideal_ = 0.0;
    double quantised_ = 0.0;
    NetTerm term_ = NetTerm::Slope;
    fxpDataConvertionStatus status_ = FXP_CONVERSION_OK;
    int level_ = FXP_DIAG_NONE;
};

} // namespace tarvon
