#pragma once

// Quotients and reciprocals of arrays, under the rules of array_descriptor.hpp.

#include <tarvon/array_descriptor.hpp>

/// Whether a quotient of values of these types can lie outside `outType`; factors and biases are not looked at.
/// `signOnly` tells that it can do so only by being negative in an unsigned type. A type of unknown mode ends
/// the process if the host asks for that (see `rk_diag_terminate`).
TARVON_API bool isDivOverflowPossible(const fxpDataTypeProp* outType, const fxpDataTypeProp* numeratorType,
                                      const fxpDataTypeProp* denominatorType, bool* signOnly,
                                      fxpModeRounding_tag rounding);
