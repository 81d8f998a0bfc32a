/*
 * Checks host arrays against named types and turns them into arguments, with an empty result for
 * an array that does not fit. The types live in one registry, which starts with the built-in names
 * and to which enumerations are added at run time. Lookups hand out plain pointers and references
 * into it, which `destroyInstance` ends for an enumeration.
 */
#include <tarvon_host/object_types.hpp>

#include "objects/registry.hpp"

#include <cmath>
#include <limits>

using namespace tarvon::host;

namespace tavo {
namespace {

// It accepts no array, so a method that declares it as an argument can never be called.
struct VoidType : COSDataType {
    std::optional<Argument> fromAny(const zrArray_tag*) const override { return std::nullopt; }
};

struct AnyType : COSDataType {
    std::optional<Argument> fromAny(const zrArray_tag* array) const override { return Argument{array}; }
};

template <class Integer>
struct ScalarType : COSDataType {
    std::optional<Argument> fromAny(const zrArray_tag* array) const override
    {
        using Limits = std::numeric_limits<Integer>;
        if (!array || !zrIsScalar(array) || zrIsComplex(array) || zrGetClassID(array) == ZR_STRING)
            return std::nullopt;
        // An array without numbers reads as NaN, which is not a whole number.
        const double value = zrGetScalar(array);
        // Infinities pass the first test and fail the range. The limits of types up to 32 bits are
        // exact as doubles; the maximum of a 64-bit type would round up and let 2^63 through to
        // the cast.
        if (value != std::trunc(value) || value < Limits::min() || value > Limits::max())
            return std::nullopt;
        return Argument{array, static_cast<std::int64_t>(value)};
    }
};

} // namespace

COSDataType::~COSDataType() = default;

// The enumeration keeps using `base` in `fromAny`, so `base` must outlive it.
TypedEnumStringType& TypedEnumStringType::createInstance(COSNameID name, const COSDataType& base)
{
    if (COSTypeRepository::getType(name))
        throwHostMessage("NameTaken", name);
    std::unique_ptr<TypedEnumStringType> type(new TypedEnumStringType(name, base));
    TypedEnumStringType& created = *type;
    objectRegistry().types.emplace(name, std::move(type));
    return created;
}

void TypedEnumStringType::destroyInstance(COSNameID name)
{
    // The cast leaves built-in types and unknown names alone.
    if (dynamic_cast<const TypedEnumStringType*>(COSTypeRepository::getType(name)))
        objectRegistry().types.erase(std::string(name));
}

void TypedEnumStringType::addValue(std::int64_t value, COSNameID name)
{
    values_.emplace_back(value, name);
}

std::optional<Argument> TypedEnumStringType::fromAny(const zrArray_tag* array) const
{
    if (!array)
        return std::nullopt;
    const std::optional<Argument> numeric = base_.fromAny(array);
    const std::string text = ConvertUStringToStdString(zrGetString(array), true);
    // What the base type accepts is matched by value only, anything else by name. Over "int32
    // scalar", an enumerator "On" of value 1 is found by the number 1 and by the text "On".
    for (const auto& [value, name] : values_)
        if (numeric ? numeric->number == value : text == name)
            return Argument{array, value};
    return std::nullopt;
}

Array TypedEnumStringType::toAny(std::int64_t value) const
{
    // If several names share a value, the one added first is returned.
    for (const auto& [candidate, name] : values_)
        if (candidate == value)
            return Array(zrCreateString(name));
    throwHostMessage("UndefinedEnumerator", name_, std::to_string(value));
}

const COSDataType* COSTypeRepository::getType(COSNameID name)
{
    const auto& types = objectRegistry().types;
    const auto found = types.find(name);
    return found == types.end() ? nullptr : found->second.get();
}

const TypedEnumStringType& COSTypeRepository::getEnumeration(COSNameID name)
{
    const auto* enumeration = dynamic_cast<const TypedEnumStringType*>(getType(name));
    if (!enumeration)
        throwHostMessage("UndefinedType", name);
    return *enumeration;
}

} // namespace tavo

// Fills the map directly, because a call of `objectRegistry` from here would re-enter the
// initialisation of its static.
ObjectRegistry::ObjectRegistry()
{
    types["void"] = std::make_unique<tavo::VoidType>();
    types["any"] = std::make_unique<tavo::AnyType>();
    types["logical scalar"] = std::make_unique<tavo::ScalarType<bool>>();
    types["int32 scalar"] = std::make_unique<tavo::ScalarType<std::int32_t>>();
    types["uint32 scalar"] = std::make_unique<tavo::ScalarType<std::uint32_t>>();
}

ObjectRegistry& tarvon::host::objectRegistry()
{
    static ObjectRegistry registry;
    return registry;
}
