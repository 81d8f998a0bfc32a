#pragma once

#include <tarvon/type_properties.hpp>

#include <span>

namespace tarvon {

/// Whether the type's values are held in doubles.
constexpr bool isKindOfDouble(const fxpDataTypeProp& type)
{
    return type.isDouble() || type.isScaledDouble();
}

/// The answer to whether one type holds every value of another.
enum class Containment { No, Yes, Undecided };

/// Whether `a` holds every value of `b`, both storing integers. Different biases may leave that undecided.
Containment fxpDataTypeRangeContains(fxpDataTypeProp a, fxpDataTypeProp b);

/// The word lengths that constants for `type` (may be null) are chosen from: a microprocessor's integer sizes,
/// on an ASIC the scaled type's own length, and otherwise 16 and 32. They are valid as long as the context's
/// hardware and the type.
std::span<const int> fxpGetTargetIntWordLengths(const fxpBlockProperties* bp, const fxpDataTypeProp* type);

/// The largest integer of a microprocessor; 128 for any other target and for none.
int fxpGetLargestTargetIntWordLength(const fxpProdHardware* hardware);

/// The longest word that a type rule may choose: a microprocessor's largest integer, else the client's limit.
int fxpOvercoatTargetWordLength(const FxpCoreClientInterface& client);

} // namespace tarvon
