#pragma once

// The min/max log: operations fold what they write into the client's log record, and a flush sends the record
// to the host.

#include <tarvon/block_properties.hpp>

#include <tarvon_host/scalar_oversized.hpp>

/// Empties the log record and takes its mode from the client's setting. A caller of category 2 never logs
/// extremes; the usual category is 1.
TARVON_API void fxpLogStruct_Init(fxpClientProp* client, int category);
TARVON_API void fxpLogStruct_Init(fxpBlockProperties* bp, int category);

/// Names the host type that the flush reports, in place of the client's default.
TARVON_API void fxpLogStruct_SetLogDataType(fxpBlockProperties* bp, int id);

/// Folds a value into the extremes and the always-integer state, if the client logs them. A NaN is no extreme.
TARVON_API void fxpLogUpdateMinMax(fxpBlockProperties* bp, const fxpScalarOversized* value,
                                   const fxpDataTypeProp* type);
/// The same under its older name.
TARVON_API void fxp_CRUDE_LogUpdateMinMax(fxpBlockProperties* bp, const fxpScalarOversized* value,
                                          const fxpDataTypeProp* type);
/// The same for `count` adjacent thin elements.
TARVON_API void fxpLogUpdateMinMaxVec(fxpBlockProperties* bp, const char* elements, const fxpDataTypeProp* type,
                                      int count);
/// Folds one thin element into the extremes alone.
TARVON_API void fxpLogUpdateMinMaxSc(fxpBlockProperties* bp, const char* element, const fxpDataTypeProp* type);

/// Updates the always-integer state with a real-world value, if the feature FxpAdvancedInstrumentation is on.
/// Each call counts as a use of the feature, also one without a context.
TARVON_API void fxpLogIsAlwaysInteger(fxpBlockProperties* bp, const fxpDataTypeProp* type, double value);

/// Sends the log record of a running block to the host function "Quantrel.ApplicationData.addDataFromSrc",
/// unless there is nothing to tell. The record is not cleared. `signalName` may be null. The client's callback
/// is called first: when it fails or the client holds an error, nothing is sent and the result is the
/// callback's. Fails also when the logged id has no descriptor, or for lack of memory.
TARVON_API void* fxpInstrumentLogSaveNamed(fxpBlockProperties* bp, const char* signalName);

/// Sends the range of one state-chart data item to the same function. `fixedExponent` is the bit pattern of an
/// int; texts may be null. Failures are not reported.
TARVON_API void fxpLogQanto(unsigned archiveMode, const char* signalName, const char* path,
                            const char* dataName, int dataId, fxpModeDataType mode, bool isSigned,
                            unsigned wordLength, unsigned fixedExponent, double slopeAdjustment, double bias,
                            double minValue, double maxValue);
