#pragma once

// The host's index and fraction inputs of an n-D lookup, read as plain machine words.

#include "fxp_util/lookup/multilinear.hpp"
#include "fxp_util/lookup/nd_request.hpp"
#include "fxp_util/loop/overlap.hpp"
#include "fxp_util/loop/vectorised.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace tarvon::nd {

/// A binary-point fixed-point type of 1 to `maxBits` bits.
inline bool isPlainWord(const fxpDataTypeProp* type, int maxBits)
{
    return type && type->canHaveValues() && type->isFixedPoint() && type->wordLength <= maxBits &&
           std::bit_cast<std::int64_t>(type->slopeAdjustment) == std::bit_cast<std::int64_t>(1.0) &&
           std::bit_cast<std::int64_t>(type->bias) == 0;
}

inline bool sameWord(const fxpDataTypeProp& a, const fxpDataTypeProp& b)
{
    return a.wordLength == b.wordLength && a.isSigned() == b.isSigned() && exponentOf(a) == exponentOf(b);
}

/// Inputs are read from containers of up to 32 bits.
inline constexpr int kMaxInputBits = 32;
/// Table values are read as 64-bit integers.
inline constexpr int kMaxTableBits = 62;

/// An input of plain words. Its limits are elements of its type, so the host's range tests are comparisons with
/// them.
class WordPort {
public:
    WordPort(const InputInfo& info, LookupInputKind kind, unsigned dim, Report outOfRange)
        : first_(static_cast<const std::byte*>(info.getElementPointer(kind, dim))),
          stride_(info.getElementStride(kind, dim)), format_(*info.getDataType(kind, dim)),
          outOfRange_(outOfRange), padding_(kBits<std::uint64_t> - format_.word().length),
          isSigned_(format_.word().isSigned)
    {
        const int check = info.getRangeCheckMode(kind, dim);
        testsLower_ = check != LOOKUP_CHECK_NONE && check != LOOKUP_CHECK_UPPER;
        testsUpper_ = check != LOOKUP_CHECK_NONE && check != LOOKUP_CHECK_LOWER;
        lower_ = testsLower_ ? load(info.getLowerLimitValue(kind, dim)) : 0;
        upper_ = testsUpper_ ? load(info.getUpperLimitValue(kind, dim)) : 0;
    }

    static bool takes(const InputInfo& info, LookupInputKind kind, unsigned dim)
    {
        return info.getElementPointer(kind, dim) && isPlainWord(info.getDataType(kind, dim), kMaxInputBits);
    }

    bool isConstant() const { return stride_ == 0; }
    const void* element(std::size_t k) const { return first_ + k * stride_; }
    std::int64_t operator[](std::size_t k) const { return load(element(k)); }

    /// Tests a value against the limits, and reports it if it lies beyond one.
    Range testRange(std::int64_t value) const
    {
        const Range range = testsLower_ && value < lower_   ? Range::Below
                            : testsUpper_ && value > upper_ ? Range::Above
                                                            : Range::Within;
        if (range != Range::Within)
            outOfRange_();
        return range;
    }

    std::int64_t limited(std::int64_t value, Range range) const
    {
        return range == Range::Within ? value : range == Range::Below ? lower_ : upper_;
    }
    void reportOutOfRange() const { outOfRange_(); }

    /// The values of `count` elements from `first` on, which must exist.
    void read(std::size_t first, std::size_t count, std::int64_t* values) const
    {
        // Without a branch: the word's bits, with the sign bit subtracted twice where it is signed.
        const std::int64_t mask = static_cast<std::int64_t>(~std::uint64_t{0} >> padding_);
        const std::int64_t signBit = std::int64_t{isSigned_} << (63 - padding_);
        const auto readAll = [&]<class Stored>(Stored) {
            vectorised([=, from = first_ + first * stride_, stride = stride_] {
                const auto extend = [&](Stored stored) {
                    return ((static_cast<std::int64_t>(stored) & mask) ^ signBit) - signBit;
                };
                if (stride == sizeof(Stored)) {
                    for (std::size_t k = 0; k < count; ++k)
                        values[k] = extend(read<Stored>(from + k * sizeof(Stored)));
                } else {
                    for (std::size_t k = 0; k < count; ++k)
                        values[k] = extend(read<Stored>(from + k * stride));
                }
            });
        };
        switch (format_.container()) {
        case ThinFormat::Container::Int8:
            return readAll(std::uint8_t{});
        case ThinFormat::Container::Int16:
            return readAll(std::uint16_t{});
        default:
            return readAll(std::uint32_t{});
        }
    }

    /// Whether no value lies beyond a limit or outside `lowest` to `highest`, so that none would be reported.
    bool holdsAll(const std::int64_t* values, std::size_t count, std::int64_t lowest,
                  std::int64_t highest) const
    {
        const std::int64_t low = testsLower_ ? std::max(lower_, lowest) : lowest;
        const std::int64_t high = testsUpper_ ? std::min(upper_, highest) : highest;
        if (low > high)
            return false;
        // Unsigned differences compare both ends at once, without a branch.
        const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
        return vectorised([=] {
            std::uint64_t outside = 0;
            for (std::size_t k = 0; k < count; ++k)
                outside |= static_cast<std::uint64_t>(values[k]) - static_cast<std::uint64_t>(low) > span;
            return outside == 0;
        });
    }

private:
    /// The stored integer, as the thin format loads it: its container's low bits, extended by the sign.
    std::int64_t load(const void* element) const
    {
        std::uint64_t bits = 0;
        switch (format_.container()) {
        case ThinFormat::Container::Int8:
            bits = read<std::uint8_t>(element);
            break;
        case ThinFormat::Container::Int16:
            bits = read<std::uint16_t>(element);
            break;
        default:
            bits = read<std::uint32_t>(element);
            break;
        }
        const std::uint64_t atTop = bits << padding_;
        return isSigned_ ? static_cast<std::int64_t>(atTop) >> padding_
                         : static_cast<std::int64_t>(atTop >> padding_);
    }

    template <class Stored>
    static Stored read(const void* element)
    {
        Stored stored;
        std::memcpy(&stored, element, sizeof stored);
        return stored;
    }

    const std::byte* first_;
    std::size_t stride_;
    ThinFormat format_;
    Report outOfRange_;
    int padding_;
    bool isSigned_;
    bool testsLower_;
    bool testsUpper_;
    std::int64_t lower_;
    std::int64_t upper_;
};

/// An index of stored integers with exponent 0, converted into a type that holds it unchanged: below 0 or above
/// `maxIndex` it is reported and clamped.
inline TableIndex clampedIndex(const WordPort& port, std::int64_t index, TableIndex maxIndex, bool& isClamped)
{
    isClamped = index < 0 || static_cast<TableIndex>(index) > maxIndex;
    if (!isClamped)
        return static_cast<TableIndex>(index);
    port.reportOutOfRange();
    return index < 0 ? 0 : maxIndex;
}

/// The same index cast into the unsigned 32-bit index, as the index methods and the index-only inputs take it:
/// below 0 it wraps, which is an overflow, and is then clamped unless the call has stopped. Above, the cast is
/// exact for inputs of up to 32 bits.
inline TableIndex castIndex(Call& call, const WordPort& port, std::int64_t index, TableIndex maxIndex)
{
    if (index < 0) [[unlikely]] {
        call.reportOutOfRange(kFloorWrap.overflow);
        if (call.stopped())
            return 0;
    }
    bool isClamped = false;
    return clampedIndex(port, index, maxIndex, isClamped);
}

inline bool takesIndex(const InputInfo& info, LookupInputKind kind, unsigned dim, TableIndex maxIndex)
{
    return WordPort::takes(info, kind, dim) && exponentOf(*info.getDataType(kind, dim)) == 0 &&
           maxIndex <= std::numeric_limits<std::uint32_t>::max() &&
           static_cast<UInt128>(maxIndex) <= bitsOf(Word(*info.getDataType(kind, dim)).largest());
}

/// The index-only inputs, which select a part of the table.
class WordSelectors {
public:
    WordSelectors(Call& call, const Request& request, const TableShape& shape, unsigned interpolated)
        : call_(call), shape_(shape)
    {
        for (unsigned j = 0; interpolated + j < shape.dimensions; ++j)
            ports_.emplace_back(request.info, LOOKUP_INPUT_INDEX_ONLY, j,
                                Report{request.firstClampedIndexOnly, 2 * interpolated + j});
        first_ = interpolated;
    }

    static bool take(const InputInfo& info, const TableShape& shape, unsigned interpolated)
    {
        for (unsigned j = 0; interpolated + j < shape.dimensions; ++j) {
            if (!takesIndex(info, LOOKUP_INPUT_INDEX_ONLY, j, shape.maxIndex[interpolated + j]))
                return false;
        }
        return true;
    }

    /// The element from which output `k` counts; none once the call has stopped.
    TableIndex operator()(std::size_t k) const
    {
        TableIndex element = 0;
        for (std::size_t j = 0; j < ports_.size() && !call_.stopped(); ++j) {
            const std::size_t dim = first_ + j;
            const WordPort& port = ports_[j];
            const std::int64_t value = port[k];
            const Range range = port.testRange(value);
            const TableIndex index = range != Range::Within
                                         ? (range == Range::Below ? 0 : shape_.maxIndex[dim])
                                         : castIndex(call_, port, value, shape_.maxIndex[dim]);
            element += index * shape_.stride(dim);
        }
        return element;
    }

private:
    Call& call_;
    const TableShape& shape_;
    std::vector<WordPort> ports_;
    std::size_t first_ = 0;
};

/// The index and fraction ports of the interpolated dimensions.
struct WordAxis {
    WordAxis(const Request& request, unsigned dim)
        : index(request.info, LOOKUP_INPUT_INDEX, dim, {request.firstClampedIndex, 2 * dim}),
          fraction(request.info, LOOKUP_INPUT_FRACTION, dim, {request.firstClampedFraction, 2 * dim + 1})
    {}

    static bool take(const InputInfo& info, unsigned dim, TableIndex maxIndex)
    {
        return takesIndex(info, LOOKUP_INPUT_INDEX, dim, maxIndex) &&
               WordPort::takes(info, LOOKUP_INPUT_FRACTION, dim);
    }

    bool isConstant() const { return index.isConstant() && fraction.isConstant(); }

    WordPort index;
    WordPort fraction;
};

/// Whether the inputs suit the words: every one there and of plain words, with fraction inputs.
inline bool takeInputs(const InputInfo& info, const TableShape& shape, unsigned interpolated)
{
    if (!const_cast<InputInfo&>(info).getWorkBuffer(LOOKUP_FRACTION_BUFFER))
        return false;
    for (unsigned dim = 0; dim < interpolated; ++dim) {
        if (!WordAxis::take(info, dim, shape.maxIndex[dim]))
            return false;
    }
    return WordSelectors::take(info, shape, interpolated);
}

/// Whether storing a real output in order could change an index or a fraction of an interpolated dimension
/// before the element loop reads it. The words read a block of them before they store any of its results, so
/// such a call is left to the element loop. An input of stride 0 is read for the first element only; one whose
/// elements overlap each other is taken to be overwritten.
inline bool overwritesInputsAhead(const InputInfo& info, unsigned interpolated, const Output& out)
{
    const ElementSpan written{out.data(), out.partSize()};
    for (unsigned dim = 0; dim < interpolated; ++dim) {
        for (const LookupInputKind kind : {LOOKUP_INPUT_INDEX, LOOKUP_INPUT_FRACTION}) {
            const std::size_t stride = info.getElementStride(kind, dim);
            const ElementSpan read{static_cast<const std::byte*>(info.getElementPointer(kind, dim)), stride};
            if (stride != 0 && (stride < ThinFormat(*info.getDataType(kind, dim)).size() ||
                                overwritesAhead(written, read, out.width())))
                return true;
        }
    }
    return false;
}

inline std::vector<WordAxis> axesOf(const Request& request, unsigned interpolated)
{
    std::vector<WordAxis> axes;
    axes.reserve(interpolated);
    for (unsigned dim = 0; dim < interpolated; ++dim)
        axes.emplace_back(request, dim);
    return axes;
}

} // namespace tarvon::nd
