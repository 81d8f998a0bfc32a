#pragma once

#include "fxp_util/context/arguments.hpp"

#include <tarvon/message_ids.hpp>

namespace tarvon {

/// Ends the call unless the type is one that `Call::legalType` takes and its values have a stored integer that
/// can be written out.
inline void requireStoredInteger(Call& call, const fxpDataTypeProp* type)
{
    if (acceptsArguments(call, {}, {type}))
        call.requireOrEnd(type->storesInteger(), fxpMsgId_Unsupporteddatatype);
}

} // namespace tarvon
