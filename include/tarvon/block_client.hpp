#pragma once

// The client of a block instance, and the checks that a block makes of its ports and parameters.
//
// Errors of a block do not come back as diagnostics: they are appended to its error status. An error status of
// the older kind, a text, first becomes the diagnostic "fxpSFuncLegacyError".

#include <tarvon/block_properties.hpp>

#include <tarvon_host/arrays.hpp>
#include <tarvon_host/block_instance.hpp>

/// Binds a new client that takes its settings from the block, which must outlive it, and starts its log. The
/// client puts errors into the block's error status and holds them, so operations return null and stop; after
/// that a block needs a new client. Warnings go to the host. Events are counted only while the block's first
/// output has data. With a null block the settings are the defaults and errors are left to the caller.
TARVON_API void fxpBlockProp_SetSFun(fxpBlockProperties* bp, CorvStruct_tag* block);

/// Appends the error to the block's error status.
TARVON_API void fxpSfnAssignErrorMessageIDToCorvStruct(CorvStruct_tag* block,
                                                       const resource_core::BaseMsgID& id);

/// The failures that older blocks report by number.
enum enumErrorForLegacySfuns : std::int32_t { FXP_LEGACY_ERROR_WRITING_MODES };

/// Reports "FailedwriteRoundingSaturationInfoKRWfile", whatever the number.
TARVON_API void* fxpErrorForLegacySfuns(fxpBlockProperties* bp, enumErrorForLegacySfuns error);

/// Gives every port the type int16 if none of them is connected or has a type.
TARVON_API void fxpSfnCheckAllPortsUnconnected(CorvStruct_tag* block);

/// 1 for a built-in id (but not an alias of one) and for a fixed-point id, else 0.
TARVON_API int fxpSfnDataTypeId_IsSupported(CorvStruct_tag* block, int id);

/// Appends the first fault of a type that the user specified: a factor outside [1, 2); no bits, unless the mode
/// is double, single or boolean; more than 128 bits; one signed bit.
TARVON_API void fxpSfnParamCheckDataTypeSpec(CorvStruct_tag* block, unsigned mode, unsigned wordLength,
                                             unsigned isSigned, double slopeAdjustment);

// The parameter checks return 1, or append an error and return 0. While the block is merely being checked they
// accept an empty array. A bound of -1 is no bound.

/// Accepts a string.
TARVON_API int fxpSfnParamCheckString(CorvStruct_tag* block, const zrArray_tag* parameter);

/// Accepts `minCount` to `maxCount` doubles, at least one. If both bounds are 1, any numeric or logical scalar.
TARVON_API int fxpSfnParamCheckVector(CorvStruct_tag* block, int minCount, int maxCount,
                                      const zrArray_tag* parameter);

/// The same, if the values are real and finite.
TARVON_API int fxpSfnParamCheckRealFiniteVector(CorvStruct_tag* block, int minCount, int maxCount,
                                                const zrArray_tag* parameter);

/// The same, but a scalar must be a double too.
TARVON_API int fxpSfnParamCheckRealFiniteDoubleVector(CorvStruct_tag* block, int minCount, int maxCount,
                                                      const zrArray_tag* parameter);
