#pragma once

// An input may be given as a table of element pointers. A null entry is null data: the call is refused before
// anything is read through the table, by the general way and the word ways alike.

#include <cstddef>
#include <cstring>

namespace tarvon {

/// Whether none of the first `count` entries of a table of element pointers is null. One pass over the table,
/// without a branch for each entry.
inline bool holdsElementPointers(const void* table, std::size_t count)
{
    const auto* entries = static_cast<const std::byte*>(table);
    bool allSet = true;
    for (std::size_t i = 0; i < count; ++i) {
        const void* element = nullptr;
        std::memcpy(&element, entries + i * sizeof element, sizeof element);
        allSet &= element != nullptr;
    }
    return allSet;
}

} // namespace tarvon
