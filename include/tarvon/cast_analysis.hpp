#pragma once

// Questions about casts, and the promotion of types to the sizes that the target computes in.

#include <tarvon/block_properties.hpp>

#include <tarvon_host/cast_properties.hpp>
#include <tarvon_host/type_selection.hpp>

/// Whether a binary-point cast needs saturation code: never when it wraps, always with a floating mode or from
/// signed to unsigned, and otherwise as `fxpRadixUnsignedCastMayOverflow` says.
TARVON_API bool fxpRadixCastMayOverflow(const fxpDataTypeProp* destination, const fxpDataTypeProp* source,
                                        fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow);
/// Whether the source's largest value, once rounded, may lie above the destination's.
TARVON_API bool fxpRadixUnsignedCastMayOverflow(const fxpDataTypeProp* destination,
                                                const fxpDataTypeProp* source, fxpModeRounding_tag rounding);

/// Restates a cast so that its source is a plain integer and its destination carries the net scaling.
TARVON_API void fxpCastGetNetNominalDatatypes(fxpBlockProperties* bp, fxpDataTypeProp* netDestination,
                                              fxpDataTypeProp* netSource, const fxpDataTypeProp* destination,
                                              const fxpDataTypeProp* source);

/// The type through which a cast goes, with the choices for entering and leaving it (each may be null);
/// `source` itself when one step is enough. Without a context it answers `source`, entered with wrap.
TARVON_API void* fxpSelectCastIntermediateDataType(fxpBlockProperties* bp, fxpDataTypeProp* out,
                                                   fxpOperationChoices* enter, fxpOperationChoices* leave,
                                                   const fxpDataTypeProp* destination,
                                                   const fxpDataTypeProp* source,
                                                   const fxpOperationChoices* choices);

/// Sets the word length of any type but double and single.
TARVON_API void fxpChangeFixptMantbits(fxpDataTypeProp* type, unsigned wordLength);
/// Makes a fixed-point type unsigned.
TARVON_API void fxpChangeFixptSigned2Unsigned(fxpDataTypeProp* type);
/// Cuts a type to 128 bits by dropping its lowest; the range stays.
TARVON_API void fxpLimitDataTypeToMax_DropPrecision(fxpDataTypeProp* type);

/// Gives the constant operand of a comparison the type of the other operand where that changes nothing and
/// makes the comparison cheaper. `value`, of `valueType`, is the constant's stored integer in `specifiedType`,
/// and `constantType` the type it has now. Returns 1 after rewriting `value` and `constantType`, else 0, as it
/// also does without a client.
TARVON_API int fxpOptimizeRelOpForConstInput(fxpBlockProperties* bp, const fxpDataTypeProp* specifiedType,
                                             fxpScalarOversized* value, const fxpDataTypeProp& valueType,
                                             const fxpDataTypeProp* otherType, fxpDataTypeProp* constantType);

/// Widens a type to at least half the microprocessor's largest integer, or to 32 bits on any other target.
TARVON_API void* fxpPromoteDataTypeToHalfLongLimitMaxWL(fxpBlockProperties* bp, fxpDataTypeProp* out,
                                                        const fxpDataTypeProp* in);

/// Widens a scaled type to its container, and with `atLeastInt` to the target's int. An ASIC changes nothing.
TARVON_API void* fxpPromoteToDeploymentSize(const fxpBlockProperties* bp, fxpDataTypeProp* type,
                                            bool atLeastInt);
TARVON_API void* fxpPromoteToDeploymentSizeForClient(const FxpCoreClientInterface* client,
                                                     fxpDataTypeProp* type, bool atLeastInt);
/// The same, always to at least an int.
TARVON_API void* fxpPromoteToDeploymentInt(const fxpBlockProperties* bp, fxpDataTypeProp* type);
TARVON_API void* fxpPromoteToDeploymentIntForClient(const FxpCoreClientInterface* client,
                                                    fxpDataTypeProp* type);

/// Makes room for a type's magnitudes: promotes it to an int where that widens it, and else makes it unsigned.
/// Nothing changes without a context.
TARVON_API void* fxpPromoteToDeploymentIntOrBiggerWL(const fxpBlockProperties* bp, fxpDataTypeProp* type);
