#pragma once

#include <tarvon/block_properties.hpp>

#include <tarvon_host/scalar_oversized.hpp>

/// Hands the error to the client and returns its handle as the client leaves it. Null without a context.
TARVON_API void* fxpReportErrorMessageID(fxpBlockProperties* bp, const resource_core::BaseMsgID& id);

/// Hands the warning to the client, if there is one.
TARVON_API void fxpReportWarningMessageID(fxpBlockProperties* bp, const resource_core::BaseMsgID& id);

/// Whether an operation has failed: it returned a diagnostic, or its client holds an error.
TARVON_API bool fxpIsErrorOrHoldErrorFlag(const fxpBlockProperties* bp, const void* diagnostic);

/// Takes over the diagnostic and throws "fxpClient_ErrorEncountered", with the client's class name and with the
/// diagnostic as its cause.
[[noreturn]] TARVON_API void fxpClientUtilErrorWrapThrow(fxpClientPropBase* client,
                                                         cvsvDiagnosticImpl*& diagnostic);

/// Writes the text of the diagnostic's first item, which is empty when there is none.
TARVON_API void fxpDiagnosticFirstMessage(const cvsvDiagnosticImpl* diagnostic, UString& text);

/// The text of the diagnostic's last item, which is empty when there is none.
TARVON_API UString fxpLastDiagnosticMessageText(const cvsvDiagnosticImpl* diagnostic);

/// Discards the diagnostic and returns the text of its last item, or "UNKNOWN". Valid until the same thread
/// calls again; each thread has a text of its own.
TARVON_API const char* fxpLastDiagnosticMessageString(cvsvDiagnosticImpl*& diagnostic);

/// Returns the condition. When it is false, prints the client and the two values with their types (each may be
/// null) to the standard output.
TARVON_API bool fxpAssertion(bool condition, const fxpBlockProperties* bp, const fxpScalarOversized* a,
                             const fxpDataTypeProp* aType, const fxpScalarOversized* b,
                             const fxpDataTypeProp* bType);
