#pragma once

// Types small enough to run every value through a chain of casts.

#include "support/fixtures.hpp"

namespace test {

inline constexpr auto kZero = FXP_ROUNDING_ZERO;
inline constexpr auto kNearest = FXP_ROUNDING_NEAREST;
inline constexpr auto kCeiling = FXP_ROUNDING_CEILING;
inline constexpr auto kFloor = FXP_ROUNDING_FLOOR;
inline constexpr auto kSimplest = FXP_ROUNDING_SIMPLEST;
inline constexpr auto kWrap = FXP_OVERFLOW_WRAP;
inline constexpr auto kSaturate = FXP_OVERFLOW_SATURATE;

inline Type smallType(Random& random, int minWordLength, int maxWordLength)
{
    return Type{random.between(0, 1) == 1, random.between(minWordLength, maxWordLength), random.between(-1, 2)};
}

/// Half of them floor, since few chains of other modes come to one cast.
inline fxpOperationChoices chainChoices(Random& random)
{
    fxpOperationChoices choices = random.choices();
    if (random.between(0, 1) == 1)
        choices.roundingMode = kFloor;
    return choices;
}

/// The stored integer that a real-world value is cast to.
inline Int quantised(const Rational& value, const Type& type, fxpModeRounding_tag rounding,
                     fxpModeOverflow_tag overflow)
{
    return model::Arithmetic({rounding, overflow})
        .fit(model::round(model::idealStored(value, type), rounding), type);
}

} // namespace test
