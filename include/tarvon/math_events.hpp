#pragma once

#include <tarvon/block_properties.hpp>

/// Whether the context has a client that counts events.
TARVON_API bool FixPt_LogOverflowSetupValid(const fxpBlockProperties* bp);

/// Whether that client has counted an overflow or a saturation.
TARVON_API bool FixPt_OverflowsOrSaturationsPosCount(const fxpBlockProperties* bp);

/// Counts an event. The client's first of its kind becomes a warning, an error or nothing, as the client's
/// setting says; the error is returned. During parameter initialisation nothing is counted or warned about, and
/// every event can be an error. A silenced client hears of no overflow or saturation.
TARVON_API void* FixPt_ReportOverflow(fxpBlockProperties* bp);
TARVON_API void* FixPt_ReportSaturation(fxpBlockProperties* bp);
TARVON_API void* FixPt_ReportDivisionByZero(fxpBlockProperties* bp);

/// A new diagnostic that names the client as the origin of a message; null without a client or an identifier.
TARVON_API cvsvDiagnosticImpl* fxpCreateOriginatedFromDiagnostic(const fxpClientProp* client);
