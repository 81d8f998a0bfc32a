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

        // Object system
        {"NameTaken", "The name '{0}' is defined already."},
        {"UndefinedType", "The host has no type named '{0}'."},
        {"UndefinedClass", "The host has no class named '{0}' whose objects can be constructed."},
        {"UndefinedMethod", "The class {0} has no method named '{1}'."},
        {"InvalidObject", "The method '{0}' was called on something that is not a valid object."},
        {"ArgumentCount", "The method '{0}' takes {1} arguments, not {2}."},
        {"ArgumentType", "Argument {1} of the method '{0}' must be of the type '{2}'."},
        {"UndefinedEnumerator", "The enumeration {0} has no value {1}."},

        // Support library
        {"ExponentOverflow", "The scaling needs an exponent or a word length beyond the range of an int."},
        {"ScalingNotFinite", "The type {0} needs a finite, positive slope and a finite bias."},
        {"BestPrecisionScaling", "The value {0} rounds to a negative power of two in {1} bits. Its scaling is "
                                 "one bit coarser than that "
                                 "power needs, so that the value itself does not overflow."},
    };
    return kEntries;
}
