/*
 * Declares the message builders by including a key list while TARVON_MESSAGE expands each entry to
 * a function prototype.
 */
#pragma once

// One builder `fxpMsgId_<key>(arguments...)` for each key of message_keys.inc.

#include <tarvon/export.hpp>

#include <tarvon_host/message_id.hpp>

#define TARVON_MESSAGE_PARAMETERS_0
#define TARVON_MESSAGE_PARAMETERS_1 const resource_core::MessageArgument& first
#define TARVON_MESSAGE_PARAMETERS_2 TARVON_MESSAGE_PARAMETERS_1, const resource_core::MessageArgument& second
#define TARVON_MESSAGE_PARAMETERS_3 TARVON_MESSAGE_PARAMETERS_2, const resource_core::MessageArgument& third
#define TARVON_MESSAGE_PARAMETERS_4 TARVON_MESSAGE_PARAMETERS_3, const resource_core::MessageArgument& fourth

// The count is pasted unexpanded, so it must be a literal digit from 0 to 4: 2 selects
// TARVON_MESSAGE_PARAMETERS_2, giving parameters `first` and `second`.
#define TARVON_MESSAGE(key, count)                                                                             \
    TARVON_API resource_core::BaseMsgID fxpMsgId_##key(TARVON_MESSAGE_PARAMETERS_##count);
#include <tarvon/message_keys.inc>
#undef TARVON_MESSAGE
