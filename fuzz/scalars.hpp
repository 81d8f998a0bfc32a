#pragma once

#include "source.hpp"

namespace fuzz {

/// One operation of the flat interface on single values.
void scalarOperations(Source& source);

} // namespace fuzz
