#pragma once

#include "fxp_util/context/call.hpp"

namespace tarvon {

/// Whether an enumerated type is refused or stands for its storage type.
enum class Enumerations { Refused, AsStorage };

/// The entry of an id, through aliases; null when the id is not valid or there is no table.
const CVTypeSys::DataType* resolvedEntry(const CVTypeSys::DataTypeTable* table, int id);

/// The descriptor of a built-in or fixed-point id, through aliases; null for any other. The table may be null.
const fxpDataTypeProp* findDescriptor(const CVTypeSys::DataTypeTable* table, int id,
                                      Enumerations enumerations = Enumerations::Refused);

/// The same through the call's client. Null ends the call with "Unsupporteddatatype".
const fxpDataTypeProp* requireDescriptor(Call& call, int id, Enumerations enumerations = Enumerations::Refused);

} // namespace tarvon
