#pragma once

#include "source.hpp"

namespace fuzz {

/// An array over exactly the memory that its descriptor describes.
struct Array {
    char* data = nullptr;
    fxpArrayProp_tag prop;
    std::vector<std::size_t> dimensions;
};

/// Draws the arrays of one call. They often share a shape, and live as long as this object and the source do.
class Arrays {
public:
    explicit Arrays(Source& source) : source_(source) {}

    /// Contiguous, or through element pointers.
    const Array& input();
    /// A contiguous array, which may serve as an output.
    const Array& contiguous() { return shaped(drawDimensions()); }
    /// The same with these dimensions.
    const Array& shaped(std::vector<std::size_t> dimensions);
    /// A further buffer for a contiguous array's descriptor; with `twoParts` it is complex whatever that says.
    char* bufferFor(const fxpArrayProp_tag& prop, bool twoParts = false);

private:
    Array& describe(std::vector<std::size_t> shape);
    std::vector<std::size_t> drawDimensions();

    Source& source_;
    std::deque<Array> arrays_;
};

} // namespace fuzz
