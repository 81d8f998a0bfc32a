#pragma once

// What the host does when a library finds one of its preconditions broken.

#include <tarvon_host/export.hpp>

/// Whether a broken precondition is to end the process. At first it is not.
TARVON_HOST_API bool rk_diag_terminate();

namespace rk::diag {

/// Prints the message and its origin to the standard error stream, and aborts the process.
[[noreturn]] TARVON_HOST_API void terminate(const char* message, const char* file, int line,
                                            const char* function);

} // namespace rk::diag

namespace tarvon::host {

/// Sets the answer of `rk_diag_terminate`.
TARVON_HOST_API void setTerminateOnBrokenPrecondition(bool terminates);

} // namespace tarvon::host
