/*
 * Builds array descriptors and matching buffers out of fuzz input. A shape is drawn or handed in,
 * a descriptor is filled from it and, unless the source is tame, may be distorted; the buffer
 * comes last and is sized from the distorted descriptor. Arrays are kept, so that later ones can
 * repeat their shapes. Each choice is drawn from the source, so the order of the draws is part of
 * what an input means.
 */
#include "arrays.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>

namespace fuzz {

std::vector<std::size_t> Arrays::drawDimensions()
{
    // Tame input often repeats the first shape, so that operands fit together.
    if (source_.isTame() && !arrays_.empty() && source_.flag())
        return arrays_.front().dimensions;
    switch (source_.upTo(7)) {
    case 7: {
        // Both the number of dimensions and each extent may be zero, which covers scalars without
        // dimensions and empty arrays.
        std::vector<std::size_t> dimensions(source_.upTo(4));
        std::generate(dimensions.begin(), dimensions.end(), [&] { return source_.upTo(4); });
        return dimensions;
    }
    case 6:
        return {source_.upTo(4), source_.upTo(4)};
    case 5:
    case 4: // Long enough for the vectorised loops, and at times for a second block of them.
        return {source_.upTo(source_.upTo(31) == 31 ? 1100 : 40)};
    case 3:
        if (!source_.rarely())
            return {1};
        // An empty array is no work, however long its other side.
        return source_.flag() ? std::vector{SIZE_MAX / 2, std::size_t{0}}
                              : std::vector{std::size_t{0}, SIZE_MAX / 2};
    default:
        if (arrays_.empty())
            return {1 + source_.upTo(5)};
        // Repeating an earlier shape gives operands of equal size more often than chance would.
        return arrays_[source_.upTo(arrays_.size() - 1)].dimensions;
    }
}

Array& Arrays::describe(std::vector<std::size_t> shape)
{
    Array& array = arrays_.emplace_back(Array{nullptr, {}, std::move(shape)});
    // The shape has been moved into the array, so it is read from there. The descriptor points at
    // these dimensions, which must not be resized afterwards.
    const std::vector<std::size_t>& dimensions = array.dimensions;
    fxpArrayProp_tag& prop = array.prop;

    const Type& type = source_.type();
    // Fills a scalar descriptor first; the shape fields are then overwritten.
    fxpArrayProp_Set_Scalar(&prop, source_.upTo(7) == 7, &type, &type);
    prop.numDims = static_cast<int>(dimensions.size());
    prop.dimsArray = dimensions.data();
    prop.dim0 = prop.numDims > 0 ? dimensions[0] : 1;
    prop.dim1 = prop.numDims > 1 ? dimensions[1] : 1;
    // With no dimensions the product is 1, and one zero extent makes it 0 even beside a huge one.
    prop.width = prop.numElements =
        std::accumulate(dimensions.begin(), dimensions.end(), std::size_t{1}, std::multiplies());

    using Oddity = void (*)(Source&, fxpArrayProp_tag&);
    // Each entry makes the descriptor contradict itself or its shape in one respect.
    constexpr Oddity kOddities[] = {
        [](Source&, fxpArrayProp_tag& odd) { odd.width = 1; },
        [](Source& source, fxpArrayProp_tag& odd) { odd.width = source.upTo(7); },
        [](Source& source, fxpArrayProp_tag& odd) { odd.numElements = source.upTo(7); },
        [](Source&, fxpArrayProp_tag& odd) { odd.dimsArray = nullptr; },
        [](Source& source, fxpArrayProp_tag& odd) { odd.operationDataType = &source.type(); },
        [](Source&, fxpArrayProp_tag& odd) { odd.operationDataType = nullptr; },
        [](Source&, fxpArrayProp_tag& odd) { odd.storageDataType = nullptr; },
        [](Source& source, fxpArrayProp_tag& odd) { odd.dtSize = source.upTo(24); },
        [](Source&, fxpArrayProp_tag& odd) { odd.dtSize = FXP_UNKNOWN_SIZE; },
        [](Source&, fxpArrayProp_tag& odd) { odd.cleanStatus = 2; },
    };
    // Another distortion follows with each draw of 3, so several can pile up and a later one may
    // undo an earlier.
    while (!source_.isTame() && source_.upTo(3) == 3)
        source_.pick(kOddities)(source_, prop);
    return array;
}

char* Arrays::bufferFor(const fxpArrayProp_tag& prop, bool twoParts)
{
    // A distortion may have cleared the type, in which case a default one sizes the elements.
    const Type type = prop.operationDataType ? *prop.operationDataType : Type{};
    // The room follows `width`, which a distortion may have set apart from the number of elements.
    const std::size_t parts = twoParts || prop.isComplex ? 2 * prop.width : prop.width;
    return prop.dtSize == FXP_UNKNOWN_SIZE ? source_.elements(type, parts)
                                           : source_.elements(type, parts, prop.dtSize);
}

const Array& Arrays::shaped(std::vector<std::size_t> dimensions)
{
    Array& array = describe(std::move(dimensions));
    array.data = bufferFor(array.prop);
    return array;
}

const Array& Arrays::input()
{
    if (!source_.rarely())
        return contiguous();

    Array& array = describe(drawDimensions());
    // Copied before the discontiguous mark is set and cut to width 1, so each buffer made from it
    // holds a single element, with both parts if complex.
    fxpArrayProp_tag element = array.prop;
    element.width = 1;
    array.prop.isDiscontiguous = 1;
    array.data = source_.buffer(array.prop.width * sizeof(char*));
    for (std::size_t i = 0; i < array.prop.width; ++i) {
        const char* const pointer = bufferFor(element);
        // The buffer is plain characters, so the pointer is copied in bytewise without relying on
        // alignment.
        std::memcpy(array.data + i * sizeof pointer, &pointer, sizeof pointer);
    }
    // Now and then one of the pointers is null, which is null data.
    if (array.prop.width != 0 && source_.rarely()) {
        const char* const null = nullptr;
        // One of the first 16 pointers is cleared. The test for a zero width keeps the subtraction
        // from wrapping around.
        const std::size_t last = std::min<std::size_t>(array.prop.width - 1, 15);
        std::memcpy(array.data + source_.upTo(static_cast<unsigned>(last)) * sizeof null, &null, sizeof null);
    }
    return array;
}

} // namespace fuzz
