#include <tarvon/message_ids.hpp>

namespace {

template <class... Arguments>
resource_core::BaseMsgID utilMessage(const char* key, const Arguments&... arguments)
{
    return {"Quantrel:util", key, {arguments...}};
}

} // namespace

#define TARVON_MESSAGE_ARGUMENTS_0
#define TARVON_MESSAGE_ARGUMENTS_1 , first
#define TARVON_MESSAGE_ARGUMENTS_2 , first, second
#define TARVON_MESSAGE_ARGUMENTS_3 , first, second, third
#define TARVON_MESSAGE_ARGUMENTS_4 , first, second, third, fourth

#define TARVON_MESSAGE(key, count)                                                                             \
    resource_core::BaseMsgID fxpMsgId_##key(TARVON_MESSAGE_PARAMETERS_##count)                                 \
    {                                                                                                          \
        return utilMessage(#key TARVON_MESSAGE_ARGUMENTS_##count);                                             \
    }
#include <tarvon/message_keys.inc>
