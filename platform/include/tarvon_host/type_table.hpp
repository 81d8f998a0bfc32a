#pragma once

#include <tarvon_host/data_type.hpp>

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The ids of the built-in types, and the id that stands for no type.
enum CvBuiltInTypeId : int {
    CV_NO_TYPE = -10,
    CV_DOUBLE = 0,
    CV_SINGLE,
    CV_INT8,
    CV_UINT8,
    CV_INT16,
    CV_UINT16,
    CV_INT32,
    CV_UINT32,
    CV_BOOLEAN,
};

namespace CVTypeSys {

/// One entry of the type table.
class TARVON_HOST_API DataType {
public:
    DataType(int id, std::string name) : resolvedId_(id), name_(std::move(name)) {}

    /// The id of the type that the entry stands for: an alias's target, else its own.
    int getResolvedBuiltInId() const { return resolvedId_; }
    const std::string& getName() const { return name_; }

    /// Whether the entry is a fixed-point or scaled-double type that was registered with a descriptor.
    bool isFixedPoint() const { return descriptor_ && !isEnum_; }
    /// That descriptor or an enumeration's storage type, valid as long as the table; null for any other entry.
    const fxpDataTypeProp* getDescriptor() const { return descriptor_ ? &*descriptor_ : nullptr; }
    void setDescriptor(const fxpDataTypeProp& type) { descriptor_ = type; }

    /// The bytes of one element; `CV_NO_TYPE` until it is set.
    int getSize() const { return size_; }
    void setSize(int bytes) { size_ = bytes; }

    /// The element that stands for zero, or null.
    const void* getZeroValue() const { return zero_.empty() ? nullptr : zero_.data(); }
    /// Copies one element; the size must have been set.
    void setZeroValue(const void* element);

private:
    friend class DataTypeTable;

    int resolvedId_;
    std::string name_;
    std::optional<int> aliasOf_;
    bool isEnum_ = false;
    int size_ = CV_NO_TYPE;
    std::vector<std::byte> zero_;
    std::optional<fxpDataTypeProp> descriptor_;
};

/// What the host wants to hear about inexact constants: 0 nothing, 1 a warning, 2 an error.
struct QuantisationLevels {
    int underflow = 0;
    int overflow = 0;
    int precisionLoss = 0;
};

/// The types that a model knows, by id. It starts with the built-in ones.
class TARVON_HOST_API DataTypeTable {
public:
    DataTypeTable();

    static bool checkForBuiltInDataType(int id);
    /// The descriptor of a built-in type; null for any other id.
    static const fxpDataTypeProp* getBuiltinDataTypeProperties(int id);
    /// The name of a built-in type; null for any other id.
    static const char* getBuiltinDataTypeName(int id);

    bool isDataTypeIdValid(int id) const;
    /// The entry of an id; null when it is not valid.
    DataType* getDataType(int id);
    const DataType* getDataType(int id) const;
    /// The id of a name, or `CV_NO_TYPE`.
    int getDataTypeId(std::string_view name) const;
    /// The id at the end of a chain of aliases; `CV_NO_TYPE` when the id is not valid.
    int getDataTypeAliasedThruTo(int id) const;
    /// Whether the id, or what it is an alias of, is an enumeration.
    bool isEnumType(int id) const;

    /// Adds an entry that is still to be filled. These three return the new id, or `CV_NO_TYPE` when the name
    /// is taken or the other id is not suitable.
    int addDataType(std::string_view name);
    /// Adds another name for an existing type.
    int addAlias(std::string_view name, int targetId);
    /// Adds an enumeration whose values are stored in a built-in type.
    int addEnumType(std::string_view name, int storageId);

    int getParameterUnderflowSetting() const { return parameterLevels.underflow; }
    int getParameterOverflowSetting() const { return parameterLevels.overflow; }
    int getParameterPrecisionLossSetting() const { return parameterLevels.precisionLoss; }
    int getFixptConstUnderflowDiagnosticSetting() const { return constantLevels.underflow; }
    int getFixptConstOverflowDiagnosticSetting() const { return constantLevels.overflow; }
    int getFixptConstPrecisionLossDiagnosticSetting() const { return constantLevels.precisionLoss; }

    QuantisationLevels parameterLevels; ///< For block parameters.
    QuantisationLevels constantLevels;  ///< For net slopes and net biases.

private:
    std::deque<DataType> entries_;
};

} // namespace CVTypeSys

/// How a client reaches the host's types.
struct _cvDataTypeAccess_tag {
    CVTypeSys::DataTypeTable* table = nullptr;
};
