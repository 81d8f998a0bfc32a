#pragma once

#include <tarvon/type_rules.hpp>

namespace tarvon {

/// The fixed-point type that holds every product of the stored integers; slopes and biases are multiplied.
fxpDataTypeProp fxpDataTypeFullProduct(const fxpDataTypeProp& a, const fxpDataTypeProp& b);

/// The integer sizes of the hardware; an ASIC's when it is null.
inline const HWIntegerWordLengths& sizesOf(const fxpProdHardware* hardware)
{
    return (hardware ? *hardware : fxpProdHardware::getASICTypeHardware()).getHWIntegerWordlengths();
}

} // namespace tarvon
