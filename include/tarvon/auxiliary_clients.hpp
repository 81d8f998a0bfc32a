#pragma once

// Ready-made clients for callers that are not block instances. They count events, drop errors and warnings, and
// throw fatal errors. Each function replaces the context's client and starts its log. Texts and the data-type
// access stay the caller's and must outlive the client.

#include <tarvon/block_properties.hpp>

/// A client for work on the host's type table.
TARVON_API void fxpBlockProp_SetDtaPath(fxpBlockProperties* bp, _cvDataTypeAccess_tag* access,
                                        const char* originPath);

/// A client for internal calculations: an ASIC that logs no extremes.
TARVON_API void fxpBlockProp_SetInternalCalc(fxpBlockProperties* bp,
                                             FxpUseDivisionForNetSlopeComputation method);

/// A client for a compiled extension of the given name.
TARVON_API void fxpBlockProp_SetZel(fxpBlockProperties* bp, const char* name);

/// A client for checking whether a net slope can be applied by division.
TARVON_API void fxpBlockProp_SetSlopeDivCheck(fxpBlockProperties* bp, const char* identifier,
                                              FxpUseDivisionForNetSlopeComputation method);

/// The default client: the one for internal calculations, applying net slopes by multiplication.
TARVON_API void fxpSetBlockPropertiesDefault(fxpBlockProperties* bp);
