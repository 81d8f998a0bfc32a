#include "fxp_util/lookup/exact_interpolation.hpp"

#include "fxp_util/derived_types.hpp"
#include "fxp_util/loop/vectorised.hpp"

#include <bit>
#include <cstring>

namespace tarvon {
namespace {

/// The values from `low` to `high` in steps of 2^`exponent`.
struct Span {
    /// The same values in steps 2^`bits` times finer.
    Span finer(int bits) const { return {low << bits, high << bits, exponent - bits}; }

    Int128 low;
    Int128 high;
    std::int64_t exponent;
};

/// Spans and the shifts that test them stay below this magnitude.
constexpr int kRoomBits = kBits<Int128> - 3;

int magnitudeBitsOf(Int128 value)
{
    const auto magnitude = static_cast<UInt128>(value < 0 ? -value : value);
    const auto high = static_cast<std::uint64_t>(magnitude >> 64);
    return high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(magnitude));
}

/// Whether a word in steps of 2^`exponent` holds every value of the span as it is.
bool holdsExactly(Word word, std::int64_t exponent, const Span& span)
{
    const std::int64_t up = span.exponent - exponent;
    if (up < 0 || std::max(magnitudeBitsOf(span.low), magnitudeBitsOf(span.high)) + up > kRoomBits)
        return false;
    const int magnitudeBits = std::min(word.magnitudeBits(), kRoomBits);
    const Int128 highest = (Int128{1} << magnitudeBits) - 1;
    const Int128 lowest = word.isSigned ? -highest - 1 : 0;
    return span.low << up >= lowest && span.high << up <= highest;
}

bool holdsExactly(const fxpDataTypeProp& type, const Span& span)
{
    return holdsExactly(Word(type), exponentOf(type), span);
}

/// Whether one step of the interpolation is exact for every pair of values of the span and every fraction from
/// 0 to 1 in steps of 2^-`fractionBits`.
bool isExact(const Span& values, int fractionBits, const InterpolationArithmetic::Differences& differences,
             const fxpDataTypeProp& product, const fxpDataTypeProp& sum)
{
    const fxpDataTypeProp& operand = *differences.prop.storageDataType;
    const fxpDataTypeProp& difference = *differences.prop.operationDataType;
    // An ordered method subtracts the lower operand from the higher, into an unsigned difference.
    const bool isOrdered = differences.method != HOW_LIN_INTERP_WIDER_SIGNED;
    Word differenceWord(difference);
    differenceWord.isSigned = !isOrdered && difference.isSigned();
    const Span changes{isOrdered ? 0 : values.low - values.high, values.high - values.low, values.exponent};
    const Span products = changes.finer(fractionBits);
    // The operands of an ordered method wrap into their type by design, which leaves their difference as it is
    // where the difference's type, in the same steps, holds it.
    const bool operandsHold = isOrdered || holdsExactly(operand, values);
    return operandsHold && holdsExactly(sum, values) &&
           holdsExactly(differenceWord, exponentOf(difference), changes) && holdsExactly(product, products) &&
           holdsExactly(sum, products);
}

/// left * 2^bits + (right - left) * fraction, where the exact value fits `Int`: any step before it may wrap.
template <class Int>
[[gnu::always_inline]] inline Int blend(Int left, Int right, std::int64_t fraction, int bits)
{
    using Bits = Wrapping<Int>;
    return static_cast<Int>((static_cast<Bits>(left) << bits) +
                            (static_cast<Bits>(right) - static_cast<Bits>(left)) * static_cast<Bits>(fraction));
}

/// The same in 128 bits from operands below 2^62 in magnitude, whose difference therefore fits 64.
[[gnu::always_inline]] inline Int128 widened(std::int64_t left, std::int64_t right, std::int64_t fraction,
                                             int bits)
{
    return (Int128{left} << bits) + Int128{right - left} * fraction;
}

} // namespace

std::optional<ExactInterpolation> ExactInterpolation::of(const Input& table, const TableShape& shape,
                                                         const InterpolationArithmetic& arithmetic, Modes modes)
{
    const std::size_t dimensions = shape.dimensions;
    // Every element that the indices reach must lie in the table.
    UInt128 lastElement = 0;
    for (std::size_t dim = 0; dim < dimensions; ++dim)
        lastElement += UInt128{shape.maxIndex[dim]} * shape.stride(dim);
    const fxpDataTypeProp& fraction = *arithmetic.fraction.storageDataType;
    const fxpDataTypeProp& product = *arithmetic.intermediate.operationDataType;
    const fxpDataTypeProp& sum = *arithmetic.intermediate.storageDataType;
    const fxpDataTypeProp& result = *arithmetic.result.storageDataType;
    const std::int64_t fractionBits = -exponentOf(fraction);
    // The results are stored as machine words; 1 in the fraction's steps fits one.
    if (dimensions < 1 || dimensions > 2 || lastElement >= table.width() || !result.isFixedPoint() ||
        !result.isBinaryPoint() || result.wordLength > kBits<std::int64_t> || fractionBits < 0 ||
        fractionBits > kBits<std::int64_t> - 2)
        return {};

    const Word word(table.type());
    const int magnitudeBits = word.magnitudeBits();
    const Int128 highest = (Int128{1} << magnitudeBits) - 1;
    Span values{word.isSigned ? -highest - 1 : 0, highest, exponentOf(table.type())};
    const auto bits = static_cast<int>(fractionBits);
    for (std::size_t dim = 0; dim < dimensions; ++dim) {
        if (!isExact(values, bits, dim == 0 ? arithmetic.ofTable : arithmetic.ofIntermediates, product, sum))
            return {};
        values = values.finer(bits);
    }

    // No exact value reaches 2^(magnitude bits) at the end, since none lies beyond the table's values.
    const int exactBits = magnitudeBits + static_cast<int>(dimensions) * bits;
    const NarrowingPlan plan(Word(result), exactBits, Bound::NotReached, exponentOf(result) - values.exponent,
                             modes);
    constexpr int kOneWordBits = kBits<std::int64_t> - 2;
    if (exactBits > kRoomBits || plan.shift.bitsNeeded > kBits<Int128>)
        return {};
    const bool lastFitsOneWord = exactBits <= kOneWordBits && plan.shift.bitsNeeded <= kBits<std::int64_t>;
    const bool firstFitsOneWord = dimensions == 1 ? lastFitsOneWord : magnitudeBits + bits <= kOneWordBits;
    // A last step in 128 bits whose rounding drops the fraction's bits and more, and leaves a machine word,
    // rounds in machine words: the dropped bits, and the value without them.
    const int dropped = plan.shift.right;
    const bool roundsInParts = !lastFitsOneWord && firstFitsOneWord && dimensions == 2 &&
                               plan.shift.left == 0 && dropped >= bits && dropped <= kOneWordBits &&
                               exactBits - dropped <= kOneWordBits;
    return ExactInterpolation(table, shape, bits, firstFitsOneWord, roundsInParts,
                              lastFitsOneWord || roundsInParts ? Narrowings(plan.in<std::int64_t>())
                                                               : plan.in<Int128>());
}

ExactInterpolation::ExactInterpolation(const Input& table, const TableShape& shape, int fractionBits,
                                       bool firstFitsOneWord, bool roundsInParts, Narrowings narrowing)
    : values_(table.data()), word_(table.type()), format_(table.type()),
      dimensions_(shape.dimensions), byteStrides_{shape.stride(0) * table.partSize(),
                                                  shape.dimensions > 1 ? shape.stride(1) * table.partSize()
                                                                       : 0},
      maxIndex_{shape.maxIndex[0], shape.dimensions > 1 ? shape.maxIndex[1] : 0}, fractionBits_(fractionBits),
      firstFitsOneWord_(firstFitsOneWord), roundsInParts_(roundsInParts), narrowing_(narrowing)
{}

bool ExactInterpolation::takes(const Block& block) const
{
    // Unsigned, a negative fraction lies above 1 as well.
    return vectorised([=, top = static_cast<std::uint64_t>(one()), dimensions = dimensions_] {
        std::uint64_t beyond = 0;
        for (std::size_t dim = 0; dim < dimensions; ++dim) {
            const std::int64_t* fractions = block.fractions[dim];
            for (std::size_t k = 0; k < block.count; ++k)
                beyond |= static_cast<std::uint64_t>(fractions[k]) > top;
        }
        return beyond == 0;
    });
}

template <class Stored, class First, class Last, bool kRoundsInParts>
bool ExactInterpolation::interpolate(const Block& block, const Narrowing<Last>& narrow,
                                     std::int64_t* results) const
{
    // Everything is copied into the loop, so that its stores change none of it.
    return vectorised([=, values = values_, bits = fractionBits_, padding = kBits<std::int64_t> - word_.length,
                       isSigned = word_.isSigned, dimensions = dimensions_, strides = byteStrides_,
                       maxIndex = maxIndex_] {
        // In parts, the last step's value is whole * 2^bits + part, and whole = floor * 2^above + below.
        const std::uint64_t partMask = (std::uint64_t{1} << bits) - 1;
        const int above = kRoundsInParts ? narrow.round.shift() - bits : 0;
        const std::uint64_t belowMask = (std::uint64_t{1} << above) - 1;
        const auto valueAt = [&](std::size_t offset) {
            Stored stored;
            std::memcpy(&stored, values + offset, sizeof stored);
            const std::uint64_t atTop = std::uint64_t{stored} << padding;
            return isSigned ? static_cast<std::int64_t>(atTop) >> padding
                            : static_cast<std::int64_t>(atTop >> padding);
        };
        // On the last breakpoint the right operand is the left one, which leaves the start.
        const auto rightOf = [](TableIndex index, TableIndex maxIndex) { return index + (index != maxIndex); };
        // The fit is an interval, so the lowest and highest rounded values tell whether all fit.
        Last lowest = 0;
        Last highest = 0;
        const auto rounded = [&](std::size_t k, Last value) {
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
            results[k] = static_cast<std::int64_t>(narrow.fit.held(value));
        };
        const auto finish = [&](std::size_t k, Last exact) { rounded(k, narrow.round(exact)); };
        const std::int64_t* indices0 = block.indices[0];
        const std::int64_t* fractions0 = block.fractions[0];
        if (dimensions == 1) {
            for (std::size_t k = 0; k < block.count; ++k) {
                const auto at = static_cast<TableIndex>(indices0[k]);
                finish(k, blend<Last>(valueAt(at * strides[0]), valueAt(rightOf(at, maxIndex[0]) * strides[0]),
                                      fractions0[k], bits));
            }
        } else {
            const std::int64_t* indices1 = block.indices[1];
            const std::int64_t* fractions1 = block.fractions[1];
            for (std::size_t k = 0; k < block.count; ++k) {
                const auto at0 = static_cast<TableIndex>(indices0[k]);
                const auto at1 = static_cast<TableIndex>(indices1[k]);
                const TableIndex left = at0 * strides[0];
                const TableIndex right = rightOf(at0, maxIndex[0]) * strides[0];
                const TableIndex lower = at1 * strides[1];
                const TableIndex upper = rightOf(at1, maxIndex[1]) * strides[1];
                const First low =
                    blend<First>(valueAt(lower + left), valueAt(lower + right), fractions0[k], bits);
                const First high =
                    blend<First>(valueAt(upper + left), valueAt(upper + right), fractions0[k], bits);
                if constexpr (kRoundsInParts) {
                    const Int128 change = Int128{high - low} * fractions1[k];
                    const std::int64_t whole = low + static_cast<std::int64_t>(change >> bits);
                    const std::uint64_t part = static_cast<std::uint64_t>(change) & partMask;
                    const std::uint64_t dropped =
                        (static_cast<std::uint64_t>(whole) & belowMask) << bits | part;
                    rounded(k, narrow.round(whole >> above, dropped));
                } else if constexpr (std::is_same_v<First, std::int64_t> && std::is_same_v<Last, Int128>) {
                    finish(k, widened(low, high, fractions1[k], bits));
                } else {
                    finish(k, blend<Last>(low, high, fractions1[k], bits));
                }
            }
        }
        return narrow.fit.holds(lowest) && narrow.fit.holds(highest);
    });
}

bool ExactInterpolation::operator()(const Block& block, std::int64_t* results) const
{
    const auto withStored = [&]<class Stored>(Stored) {
        if (const auto* narrow = std::get_if<Narrowing<std::int64_t>>(&narrowing_)) {
            return roundsInParts_
                       ? interpolate<Stored, std::int64_t, std::int64_t, true>(block, *narrow, results)
                       : interpolate<Stored, std::int64_t, std::int64_t, false>(block, *narrow, results);
        }
        const auto& narrow = std::get<Narrowing<Int128>>(narrowing_);
        return firstFitsOneWord_ ? interpolate<Stored, std::int64_t, Int128, false>(block, narrow, results)
                                 : interpolate<Stored, Int128, Int128, false>(block, narrow, results);
    };
    return format_.withWordContainer(withStored);
}

} // namespace tarvon
