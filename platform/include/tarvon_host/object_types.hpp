#pragma once

// The types that a method's signature can name. "void", "any", "logical scalar", "int32 scalar" and
// "uint32 scalar" are built in; modules add enumerations.

#include <tarvon_host/arrays.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavo {

/// Names a package, a class, a method or a type.
using COSNameID = std::string_view;

/// An argument that has passed the check of its type.
struct Argument {
    const zrArray_tag* array = nullptr; ///< As the caller gave it; may be null for "any".
    std::int64_t number = 0;            ///< Its value, if the type is a scalar or an enumeration.
};

/// A type of arguments and results.
class TARVON_HOST_API COSDataType {
public:
    COSDataType(const COSDataType&) = delete;
    COSDataType& operator=(const COSDataType&) = delete;
    virtual ~COSDataType();

    /// The array (may be null) as an argument; nothing when it is no value of this type. The scalar types take
    /// any real numeric or logical scalar whose value they hold exactly.
    virtual std::optional<Argument> fromAny(const zrArray_tag* array) const = 0;

protected:
    COSDataType() = default;
};

/// An enumeration. Host code passes a value as its name or as its number, and receives it as its name.
class TARVON_HOST_API TypedEnumStringType : public COSDataType {
public:
    /// Adds an enumeration without values, whose numbers are of the built-in type `base`. Throws "NameTaken".
    static TypedEnumStringType& createInstance(COSNameID name, const COSDataType& base);
    /// Removes the enumeration of that name, if there is one.
    static void destroyInstance(COSNameID name);

    void addValue(std::int64_t value, COSNameID name);

    std::optional<Argument> fromAny(const zrArray_tag* array) const override;
    /// The value's name as a string array. Throws "UndefinedEnumerator".
    tarvon::host::Array toAny(std::int64_t value) const;

private:
    TypedEnumStringType(COSNameID name, const COSDataType& base) : name_(name), base_(base) {}

    std::string name_;
    const COSDataType& base_;
    std::vector<std::pair<std::int64_t, std::string>> values_;
};

/// Finds types by name.
class TARVON_HOST_API COSTypeRepository {
public:
    /// The type, or null.
    static const COSDataType* getType(COSNameID name);
    /// The enumeration. Throws "UndefinedType" when there is none of that name.
    static const TypedEnumStringType& getEnumeration(COSNameID name);
};

} // namespace tavo
