#pragma once

// The walk of a reduction along one dimension, or over all elements.

#include "fxp_util/loop/elementwise.hpp"

namespace tarvon {

/// The dimension that stands for all elements.
inline constexpr int kAllElements = -1;

/// The input elements that are reduced into one output element.
struct Slice {
    /// The index of the k-th of them.
    std::size_t operator[](std::size_t k) const { return first + k * stride; }

    std::size_t first;
    std::size_t stride;
    std::size_t count;
};

/// An array seen as `outer` blocks, each of `length` rows of `inner` adjacent elements.
struct CollapseShape {
    std::size_t inner = 0;
    std::size_t length = 0;
    std::size_t outer = 0;
};

/// Whether one stored element stands for all of the array's.
inline bool fxpArrayPropIsExpandedScalar(const fxpArrayProp_tag& prop)
{
    return prop.width == 1 && prop.numElements != 1;
}

/// Whether `dim` is one of the array's dimensions, so that `dimsArray[dim]` can be read.
inline bool hasDimension(const fxpArrayProp_tag& prop, int dim)
{
    return dim >= 0 && dim < prop.numDims && prop.dimsArray != nullptr;
}

/// Checks a reduction along `dim` and gives its shape. An input that counts more elements than it stores ends
/// the call with "fxpArrayNumElementsExceedsWidth", so that no walk outlasts the data; a dimension that does
/// not exist, or an output that is too small, with the key that all reductions share.
CollapseShape planCollapse(Call& call, const Output& out, const Input& in, int dim);

/// Runs `kernel(index of the output element, slice)` for each slice along `dim`, in the order of the output,
/// until the call stops. Finishes the call.
template <class Kernel>
void* collapse(Call& call, const Output& out, const Input& in, int dim, Kernel kernel)
{
    const CollapseShape shape = planCollapse(call, out, in, dim);
    const bool hasOneElement = fxpArrayPropIsExpandedScalar(out.prop());
    forEachElement(call, shape.outer * shape.inner, [&](std::size_t i) {
        const std::size_t first = i / shape.inner * shape.inner * shape.length + i % shape.inner;
        kernel(hasOneElement ? 0 : i, Slice{first, shape.inner, shape.length});
    });
    return call.finish();
}

/// The same for one given slice and the first output element.
template <class Kernel>
void* collapse(Call& call, const Output&, const Input&, Slice slice, Kernel kernel)
{
    kernel(0, slice);
    return call.finish();
}

} // namespace tarvon
