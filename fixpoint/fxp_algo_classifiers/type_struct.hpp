#pragma once

// Data types as the structures that host code writes them as.

#include <tarvon_host/arrays.hpp>
#include <tarvon_host/data_type.hpp>

namespace tarvon {

/// The fixed-point type that a structure (may be null) describes. Throws the message of the first faulty field.
fxpDataTypeProp fxpClassifierTypeFromStruct(const zrArray_tag* description);

/// The structure of signedness, word length, slope and bias. It does not tell the type's mode.
host::Array fxpClassifierTypeToStruct(const fxpDataTypeProp& type);

} // namespace tarvon
