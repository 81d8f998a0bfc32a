/*
 * Multiplies integer matrices, stored column by column, in tiles of at most kTile by kTile
 * elements of the left one. The cheap conditions on shape, types and logging come first, then the
 * extremes of the operands are read, and nothing is written until they prove that all terms and
 * sums stay in range. That proof is what lets the tile loops leave out event counting and keep
 * unfinished sums in the output between tiles.
 */
#include "fxp_util/loop/lane_matrix.hpp"

#include "fxp_util/scalar/restated.hpp"

#include <functional>
#include <optional>

namespace tarvon {
namespace {

/// The rows and the columns of the part of the left matrix that is unpacked at a time.
constexpr std::size_t kTile = 64;

// The length is fixed so that the inner loop runs a constant number of times; shorter tiles are
// padded with zeros by unpack.
template <class Int>
using Column = std::array<Int, kTile>;

/// The extremes of the first `count` elements, unless lanes cannot read them.
template <class View>
std::optional<Extremes> extremesOf(Call& call, const View& view, std::size_t count)
{
    // This stays empty if `count` is zero, so an empty operand gives the same answer as an
    // unreadable one.
    std::optional<Extremes> all;
    for (std::size_t first = 0; first < count; first += Block::kMaxSize) {
        Block block(call, first, count);
        const Extremes some = block.extremes(view.real(block));
        if (block.isDeclined())
            return std::nullopt;
        all = Extremes{std::min(some.min, all.value_or(some).min), std::max(some.max, all.value_or(some).max)};
    }
    return all;
}

/// Whether sums of `depth` products, added to a start, all stay in range.
bool staysInRange(const NarrowingPlan& plan, Extremes a, Extremes b, std::size_t depth, Extremes start)
{
    const Narrowing<Int128> narrow = plan.in<Int128>();
    // Products over two ranges have their extremes at the corners. Zero joins them so that sums of
    // fewer than `depth` terms are covered too: for [2, 3] and [4, 5] the corners span 8 to 15,
    // and the sums are tested from 0 to 15 * depth.
    const auto [lowest, highest] =
        std::minmax({a.min * b.min, a.min * b.max, a.max * b.min, a.max * b.max, Int128{0}});
    const Fitter<Int128> word(plan.out, 0, plan.modes.overflow);
    const auto holdsSums = [&](Int128 product, Int128 from) {
        const Int128 term = narrow.round(product);
        return narrow.fit.holds(term) && word.holds(from + narrow.fit(term) * depth);
    };
    return holdsSums(lowest, start.min) && holdsSums(highest, start.max);
}

/// Unpacks `count` adjacent elements, and zeros behind them.
template <class Int, class View>
void unpack(Call& call, const View& view, std::size_t first, std::size_t count, Column<Int>& column)
{
    // The values are used without asking whether the block was declined, so the elements must be
    // known to be readable as integers, as extremesOf establishes for the operands.
    Block block(call, first, first + count);
    const Int* values = block.as<Int>(view.real(block));
    std::fill(std::copy_n(values, block.size(), column.begin()), column.end(), 0);
}

/// `term(product)` takes an exact product into the output's type.
template <class Int, class Term>
void multiplyTiles(Call& call, const Output& out, const Input& left, const Input& right, MatrixSum start,
                   Term term)
{
    const std::size_t rows = out.prop().dim0;
    const std::size_t depth = right.prop().dim0;
    alignas(64) std::array<Column<Int>, kTile> tile;
    Column<Int> factors;
    Column<Int> sums;

    for (std::size_t row = 0; row < rows; row += kTile) {
        const std::size_t height = std::min(kTile, rows - row);
        for (std::size_t first = 0; first < depth; first += kTile) {
            const std::size_t width = std::min(kTile, depth - first);
            for (std::size_t k = 0; k < width; ++k)
                unpack(call, left, row + (first + k) * rows, height, tile[k]);

            for (std::size_t column = 0; column < out.prop().dim1; ++column) {
                const std::size_t corner = row + column * rows;
                unpack(call, right, first + column * depth, width, factors);
                // Later tiles go on from the sums that the earlier ones stored. With a depth of
                // 100, the first pass adds 64 products and the second reads the output back and
                // adds 36.
                if (first == 0 && start == MatrixSum::FromZero)
                    sums.fill(0);
                else
                    unpack(call, out, corner, height, sums);
                // All kTile rows are summed even if the tile is lower. The padding is harmless, as
                // the block below stores just `height` of them.
                vectorised([&tile, &factors, &sums, width, term] {
                    Column<Int> totals = sums;
                    for (std::size_t k = 0; k < width; ++k)
                        for (std::size_t i = 0; i < kTile; ++i)
                            totals[i] += term(tile[k][i] * factors[k]);
                    sums = totals;
                });
                Block block(call, corner, corner + height);
                static_cast<void>(out.storeReal(block, {block, sums.data()}));
            }
        }
    }
}

template <class Int>
void multiplyIn(Call& call, const Output& out, const Input& left, const Input& right, MatrixSum start,
                const NarrowingPlan& plan)
{
    if (plan.shift.left == 0 && plan.shift.right == 0)
        return multiplyTiles<Int>(call, out, left, right, start, std::identity());
    // Wrapping serves for saturating modes as well, since both give the same for values in range,
    // and those are all that staysInRange lets through.
    multiplyTiles<Int>(call, out, left, right, start, [narrow = plan.in<Int>()](Int product) {
        return narrow.fit.wrapped(narrow.round(product));
    });
}

} // namespace

bool multiplyMatricesInLanes(Call& call, const Output& out, const Input& left, const Input& right,
                             MatrixSum start)
{
    const std::size_t rows = out.prop().dim0;
    const std::size_t columns = out.prop().dim1;
    const std::size_t depth = right.prop().dim0;
    const OperandTypes types{out.type(), left.type(), right.type()};
    const bool isWorthIt = rows * depth >= kTile && depth <= left.width();
    if (call.stopped() || !isWorthIt || out.logged.isOn() || !out.isDense(0, rows * columns) ||
        !types.allStoreIntegers() || !types.allBinaryPoint() || out.type().isBoolean())
        return false;

    const NarrowingPlan plan = RadixProduct(call, types.out, types.a, types.b, call.modes()).plan();
    if (plan.shift.bitsNeeded > kBits<std::int64_t>)
        return false;
    const auto a = extremesOf(call, left, rows * depth);
    const auto b = extremesOf(call, right, depth * columns);
    // Sums from zero start at the extremes 0 and 0. Otherwise the values already in the output
    // shift the range and have to be read as well.
    const auto y = start == MatrixSum::FromZero ? Extremes{} : extremesOf(call, out, rows * columns);
    if (!a || !b || !y || !staysInRange(plan, *a, *b, depth, *y))
        return false;

    if (plan.shift.bitsNeeded <= kBits<std::int32_t>)
        multiplyIn<std::int32_t>(call, out, left, right, start, plan);
    else
        multiplyIn<std::int64_t>(call, out, left, right, start, plan);
    return true;
}

} // namespace tarvon
