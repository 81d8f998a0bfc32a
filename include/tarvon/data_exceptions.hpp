#pragma once

// How the classes of namespace FXP fail. Each key of data_message_keys.inc is a message-id class
// `Quantrel::data::<key>`, thrown as `rk::except::Exception<Quantrel::data::<key>, std::exception>`. Catch that
// type, `rk::except::IMsgIDException` or `std::exception`; `what()` is a readable sentence. An operation that
// throws has changed no value.

#include <tarvon/export.hpp>

#include <tarvon_host/exceptions.hpp>

#define TARVON_DATA_MESSAGE_PARAMETERS_0
#define TARVON_DATA_MESSAGE_PARAMETERS_1 const char* text

#define TARVON_DATA_MESSAGE(key, count)                                                                        \
    namespace Quantrel::data {                                                                                 \
    class TARVON_API key : public resource_core::BaseMsgID {                                                   \
    public:                                                                                                    \
        explicit key(TARVON_DATA_MESSAGE_PARAMETERS_##count);                                                  \
    };                                                                                                         \
    }
#include <tarvon/data_message_keys.inc>
#undef TARVON_DATA_MESSAGE
