#pragma once

#include <tarvon/data_exceptions.hpp>

namespace tarvon {

namespace key = Quantrel::data;

/// Throws the exception of the message id.
template <class Id>
[[noreturn]] void fail(const Id& id = Id())
{
    throw rk::except::Exception<Id, std::exception>(id);
}

/// Throws the exception of the message id unless the condition holds.
template <class Id>
void require(bool condition)
{
    if (!condition)
        fail<Id>();
}

/// Takes over the result of a flat operation. A diagnostic is thrown as "fxpGeneralMsg" with its text.
void throwIfFailed(void* diagnostic);

} // namespace tarvon
