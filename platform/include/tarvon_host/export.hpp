#pragma once

/// Marks what libtarvon_host exports; everything else in it is hidden.
#if !defined(_WIN32)
#define TARVON_HOST_API __attribute__((visibility("default")))
#elif defined(tarvon_host_EXPORTS)
#define TARVON_HOST_API __declspec(dllexport)
#else
#define TARVON_HOST_API __declspec(dllimport)
#endif
