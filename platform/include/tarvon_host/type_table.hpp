#pragma once

#include <tarvon_host/data_type.hpp>
#include <tarvon_host/operation_choices.hpp>

#include <cstddef>
#include <cstdint>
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

/// Who stands behind a registered type.
enum CvTypeKind : int { CV_KIND_GENERAL = 0, CV_KIND_FIXED_POINT = 5 };

/// The modes of a conversion through the table. With any other tag the record is ignored.
struct fxpTypeTableConvertOptions {
    char tag[32] = "fixptv0";
    fxpModeRounding_tag roundingMode = FXP_ROUNDING_NEAREST;
    fxpModeOverflow_tag overflowMode = FXP_OVERFLOW_SATURATE;
};

struct _cvDataTypeAccess_tag;

/// What the table calls to work on `count` adjacent elements of a registered type. `path` names the block that
/// registered it, the options may be null, and the result tells whether the work was done.
using CvConvertCallback = bool (*)(_cvDataTypeAccess_tag* access, const char* path, int dstId, int srcId,
                                   int count, const void* src, const fxpTypeTableConvertOptions* options,
                                   void* dst);
using CvGreaterThanCallback = bool (*)(_cvDataTypeAccess_tag* access, const char* path, int id, int count,
                                       const void* a, const void* b, const void* options, std::uint8_t* out);
using CvIsPositiveCallback = bool (*)(_cvDataTypeAccess_tag* access, const char* path, int id, int count,
                                      const void* values, const void* options, std::uint8_t* out);

namespace CVTypeSys {

/// One entry of the type table.
class TARVON_HOST_API DataType {
public:
    DataType(int id, std::string name) : resolvedId_(id), name_(std::move(name)) {}

    /// The id of the type that the entry stands for: an alias's target, else its own.
    int getResolvedBuiltInId() const { return resolvedId_; }
    const std::string& getName() const { return name_; }
    CvTypeKind getKind() const { return kind_; }
    /// The path of the block that registered the type; empty for any other entry.
    const std::string& getOrigin() const { return origin_; }

    /// False from `DataTypeTable::registerDataType` until the entry has been filled.
    bool isRegistrationComplete() const { return isComplete_; }
    void setRegistrationComplete(bool isComplete) { isComplete_ = isComplete; }

    /// Whether the entry is a fixed-point or scaled-double type that was registered with a descriptor.
    bool isFixedPoint() const { return descriptor_ && !isEnum_; }
    /// That descriptor or an enumeration's storage type, valid as long as the table; null for any other entry.
    const fxpDataTypeProp* getDescriptor() const { return descriptor_ ? &*descriptor_ : nullptr; }
    void setDescriptor(const fxpDataTypeProp& type) { descriptor_ = type; }
    /// The bytes of the descriptor that registration copied into the entry; 0 until it is set.
    int getDescriptorSize() const { return descriptorSize_; }
    void setDescriptorSize(int bytes) { descriptorSize_ = bytes; }

    /// The bytes of one element; `CV_NO_TYPE` until it is set.
    int getSize() const { return size_; }
    void setSize(int bytes) { size_ = bytes; }

    /// The element that stands for zero, or null.
    const void* getZeroValue() const { return zero_.empty() ? nullptr : zero_.data(); }
    /// Copies one element; the size must have been set.
    void setZeroValue(const void* element);

    /// The built-in type whose elements have the same layout, or `CV_NO_TYPE`.
    int getBuiltInStorageId() const { return storageId_; }
    void setBuiltInStorageId(int id) { storageId_ = id; }

    /// Whether an element with all bits clear stands for something other than zero.
    bool hasNonZeroBias() const { return hasNonZeroBias_; }
    void setNonZeroBias(bool hasBias) { hasNonZeroBias_ = hasBias; }

    /// The callbacks behind the table's conversions and comparisons. An entry starts without them.
    void setConvertCallback(CvConvertCallback callback) { convert_ = callback; }
    void setGreaterThanCallback(CvGreaterThanCallback callback) { greaterThan_ = callback; }
    void setIsPositiveCallback(CvIsPositiveCallback callback) { isPositive_ = callback; }

private:
    friend class DataTypeTable;

    int resolvedId_;
    std::string name_;
    CvTypeKind kind_ = CV_KIND_GENERAL;
    std::string origin_;
    bool isComplete_ = true;
    std::optional<int> aliasOf_;
    bool isEnum_ = false;
    int size_ = CV_NO_TYPE;
    std::vector<std::byte> zero_;
    std::optional<fxpDataTypeProp> descriptor_;
    int descriptorSize_ = 0;
    int storageId_ = CV_NO_TYPE;
    bool hasNonZeroBias_ = false;
    CvConvertCallback convert_ = nullptr;
    CvGreaterThanCallback greaterThan_ = nullptr;
    CvIsPositiveCallback isPositive_ = nullptr;
};

/// What the host wants to hear about inexact constants: 0 nothing, 1 a warning, 2 an error.
struct QuantisationLevels {
    int underflow = 0;
    int overflow = 0;
    int precisionLoss = 0;
};

/// The same for results out of range while a model runs.
struct EventLevels {
    int overflow = 0; ///< Also for division by zero.
    int saturation = 0;
};

/// The types that a model knows, by id. It starts with the built-in ones.
class TARVON_HOST_API DataTypeTable {
public:
    DataTypeTable();
    DataTypeTable(const DataTypeTable&) = delete;
    DataTypeTable& operator=(const DataTypeTable&) = delete;
    virtual ~DataTypeTable();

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

    /// Adds an entry that is still to be filled. These four return the new id, or `CV_NO_TYPE` when the name
    /// is taken or the other id is not suitable.
    int addDataType(std::string_view name);
    /// The same on behalf of the block whose path is `origin`. A host that takes no more types may throw.
    virtual int registerDataType(std::string_view name, CvTypeKind kind, std::string_view origin);
    /// Adds another name for an existing type.
    int addAlias(std::string_view name, int targetId);
    /// Adds an enumeration whose values are stored in a built-in type.
    int addEnumType(std::string_view name, int storageId);

    /// Converts `count` elements by the callback of the type named first, through aliases. These four return
    /// false when there is no such callback, as for a built-in type, or when it fails.
    bool convertToUsingDstId(int dstId, int srcId, int count, const void* src,
                             const fxpTypeTableConvertOptions* options, void* dst);
    bool convertToUsingSrcId(int srcId, int dstId, int count, const void* src,
                             const fxpTypeTableConvertOptions* options, void* dst);
    /// out[i] = a[i] > b[i], and out[i] = values[i] > 0, by the callbacks of the type.
    bool greaterThan(int id, int count, const void* a, const void* b, std::uint8_t* out);
    bool isPositive(int id, int count, const void* values, std::uint8_t* out);

    int getParameterUnderflowSetting() const { return parameterLevels.underflow; }
    int getParameterOverflowSetting() const { return parameterLevels.overflow; }
    int getParameterPrecisionLossSetting() const { return parameterLevels.precisionLoss; }
    int getFixptConstUnderflowDiagnosticSetting() const { return constantLevels.underflow; }
    int getFixptConstOverflowDiagnosticSetting() const { return constantLevels.overflow; }
    int getFixptConstPrecisionLossDiagnosticSetting() const { return constantLevels.precisionLoss; }

    QuantisationLevels parameterLevels; ///< For block parameters.
    QuantisationLevels constantLevels;  ///< For net slopes and net biases.
    EventLevels eventLevels;

private:
    template <class Callback, class... Arguments>
    bool invoke(int id, Callback DataType::*callback, Arguments... arguments);

    std::deque<DataType> entries_;
};

} // namespace CVTypeSys

/// The settings that a data-type access can be asked for.
enum CvDiagnosticSelector : int { CV_DIAGNOSTIC_OVERFLOW = 0, CV_DIAGNOSTIC_SATURATION = 6 };

/// Writes one of the table's `eventLevels`; nothing without a table or for another selector. They hold for the
/// whole model, whatever the scope.
TARVON_HOST_API void cvGetDiagnosticSetting(const CVTypeSys::DataTypeTable* table, int scope, int selector,
                                            int* level);

/// How a client reaches the host's types and diagnostic settings.
struct _cvDataTypeAccess_tag {
    CVTypeSys::DataTypeTable* table = nullptr;
    decltype(&cvGetDiagnosticSetting) getDiagnosticSetting = cvGetDiagnosticSetting;
};
