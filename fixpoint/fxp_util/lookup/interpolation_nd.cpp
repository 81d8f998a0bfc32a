// From a host's index and fraction inputs to positions in a table, and from those to the outputs.

#include <tarvon/interpolation_nd.hpp>

#include "fxp_util/context/min_max_log.hpp"
#include "fxp_util/lookup/exact_interpolation.hpp"
#include "fxp_util/lookup/multilinear.hpp"
#include "fxp_util/lookup/search.hpp"
#include "fxp_util/loop/elementwise.hpp"
#include "fxp_util/loop/vectorised.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

using namespace tarvon;

namespace {

/// Sets the index-only inputs apart in the report of an index that is not whole.
constexpr unsigned kFirstIndexOnlyNumber = 1000;

/// One of the caller's reports, and the number by which it names an input.
struct Report {
    void operator()() const
    {
        if (first && *first < 0)
            *first = static_cast<int>(number);
    }

    int* first;
    unsigned number;
};

/// What the caller asked for.
struct Request {
    InputInfo& info;
    LookupIntrp interpolation;
    LookupExtrp extrapolation;
    IndexingConvention_tag indexing;
    int* firstClampedIndex;
    int* firstClampedFraction;
    int* firstClampedIndexOnly;
    int* firstNonIntegral;
};

enum class Range { Within, Below, Above };

/// One input of the host, with all that does not change from element to element.
class Port {
public:
    /// An input that does not exist is a null element without a type.
    Port(Call& call, const InputInfo& info, LookupInputKind kind, unsigned dim, Report outOfRange,
         bool exists = true)
        : info_(info), kind_(kind), dim_(dim), outOfRange_(outOfRange),
          first_(exists ? static_cast<const std::byte*>(info.getElementPointer(kind, dim)) : nullptr),
          stride_(exists ? info.getElementStride(kind, dim) : 0), check_(info.getRangeCheckMode(kind, dim)),
          type_(exists ? call.legalType(info.getDataType(kind, dim)) : kDoubleType), format_(type_)
    {}

    const fxpDataTypeProp& type() const { return type_; }
    bool exists() const { return first_ != nullptr; }
    bool isConstant() const { return stride_ == 0; }
    void reportOutOfRange() const { outOfRange_(); }

    /// Tests the element for output `k` against the limits, and reports it if it lies beyond one.
    Range testRange(std::size_t k) const
    {
        const Range range = rangeOf(element(k));
        if (range != Range::Within)
            reportOutOfRange();
        return range;
    }

    /// The element for output `k`, or the limit on the side that `range` names.
    Fat value(std::size_t k, Range range = Range::Within) const
    {
        if (range == Range::Within)
            return format_.load(element(k));
        return format_.load(range == Range::Below ? info_.getLowerLimitValue(kind_, dim_)
                                                  : info_.getUpperLimitValue(kind_, dim_));
    }

    bool selectsNextBreakpoint(std::size_t k, bool roundsUp) const
    {
        return info_.selectsNextBreakpoint(element(k), kind_, dim_, roundsUp);
    }

private:
    const void* element(std::size_t k) const { return first_ + k * stride_; }

    Range rangeOf(const void* element) const
    {
        if (check_ == LOOKUP_CHECK_NONE)
            return Range::Within;
        if (check_ != LOOKUP_CHECK_UPPER && info_.isBelowRange(element, kind_, dim_))
            return Range::Below;
        return check_ != LOOKUP_CHECK_LOWER && info_.isAboveRange(element, kind_, dim_) ? Range::Above
                                                                                        : Range::Within;
    }

    const InputInfo& info_;
    LookupInputKind kind_;
    unsigned dim_;
    Report outOfRange_;
    const std::byte* first_;
    std::size_t stride_;
    int check_;
    const fxpDataTypeProp& type_;
    ThinFormat format_;
};

/// Reads the indices of one dimension, which never leave 0 to `maxIndex`.
class IndexReader {
public:
    IndexReader(Call& call, const Port& port, Report nonIntegral, const fxpDataTypeProp& workType,
                TableIndex maxIndex)
        : call_(call), port_(port), nonIntegral_(nonIntegral), workType_(workType), maxIndex_(maxIndex),
          toWork_(call, workType, port.type(), kFloorWrap)
    {}

    bool isConstant() const { return port_.isConstant(); }

    /// The index in the work type; out of range, its limit.
    Fat converted(std::size_t k) const
    {
        const Range range = port_.testRange(k);
        return convert(port_.value(k, range), range);
    }

    /// The index as a number; above its range, `top`.
    TableIndex whole(std::size_t k, TableIndex top) const
    {
        const Range range = port_.testRange(k);
        if (range != Range::Within)
            return range == Range::Below ? 0 : top;
        return wholeOf(convert(port_.value(k), range));
    }

    TableIndex wholeOf(Fat converted) const
    {
        return indexWithin(realWorldValue(converted, workType_), maxIndex_);
    }

private:
    Fat convert(Fat index, Range range) const
    {
        const Fat converted = toWork_(index);
        if (call_.stopped())
            return {};

        // The cast may have wrapped, so it is the input that tells at which end an index has left the table.
        const double number = realWorldValue(index, port_.type());
        if (number < 0 || number >= static_cast<double>(maxIndex_) + 1) {
            port_.reportOutOfRange();
            return constant(workType_, static_cast<double>(indexWithin(number, maxIndex_)));
        }
        if (range == Range::Within && port_.type().isFloatingPoint() && std::floor(number) != number)
            nonIntegral_();
        return converted;
    }

    const Call& call_;
    Port port_;
    Report nonIntegral_;
    const fxpDataTypeProp& workType_;
    TableIndex maxIndex_;
    Cast toWork_;
};

/// The two inputs of an interpolated dimension, asked for the outputs in order. If both are constant they are
/// read, and their events raised, only once.
class Axis {
public:
    Axis(Call& call, const Request& request, unsigned dim, TableIndex maxIndex,
         const fxpDataTypeProp& indexType, const fxpDataTypeProp& fractionType)
        : call_(call), request_(request), maxIndex_(maxIndex),
          index_(call, Port(call, request.info, LOOKUP_INPUT_INDEX, dim, {request.firstClampedIndex, 2 * dim}),
                 {request.firstNonIntegral, dim}, indexType, maxIndex),
          fraction_(call, request.info, LOOKUP_INPUT_FRACTION, dim, {request.firstClampedFraction, 2 * dim + 1},
                    request.info.getWorkBuffer(LOOKUP_FRACTION_BUFFER) != nullptr),
          toFraction_(call, fractionType, fraction_.type(), kFloorWrap), half_(constant(fraction_.type(), 0.5))
    {}

    /// Updates the position at which output `k` is interpolated.
    void locate(std::size_t k, Fat& index, Fat& fraction) const
    {
        if (isUnchanged(k))
            return;
        index = index_.converted(k);
        if (call_.stopped())
            return;
        const Range range = fraction_.testRange(k);
        if (fraction_.exists() && !(reachesLastBreakpoint() && index_.wholeOf(index) == maxIndex_))
            fraction = toFraction_(
                fraction_.value(k, request_.extrapolation == LOOKUP_EXTRP_CLIP ? range : Range::Within));
    }

    /// The breakpoint that stands for output `k`.
    TableIndex pick(std::size_t k)
    {
        if (isUnchanged(k))
            return picked_;
        picked_ = index_.whole(k, reachesLastBreakpoint() ? maxIndex_ : lastInterval(maxIndex_));
        if (call_.stopped())
            return picked_;
        const Range range = fraction_.testRange(k);
        if (fraction_.exists() && picked_ < maxIndex_ && movesUp(k, range))
            ++picked_;
        return picked_;
    }

private:
    bool reachesLastBreakpoint() const { return request_.indexing == INDEXING_LAST_BREAKPOINT; }
    bool isUnchanged(std::size_t k) const
    {
        return call_.stopped() || (k > 0 && index_.isConstant() && fraction_.isConstant());
    }

    bool movesUp(std::size_t k, Range range) const
    {
        if (request_.interpolation == LOOKUP_INTRP_NEAREST) {
            const fxpCompareResult order = Comparison(fraction_.type())(fraction_.value(k), half_);
            return range != Range::Below && (order == FXP_COMPARE_EQUAL || order == FXP_COMPARE_GREATER);
        }
        // The prelookup has chosen the breakpoint already, unless it could not name the last one.
        if (reachesLastBreakpoint() || picked_ != maxIndex_ - 1)
            return false;
        const bool roundsUp = request_.interpolation != LOOKUP_INTRP_BELOW;
        return !(roundsUp && range == Range::Below) && fraction_.selectsNextBreakpoint(k, roundsUp);
    }

    const Call& call_;
    const Request& request_;
    TableIndex maxIndex_;
    IndexReader index_;
    Port fraction_;
    Cast toFraction_;
    Fat half_;
    TableIndex picked_ = 0;
};

/// Finds the place of each output in the table.
class ElementSearch {
public:
    ElementSearch(Call& call, const Request& request, const TableShape& shape, const fxpDataTypeProp& indexType,
                  const fxpDataTypeProp& fractionType)
        : call_(call), shape_(shape)
    {
        const unsigned interpolated = request.info.getNumInterpolatedDimensions();
        axes_.reserve(interpolated);
        for (unsigned dim = 0; dim < interpolated; ++dim)
            axes_.emplace_back(call, request, dim, shape.maxIndex[dim], indexType, fractionType);
        for (unsigned j = 0; interpolated + j < shape.dimensions; ++j) {
            const Port port(call, request.info, LOOKUP_INPUT_INDEX_ONLY, j,
                            {request.firstClampedIndexOnly, 2 * interpolated + j});
            selectors_.emplace_back(call, port, Report{request.firstNonIntegral, kFirstIndexOnlyNumber + j},
                                    kIndexType, shape.maxIndex[interpolated + j]);
        }
    }

    /// Updates the indices and fractions for output `k`, and returns the element from which they count.
    TableIndex locate(std::size_t k, Fat* indices, Fat* fractions) const
    {
        for (std::size_t dim = 0; dim < axes_.size(); ++dim)
            axes_[dim].locate(k, indices[dim], fractions[dim]);
        return select(k);
    }

    /// The element that stands for output `k`.
    TableIndex pick(std::size_t k)
    {
        TableIndex element = 0;
        for (std::size_t dim = 0; dim < axes_.size(); ++dim)
            element += axes_[dim].pick(k) * shape_.stride(dim);
        return element + select(k);
    }

private:
    /// Where the part of the table starts that the index-only inputs select.
    TableIndex select(std::size_t k) const
    {
        TableIndex element = 0;
        for (std::size_t j = 0; j < selectors_.size() && !call_.stopped(); ++j) {
            const std::size_t dim = axes_.size() + j;
            element += selectors_[j].whole(k, shape_.maxIndex[dim]) * shape_.stride(dim);
        }
        return element;
    }

    const Call& call_;
    const TableShape& shape_;
    std::vector<Axis> axes_;
    std::vector<IndexReader> selectors_;
};

// Machine words for the common case: integer indices, and fractions and tables of binary-point types, as a
// prelookup gives them. Per element the general way makes virtual calls for each range test and takes every
// value through a fat scalar and a planned step; here the limits are read once and compared as integers, and
// each step is the exact left + (right - left) * fraction in 128 bits. Where that exact value is not what the
// planned step would give, because it rounds, wraps or saturates there, the element is left to the general
// way, which then also raises the events. So the two agree element by element, events and order included.

/// A binary-point fixed-point type of 1 to `maxBits` bits.
bool isPlainWord(const fxpDataTypeProp* type, int maxBits)
{
    return type && type->canHaveValues() && type->isFixedPoint() && type->wordLength <= maxBits &&
           std::bit_cast<std::int64_t>(type->slopeAdjustment) == std::bit_cast<std::int64_t>(1.0) &&
           std::bit_cast<std::int64_t>(type->bias) == 0;
}

bool sameWord(const fxpDataTypeProp& a, const fxpDataTypeProp& b)
{
    return a.wordLength == b.wordLength && a.isSigned() == b.isSigned() && exponentOf(a) == exponentOf(b);
}

/// Inputs are read from containers of up to 32 bits.
constexpr int kMaxInputBits = 32;
/// Table values are read as 64-bit integers.
constexpr int kMaxTableBits = 62;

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
TableIndex clampedIndex(const WordPort& port, std::int64_t index, TableIndex maxIndex, bool& isClamped)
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
TableIndex castIndex(Call& call, const WordPort& port, std::int64_t index, TableIndex maxIndex)
{
    if (index < 0) [[unlikely]] {
        call.reportOutOfRange(kFloorWrap.overflow);
        if (call.stopped())
            return 0;
    }
    bool isClamped = false;
    return clampedIndex(port, index, maxIndex, isClamped);
}

bool takesIndex(const InputInfo& info, LookupInputKind kind, unsigned dim, TableIndex maxIndex)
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
bool takeInputs(const InputInfo& info, const TableShape& shape, unsigned interpolated)
{
    if (!const_cast<InputInfo&>(info).getWorkBuffer(LOOKUP_FRACTION_BUFFER))
        return false;
    for (unsigned dim = 0; dim < interpolated; ++dim) {
        if (!WordAxis::take(info, dim, shape.maxIndex[dim]))
            return false;
    }
    return WordSelectors::take(info, shape, interpolated);
}

std::vector<WordAxis> axesOf(const Request& request, unsigned interpolated)
{
    std::vector<WordAxis> axes;
    axes.reserve(interpolated);
    for (unsigned dim = 0; dim < interpolated; ++dim)
        axes.emplace_back(request, dim);
    return axes;
}

/// The elements that the index methods pick, copied byte for byte into a real output that logs nothing.
bool pickInWords(Call& call, const Request& request, void* y, const Output& out, const Input& table,
                 const TableShape& shape, bool copies)
{
    InputInfo& info = request.info;
    const unsigned interpolated = info.getNumInterpolatedDimensions();
    if (call.stopped() || !copies || out.isComplex() || table.isComplex() ||
        MinMaxLog::recordOf(call.client()) || !takeInputs(info, shape, interpolated))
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
    // it, which only an output that overlaps an input at another index could tell.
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

/// A fixed-point type, as the range of the stored integers that it holds in `Int`, which may be too short.
template <class Int>
struct WordRange {
    WordRange(int wordLength, bool isSigned, std::int64_t exponent)
        : exponent(exponent), isSigned(isSigned), magnitudeBits(wordLength - isSigned)
    {
        using Bits = std::conditional_t<std::is_same_v<Int, Int128>, UInt128, std::uint64_t>;
        constexpr Int kLargest = static_cast<Int>(~Bits{0} >> 1);
        constexpr int kTop = kBits<Int> - 1;
        highest = magnitudeBits >= kTop ? kLargest : (Int{1} << magnitudeBits) - 1;
        lowest = !isSigned ? 0 : magnitudeBits >= kTop ? -kLargest - 1 : -(Int{1} << magnitudeBits);
    }
    explicit WordRange(const fxpDataTypeProp& type)
        : WordRange(type.wordLength, type.isSigned(), exponentOf(type))
    {}

    bool holds(Int value) const { return value >= lowest && value <= highest; }
    /// Whether it holds every value of at most 2^`bits` in magnitude, of either sign.
    bool holdsAll(int bits) const { return isSigned && bits < magnitudeBits; }

    std::int64_t exponent;
    bool isSigned;
    int magnitudeBits;
    Int lowest;
    Int highest;
};

/// Room that a value keeps for a shift or a product: 2^125 and its negative fit twice over into 128 bits.
template <class Int>
constexpr int kRoom = kBits<Int> - 3;

/// Values of at most 2^`bits` in magnitude, in steps of 2^`from`, taken to the steps of a type: only if that is
/// exact and the type holds them. What the bound proves is not tested again for each value.
template <class Int>
class Rescaling {
public:
    static constexpr int kRoomBits = kRoom<Int>;

    Rescaling(int bits, std::int64_t from, const WordRange<Int>& to) : to_(to)
    {
        const std::int64_t up = from - to.exponent;
        up_ = static_cast<int>(std::clamp<std::int64_t>(up, 0, kRoomBits + 1));
        down_ = static_cast<int>(std::clamp<std::int64_t>(-up, 0, kRoomBits + 1));
        guardsRoom_ = bits + up_ > kRoomBits;
        room_ = up_ > kRoomBits ? 0 : Int{1} << (kRoomBits - up_);
        lowBits_ = down_ > kRoomBits ? -1 : (Int{1} << down_) - 1;
        const int shifted = std::max(std::min(bits, kRoomBits - up_) + up_ - down_, 0);
        testsRange_ = !to.holdsAll(shifted);
        bits_ = testsRange_ ? std::min(shifted, to.magnitudeBits) : shifted;
        constexpr Bits kAll = ~Bits{0};
        roomStart_ = guardsRoom_ ? static_cast<Bits>(-room_) : 0;
        roomSpan_ = guardsRoom_ ? static_cast<Bits>(room_) * 2 - 1 : kAll;
        rangeStart_ = testsRange_ ? static_cast<Bits>(to.lowest) : 0;
        rangeSpan_ = testsRange_ ? static_cast<Bits>(to.highest) - static_cast<Bits>(to.lowest) : kAll;
    }

    /// A bound on the magnitude of the results.
    int bits() const { return bits_; }
    /// Whether the bound leaves room for the shift without a test.
    bool isRoomy() const { return !guardsRoom_; }

    bool operator()(Int value, Int& result) const
    {
        if ((guardsRoom_ && (value >= room_ || value < -room_)) || (value & lowBits_) != 0)
            return false;
        result = value << up_ >> std::min(down_, kRoomBits);
        return !testsRange_ || to_.holds(result);
    }

    /// The same without a branch: the result where it is exact, and `holds` cleared where it is not. Any value
    /// will do; a shift beyond the room wraps. Each test is one comparison of unsigned differences, and a test
    /// that is not needed lets every value pass.
    [[gnu::always_inline]] Int operator()(Int value, bool& holds) const
    {
        const Int result = static_cast<Int>(static_cast<Bits>(value) << up_) >> std::min(down_, kRoomBits);
        holds &= (static_cast<Bits>(value) - roomStart_ <= roomSpan_) & ((value & lowBits_) == 0) &
                 (static_cast<Bits>(result) - rangeStart_ <= rangeSpan_);
        return result;
    }

private:
    using Bits = std::conditional_t<std::is_same_v<Int, Int128>, UInt128, std::uint64_t>;

    WordRange<Int> to_;
    Bits roomStart_;  ///< -room, or 0 where the room is not guarded.
    Bits roomSpan_;   ///< 2 room - 1, or all values.
    Bits rangeStart_; ///< The lowest value of the type, or 0 where it is not tested.
    Bits rangeSpan_;  ///< The width of its range, or all values.
    int up_;
    int down_;
    bool guardsRoom_;
    bool testsRange_;
    int bits_;
    Int room_;
    Int lowBits_;
};

/// One dimension of the interpolation, as the planned step computes it when nothing rounds or leaves a type.
template <class Int>
class WordStep {
public:
    static constexpr int kRoomBits = kRoom<Int>;

    WordStep(const fxpDataTypeProp& value, const InterpolationArithmetic::Differences& differences,
             const fxpDataTypeProp& fraction, const fxpDataTypeProp& product, const fxpDataTypeProp& sum)
        : isOrdered_(differences.method != HOW_LIN_INTERP_WIDER_SIGNED), sum_(sum),
          toStart_(WordRange<Int>(value).magnitudeBits, exponentOf(value), sum_),
          toOperand_(WordRange<Int>(value).magnitudeBits, exponentOf(value),
                     WordRange<Int>(*differences.prop.storageDataType)),
          difference_(differences.prop.operationDataType->wordLength,
                      !isOrdered_ && differences.prop.operationDataType->isSigned(),
                      exponentOf(*differences.prop.operationDataType)),
          testsDifference_(!difference_.holdsAll(toOperand_.bits() + 1)),
          fractionBits_(WordRange<Int>(fraction).magnitudeBits),
          differenceBits_(testsDifference_ ? std::min(toOperand_.bits() + 1, difference_.magnitudeBits)
                                           : toOperand_.bits() + 1),
          guardsProduct_(differenceBits_ + fractionBits_ > kRoomBits),
          productRoom_(Int{1} << std::max(kRoomBits - fractionBits_, 0)),
          toProduct_(std::min(differenceBits_, kRoomBits - fractionBits_) + fractionBits_,
                     difference_.exponent + exponentOf(fraction), WordRange<Int>(product)),
          toChange_(toProduct_.bits(), exponentOf(product), sum_),
          testsSum_(!sum_.holdsAll(std::max(toStart_.bits(), toChange_.bits()) + 1))
    {}

    /// Whether the types allow it: plain words in 128 bits, and a difference of the operands' steps.
    static bool takes(const fxpDataTypeProp& value, const InterpolationArithmetic::Differences& differences,
                      const fxpDataTypeProp* product, const fxpDataTypeProp* sum)
    {
        const fxpDataTypeProp* operand = differences.prop.storageDataType;
        const fxpDataTypeProp* difference = differences.prop.operationDataType;
        return isPlainWord(&value, kMaxWordLength) && isPlainWord(operand, kMaxWordLength) &&
               isPlainWord(difference, kMaxWordLength) && isPlainWord(product, kRoomBits) &&
               isPlainWord(sum, kRoomBits) && operand->wordLength == difference->wordLength &&
               exponentOf(*operand) == exponentOf(*difference);
    }

    bool isRoomy() const
    {
        return toStart_.isRoomy() && toOperand_.isRoomy() && toProduct_.isRoomy() && toChange_.isRoomy();
    }

    /// left + (right - left) * fraction in steps of the sum, or false where the planned step would not give it.
    bool operator()(Int left, Int right, std::int64_t fraction, bool isOnLast, Int& result) const
    {
        Int start = 0;
        if (!toStart_(left, start))
            return false;
        if (isOnLast || (isOrdered_ && right == left)) {
            result = start;
            return true;
        }
        Int a = 0;
        Int b = 0;
        if (!toOperand_(left, a) || !toOperand_(right, b))
            return false;
        const bool falls = isOrdered_ && right < left;
        const Int difference = falls ? a - b : b - a;
        if ((testsDifference_ && !difference_.holds(difference)) ||
            (guardsProduct_ && (difference >= productRoom_ || difference < -productRoom_)))
            return false;
        Int product = 0;
        Int change = 0;
        if (!toProduct_(difference * fraction, product) || !toChange_(product, change))
            return false;
        result = falls ? start - change : start + change;
        return !testsSum_ || sum_.holds(result);
    }

    /// The same without a branch, for loops over many elements: the result where the planned step gives it,
    /// and `holds` cleared where it would not.
    [[gnu::always_inline]] Int operator()(Int left, Int right, std::int64_t fraction, bool isOnLast,
                                          bool& holds) const
    {
        using Bits = std::make_unsigned_t<Int>;
        const Int start = toStart_(left, holds);
        bool changes = true;
        const Int a = toOperand_(left, changes);
        const Int b = toOperand_(right, changes);
        const bool falls = isOrdered_ & (right < left);
        const Int difference = falls ? a - b : b - a;
        const bool isDifference = difference_.holds(difference);
        const bool hasRoom = difference < productRoom_ && difference >= -productRoom_;
        changes &= (!testsDifference_ | isDifference) & (!guardsProduct_ | hasRoom);
        const Int product =
            toProduct_(static_cast<Int>(static_cast<Bits>(difference) * static_cast<Bits>(fraction)), changes);
        const Int change = toChange_(product, changes);
        const Int result = static_cast<Int>(falls ? static_cast<Bits>(start) - static_cast<Bits>(change)
                                                  : static_cast<Bits>(start) + static_cast<Bits>(change));
        const bool isSum = sum_.holds(result);
        changes &= !testsSum_ | isSum;
        const bool staysAtStart = isOnLast | (isOrdered_ & (right == left));
        holds &= staysAtStart | changes;
        return staysAtStart ? start : result;
    }

private:
    bool isOrdered_;
    WordRange<Int> sum_;
    Rescaling<Int> toStart_;
    Rescaling<Int> toOperand_;
    WordRange<Int> difference_;
    bool testsDifference_;
    int fractionBits_;
    int differenceBits_;
    bool guardsProduct_;
    Int productRoom_;
    Rescaling<Int> toProduct_;
    Rescaling<Int> toChange_;
    bool testsSum_;
};

/// The interpolation over the first dimensions in steps of the intermediate type.
template <class Int>
class WordMultilinear {
public:
    using Value = Int;

    WordMultilinear(const Input& table, const TableShape& shape, const InterpolationArithmetic& arithmetic,
                    unsigned dimensions, const TableIndex* indices, const std::int64_t* fractions)
        : table_(table), format_(table.type()), shape_(shape), indices_(indices), fractions_(fractions)
    {
        const fxpDataTypeProp& fraction = *arithmetic.fraction.storageDataType;
        const fxpDataTypeProp& product = *arithmetic.intermediate.operationDataType;
        const fxpDataTypeProp& sum = *arithmetic.intermediate.storageDataType;
        for (unsigned dim = 0; dim < dimensions; ++dim)
            steps_.emplace_back(dim == 0 ? table.type() : sum,
                                dim == 0 ? arithmetic.ofTable : arithmetic.ofIntermediates, fraction, product,
                                sum);
    }

    static bool takes(const Input& table, const InterpolationArithmetic& arithmetic)
    {
        const fxpDataTypeProp* sum = arithmetic.intermediate.storageDataType;
        const fxpDataTypeProp* product = arithmetic.intermediate.operationDataType;
        return isPlainWord(&table.type(), kMaxTableBits) &&
               isPlainWord(arithmetic.fraction.storageDataType, kMaxInputBits) &&
               WordStep<Int128>::takes(table.type(), arithmetic.ofTable, product, sum) && sum &&
               WordStep<Int128>::takes(*sum, arithmetic.ofIntermediates, product, sum);
    }

    /// Whether 64 bits do for the bounds of every value, so that only products may need 128.
    bool isRoomy() const
    {
        return std::ranges::all_of(steps_, [](const WordStep<Int>& step) { return step.isRoomy(); });
    }

    const WordStep<Int>& step(std::size_t dim) const { return steps_[dim]; }

    /// The result over dimensions 0 to `dim` from element `offset` on, or false if it is not exact.
    bool along(std::size_t dim, TableIndex offset, Int& result) const
    {
        const TableIndex index = indices_[dim];
        const bool isOnLast = index == shape_.maxIndex[dim];
        const auto valueAt = [&](TableIndex at, Int& value) {
            const TableIndex start = offset + at * shape_.stride(dim);
            if (dim != 0)
                return along(dim - 1, start, value);
            value = format_.loadWord(table_.address(start));
            return true;
        };
        Int left = 0;
        if (!valueAt(index, left))
            return false;
        Int right = left;
        if (!isOnLast && !valueAt(index + 1, right))
            return false;
        return steps_[dim](left, right, fractions_[dim], isOnLast, result);
    }

private:
    const Input& table_;
    ThinFormat format_;
    const TableShape& shape_;
    const TableIndex* indices_;
    const std::int64_t* fractions_;
    std::vector<WordStep<Int>> steps_;
};

/// Whether the interpolation suits the words: inputs in the work types themselves, no log, a real table and
/// output.
bool interpolatesInWords(const Call& call, const Request& request, const Output& out, const Input& table,
                         const TableShape& shape, const InterpolationArithmetic& arithmetic)
{
    const InputInfo& info = request.info;
    const unsigned interpolated = info.getNumInterpolatedDimensions();
    const fxpDataTypeProp* indexType = arithmetic.index.storageDataType;
    const fxpDataTypeProp* fractionType = arithmetic.fraction.storageDataType;
    const fxpDataTypeProp* result = arithmetic.result.storageDataType;
    if (call.stopped() || out.isComplex() || table.isComplex() || !result || !result->canHaveValues() ||
        !isPlainWord(indexType, kMaxInputBits) || !isPlainWord(fractionType, kMaxInputBits) ||
        !takeInputs(info, shape, interpolated) || !WordMultilinear<Int128>::takes(table, arithmetic) ||
        MinMaxLog::recordOf(call.client()) || MinMaxLog::recordOf(clientOf(info.getIntermediateProperties())))
        return false;
    for (unsigned dim = 0; dim < interpolated; ++dim) {
        if (!sameWord(*info.getDataType(LOOKUP_INPUT_INDEX, dim), *indexType) ||
            !sameWord(*info.getDataType(LOOKUP_INPUT_FRACTION, dim), *fractionType))
            return false;
    }
    return true;
}

void interpolateInWords(Call& call, const Request& request, void* y, const Output& out, const Input& table,
                        const TableShape& shape, const InterpolationArithmetic& arithmetic)
{
    InputInfo& info = request.info;
    const unsigned interpolated = info.getNumInterpolatedDimensions();
    const fxpDataTypeProp& indexType = *arithmetic.index.storageDataType;
    const fxpDataTypeProp& fractionType = *arithmetic.fraction.storageDataType;
    const fxpDataTypeProp& sumType = *arithmetic.intermediate.storageDataType;
    const bool reachesLast = request.indexing == INDEXING_LAST_BREAKPOINT;
    const bool clips = request.extrapolation == LOOKUP_EXTRP_CLIP;

    const std::vector<WordAxis> axes = axesOf(request, interpolated);
    const WordSelectors select(call, request, shape, interpolated);
    std::vector<TableIndex> indices(interpolated);
    std::vector<std::int64_t> fractions(interpolated);
    std::vector<char> clamped(interpolated);

    Call intermediate(info.getIntermediateProperties(), call.modes());
    call.join(intermediate);
    const WordMultilinear<std::int64_t> inOneWord(table, shape, arithmetic, interpolated, indices.data(),
                                                  fractions.data());
    const WordMultilinear<Int128> inTwoWords(table, shape, arithmetic, interpolated, indices.data(),
                                             fractions.data());
    const fxpDataTypeProp& resultType = *arithmetic.result.storageDataType;
    const Cast toResult(call, resultType, sumType);
    const Word sumWord(sumType);
    // The general cast into a plain word rescales: this is its narrowing, in 128 bits where it fits them.
    const NarrowingPlan plan(Word(resultType), sumWord.magnitudeBits(), Bound::NotReached,
                             exponentOf(resultType) - exponentOf(sumType), call.modes());
    const bool narrowsInWords =
        isPlainWord(&resultType, kBits<std::int64_t>) && plan.shift.bitsNeeded <= kBits<Int128>;
    const Narrowing<Int128> narrow = plan.in<Int128>();
    const bool narrowsInOneWord = plan.shift.bitsNeeded <= kBits<std::int64_t>;
    // Planned only where it fits, since a rounder of 64 bits cannot drop all of them.
    std::optional<Narrowing<std::int64_t>> narrowOne;
    if (narrowsInOneWord)
        narrowOne.emplace(plan.in<std::int64_t>());
    const ThinFormat resultFormat(resultType);
    // Stores `count` stored integers from element `first` on, in the result's container.
    const auto storeWords = [&, at = static_cast<std::byte*>(y),
                             size = out.partSize()](std::size_t first, std::size_t count, const auto* values) {
        const auto write = [&]<class Stored>(Stored) {
            for (std::size_t j = 0; j < count; ++j) {
                const auto stored = static_cast<Stored>(values[j]);
                std::memcpy(at + (first + j) * size, &stored, sizeof stored);
            }
        };
        resultFormat.withWordContainer(write);
    };
    const auto storeWord = [&](std::size_t k, Int128 stored) { storeWords(k, 1, &stored); };
    std::optional<Multilinear> general;

    // The values as the general way holds them, loaded or, for a clamped index, made.
    const Word indexWord(indexType);
    const Word fractionWord(fractionType);
    const auto asWorkValues = [&](Fat* indexValues, Fat* fractionValues) {
        for (unsigned dim = 0; dim < interpolated; ++dim) {
            indexValues[dim] = clamped[dim] != 0 ? constant(indexType, static_cast<double>(indices[dim]))
                                                 : indexWord.wrap(indices[dim]);
            fractionValues[dim] = fractionWord.wrap(static_cast<UInt128>(fractions[dim]));
        }
    };

    std::size_t k = 0;
    const auto interpolateOne = [&](const auto& interpolate) {
        for (unsigned dim = 0; dim < interpolated; ++dim) {
            const WordAxis& axis = axes[dim];
            if (k > 0 && axis.isConstant())
                continue;
            const std::int64_t index = axis.index[k];
            const Range range = axis.index.testRange(index);
            bool isClamped = false;
            indices[dim] =
                clampedIndex(axis.index, axis.index.limited(index, range), shape.maxIndex[dim], isClamped);
            clamped[dim] = isClamped;
            const std::int64_t fraction = axis.fraction[k];
            const Range fractionRange = axis.fraction.testRange(fraction);
            if (!(reachesLast && indices[dim] == shape.maxIndex[dim])) {
                const Range used = clips ? fractionRange : Range::Within;
                fractions[dim] = axis.fraction.limited(fraction, used);
            }
        }
        const TableIndex offset = select(k);
        if (call.stopped())
            return;
        typename std::remove_cvref_t<decltype(interpolate)>::Value sum = 0;
        Fat value;
        if (interpolate.along(interpolated - 1, offset, sum)) {
            if (narrowsInWords && narrowsInOneWord && std::is_same_v<decltype(sum), std::int64_t>) {
                const auto rounded = narrowOne->round(static_cast<std::int64_t>(sum));
                if (!narrowOne->fit.holds(rounded)) [[unlikely]]
                    call.reportOutOfRange(narrowOne->fit.overflow());
                if (!call.stopped())
                    storeWord(k, narrowOne->fit(rounded));
                return;
            }
            if (narrowsInWords) {
                const Int128 rounded = narrow.round(Int128{sum});
                if (!narrow.fit.holds(rounded)) [[unlikely]]
                    call.reportOutOfRange(narrow.fit.overflow());
                if (!call.stopped())
                    storeWord(k, narrow.fit(rounded));
                return;
            }
            value = toResult(sumWord.wrap(static_cast<UInt128>(Int128{sum})));
        } else {
            if (!general)
                general.emplace(call, intermediate, table, shape, interpolated, arithmetic);
            std::vector<Fat> indexValues(interpolated);
            std::vector<Fat> fractionValues(interpolated);
            asWorkValues(indexValues.data(), fractionValues.data());
            value = (*general)(offset, indexValues.data(), fractionValues.data()).re;
        }
        out.store(k, {value, Fat{}});
    };

    // The planned step without a branch, for blocks that the exact interpolation does not take: every test that
    // the step makes is kept, as a flag. The table is real and contiguous, and every element lies inside it.
    constexpr std::size_t kBlock = 64;
    const auto stepsInOneWord = [&](const ExactInterpolation::Block& block,
                                    std::array<std::int64_t, kBlock>& rounded) {
        std::array<std::int64_t, kBlock> results;
        bool holds = true;
        const auto interpolateAll = [&](auto stored) {
            const auto* const values = table.data();
            const TableIndex lastElement = table.width() - 1;
            const std::size_t partSize = table.partSize();
            const Word word(table.type());
            const int padding = kBits<std::int64_t> - word.length;
            const auto valueAt = [&](TableIndex element) {
                std::memcpy(&stored, values + std::min(element, lastElement) * partSize, sizeof stored);
                const std::uint64_t atTop = std::uint64_t{stored} << padding;
                return word.isSigned ? static_cast<std::int64_t>(atTop) >> padding
                                     : static_cast<std::int64_t>(atTop >> padding);
            };
            const WordStep<std::int64_t>& along0 = inOneWord.step(0);
            const TableIndex stride0 = shape.stride(0);
            const TableIndex max0 = shape.maxIndex[0];
            if (interpolated == 1) {
                for (std::size_t j = 0; j < block.count; ++j) {
                    const auto at = static_cast<TableIndex>(block.indices[0][j]);
                    const bool isOnLast = at == max0;
                    const std::int64_t left = valueAt(at * stride0);
                    const std::int64_t right = valueAt((at + !isOnLast) * stride0);
                    results[j] = along0(left, right, block.fractions[0][j], isOnLast, holds);
                }
                return;
            }
            const WordStep<std::int64_t>& along1 = inOneWord.step(1);
            const TableIndex stride1 = shape.stride(1);
            const TableIndex max1 = shape.maxIndex[1];
            for (std::size_t j = 0; j < block.count; ++j) {
                const auto at0 = static_cast<TableIndex>(block.indices[0][j]);
                const auto at1 = static_cast<TableIndex>(block.indices[1][j]);
                const bool isOnLast0 = at0 == max0;
                const bool isOnLast1 = at1 == max1;
                const TableIndex left0 = at0 * stride0;
                const TableIndex right0 = (at0 + !isOnLast0) * stride0;
                const TableIndex lower = at1 * stride1;
                const TableIndex upper = (at1 + !isOnLast1) * stride1;
                const std::int64_t low = along0(valueAt(lower + left0), valueAt(lower + right0),
                                                block.fractions[0][j], isOnLast0, holds);
                // On the last breakpoint the upper row is not asked for.
                bool holdsUpper = true;
                const std::int64_t high = along0(valueAt(upper + left0), valueAt(upper + right0),
                                                 block.fractions[0][j], isOnLast0, holdsUpper);
                holds &= isOnLast1 | holdsUpper;
                results[j] = along1(low, isOnLast1 ? low : high, block.fractions[1][j], isOnLast1, holds);
            }
        };
        ThinFormat(table.type()).withWordContainer(interpolateAll);
        for (std::size_t j = 0; j < block.count; ++j) {
            const std::int64_t exact = narrowOne->round(results[j]);
            holds &= narrowOne->fit.holds(exact);
            rounded[j] = narrowOne->fit(exact);
        }
        return holds;
    };

    // Blocks of elements of one or two dimensions that the exact interpolation takes, or whose every step the
    // planned step gives in one word, and that no test would report, are interpolated in loops without a
    // branch. A block of which one element is not so goes element by element, in order. Like lanes, this reads
    // a block before it stores it, which only an output that overlaps an input at another index could tell.
    const bool takesBlocks = narrowsInWords && (interpolated == 1 || interpolated == 2) &&
                             shape.dimensions == interpolated && !table.hasElementPointers() &&
                             std::ranges::none_of(axes, [](const WordAxis& axis) { return axis.isConstant(); });
    const bool stepsInBlocks = takesBlocks && inOneWord.isRoomy() && narrowsInOneWord;
    const std::optional<ExactInterpolation> exact =
        takesBlocks ? ExactInterpolation::of(table, shape, arithmetic, call.modes()) : std::nullopt;
    const auto interpolateBlock = [&](std::size_t first, std::size_t count) {
        std::array<std::array<std::int64_t, kBlock>, 2> index;
        std::array<std::array<std::int64_t, kBlock>, 2> fraction;
        for (unsigned dim = 0; dim < interpolated; ++dim) {
            const WordAxis& axis = axes[dim];
            axis.index.read(first, count, index[dim].data());
            axis.fraction.read(first, count, fraction[dim].data());
            if (!axis.index.holdsAll(index[dim].data(), count, 0,
                                     static_cast<std::int64_t>(shape.maxIndex[dim])) ||
                !axis.fraction.holdsAll(fraction[dim].data(), count, std::numeric_limits<std::int64_t>::min(),
                                        std::numeric_limits<std::int64_t>::max()))
                return false;
        }
        std::array<std::int64_t, kBlock> rounded;
        const ExactInterpolation::Block block{
            {index[0].data(), index[1].data()}, {fraction[0].data(), fraction[1].data()}, count};
        const bool isDone = exact && exact->takes(block) ? (*exact)(block, rounded.data())
                                                         : stepsInBlocks && stepsInOneWord(block, rounded);
        if (!isDone)
            return false;
        storeWords(first, count, rounded.data());
        // What the last element leaves, as the element loop leaves it; a fraction on the last breakpoint of a
        // table that reaches it is not taken.
        for (unsigned dim = 0; dim < interpolated; ++dim) {
            indices[dim] = static_cast<TableIndex>(index[dim][count - 1]);
            clamped[dim] = 0;
            for (std::size_t j = count; j-- > 0;) {
                if (!(reachesLast && static_cast<TableIndex>(index[dim][j]) == shape.maxIndex[dim])) {
                    fractions[dim] = fraction[dim][j];
                    break;
                }
            }
        }
        return true;
    };

    const auto interpolateAll = [&](const auto& interpolate) {
        while (k < out.width() && !call.stopped()) {
            const std::size_t end = std::min(out.width(), k + kBlock);
            if ((exact || stepsInBlocks) && interpolateBlock(k, end - k)) {
                k = end;
                continue;
            }
            for (; k < end && !call.stopped(); ++k)
                interpolateOne(interpolate);
        }
    };
    if (inOneWord.isRoomy())
        interpolateAll(inOneWord);
    else
        interpolateAll(inTwoWords);
    if (k > 0)
        asWorkValues(info.getWorkBuffer(LOOKUP_INDEX_BUFFER), info.getWorkBuffer(LOOKUP_FRACTION_BUFFER));
}

void interpolateEach(Call& call, const Request& request, void* y, const Output& out, const Input& table,
                     const TableShape& shape, const InterpolationArithmetic& arithmetic)
{
    if (interpolatesInWords(call, request, out, table, shape, arithmetic))
        return interpolateInWords(call, request, y, out, table, shape, arithmetic);
    InputInfo& info = request.info;
    const unsigned dimensions = info.getNumInterpolatedDimensions();
    const fxpDataTypeProp& indexType = call.legalType(arithmetic.index.storageDataType);
    const fxpDataTypeProp& fractionType = call.legalType(arithmetic.fraction.storageDataType);
    const ElementSearch search(call, request, shape, indexType, fractionType);

    Fat* indices = info.getWorkBuffer(LOOKUP_INDEX_BUFFER);
    Fat* fractions = info.getWorkBuffer(LOOKUP_FRACTION_BUFFER);
    std::vector<Fat> zeros;
    if (!fractions) {
        zeros.assign(dimensions, constant(fractionType, 0.0));
        fractions = zeros.data();
    }

    Call intermediate(info.getIntermediateProperties(), call.modes());
    call.join(intermediate);
    Multilinear interpolate(call, intermediate, table, shape, dimensions, arithmetic);
    const Fat zero = out.imagForRealResults(table.isComplex());
    forEachElement(call, out.width(), [&](std::size_t k) {
        const Complex value = interpolate(search.locate(k, indices, fractions), indices, fractions);
        out.store(k, {value.re, table.isComplex() ? value.im : zero});
    });
}

/// Stores the elements that the inputs pick: byte for byte if `mayCopy` and the sizes allow it, else cast.
void pickEach(Call& call, const Request& request, void* y, const Output& out, const Input& table,
              const TableShape& shape, bool mayCopy)
{
    const bool copies = mayCopy && out.partSize() == table.partSize();
    if (pickInWords(call, request, y, out, table, shape, copies))
        return;
    ElementSearch search(call, request, shape, kIndexType, kDoubleType);
    const Cast toOutput(call, out.type(), table.type());
    const bool isComplex = out.isComplex() && table.isComplex();
    const Fat zero = out.imagForRealResults(table.isComplex());

    forEachElement(call, out.width(), [&](std::size_t k) {
        const TableIndex element = search.pick(k);
        if (copies) {
            out.storeBytes(k, table.address(element), isComplex ? 2 : 1);
            out.logged(out.real(k));
            if (isComplex)
                out.logged(out.imag(k));
            else
                out.storeImag(k, zero);
        } else {
            const Fat real = out.logged(toOutput(table.real(element)));
            out.store(k, {real, isComplex ? out.logged(toOutput(table.imag(element))) : zero});
        }
    });
}

} // namespace

void* fxpKFInterpND(InputInfo& info, const TableIndex* strides, const TableIndex* maxIndex, void* y,
                    unsigned count, const fxpArrayProp_tag* yProp, const fxpArrayProp_tag* indexWorkProp,
                    const fxpArrayProp_tag* fractionWorkProp, const char* table,
                    const fxpArrayProp_tag* tableProp, LookupIntrp interpolation, LookupExtrp extrapolation,
                    IndexingConvention_tag indexing, int* firstClampedIndexPort, int* firstClampedFractionPort,
                    int* firstClampedIndexOnlyPort, int* firstNonIntegralIndex)
{
    for (const LookupWorkBuffer which : {LOOKUP_INDEX_BUFFER, LOOKUP_FRACTION_BUFFER}) {
        if (Fat* buffer = info.getWorkBuffer(which))
            std::fill_n(buffer, info.getNumInterpolatedDimensions(), Fat{});
    }
    if (count == 0)
        return nullptr;

    Call call(info.getBlockProperties(), info.getOperationChoices());
    const fxpArrayProp_tag& outProp = descriptorOf(call, yProp, "yProp");
    fxpArrayProp_tag storedOutput = asStored(outProp);
    storedOutput.width = count;
    const Output out(call, y, &storedOutput, "y");
    const fxpArrayProp_tag storedTable = asStored(descriptorOf(call, tableProp, "tableProp"));
    const Input elements(call, table, &storedTable, "table");
    const TableShape shape{info.getNumLookupDimensions(), strides, maxIndex,
                           interpolation == LOOKUP_INTRP_LINEAR && info.getNumInterpolatedDimensions() != 0};
    shape.requireWithin(call, elements, 0);

    const Request request{info,
                          interpolation,
                          extrapolation,
                          indexing,
                          firstClampedIndexPort,
                          firstClampedFractionPort,
                          firstClampedIndexOnlyPort,
                          firstNonIntegralIndex};
    const auto orOutput = [&](const fxpArrayProp_tag* prop) { return prop ? prop : &outProp; };
    const fxpArrayProp_tag* intermediateProp = orOutput(info.getArrayPropIntermediate());
    if (shape.isInterpolated)
        interpolateEach(call, request, y, out, elements, shape,
                        {descriptorOf(call, indexWorkProp, "indexWorkProp"),
                         descriptorOf(call, fractionWorkProp, "fractionWorkProp"),
                         *intermediateProp,
                         {*orOutput(info.getArrayPropDifference()), info.getLinterpMethod()},
                         {*orOutput(info.getArrayPropInterDiff()), info.getInterLinterpMethod()},
                         outProp});
    else
        pickEach(call, request, y, out, elements, shape, intermediateProp == &outProp);
    return call.finish();
}

bool fxpDetermineLookupndIndexOnly(LookupIntrp interpolation, LookupExtrp extrapolation)
{
    return extrapolation == LOOKUP_EXTRP_CLIP &&
           (interpolation == LOOKUP_INTRP_BELOW || interpolation == LOOKUP_INTRP_ABOVE ||
            interpolation == LOOKUP_INTRP_NEAREST);
}
