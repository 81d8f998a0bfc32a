#include <tarvon_host/exceptions.hpp>

namespace rk::except {

IException::~IException() = default;

UString IUserException::convert_str(const std::string& text) const
{
    return ConvertStdStringToUString(text, true);
}

std::string IUserException::convert_str(const UString& text) const
{
    return ConvertUStringToStdString(text, true);
}

UString IUserException::ToUstringImpl() const
{
    return convert_str(std::string(what()));
}

UString IMsgIDException::GetUnicodeMessageTxt() const
{
    return convert_str(resource_core::messageText(GetMsgID()));
}

std::string IMsgIDException::get_error_id(const resource_core::BaseMsgID& id)
{
    return id.catalog() + ':' + id.key();
}

} // namespace rk::except
