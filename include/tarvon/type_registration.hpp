#pragma once

// Fixed-point types in the host's type table, which is reached through the client's data-type access.

#include <tarvon/block_properties.hpp>

#include <cstdint>

/// 1 when the id, through aliases, is that of a registered fixed-point or scaled-double type; else 0. The
/// built-in integers do not count.
TARVON_API int dtaDataTypeIdIsFixPt(_cvDataTypeAccess_tag* access, int id);
TARVON_API int fxpDataTypeIdIsFixPt(fxpBlockProperties* bp, int id);
/// 1 when it is that or a built-in type; else 0.
TARVON_API int fxpDataTypeIdSupported(fxpBlockProperties* bp, int id);
/// Whether it is a legacy wide type. Reports nothing: an id without a descriptor is not one.
TARVON_API bool fxpDataTypeIdIsLegacyObs(fxpBlockProperties* bp, int id);

/// Reports the type's first fault with its "IllegalFixedPointDataType_" key: an unknown mode; for fixed point
/// and scaled double, a factor or bias that is not finite, a factor outside [1, 2), fewer than 1 bit (2 if
/// signed) or more than 128.
TARVON_API void* fxpDataTypeCheckLegality(fxpBlockProperties* bp, const fxpDataTypeProp* type);

/// Applies the override that the client makes of `dtoSetting` (an `fxpDataTypeOverride`) and `appliesTo` (an
/// `fxpDataTypeOverrideScope`). Booleans and exempt types stay as they are. With the override off, a scaled
/// double becomes fixed point unless the feature ScaledDoubleBusDTO is on.
TARVON_API void fxpDataTypeAdjustForDTOverIfNecessary(fxpBlockProperties* bp, fxpDataTypeProp* type,
                                                      int dtoSetting, int appliesTo);
/// The same for all types.
TARVON_API void fxpDataTypeAdjustForDblOver(fxpBlockProperties* bp, fxpDataTypeProp* type, int dtoSetting);

// Registration. The id is `CV_NO_TYPE` when the type is illegal, the client holds an error, or there is no
// table. While the client is merely being checked nothing is registered, and the id is that of double. What the
// table throws is returned without reaching the client.

/// Finds the id of a legal type under its identifier string, adding it with the callbacks below if it is new.
TARVON_API void* fxpDataTypeRegisterWithCheck(fxpBlockProperties* bp, int* id, const fxpDataTypeProp* type);
/// The same, but an error reaches the client only.
TARVON_API void fxpDataTypeRegister(fxpBlockProperties* bp, int* id, const fxpDataTypeProp* type);

/// Registers the type of these fields, after applying the override.
TARVON_API void* fxpDataTypeRegisterFullWithCheck(fxpBlockProperties* bp, fxpModeDataType mode,
                                                  unsigned wordLength, unsigned isSigned, int fixedExponent,
                                                  double slopeAdjustment, double bias, int dtoSetting, int* id);
/// The same with slope 1 and no bias.
TARVON_API void* fxpDataTypeRegisterNominalScalingWithCheck(fxpBlockProperties* bp, fxpModeDataType mode,
                                                            unsigned wordLength, unsigned isSigned,
                                                            int dtoSetting, int* id);
/// The same as `fxpDataTypeRegisterFullWithCheck`, returning the id. An error reaches the client only.
TARVON_API int fxpDataTypeRegisterFull(fxpBlockProperties* bp, unsigned mode, unsigned wordLength,
                                       unsigned isSigned, int fixedExponent, double slopeAdjustment,
                                       double bias, int dtoSetting);

/// Registers the type without its bias, with factor 1, or with slope 1 and no bias, and returns the table's
/// descriptor; null, with "Unsupporteddatatype", when that fails.
TARVON_API const fxpDataTypeProp* fxpGetDataTypePropNoBias(fxpBlockProperties* bp, const fxpDataTypeProp* type);
TARVON_API const fxpDataTypeProp* fxpGetDataTypePropNoFrac(fxpBlockProperties* bp, const fxpDataTypeProp* type);
TARVON_API const fxpDataTypeProp* fxpGetDataTypePropNoScaling(fxpBlockProperties* bp,
                                                              const fxpDataTypeProp* type);

/// Registers a legacy wide type: its name ends in "_OBSOLETE" ("_OBS" if that would exceed 63 characters), its
/// elements take 16 bytes, and the table cannot compare them. A bias that is not finite is refused as
/// "IllegalFixedPointDataType_bias_IsNotFinite", any other fault as by `fxpDataTypeCheckLegality`.
TARVON_API void* fxpDataTypeRegisterObsWithCheck(fxpBlockProperties* bp, int* id, const fxpDataTypeProp* type);

// The callbacks of registered types. They return whether they did their work, report nothing and never throw.

/// Converts `count` elements; without valid options to nearest, with saturation. One of the two types may be
/// foreign to the library: its own callback then converts from or to double. Elements of legacy wide types are
/// sign-extended over their 16 bytes.
TARVON_API bool fxpDataTypeConvertCallback(_cvDataTypeAccess_tag* access, const char* path, int dstId,
                                           int srcId, int count, const void* src,
                                           const fxpTypeTableConvertOptions* options, void* dst);
/// The same, as the callback of legacy wide types.
TARVON_API bool fxpObsDataTypeConvertCallback(_cvDataTypeAccess_tag* access, const char* path, int dstId,
                                              int srcId, int count, const void* src,
                                              const fxpTypeTableConvertOptions* options, void* dst);
/// out[i] = a[i] > b[i], for a fixed-point id.
TARVON_API bool fxpDataTypeGreaterThanCallback(_cvDataTypeAccess_tag* access, const char* path, int id,
                                               int count, const void* a, const void* b, const void* options,
                                               std::uint8_t* out);
/// out[i] = whether the real-world value of values[i] is neither negative nor zero, for a fixed-point id.
TARVON_API bool fxpDataTypeIsPositiveCallback(_cvDataTypeAccess_tag* access, const char* path, int id,
                                              int count, const void* values, const void* options,
                                              std::uint8_t* out);

// A region is 32 bits of the sign-extended stored integer of a thin element; region 0 is the lowest. Only the
// type's storage size is touched. A type that stores no integer reads as 0 and is not written.

/// Reads a region.
TARVON_API unsigned fxpGetU32BitRegion(const void* element, const fxpDataTypeProp* type, unsigned region);
/// Writes those bits of `value` that lie in the word (for a boolean, whether it is not zero), extends the sign
/// from the top region, and returns the region as it then reads.
TARVON_API unsigned fxpSetU32BitRegion(void* element, const fxpDataTypeProp* type, unsigned value,
                                       unsigned region);
/// The same under their older names.
TARVON_API unsigned fxpGetU32BitRegionLegacyEd7(const void* element, const fxpDataTypeProp* type,
                                                unsigned region);
TARVON_API unsigned fxpSetU32BitRegionLegacyEd7(void* element, const fxpDataTypeProp* type, unsigned value,
                                                unsigned region);

/// Whether the number in the element's container is negative, whatever the bias.
TARVON_API bool fxpThinValueIsNegative(const void* element, const fxpDataTypeProp* type);
