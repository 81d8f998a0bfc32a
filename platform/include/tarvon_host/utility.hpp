#pragma once

// The host's bounded text routines. None depends on the process's locale, none writes more than `size` bytes,
// and each terminates what it writes. With a size of 0 nothing is written and the buffer may be null.

#include <tarvon_host/export.hpp>

#include <cstddef>

/// Formats as `snprintf` does in the "C" locale, and returns the length that the whole text has, cut or not. It
/// knows %s, %d, %lld and %x, and %f and %g with an optional precision (".6" or ".*"). Anything else after a
/// percent sign gives an empty text and -1.
[[gnu::format(printf, 3, 4)]] TARVON_HOST_API int kqSNprintf(char* buffer, std::size_t size, const char* format,
                                                             ...);

/// Copies as much of `text` as fits, and returns `buffer`.
TARVON_HOST_API char* kqStrncpy(char* buffer, const char* text, std::size_t size);

/// The host's conventions for converting floating-point numbers.
struct kqFpcContext;

/// The one set of conventions that this host has: C's decimal notation, rounded to nearest.
TARVON_HOST_API const kqFpcContext* kqGetFpcContext();

/// Reads a decimal or hexadecimal number, an infinity or a NaN as `strtod` does in the "C" locale. `end` (may
/// be null) receives the first character not read; without a number that is `text`, and the result is 0.
TARVON_HOST_API double kq_strtod(const char* text, const char** end, const kqFpcContext* context);
