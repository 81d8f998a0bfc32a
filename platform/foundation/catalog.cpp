#include "foundation/catalog.hpp"

#include <tarvon_host/exceptions.hpp>

#include <boost/variant/get.hpp>

#include <algorithm>
#include <optional>

namespace tarvon::host {
namespace {

std::optional<std::string> find(std::span<const CatalogEntry> entries, std::string_view key)
{
    const auto entry = std::ranges::find(entries, key, &CatalogEntry::key);
    return entry == entries.end() ? std::nullopt : std::optional(std::string(entry->sentence));
}

std::optional<std::string> utilSentence(const std::string& key)
{
    if (auto sentence = find(utilMessages(), key))
        return sentence;
    const std::size_t split = key.rfind('_');
    if (split == std::string::npos)
        return std::nullopt;
    const auto condition = find(utilConditions(), key.substr(split + 1));
    return condition ? std::optional(key.substr(0, split) + ": " + *condition) : std::nullopt;
}

std::optional<std::string> sentenceOf(const resource_core::BaseMsgID& id)
{
    if (id.catalog() == "Quantrel:util")
        return utilSentence(id.key());
    if (id.catalog() == "Quantrel:data")
        return find(dataMessages(), id.key());
    if (id.catalog() == "Host")
        return find(hostMessages(), id.key());
    return std::nullopt;
}

std::string narrow(const resource_core::MessageArgument& argument)
{
    const auto* wide = boost::get<UString>(&argument);
    return wide ? ConvertUStringToStdString(*wide, true) : boost::get<std::string>(argument);
}

std::string withArguments(std::string_view sentence,
                          const std::vector<resource_core::MessageArgument>& arguments)
{
    std::string text;
    for (std::size_t open = 0; (open = sentence.find('{')) != std::string_view::npos;) {
        text += sentence.substr(0, open);
        if (const auto index = static_cast<std::size_t>(sentence[open + 1] - '0'); index < arguments.size())
            text += narrow(arguments[index]);
        sentence.remove_prefix(open + std::string_view("{0}").size());
    }
    text += sentence;
    // A sentence may end in an optional argument.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

} // namespace
} // namespace tarvon::host

bool resource_core::hasMessageText(const BaseMsgID& id)
{
    return tarvon::host::sentenceOf(id).has_value();
}

std::string resource_core::messageText(const BaseMsgID& id)
{
    const auto sentence = tarvon::host::sentenceOf(id);
    return sentence ? tarvon::host::withArguments(*sentence, id.arguments())
                    : rk::except::IMsgIDException::get_error_id(id);
}
