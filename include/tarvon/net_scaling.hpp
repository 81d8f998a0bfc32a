#pragma once

#include <tarvon/block_properties.hpp>

#include <tarvon_host/scalar_oversized.hpp>

/// What a conversion did to a value.
enum fxpDataConvertionStatus : std::int32_t {
    FXP_CONVERSION_OK,
    FXP_CONVERSION_PRECISION_LOSS,
    FXP_CONVERSION_OVERFLOW,  ///< Pinned more than a step away, or no longer finite.
    FXP_CONVERSION_UNDERFLOW, ///< Became zero.
};

/// Classifies a converted value against its original.
TARVON_API fxpDataConvertionStatus fhpFsoDiagnoseConvertedDataWithOriginal(const fxpScalarOversized* converted,
                                                                           const fxpDataTypeProp* convertedType,
                                                                           const fxpScalarOversized* original,
                                                                           const fxpDataTypeProp* originalType);

/// Reports how the thin element differs from the net slope or net bias `value` that it stands for, at the level
/// that the host's type table sets for fixed-point constants. Each kind of warning is given once to a client.
/// Nothing is reported without a table or during parameter initialisation.
TARVON_API void* fxpScReportNetScalingDiagnostic(fxpBlockProperties* bp, const char* element,
                                                 const fxpDataTypeProp* type, double value, bool isSlope);

/// Stores `value` as a thin element (nearest, saturating, without events), then reports in the same way.
TARVON_API void* fxpScNetScalingCastAndDiagnostic(fxpBlockProperties* bp, char* element,
                                                  const fxpDataTypeProp* type, double value, bool isSlope);
