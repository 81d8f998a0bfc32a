#pragma once

#include <tarvon_host/message_id.hpp>

#include <span>
#include <string_view>

namespace tarvon::host {

/// A key with its sentence, in which {0}, {1}, ... stand for the arguments.
struct CatalogEntry {
    std::string_view key;
    std::string_view sentence;
};

/// "Quantrel:util", by whole key.
std::span<const CatalogEntry> utilMessages();

/// "Quantrel:util", for keys of the form operation_condition, by condition. The operation's name is put in
/// front.
std::span<const CatalogEntry> utilConditions();

/// "Quantrel:data": the failures of the value classes.
std::span<const CatalogEntry> dataMessages();

/// "Host": what the host itself has to say.
std::span<const CatalogEntry> hostMessages();

/// An id of the catalog "Host".
template <class... Texts>
resource_core::BaseMsgID hostMessage(const char* key, const Texts&... arguments)
{
    return {"Host", key, {resource_core::MessageArgument(std::string(arguments))...}};
}

} // namespace tarvon::host
