/*
 * Defines the constructors of the message ids from the included key list, and turns engine
 * diagnostics into exceptions.
 */
#include "fxp_data/exceptions.hpp"

#include <tarvon_host/diagnostics.hpp>

#define TARVON_DATA_MESSAGE_ARGUMENTS_0
// A null text becomes an empty string, because a std::string cannot be built from a null pointer.
#define TARVON_DATA_MESSAGE_ARGUMENTS_1 std::string(text ? text : "")

#define TARVON_DATA_MESSAGE(key, count)                                                                        \
    Quantrel::data::key::key(TARVON_DATA_MESSAGE_PARAMETERS_##count)                                           \
        : BaseMsgID("Quantrel:data", #key, {TARVON_DATA_MESSAGE_ARGUMENTS_##count})                            \
    {}
#include <tarvon/data_message_keys.inc>

void tarvon::throwIfFailed(void* diagnostic)
{
    if (const host::Diagnostic error{diagnostic})
        fail(key::fxpGeneralMsg(error.message().c_str()));
}
