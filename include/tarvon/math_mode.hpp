#pragma once

#include <tarvon/export.hpp>

#include <tarvon_host/operation_choices.hpp>

#include <cstddef>
#include <cstdint>

namespace FXP {

/// How an operation on values rounds, and what it does with a result out of range.
class TARVON_API MathMode {
public:
    /// Each mode is kept in one signed byte.
    constexpr MathMode(fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow)
        : fRounding(static_cast<std::int8_t>(rounding)), fOverflow(static_cast<std::int8_t>(overflow))
    {}

    /// Every pair but those that round "simplest".
    static constexpr MathMode zeroWrap() { return {FXP_ROUNDING_ZERO, FXP_OVERFLOW_WRAP}; }
    static constexpr MathMode zeroSaturate() { return {FXP_ROUNDING_ZERO, FXP_OVERFLOW_SATURATE}; }
    static constexpr MathMode nearWrap() { return {FXP_ROUNDING_NEAREST, FXP_OVERFLOW_WRAP}; }
    static constexpr MathMode nearSaturate() { return {FXP_ROUNDING_NEAREST, FXP_OVERFLOW_SATURATE}; }
    static constexpr MathMode ceilWrap() { return {FXP_ROUNDING_CEILING, FXP_OVERFLOW_WRAP}; }
    static constexpr MathMode ceilSaturate() { return {FXP_ROUNDING_CEILING, FXP_OVERFLOW_SATURATE}; }
    static constexpr MathMode floorWrap() { return {FXP_ROUNDING_FLOOR, FXP_OVERFLOW_WRAP}; }
    static constexpr MathMode floorSaturate() { return {FXP_ROUNDING_FLOOR, FXP_OVERFLOW_SATURATE}; }
    static constexpr MathMode roundWrap() { return {FXP_ROUNDING_ROUND, FXP_OVERFLOW_WRAP}; }
    static constexpr MathMode roundSaturate() { return {FXP_ROUNDING_ROUND, FXP_OVERFLOW_SATURATE}; }
    static constexpr MathMode convergentWrap() { return {FXP_ROUNDING_CONVERGENT, FXP_OVERFLOW_WRAP}; }
    static constexpr MathMode convergentSaturate() { return {FXP_ROUNDING_CONVERGENT, FXP_OVERFLOW_SATURATE}; }

    /// The two modes, as the flat interface takes them.
    constexpr fxpModeRounding_tag rounding() const { return static_cast<fxpModeRounding_tag>(fRounding); }
    constexpr fxpModeOverflow_tag overflow() const { return static_cast<fxpModeOverflow_tag>(fOverflow); }

    /// Writes "{rounding='nearest' overflow='wrap'}" as `kqSNprintf` does. A mode without a name is "unknown".
    int toString(char* buffer, std::size_t size) const;

private:
    std::int8_t fRounding;
    std::int8_t fOverflow;
};

} // namespace FXP
