#pragma once

/// Marks what libtarvon exports; everything else in it is hidden.
#if !defined(_WIN32)
#define TARVON_API __attribute__((visibility("default")))
#elif defined(tarvon_EXPORTS)
#define TARVON_API __declspec(dllexport)
#else
#define TARVON_API __declspec(dllimport)
#endif
