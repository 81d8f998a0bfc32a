#pragma once

// Legacy wide types: the form in which blocks without 32-bit-region compliance get integers above 32 bits.

#include <tarvon_host/data_type.hpp>

#include <string_view>

namespace tarvon {

inline constexpr int kRegionBits = 32;
/// The bytes of an element, whatever the word length.
inline constexpr int kLegacyWideSize = 16;
/// What tells the name of such a type from all others.
inline constexpr std::string_view kLegacyWideMark = "_OBS";

/// Whether the type stores an integer of more than one region.
constexpr bool isWideInteger(const fxpDataTypeProp& type)
{
    return type.storesInteger() && type.wordLength > kRegionBits;
}

} // namespace tarvon
