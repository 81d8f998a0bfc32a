#pragma once

#include <tarvon_host/text.hpp>

#include <boost/variant/variant.hpp>

#include <string>
#include <utility>
#include <vector>

namespace resource_core {

/// A narrow or wide text to be placed in a message.
using MessageArgument = boost::variant<std::string, UString>;

/// Names a message of the host's catalogs and carries its arguments.
class BaseMsgID {
public:
    BaseMsgID(std::string catalog, std::string key, std::vector<MessageArgument> arguments = {})
        : arguments_(std::move(arguments)), catalog_(std::move(catalog)), key_(std::move(key))
    {}

    const std::vector<MessageArgument>& arguments() const { return arguments_; }
    const std::string& catalog() const { return catalog_; }
    const std::string& key() const { return key_; }

private:
    std::vector<MessageArgument> arguments_;
    std::string catalog_;
    std::string key_;
};

/// Whether the catalogs hold a sentence for the id.
TARVON_HOST_API bool hasMessageText(const BaseMsgID& id);

/// The id's sentence with its arguments in place; "catalog:key" for an id that the catalogs lack.
TARVON_HOST_API std::string messageText(const BaseMsgID& id);

} // namespace resource_core
