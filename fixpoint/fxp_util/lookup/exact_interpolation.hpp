#pragma once

// Linear interpolation in machine words where the types alone prove that it is exact.

#include "fxp_util/lookup/multilinear.hpp"
#include "fxp_util/scalar/rounding.hpp"
#include "fxp_util/scalar/thin.hpp"

#include <array>
#include <optional>
#include <variant>

namespace tarvon {

/// Linear interpolation of one or two dimensions of plain words, over fractions from 0 to 1, where the types
/// prove for any table values that no step rounds, wraps or saturates. Each step's result then lies between its
/// operands and is exact, so the interpolation is the exact value itself. With a table in steps of 2^e and
/// fractions in steps of 2^-f that value is a whole number of steps of 2^(e - n f) after n dimensions, and
/// each step is left * 2^f + (right - left) * fraction in those steps. It is rounded once into the output, as
/// the general way rounds the same value.
///
/// The proof follows the steps of the general way: the start and each operand in its type, the difference in
/// its type (unsigned for an ordered method), the product of difference and fraction in the product type and in
/// the sum type, and the sum; each must hold every value that it can take, in its steps.
class ExactInterpolation {
public:
    /// The elements of a block: for each dimension, indices from 0 to the largest and fractions from 0 to
    /// `one()`.
    struct Block {
        std::array<const std::int64_t*, 2> indices;
        std::array<const std::int64_t*, 2> fractions;
        std::size_t count;
    };

    /// The proof for a real, contiguous table, with fraction, difference, product and sum types that are all
    /// plain words, and a result of at most 64 bits; or nothing where the types do not give it.
    static std::optional<ExactInterpolation> of(const Input& table, const TableShape& shape,
                                                const InterpolationArithmetic& arithmetic, Modes modes);

    /// A fraction of 1, in the fraction's steps.
    std::int64_t one() const { return std::int64_t{1} << fractionBits_; }

    /// Whether every fraction of the block lies from 0 to 1.
    bool takes(const Block& block) const;

    /// The stored integers of the result for a block that it takes, or false where one of them would not fit
    /// the result, which the general way then reports.
    bool operator()(const Block& block, std::int64_t* results) const;

private:
    /// Where the result and the steps before it are computed, and in what the result is rounded.
    using Narrowings = std::variant<Narrowing<std::int64_t>, Narrowing<Int128>>;

    ExactInterpolation(const Input& table, const TableShape& shape, int fractionBits, bool firstFitsOneWord,
                       bool roundsInParts, Narrowings narrowing);

    template <class Stored, class First, class Last, bool kRoundsInParts>
    bool interpolate(const Block& block, const Narrowing<Last>& narrow, std::int64_t* results) const;

    const std::byte* values_;
    Word word_;
    ThinFormat format_; ///< Of the table, whose values are read from the low bytes of their containers.
    std::size_t dimensions_;
    std::array<TableIndex, 2> byteStrides_;
    std::array<TableIndex, 2> maxIndex_;
    int fractionBits_;
    bool firstFitsOneWord_; ///< Whether the first dimension's results fit 64 bits.
    bool roundsInParts_;    ///< Whether the last of two dimensions rounds its 128 bits in two machine words.
    Narrowings narrowing_;
};

} // namespace tarvon
