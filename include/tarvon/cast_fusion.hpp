#pragma once

#include <tarvon/export.hpp>

#include <tarvon_host/core_client.hpp>
#include <tarvon_host/data_type.hpp>
#include <tarvon_host/operation_choices.hpp>

#include <boost/optional/optional.hpp>

#include <utility>
#include <vector>

namespace FXP {

/// One cast: the type that it leads to, and its modes.
class TARVON_API CastOperator {
public:
    CastOperator(const fxpDataTypeProp& type, const fxpModeRounding_tag& rounding,
                 const fxpModeOverflow_tag& overflow)
        : fType(type), fRounding(rounding), fOverflow(overflow)
    {}

    fxpDataTypeProp type() const { return fType; }
    fxpModeRounding_tag roundingMode() const { return fRounding; }
    fxpModeOverflow_tag overflowMode() const { return fOverflow; }

private:
    fxpDataTypeProp fType;
    fxpModeRounding_tag fRounding;
    fxpModeOverflow_tag fOverflow;
};

/// The single cast that a chain comes to.
struct TARVON_API FusionResult {
    /// Whether a chain was fused, or why not.
    enum Ty {
        FUSION_FUSED,
        FUSION_NOT_FUSIBLE,        ///< The casts round or overflow in ways that one cast is not known to match.
        FUSION_BIT_RANGE_MISMATCH, ///< A cast keeps none of the value's bits, or there is no cast.
        FUSION_NOT_BINARY_POINT,   ///< A type is not fixed point with factor 1 and bias 0.
    };

    /// Just the bits that the value can occupy in the end. This may be less than the last cast's type.
    fxpDataTypeProp fType;
    fxpModeRounding_tag fRounding = FXP_ROUNDING_FLOOR;
    fxpModeOverflow_tag fOverflow = FXP_OVERFLOW_WRAP;
    bool fPrecisionOutcome2 = false; ///< No bits are dropped: any rounding mode will do.
    bool fPrecisionOutcome3 = false; ///< Only unsigned values are truncated: zero will do as well as floor.
    bool fRangeOutcome2 = false;     ///< No cast can overflow: either overflow mode will do.
};

/// Looks for one cast that gives every value of `input` the same real-world value as `casts` applied front to
/// back. The result is present with `FUSION_FUSED` only. The rules are cautious: they refuse some chains that
/// one cast could replace.
///
/// With a client (may be null) the support library first simplifies each cast's rounding, which lets more
/// chains fuse; what it throws passes to the caller.
TARVON_API std::pair<FusionResult::Ty, boost::optional<FusionResult>>
FuseCastChain(const fxpDataTypeProp& input, const std::vector<CastOperator>& casts,
              FxpCoreClientInterface* client);

} // namespace FXP
