#pragma once

#include <tarvon_host/message_id.hpp>

#include <boost/config.hpp>
#include <boost/exception/exception.hpp>

#include <exception>
#include <string>
#include <utility>

namespace rk::except {

/// The root of the host's exceptions. Each of them is a `std::exception` as well.
class TARVON_HOST_API IException {
public:
    virtual ~IException();

    /// A copy on the heap, which the caller owns.
    virtual IException* clone() const = 0;
    /// Throws a copy of the most derived object.
    [[noreturn]] virtual void rethrow() const = 0;
    /// A readable sentence.
    virtual const char* what() const noexcept = 0;
};

/// An exception whose text is meant for the user.
class TARVON_HOST_API IUserException : public IException {
public:
    /// Converts between narrow and wide text.
    virtual UString convert_str(const std::string& text) const;
    virtual std::string convert_str(const UString& text) const;
    /// `what()` as wide text.
    virtual UString ToUstringImpl() const;
};

/// An exception that carries a message id.
class TARVON_HOST_API IMsgIDException : public IUserException {
public:
    /// "catalog:key".
    virtual std::string GetErrorID() const = 0;
    /// The id's sentence as wide text.
    virtual UString GetUnicodeMessageTxt() const;
    /// The id with its arguments.
    virtual const resource_core::BaseMsgID& GetMsgID() const = 0;

    /// "catalog:key" of any id.
    static std::string get_error_id(const resource_core::BaseMsgID& id);
};

/// The exception of the message-id class `Id`. `Base` is the standard exception that it can be caught as.
/// It is visible to other libraries, so that they can catch it by its exact type.
template <class Id, class Base = std::exception>
class BOOST_SYMBOL_VISIBLE Exception : public IMsgIDException, public boost::exception, public Base {
public:
    explicit Exception(Id id)
        : id_(std::move(id)), errorId_(get_error_id(id_)), text_(resource_core::messageText(id_))
    {}

    Exception* clone() const override { return new Exception(*this); }
    [[noreturn]] void rethrow() const override { throw *this; }
    const char* what() const noexcept override { return text_.c_str(); }
    std::string GetErrorID() const override { return errorId_; }
    const Id& GetMsgID() const override { return id_; }

private:
    Id id_;
    std::string errorId_;
    std::string text_;
};

} // namespace rk::except
