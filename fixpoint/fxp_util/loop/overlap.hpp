#pragma once

// The element loop reads input element i after it has stored output element i - 1. Where an output overlaps an
// input at a later element, a store changes what the loop reads next, and a way that reads several inputs
// before it stores must leave such a call to the loop. In place, or with the output behind the input, the loop
// reads every element before it writes over it, so reading ahead gives the same.

#include <cstddef>
#include <cstdint>

namespace tarvon {

/// Elements in memory: element i begins at `first` + i * `stride`, and no element is longer than the stride.
struct ElementSpan {
    const std::byte* first;
    std::size_t stride;
};

/// Whether storing `count` output elements in order could change input element j before the loop reads it,
/// with j above the index of the element stored. It may say so where that cannot happen, never the other way.
inline bool overwritesAhead(ElementSpan out, ElementSpan in, std::size_t count)
{
    if (count < 2)
        return false;
    const auto outFirst = reinterpret_cast<std::uintptr_t>(out.first);
    const auto inFirst = reinterpret_cast<std::uintptr_t>(in.first);
    const bool apart = outFirst + count * out.stride <= inFirst || inFirst + count * in.stride <= outFirst;
    const bool behind = outFirst <= inFirst && out.stride <= in.stride;
    return !apart && !behind;
}

/// The same for an input given by element pointers: element j, of `size` bytes, at `at(j)`.
template <class At>
bool overwritesAhead(ElementSpan out, std::size_t count, std::size_t size, At at)
{
    const auto outFirst = reinterpret_cast<std::uintptr_t>(out.first);
    for (std::size_t j = 1; j < count; ++j) {
        const auto element = reinterpret_cast<std::uintptr_t>(at(j));
        if (element < outFirst + j * out.stride && element + size > outFirst)
            return true;
    }
    return false;
}

} // namespace tarvon
