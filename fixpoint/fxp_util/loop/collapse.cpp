#include "fxp_util/loop/collapse.hpp"

#include <limits>
#include <numeric>
#include <span>

namespace tarvon {
namespace {

/// A product that stays at the largest size where it would overflow.
std::size_t multiplySizes(std::size_t a, std::size_t b)
{
    return static_cast<std::size_t>(std::min<UInt128>(UInt128{a} * b, std::numeric_limits<std::size_t>::max()));
}

CollapseShape fxpCollapseDimStrides(std::span<const std::size_t> dimensions, std::size_t dim)
{
    const auto product = [](auto lengths) {
        return std::accumulate(lengths.begin(), lengths.end(), std::size_t{1}, multiplySizes);
    };
    return {product(dimensions.first(dim)), dimensions[dim], product(dimensions.subspan(dim + 1))};
}

/// Whether an input of `count` elements stores them all, or is one element or none, which stands for them all.
/// If not, the call ends with "fxpArrayNumElementsExceedsWidth".
bool requireStored(Call& call, const fxpArrayProp_tag& input, std::size_t count)
{
    if (input.width < 2 || count <= input.width) [[likely]]
        return true;
    call.refuse(fxpMsgId_fxpArrayNumElementsExceedsWidth("uProp"));
    call.end();
    return false;
}

} // namespace

CollapseShape planCollapse(Call& call, const Output& out, const Input& in, int dim)
{
    constexpr MessageKey kKey = fxpMsgId_fxpSumPosCollapse_outputbescalar;
    const fxpArrayProp_tag& input = in.prop();

    if (dim == kAllElements) {
        if (!requireStored(call, input, input.numElements))
            return {};
        call.requireOrEnd(out.width() != 0, kKey);
        call.require(out.prop().numElements == 1, kKey);
        return {1, input.numElements, 1};
    }
    call.requireOrEnd(hasDimension(input, dim), kKey);
    if (!call.goesOn())
        return {};
    const CollapseShape shape = fxpCollapseDimStrides({input.dimsArray, input.dimsArray + input.numDims}, dim);
    if (!requireStored(call, input, multiplySizes(multiplySizes(shape.inner, shape.length), shape.outer)))
        return {};
    const std::size_t room = fxpArrayPropIsExpandedScalar(out.prop()) ? out.prop().numElements : out.width();
    call.requireOrEnd(multiplySizes(shape.inner, shape.outer) <= room, kKey);
    return shape;
}

} // namespace tarvon
