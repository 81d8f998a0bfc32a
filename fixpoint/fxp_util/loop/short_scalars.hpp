#pragma once

// A simulator mostly calls with one short element, and then setting up views and steps would cost more than the
// arithmetic. These two routines do such a call straight in a machine word. They take only arguments that pass
// every check, and return false, having done nothing, for all others.

#include "fxp_util/context/call.hpp"

#include <tarvon/array_descriptor.hpp>

namespace tarvon {

/// y += u, or y -= u.
bool accumulateShortScalar(Call& call, void* y, const fxpArrayProp_tag& yProp, const void* u,
                           const fxpArrayProp_tag& uProp, bool subtract);

/// y = a * b.
bool multiplyShortScalars(Call& call, void* y, const fxpArrayProp_tag& yProp, const void* a,
                          const fxpArrayProp_tag& aProp, const void* b, const fxpArrayProp_tag& bProp);

} // namespace tarvon
