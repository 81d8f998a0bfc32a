/*
 * Keeps the data types of a table, each under an id that is its index in entries_. The constructor
 * enters the built-in types first, so their ids equal their positions in kBuiltIns and the static
 * lookups can answer without a table. Aliases and enumerations start as copies of an existing
 * entry. Conversions and comparisons go through invoke, which follows an alias to its target and
 * calls what is registered there.
 */
#include <tarvon_host/type_table.hpp>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace CVTypeSys {
namespace {

struct BuiltIn {
    const char* name;
    int size;
    fxpDataTypeProp type;
};

// The order fixes the ids: int8 is 2 in every table. Reordering or inserting rows renumbers the
// types after them.
constexpr BuiltIn kBuiltIns[] = {
    {"double", 8, fxpDataTypeProp::doubleDataType()},
    {"single", 4, fxpDataTypeProp::singleDataType()},
    {"int8", 1, {true, 8, 0}},
    {"uint8", 1, {false, 8, 0}},
    {"int16", 2, {true, 16, 0}},
    {"uint16", 2, {false, 16, 0}},
    {"int32", 4, {true, 32, 0}},
    {"uint32", 4, {false, 32, 0}},
    {"boolean", 1, fxpDataTypeProp::booleanDataType()},
};

} // namespace

// Reads size_ bytes, so the size has to be set first; a negative size counts as zero.
void DataType::setZeroValue(const void* element)
{
    const auto* bytes = static_cast<const std::byte*>(element);
    zero_.assign(bytes, bytes + std::max(size_, 0));
}

DataTypeTable::DataTypeTable()
{
    constexpr std::uint64_t kZero = 0;
    for (const BuiltIn& builtIn : kBuiltIns) {
        DataType& entry = *getDataType(addDataType(builtIn.name));
        entry.setSize(builtIn.size);
        entry.setZeroValue(&kZero);
    }
}

DataTypeTable::~DataTypeTable() = default;

bool DataTypeTable::checkForBuiltInDataType(int id)
{
    return id >= 0 && id < std::ssize(kBuiltIns);
}

const fxpDataTypeProp* DataTypeTable::getBuiltinDataTypeProperties(int id)
{
    return checkForBuiltInDataType(id) ? &kBuiltIns[id].type : nullptr;
}

const char* DataTypeTable::getBuiltinDataTypeName(int id)
{
    return checkForBuiltInDataType(id) ? kBuiltIns[id].name : nullptr;
}

bool DataTypeTable::isDataTypeIdValid(int id) const
{
    return id >= 0 && id < std::ssize(entries_);
}

DataType* DataTypeTable::getDataType(int id)
{
    return isDataTypeIdValid(id) ? &entries_[id] : nullptr;
}

const DataType* DataTypeTable::getDataType(int id) const
{
    return isDataTypeIdValid(id) ? &entries_[id] : nullptr;
}

int DataTypeTable::getDataTypeId(std::string_view name) const
{
    const auto entry = std::ranges::find(entries_, name, &DataType::name_);
    return entry == entries_.end() ? CV_NO_TYPE : static_cast<int>(entry - entries_.begin());
}

// One step is enough, because addAlias stores the final target and never another alias. An id that
// is no alias answers itself.
int DataTypeTable::getDataTypeAliasedThruTo(int id) const
{
    return isDataTypeIdValid(id) ? entries_[id].aliasOf_.value_or(id) : CV_NO_TYPE;
}

bool DataTypeTable::isEnumType(int id) const
{
    const DataType* entry = getDataType(getDataTypeAliasedThruTo(id));
    return entry && entry->isEnum_;
}

// A name already in use yields CV_NO_TYPE and adds nothing.
int DataTypeTable::addDataType(std::string_view name)
{
    if (getDataTypeId(name) != CV_NO_TYPE)
        return CV_NO_TYPE;
    const int id = static_cast<int>(entries_.size());
    entries_.emplace_back(id, std::string(name));
    return id;
}

int DataTypeTable::registerDataType(std::string_view name, CvTypeKind kind, std::string_view origin)
{
    const int id = addDataType(name);
    // A refused name gives a null entry here, so the type that already has the name keeps its
    // fields.
    if (DataType* entry = getDataType(id)) {
        entry->kind_ = kind;
        entry->origin_ = origin;
        entry->isComplete_ = false;
    }
    return id;
}

int DataTypeTable::addAlias(std::string_view name, int targetId)
{
    // The target is checked before the name is added, so a bad target leaves no entry behind.
    const int id = isDataTypeIdValid(targetId) ? addDataType(name) : CV_NO_TYPE;
    if (DataType* alias = getDataType(id)) {
        *alias = entries_[targetId];
        // The copy brought the target's name and alias link along, so both are set after it. An
        // alias of an alias thus points straight to the last type.
        alias->name_ = name;
        alias->aliasOf_ = getDataTypeAliasedThruTo(targetId);
    }
    return id;
}

int DataTypeTable::addEnumType(std::string_view name, int storageId)
{
    const int id = checkForBuiltInDataType(storageId) ? addDataType(name) : CV_NO_TYPE;
    if (DataType* enumeration = getDataType(id)) {
        *enumeration = entries_[storageId];
        enumeration->resolvedId_ = id;
        enumeration->name_ = name;
        enumeration->descriptor_ = *getBuiltinDataTypeProperties(storageId);
        enumeration->isEnum_ = true;
    }
    return id;
}

// Answers false for a bad id or a type without the callback, as well as when the callback itself
// does. The access tag lives only during the call.
template <class Callback, class... Arguments>
bool DataTypeTable::invoke(int id, Callback DataType::*callback, Arguments... arguments)
{
    const DataType* entry = getDataType(getDataTypeAliasedThruTo(id));
    _cvDataTypeAccess_tag access{this};
    return entry && entry->*callback && (entry->*callback)(&access, entry->origin_.c_str(), arguments...);
}

// Differs from convertToUsingSrcId only in whose callback runs; both pass the destination id
// before the source id.
bool DataTypeTable::convertToUsingDstId(int dstId, int srcId, int count, const void* src,
                                        const fxpTypeTableConvertOptions* options, void* dst)
{
    return invoke(dstId, &DataType::convert_, dstId, srcId, count, src, options, dst);
}

bool DataTypeTable::convertToUsingSrcId(int srcId, int dstId, int count, const void* src,
                                        const fxpTypeTableConvertOptions* options, void* dst)
{
    return invoke(srcId, &DataType::convert_, dstId, srcId, count, src, options, dst);
}

bool DataTypeTable::greaterThan(int id, int count, const void* a, const void* b, std::uint8_t* out)
{
    return invoke(id, &DataType::greaterThan_, id, count, a, b, nullptr, out);
}

bool DataTypeTable::isPositive(int id, int count, const void* values, std::uint8_t* out)
{
    return invoke(id, &DataType::isPositive_, id, count, values, nullptr, out);
}

} // namespace CVTypeSys

void cvGetDiagnosticSetting(const CVTypeSys::DataTypeTable* table, int /*scope*/, int selector, int* level)
{
    // Without a table, or for another selector, the caller's level stays as it was.
    if (table && selector == CV_DIAGNOSTIC_OVERFLOW)
        *level = table->eventLevels.overflow;
    else if (table && selector == CV_DIAGNOSTIC_SATURATION)
        *level = table->eventLevels.saturation;
}
