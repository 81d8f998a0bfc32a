/*
 * Turns type ids into descriptors. Lookups in a client's table follow aliases first, then prefer
 * the built-in descriptor and fall back on the entry's own; the entry points that report errors
 * wrap this in a call that rejects ids without a descriptor.
 */
#include "fxp_util/type_lookup.hpp"

#include <tarvon/scalar_values.hpp>
#include <tarvon/type_properties.hpp>

using namespace tarvon;
using CVTypeSys::DataTypeTable;

const CVTypeSys::DataType* tarvon::resolvedEntry(const DataTypeTable* table, int id)
{
    return table ? table->getDataType(table->getDataTypeAliasedThruTo(id)) : nullptr;
}

const fxpDataTypeProp* tarvon::findDescriptor(const DataTypeTable* table, int id, Enumerations enumerations)
{
    const CVTypeSys::DataType* entry = resolvedEntry(table, id);
    // Without an entry the id itself is tried, so built-in ids resolve even when there is no
    // table.
    if (const auto* builtIn =
            DataTypeTable::getBuiltinDataTypeProperties(entry ? entry->getResolvedBuiltInId() : id))
        return builtIn;
    // An entry can only come from a table, so testing it first also protects the use of the table
    // after it.
    if (!entry || (table->isEnumType(id) && enumerations == Enumerations::Refused))
        return nullptr;
    return entry->getDescriptor();
}

const fxpDataTypeProp* tarvon::requireDescriptor(Call& call, int id, Enumerations enumerations)
{
    const fxpDataTypeProp* type =
        findDescriptor(fxpBlockPropGetDataTypeTable(call.context()), id, enumerations);
    call.requireOrEnd(type != nullptr, fxpMsgId_Unsupporteddatatype);
    return type;
}

const fxpDataTypeProp* fxpGetDataTypeProperties(fxpBlockProperties* bp, int id)
{
    Call call(bp);
    return requireDescriptor(call, id);
}

const fxpDataTypeProp* fxpGetDataTypeProperties_NumericOrEnum(fxpBlockProperties* bp, int id)
{
    Call call(bp);
    return requireDescriptor(call, id, Enumerations::AsStorage);
}

const fxpDataTypeProp* fhpGetBuiltinDataTypeProperties(int id)
{
    return DataTypeTable::getBuiltinDataTypeProperties(id);
}

const fxpDataTypeProp* fxpGetDataTypePropertiesDefault()
{
    return DataTypeTable::getBuiltinDataTypeProperties(CV_INT16);
}

int fxpDataTypeForRunTimeParam(fxpBlockProperties*, int id)
{
    // Other ids pass through as they are, without a lookup.
    return id == CV_BOOLEAN ? CV_UINT8 : id;
}

double fxpDataTypeZero2Dbl(fxpBlockProperties* bp, int id)
{
    const DataTypeTable* table = fxpBlockPropGetDataTypeTable(bp);
    const fxpDataTypeProp* type = findDescriptor(table, id);
    const CVTypeSys::DataType* entry = resolvedEntry(table, id);
    // The entry is asked for its zero only if it has a size.
    const void* zero = entry && entry->getSize() != CV_NO_TYPE ? entry->getZeroValue() : nullptr;
    // Ids without a descriptor, enumerations among them, and entries without a zero give 0.0.
    return type && zero ? fxpScGetRealWorldValue(bp, zero, type) : 0.0;
}
