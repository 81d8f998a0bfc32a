#pragma once

// The checks of the pointers and types that a caller hands to an exported routine outside the array frame.

#include "fxp_util/context/call.hpp"

#include <initializer_list>
#include <optional>

namespace tarvon {

/// A pointer that a routine needs, most often one that it writes through, with the name by which a refusal
/// calls it.
struct NamedPointer {
    const void* pointer;
    const char* name;
};

/// The argument checks of an exported routine that returns a diagnostic, made before it reads a value or writes
/// anything: each pointer that it fills must be there, else "fxpNullArrayArgument" names the first that is not;
/// then each type must be one that `Call::legalType` takes, refused with its keys in its order. The first
/// refusal ends the call, and then the answer is false. A call whose client came with an error still hears of
/// it, as of any first check; checks that pass are no step of the call.
inline bool acceptsArguments(Call& call, std::initializer_list<NamedPointer> filled,
                             std::initializer_list<const fxpDataTypeProp*> types = {})
{
    for (const auto& [pointer, name] : filled) {
        if (!call.requireArgument(pointer, name))
            return false;
    }
    for (const fxpDataTypeProp* type : types) {
        if (!type || !Call::isUsable(*type)) [[unlikely]] {
            call.legalType(type);
            return false;
        }
    }
    return true;
}

/// `acceptsArguments` for a routine that keeps no call of its own: the refusal, which is then its result, or
/// nothing when it may go on. So `if (const auto refusal = argumentRefusal(bp, ...)) return *refusal;`.
std::optional<void*> argumentRefusal(fxpBlockProperties* bp, std::initializer_list<NamedPointer> filled,
                                     std::initializer_list<const fxpDataTypeProp*> types = {});
/// The same for a routine that reports through the core client rather than a context: a refusal is a fatal
/// error for the client (null is the null client), as the routine's other errors are, returned as the client
/// leaves it.
std::optional<void*> argumentRefusal(FxpCoreClientInterface* client,
                                     std::initializer_list<NamedPointer> filled);

} // namespace tarvon
