#pragma once

#include "fxp_util/context/call.hpp"

#include <tarvon/message_ids.hpp>

namespace tarvon {

/// Ends the call unless values of the type have a stored integer that can be written out.
inline void requireStoredInteger(Call& call, const fxpDataTypeProp& type)
{
    call.requireLegal(type);
    call.requireOrEnd(type.storesInteger(), fxpMsgId_Unsupporteddatatype);
}

} // namespace tarvon
