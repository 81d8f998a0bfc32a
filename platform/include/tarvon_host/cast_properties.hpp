#pragma once

#include <tarvon_host/core_client.hpp>
#include <tarvon_host/operation_choices.hpp>

#include <boost/logic/tribool.hpp>

#include <utility>

// What the support library knows about a single cast. A client may be null throughout.

namespace FXPCORE {

/// Whether the cast drops low bits. Indeterminate unless both types store integers with one factor and bias.
TARVON_HOST_API boost::logic::tribool castCanLosePrecision(const fxpDataTypeProp& source,
                                                           const fxpDataTypeProp& destination);

/// Whether some value, once rounded, lies outside the destination. Indeterminate in the same cases.
TARVON_HOST_API boost::logic::tribool signalCastCanBeOutOfBounds(const FxpCoreClientInterface* client,
                                                                 const fxpDataTypeProp& source,
                                                                 const fxpDataTypeProp& destination,
                                                                 fxpModeRounding_tag rounding);

/// The real-world value that `value` has after a conversion into `type`. No event is reported.
TARVON_HOST_API double mpr_quantize(FxpCoreClientInterface* client, double value, const fxpDataTypeProp* type,
                                    fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow);

/// Tells what a cast's modes come to for its pair of types.
class TARVON_HOST_API CastOracle {
public:
    CastOracle(const FxpCoreClientInterface* client, const fxpDataTypeProp& source,
               const fxpDataTypeProp& destination, fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow);

    /// First the rounding in effect, which is floor when the mode is "simplest" or no bits are dropped. The
    /// second word refines the rounding and is always 0 here; it is not the overflow mode.
    std::pair<fxpModeRounding_tag, int> getSimplifiedMathModes() const { return {rounding_, 0}; }

private:
    fxpModeRounding_tag rounding_;
};

} // namespace FXPCORE

/// Restates a cast so that its source is a plain integer. `netSource` and `netDestination` become the two types
/// without scaling; the last three outputs are the scaling, not normalised, that `netDestination` then needs.
TARVON_HOST_API void
fxpCastGetNetNominalDatatypes_StepOne(fxpDataTypeProp* netDestination, fxpDataTypeProp* netSource,
                                      const fxpDataTypeProp* destination, const fxpDataTypeProp* source,
                                      double& slopeAdjustment, int& fixedExponent, double& bias);

/// The same with the scaling applied and normalised. Throws when the exponent overflows.
TARVON_HOST_API void fxpCastGetNetNominalDatatypes(fxpDataTypeProp* netDestination, fxpDataTypeProp* netSource,
                                                   const fxpDataTypeProp* destination,
                                                   const fxpDataTypeProp* source);

/// The arithmetic of a cast with a floating mode on either side. The source's stored number s becomes
/// bias + slope * s, or (bias + s) / slope, and that is converted into the net type.
class TARVON_HOST_API CastMixFloatFixptRealization {
public:
    CastMixFloatFixptRealization(const fxpDataTypeProp& destination, const fxpDataTypeProp& source,
                                 bool useFloatMulNetSlope, bool strictSingle);

    /// False when strict single applies: it is asked for, and neither side is a double or scaled double.
    bool CalcUseDouble() const { return useDouble_; }
    /// Whether to divide, which is exact more often when the net slope is one over a whole number.
    bool UseDivApproach() const { return useDivision_; }
    double ApproachNetSlope() const { return netSlope_; }
    /// Minus zero when there is no bias, so that adding it keeps the sign of a zero.
    double ApproachNetBias() const { return netBias_; }
    /// The destination, without its scaling where the net slope and bias lead straight to its stored integer.
    const fxpDataTypeProp* pFxpDtpYNet() const { return &netType_; }

private:
    bool useDouble_;
    bool useDivision_ = false;
    double netSlope_ = 1.0;
    double netBias_ = 0.0;
    fxpDataTypeProp netType_;
};
