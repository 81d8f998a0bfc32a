#pragma once

// Fixed-point types for block instances, by data-type id.
//
// - A failure is appended to the block's error status. The function then writes nothing and returns zero, false
//   or `CV_NO_TYPE`, and so does every later call until the host clears the status.
// - An id must be that of a built-in or fixed-point type ("fxpUnsupportedDataTypeId").
// - A block that has declared 32-bit-region compliance may use fixed-point types of any length. For any other
//   block, a type of more than 32 bits is registered as a legacy wide type, whose elements take 16 bytes, and
//   other ids of such length are refused ("fxpSFunBlockNotSupportKRW33Plus").

#include <tarvon/client.hpp>

#include <tarvon_host/block_instance.hpp>
#include <tarvon_host/operation_choices.hpp>

#include <cstddef>

// Registration. Each function returns the id of the type, which is added to the host's table if it is new. The
// word must have 1 to 128 bits, at least 2 if signed, and the bias must be finite. With `obeyDataTypeOverride`
// the type may be replaced, as `fxpDataTypeAdjustForDTOverIfNecessary` describes. While the block is merely
// being checked nothing is registered, and the id is that of double.

/// A binary-point type.
TARVON_API int csRegisterDataTypeFxpBinaryPoint(CorvStruct_tag* block, int isSigned, int wordLength,
                                                int fractionLength, int obeyDataTypeOverride);
/// A type of slope `slopeAdjustment` * 2^fixedExponent. The factor must lie in [1, 2).
TARVON_API int csRegisterDataTypeFxpFSlopeFixExpBias(CorvStruct_tag* block, int isSigned, int wordLength,
                                                     double slopeAdjustment, int fixedExponent, double bias,
                                                     int obeyDataTypeOverride);
/// The scaled double of that type. Obeying an override that is off makes it fixed point again.
TARVON_API int csRegisterDataTypeFxpScaledDouble(CorvStruct_tag* block, int isSigned, int wordLength,
                                                 double slopeAdjustment, int fixedExponent, double bias,
                                                 int obeyDataTypeOverride);
/// A type of any finite, positive slope.
TARVON_API int csRegisterDataTypeFxpSlopeBias(CorvStruct_tag* block, int isSigned, int wordLength,
                                              double totalSlope, double bias, int obeyDataTypeOverride);
/// A legacy wide type, whatever the block has declared. It must have more than 32 bits.
TARVON_API int csFxpRegisterDataTypeLegacyEd7(CorvStruct_tag* block, int isSigned, int wordLength,
                                              double slopeAdjustment, int fixedExponent, double bias,
                                              int obeyDataTypeOverride);

// Queries

/// What holds an element.
enum fxpStorageContainerCategory : std::int32_t {
    FXP_STORAGE_CONTAINER_NONE,
    FXP_STORAGE_CONTAINER_DOUBLE,
    FXP_STORAGE_CONTAINER_SINGLE,
    FXP_STORAGE_CONTAINER_UINT8,
    FXP_STORAGE_CONTAINER_INT8,
    FXP_STORAGE_CONTAINER_UINT16,
    FXP_STORAGE_CONTAINER_INT16,
    FXP_STORAGE_CONTAINER_UINT32,
    FXP_STORAGE_CONTAINER_INT32,
    FXP_STORAGE_CONTAINER_LEGACY_WIDE,
    FXP_STORAGE_CONTAINER_SCALED_DOUBLE,
    FXP_STORAGE_CONTAINER_WORD64,
    FXP_STORAGE_CONTAINER_MULTIWORD,
};

/// Whether the block may use the id. This one never fails.
TARVON_API bool csGetDataTypeIsFxpFltApiCompat(CorvStruct_tag* block, int id);
/// Whether the type is fixed point or boolean, and whether it is double or single. A scaled double is neither.
TARVON_API bool csGetDataTypeIsFixedPoint(CorvStruct_tag* block, int id);
TARVON_API bool csGetDataTypeIsFloatingPoint(CorvStruct_tag* block, int id);

/// The scaling: total slope = fractional slope * 2^fixed exponent, and the bias.
TARVON_API double csGetDataTypeTotalSlope(CorvStruct_tag* block, int id);
TARVON_API double csGetDataTypeFracSlope(CorvStruct_tag* block, int id);
TARVON_API int csGetDataTypeFixedExponent(CorvStruct_tag* block, int id);
TARVON_API double csGetDataTypeBias(CorvStruct_tag* block, int id);
/// Whether there is no bias and the slope is a power of two, or is 1.
TARVON_API bool csGetDataTypeIsScalingPow2(CorvStruct_tag* block, int id);
TARVON_API bool csGetDataTypeIsScalingTrivial(CorvStruct_tag* block, int id);
/// Minus the exponent. Fails unless the scaling is a power of two.
TARVON_API int csGetDataTypeFractionLength(CorvStruct_tag* block, int id);

/// Signedness and word length. They fail for double and single.
TARVON_API bool csGetDataTypeFxpIsSigned(CorvStruct_tag* block, int id);
TARVON_API int csGetDataTypeFxpWordLength(CorvStruct_tag* block, int id);

/// What holds an element of the type.
TARVON_API fxpStorageContainerCategory csGetDataTypeStorageContainCat(CorvStruct_tag* block, int id);
/// The bytes of an element as the block's size callback gives them; -1 without a callback.
TARVON_API std::size_t csGetDataTypeStorageContainerSize(CorvStruct_tag* block, int id);
/// Eight times that. Fails unless the type is fixed point or boolean.
TARVON_API int csGetDataTypeFxpContainWordLen(CorvStruct_tag* block, int id);
/// The 64-bit words of an element. Fails unless the container is `FXP_STORAGE_CONTAINER_MULTIWORD`.
TARVON_API int csGetDataTypeNumberOfChunks(CorvStruct_tag* block, int id);

// Conversion of one element. Each size must be the container size of its id. `overflow` is an
// `fxpModeOverflow_tag`. An event is reported at the block's level on every call; one that becomes an error
// leaves `dst` untouched. `counts` may be null; it receives the events of this call, which are counted only
// while the block's first output has data.

/// Casts between two types.
TARVON_API void csFxpConvert(CorvStruct_tag* block, void* dst, std::size_t dstSize, int dstId, const void* src,
                             std::size_t srcSize, int srcId, fxpModeRounding_tag rounding, int overflow,
                             fxpOverflowLogs_tag* counts);
/// Stores a real-world value.
TARVON_API void csFxpConvertFromRealWorldValue(CorvStruct_tag* block, void* dst, std::size_t dstSize, int dstId,
                                               double value, fxpModeRounding_tag rounding, int overflow,
                                               fxpOverflowLogs_tag* counts);
/// The real-world value of an element.
TARVON_API double csFxpConvertToRealWorldValue(CorvStruct_tag* block, const void* src, std::size_t srcSize,
                                               int srcId);

// The 32-bit regions of a fixed-point or boolean element, as type_registration.hpp describes them

/// Declares, and tells, whether the block reaches wide elements through regions only. `compliant` is left alone
/// when the block has no dispatcher.
TARVON_API void csFxpSetU32BitRegionCompliant(CorvStruct_tag* block, int compliant);
TARVON_API void csFxpGetU32BitRegionCompliant(CorvStruct_tag* block, int* compliant);

/// Reads a region.
TARVON_API unsigned csFxpGetU32BitRegion(CorvStruct_tag* block, const void* element, int id, unsigned index);
/// Writes the bits that lie in the word, and then fails if the others do not extend its sign.
TARVON_API void csFxpSetU32BitRegion(CorvStruct_tag* block, void* element, int id, unsigned regionValue,
                                     unsigned index);

/// The same for older blocks, without regard to compliance, sign extension or an earlier error. An id without a
/// descriptor is reported as "Unsupporteddatatype".
TARVON_API unsigned csFxpGetU32BitRegionLegacyEd7(CorvStruct_tag* block, const void* element, int id,
                                                  unsigned index);
TARVON_API void csFxpSetU32BitRegionLegacyEd7(CorvStruct_tag* block, void* element, int id,
                                              unsigned regionValue, unsigned index);

// Instrumentation

/// Sends extremes and event counts that the block has kept itself, as `fxpInstrumentLogSaveNamed` does. The id
/// may be an enumeration's, and an earlier error does not prevent the sending. A diagnostic of the sending
/// becomes the block's error status, in place of the errors it held.
TARVON_API void csLogFixptInstrumentation(CorvStruct_tag* block, int dataTypeId, double minValue,
                                          double maxValue, int overflowCount, int saturationCount,
                                          int divByZeroCount, const char* signalName);
