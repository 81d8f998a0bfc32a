#pragma once

// The types in which values are compared, and the binary-point types that stand in for scaled ones.

#include <tarvon/array_descriptor.hpp>
#include <tarvon/overcoat.hpp>

/// The type that covers both operands of a comparison. `flags` (may be null) receives the `OvercoatFlags`.
TARVON_API void* fxpSelectRelopDataType(fxpBlockProperties* bp, fxpDataTypeProp* out, const fxpDataTypeProp* a,
                                        const fxpDataTypeProp* b, const OvercoatOptions* options, int* flags);

/// The type in which a value is compared with a saturation limit: it gives up precision rather than range.
/// `flags` (may be null) is not written for equal types.
TARVON_API void* fxpSelectSaturateCompareType(FxpCoreClientInterface* client, fxpDataTypeProp* out,
                                              const fxpDataTypeProp* a, const fxpDataTypeProp* b, int* flags);

/// The type in which a min/max block compares its `count` inputs: the type that covers them, moved to the
/// exponent of `resultType` where that saves shifts. Unless `standard` is set it is not cut to the target's
/// largest integer. One input gives its own type, none `resultType`. A null `out`, `resultType`, or `inputs`
/// where `count` is above 0, is refused as "fxpNullArrayArgument" with its name; then `resultType` and the
/// inputs' types in order are checked as the arrays' types are, an input without a type being
/// "Unsupporteddatatype". After a refusal nothing is written.
TARVON_API void* fxpSelectMinMaxCompareDataType(fxpBlockProperties* bp, fxpDataTypeProp* out,
                                                const fxpDataTypeProp* resultType,
                                                const fxpArrayProp_tag* inputs, bool standard, int count,
                                                int rounding);

/// The binary-point type that holds every value of `in`, low bits dropped above 128 bits, which `conditions`
/// (may be null) then tells. A scaling that is not finite is a fatal error for the client.
TARVON_API void* fxpSelectRadixDataType(FxpCoreClientInterface* client, fxpDataTypeProp* out,
                                        const fxpDataTypeProp* in, fxpSelectRadixTypeConditions* conditions);
/// The same for any hardware.
TARVON_API void* fxpSelectRadixDataTypeMax(FxpCoreClientInterface& client, fxpDataTypeProp* out,
                                           const fxpDataTypeProp* in);
