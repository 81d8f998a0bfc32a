// The drivers of the classes of namespace FXP.
#pragma once

#include "source.hpp"

namespace fuzz {

/// A value of any type. One that cannot be made throws.
FXP::DataValue drawValue(Source& source);

/// A few operations on values, each on the result of the one before.
void valueOperations(Source& source);

/// One question about types, or one rule that chooses them.
void typeOperations(Source& source);

} // namespace fuzz
