#pragma once

#include <cmath>

namespace tarvon {

/// The nearest integer, ties away from zero. Not every C library's `round` gets the double just below 0.5
/// right.
inline double roundHalfAway(double value)
{
    const double whole = std::trunc(value);
    return std::abs(value - whole) >= 0.5 ? whole + std::copysign(1.0, value) : whole;
}

} // namespace tarvon
