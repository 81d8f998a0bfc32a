#pragma once

// Turns a C++ class and its member functions into a class of the object system.

#include <tarvon_host/objects.hpp>

#include <array>
#include <type_traits>
#include <utility>

namespace tavo::factory {

/// Describes a class whose objects have a `Native`, derived from `NativePart`, as their native part.
template <class Native>
class HandleClassInfo : public COSClassInfo {
protected:
    /// Lets host code construct objects, with a default-constructed native part.
    static void addConstructor(COSClass& definition)
    {
        definition.setConstructor([]() -> std::unique_ptr<NativePart> { return std::make_unique<Native>(); });
    }

    /// Publishes a member function. It takes an "any" argument as `const zrArray_tag*` and every other as an
    /// integer or enumeration, and returns nothing, a bool or a `tarvon::host::Array`.
    template <class Result, class... Parameters>
    static void addMethod(COSClass& definition, COSNameID name, Result (Native::*member)(Parameters...) const,
                          COSNameID result, const std::array<COSNameID, sizeof...(Parameters)>& arguments,
                          MethodAttributes attributes = MethodAttributes::None)
    {
        const auto body = [member](NativePart& self, std::span<const Argument> given) {
            return invoke(static_cast<Native&>(self), member, given, std::index_sequence_for<Parameters...>());
        };
        definition.addMethod({std::string(name), std::string(result),
                              std::vector<std::string>(arguments.begin(), arguments.end()), attributes, body});
    }

private:
    template <class Parameter>
    static Parameter unpack(const Argument& argument)
    {
        if constexpr (std::is_pointer_v<Parameter>)
            return argument.array;
        else
            return static_cast<Parameter>(argument.number);
    }

    template <class Result, class... Parameters, std::size_t... Indices>
    static tarvon::host::Array invoke(const Native& self, Result (Native::*member)(Parameters...) const,
                                      [[maybe_unused]] std::span<const Argument> given,
                                      std::index_sequence<Indices...>)
    {
        const auto run = [&] { return (self.*member)(unpack<Parameters>(given[Indices])...); };
        if constexpr (std::is_void_v<Result>) {
            run();
            return nullptr;
        } else if constexpr (std::is_same_v<Result, bool>) {
            return tarvon::host::Array(zrCreateLogicalScalar(run()));
        } else {
            return run();
        }
    }
};

} // namespace tavo::factory
