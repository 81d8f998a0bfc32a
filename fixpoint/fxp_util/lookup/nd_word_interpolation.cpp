// Linear interpolation in machine words: each step exact in 64 or 128 bits where the planned step would give
// the same, and blocks of one or two dimensions without a branch.

#include "fxp_util/lookup/nd_words.hpp"

#include "fxp_util/context/min_max_log.hpp"
#include "fxp_util/lookup/exact_interpolation.hpp"
#include "fxp_util/lookup/nd_word_inputs.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace tarvon::nd {

namespace {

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

/// Whether storing the output in order could change a table value that a block reads before it stores.
bool overwritesTable(const Output& out, const Input& table)
{
    const auto first = reinterpret_cast<std::uintptr_t>(out.data());
    const auto firstValue = reinterpret_cast<std::uintptr_t>(table.data());
    return out.width() > 1 && first < firstValue + table.width() * table.partSize() &&
           firstValue < first + out.width() * out.partSize();
}

} // namespace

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
        !takeInputs(info, shape, interpolated) || overwritesInputsAhead(info, interpolated, out) ||
        overwritesTable(out, table) || !WordMultilinear<Int128>::takes(table, arithmetic) ||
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
    // a block before it stores it, which no call with an output ahead of an input or in the table gets this
    // far to tell.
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

} // namespace tarvon::nd
