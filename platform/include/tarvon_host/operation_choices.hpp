#pragma once

#include <cstdint>

/// How a value between two stored integers is rounded.
enum fxpModeRounding_tag : std::int32_t {
    FXP_ROUNDING_ZERO,
    FXP_ROUNDING_NEAREST, ///< Ties toward plus infinity.
    FXP_ROUNDING_CEILING,
    FXP_ROUNDING_FLOOR,
    /// What costs a target least: floor when bits are dropped, toward zero from a floating-point number, and
    /// the hardware's own rounding in a division.
    FXP_ROUNDING_SIMPLEST,
    FXP_ROUNDING_ROUND,      ///< To nearest, ties away from zero.
    FXP_ROUNDING_CONVERGENT, ///< To nearest, ties to even.
};

/// What becomes of a value outside its type's range.
enum fxpModeOverflow_tag : std::int32_t { FXP_OVERFLOW_WRAP, FXP_OVERFLOW_SATURATE };

/// The modes of one operation.
struct fxpOperationChoices {
    fxpModeRounding_tag roundingMode = FXP_ROUNDING_FLOOR;
    fxpModeOverflow_tag overflowMode = FXP_OVERFLOW_WRAP;
    std::int32_t selectionTag = 0; ///< Passed through by the choice of a cast's intermediate type; else unused.
};
