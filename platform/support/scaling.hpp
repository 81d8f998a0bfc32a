#pragma once

#include <tarvon_host/data_type.hpp>

#include <cmath>
#include <cstdint>

namespace tarvon::host {

/// The factor by which a cast multiplies the source's stored integer.
inline double netSlope(const fxpDataTypeProp& destination, const fxpDataTypeProp& source)
{
    return std::ldexp(source.slopeAdjustment / destination.slopeAdjustment,
                      clampToInt(std::int64_t{source.fixedExponent} - destination.fixedExponent));
}

/// What a cast adds to the destination's stored integer.
inline double netBias(const fxpDataTypeProp& destination, const fxpDataTypeProp& source)
{
    return std::ldexp((source.bias - destination.bias) / destination.slopeAdjustment,
                      clampToInt(-std::int64_t{destination.fixedExponent}));
}

/// The exponent of the weight just above the type's highest bit.
inline std::int64_t topOf(const fxpDataTypeProp& type)
{
    return std::int64_t{type.fixedExponent} + type.wordLength;
}

} // namespace tarvon::host
