#include "foundation/catalog.hpp"

std::span<const tarvon::host::CatalogEntry> tarvon::host::hostMessages()
{
    static constexpr CatalogEntry kEntries[] = {
        // Services
        {"Exception", "{0}"},
        {"OperationStopped", "The operation stopped at an error that was reported earlier or was discarded."},
        {"UndefinedFunction", "The host has no function named '{0}'."},

        // Arrays
        {"ArrayError39", "The array has more elements than an int can count."},

        // Support library
        {"ExponentOverflow", "The scaling needs an exponent or a word length beyond the range of an int."},
        {"ScalingNotFinite", "The type {0} needs a finite, positive slope and a finite bias."},
        {"BestPrecisionScaling", "The value {0} rounds to a negative power of two in {1} bits. Its scaling is "
                                 "one bit coarser than that "
                                 "power needs, so that the value itself does not overflow."},
    };
    return kEntries;
}
