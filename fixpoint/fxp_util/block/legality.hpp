#pragma once

#include "fxp_util/context/call.hpp"

namespace tarvon {

/// The builder of a message id whose one argument says where the fault lies.
using OriginKey = resource_core::BaseMsgID (*)(const resource_core::MessageArgument& origin);

/// Whether a slope adjustment factor lies in [1, 2). A NaN does not.
constexpr bool isNormalisedFactor(double factor)
{
    return factor >= 1.0 && factor < 2.0;
}

/// Ends the call at the first fault that `fxpDataTypeCheckLegality` lists, even if nobody keeps the error.
void requireRegistrable(Call& call, const fxpDataTypeProp& type);

} // namespace tarvon
