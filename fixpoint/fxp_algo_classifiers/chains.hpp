#pragma once

// Rewrites a chain into a plainer one that computes the same. `start` is the type before its first step.

#include <tarvon/algo_classifier.hpp>
#include <tarvon/type_rules.hpp>

#include <stdexcept>

namespace tarvon {

/// The index of an input, which comes from host code and so is checked.
inline std::size_t inputIndex(std::int64_t input)
{
    if (input != 0 && input != 1)
        throw std::out_of_range("The index of an input must be 0 or 1.");
    return static_cast<std::size_t>(input);
}

inline FXP::AlgoOperation castTo(const fxpDataTypeProp& type, fxpModeRounding_tag rounding,
                                 fxpModeOverflow_tag overflow)
{
    return {FXP::AlgoOperation::OP_CAST, type, rounding, overflow};
}

/// Whether `a` is known to hold every value of `b`.
inline bool covers(const fxpDataTypeProp& a, const fxpDataTypeProp& b)
{
    return fxpDataTypeSupersetsDataType(&a, &b);
}

constexpr bool areFixedWithSameScaling(const fxpDataTypeProp& a, const fxpDataTypeProp& b)
{
    return a.isFixedPoint() && b.isFixedPoint() && a.hasFactorAndBiasOf(b);
}

/// Absorbs the reinterpretations into `start` and removes the casts that change no value. Fails, with the chain
/// rewritten in part, where a reinterpretation would have to pass a cast from floating point.
bool simplifyInputChain(FXP::AlgoChain& chain, fxpDataTypeProp& start);

/// Moves the reinterpretations to the end, where they are dropped, and removes the casts that change neither a
/// value nor the final type. Fails likewise where one would have to pass a cast into floating point.
bool simplifyOutputChain(FXP::AlgoChain& chain, const fxpDataTypeProp& start);

/// The chain's casts without factor and bias; empty if a cast changes these or a step does arithmetic.
FXP::AlgoChain binaryPointCasts(const FXP::AlgoChain& chain, fxpDataTypeProp start);

} // namespace tarvon
