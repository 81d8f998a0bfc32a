#pragma once

// What a chain of binary-point casts does to the bits of a value.

#include "fxp_algo_classifiers/bit_range.hpp"

#include <tarvon/algo_classifier.hpp>

#include <vector>

namespace tarvon {

/// Rounding modes that give the same results, the cheapest for a target first.
using Roundings = std::vector<fxpModeRounding_tag>;

/// What will do for a cast that drops no bits.
Roundings allRoundings();

/// The modes that round fixed point as `mode` does. Throws `std::out_of_range` for a mode that is not known.
Roundings roundingsLike(fxpModeRounding_tag mode);

/// The bits that a value can occupy after a cast, and whether it can overflow on the way.
struct CastRange {
    BitRange bits;
    bool canOverflow;
};
CastRange castRange(const BitRange& value, const FXP::AlgoOperation& cast);

/// Whether every cast is into a binary-point type that holds all bits of the value.
bool isLossless(const FXP::AlgoChain& casts, const BitRange& value);

/// Whether a single cast into a chain's last type can replace it, and with which modes. Where none can, the
/// modes are those of the chain up to the obstacle.
struct SingleCast {
    bool exists;
    fxpModeOverflow_tag overflow;
    Roundings roundings;
};
/// `casts` must not be empty.
SingleCast findSingleCast(const FXP::AlgoChain& casts, const BitRange& value);

} // namespace tarvon
