// The index methods in machine words: a block of elements picked a dimension at a time.

#include "fxp_util/lookup/nd_words.hpp"

#include "fxp_util/context/min_max_log.hpp"
#include "fxp_util/lookup/nd_word_inputs.hpp"
#include "fxp_util/lookup/search.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace tarvon::nd {

bool pickInWords(Call& call, const Request& request, void* y, const Output& out, const Input& table,
                 const TableShape& shape, bool copies)
{
    InputInfo& info = request.info;
    const unsigned interpolated = info.getNumInterpolatedDimensions();
    if (call.stopped() || !copies || out.isComplex() || table.isComplex() ||
        MinMaxLog::recordOf(call.client()) || !takeInputs(info, shape, interpolated) ||
        overwritesInputsAhead(info, interpolated, out))
        return false;
    const bool reachesLast = request.indexing == INDEXING_LAST_BREAKPOINT;
    const bool isNearest = request.interpolation == LOOKUP_INTRP_NEAREST;
    const bool roundsUp = request.interpolation != LOOKUP_INTRP_BELOW;

    // Unused, but planned as the general way plans it, since planning a cast may ask the host.
    [[maybe_unused]] const Cast toOutput(call, out.type(), table.type());
    const std::vector<WordAxis> axes = axesOf(request, interpolated);
    std::vector<std::int64_t> halves;
    for (unsigned dim = 0; dim < interpolated; ++dim) {
        const fxpDataTypeProp& type = *info.getDataType(LOOKUP_INPUT_FRACTION, dim);
        halves.push_back(Word(type).valueOf<std::int64_t>(constant(type, 0.5)));
    }
    std::vector<TableIndex> picked(interpolated);
    const WordSelectors select(call, request, shape, interpolated);
    auto* const to = static_cast<std::byte*>(y);
    const std::size_t size = out.partSize();
    const auto store = [&](std::size_t k, TableIndex element) {
        const std::byte* from = table.address(element);
        switch (size) {
        case 1:
            std::memcpy(to + k, from, 1);
            break;
        case 2:
            std::memcpy(to + 2 * k, from, 2);
            break;
        case 4:
            std::memcpy(to + 4 * k, from, 4);
            break;
        case 8:
            std::memcpy(to + 8 * k, from, 8);
            break;
        default:
            out.storeBytes(k, from, 1);
            break;
        }
    };
    const auto pickOne = [&](std::size_t k) {
        TableIndex element = 0;
        for (unsigned dim = 0; dim < interpolated; ++dim) {
            const WordAxis& axis = axes[dim];
            const TableIndex maxIndex = shape.maxIndex[dim];
            if (k == 0 || !axis.isConstant()) {
                const std::int64_t index = axis.index[k];
                const Range range = axis.index.testRange(index);
                TableIndex at = range != Range::Within ? (range == Range::Below ? 0
                                                          : reachesLast         ? maxIndex
                                                                                : lastInterval(maxIndex))
                                                       : castIndex(call, axis.index, index, maxIndex);
                // A stopped call asks no more about this element and stores nothing.
                if (call.stopped())
                    return;
                const std::int64_t fraction = axis.fraction[k];
                const Range fractionRange = axis.fraction.testRange(fraction);
                if (at < maxIndex) {
                    const bool movesUp =
                        isNearest ? fractionRange != Range::Below && fraction >= halves[dim]
                        : reachesLast || at != maxIndex - 1
                            ? false
                            : !(roundsUp && fractionRange == Range::Below) &&
                                  info.selectsNextBreakpoint(axis.fraction.element(k), LOOKUP_INPUT_FRACTION,
                                                             dim, roundsUp);
                    at += movesUp;
                }
                picked[dim] = at;
            }
            element += picked[dim] * shape.stride(dim);
        }
        element += select(k);
        if (!call.stopped())
            store(k, element);
    };

    // Blocks of elements that no test would report are picked a dimension at a time, in loops without a
    // branch; they ask the host only about fractions of the last interval, which it alone can judge. A block
    // that would report goes element by element, in order. Like lanes, this reads a block before it stores
    // it, which no call with an output ahead of an index or a fraction gets this far to tell.
    constexpr std::size_t kBlock = 64;
    const bool picksInBlocks =
        shape.dimensions == interpolated && !table.hasElementPointers() &&
        std::ranges::none_of(axes, [](const WordAxis& axis) { return axis.isConstant(); });
    const auto pickBlock = [&](std::size_t first, std::size_t count) {
        std::array<std::int64_t, kBlock> indices;
        std::array<std::int64_t, kBlock> fractions;
        std::array<TableIndex, kBlock> elements;
        for (unsigned dim = 0; dim < interpolated; ++dim) {
            const WordAxis& axis = axes[dim];
            const TableIndex maxIndex = shape.maxIndex[dim];
            axis.index.read(first, count, indices.data());
            axis.fraction.read(first, count, fractions.data());
            if (!axis.index.holdsAll(indices.data(), count, 0, static_cast<std::int64_t>(maxIndex)) ||
                !axis.fraction.holdsAll(fractions.data(), count, std::numeric_limits<std::int64_t>::min(),
                                        std::numeric_limits<std::int64_t>::max()))
                return false;
            // Held in locals, which no store to the arrays can change.
            const TableIndex stride = shape.stride(dim);
            const std::int64_t half = halves[dim];
            const bool isFirst = dim == 0;
            for (std::size_t k = 0; k < count; ++k) {
                auto at = static_cast<TableIndex>(indices[k]);
                if (isNearest)
                    at += static_cast<TableIndex>((at < maxIndex) & (fractions[k] >= half));
                elements[k] = (isFirst ? 0 : elements[k]) + at * stride;
            }
            // Below and above move up from the last interval only where the host says so.
            if (!isNearest && !reachesLast) {
                static_assert(kBlock <= kBits<std::uint64_t>);
                const auto last = static_cast<std::int64_t>(maxIndex) - 1;
                std::uint64_t onLast = 0;
                for (std::size_t k = 0; k < count; ++k)
                    onLast |= std::uint64_t{indices[k] == last} << k;
                for (; onLast != 0; onLast &= onLast - 1) {
                    const auto k = static_cast<std::size_t>(std::countr_zero(onLast));
                    elements[k] += stride * info.selectsNextBreakpoint(axis.fraction.element(first + k),
                                                                       LOOKUP_INPUT_FRACTION, dim, roundsUp);
                }
            }
        }
        // The table is real and contiguous, and every element lies inside it.
        const std::byte* const values = table.data();
        const TableIndex lastElement = table.width() - 1;
        const auto copyAll = [&, into = to + first * size](auto stored) {
            const std::size_t bytes = sizeof stored;
            for (std::size_t k = 0; k < count; ++k) {
                std::memcpy(&stored, values + std::min(elements[k], lastElement) * bytes, bytes);
                std::memcpy(into + k * bytes, &stored, bytes);
            }
        };
        switch (size == table.partSize() ? size : 0) {
        case 1:
            copyAll(std::uint8_t{});
            break;
        case 2:
            copyAll(std::uint16_t{});
            break;
        case 4:
            copyAll(std::uint32_t{});
            break;
        case 8:
            copyAll(std::uint64_t{});
            break;
        default:
            for (std::size_t k = 0; k < count; ++k)
                store(first + k, elements[k]);
            break;
        }
        return true;
    };
    // Only the overflow of a negative index can stop the call, and a block holds none.
    for (std::size_t first = 0; first < out.width() && !call.stopped(); first += kBlock) {
        const std::size_t count = std::min(kBlock, out.width() - first);
        if (!picksInBlocks || !vectorised([&] { return pickBlock(first, count); })) {
            for (std::size_t k = first; k < first + count && !call.stopped(); ++k)
                pickOne(k);
        }
    }
    return true;
}

} // namespace tarvon::nd
