/*
 * Creates diagnostics from message ids, passes them to the context's client and reads their texts
 * back. Errors return to the caller as the client leaves them, warnings end here, and a client's
 * fatal error is wrapped and thrown. A failed assertion is only printed.
 */
#include <tarvon/diagnostics.hpp>

#include "fxp_util/context/context.hpp"
#include "fxp_util/context/per_thread.hpp"

#include <tarvon/message_ids.hpp>
#include <tarvon/scalar_values.hpp>

#include <cstdio>
#include <string>

using namespace tarvon;

namespace {

void printOperand(const fxpScalarOversized* value, const fxpDataTypeProp* type)
{
    if (type)
        displayFxpDTP(type);
    if (value)
        fxpPrintScalarOversized(value, type);
}

} // namespace

// Without a client no diagnostic is created and the result is null, so the caller sees no error.
// With one, the client may change or discard the handle before it is returned.
void* fxpReportErrorMessageID(fxpBlockProperties* bp, const resource_core::BaseMsgID& id)
{
    fxpClientProp* client = clientOf(bp);
    if (!client)
        return nullptr;
    cvsvDiagnosticImpl* diagnostic = cvsvCreateDiagnosticFromMessageID(id);
    client->receiveDiagnosticError(diagnostic);
    return diagnostic;
}

void fxpReportWarningMessageID(fxpBlockProperties* bp, const resource_core::BaseMsgID& id)
{
    if (fxpClientProp* client = clientOf(bp)) {
        cvsvDiagnosticImpl* diagnostic = cvsvCreateDiagnosticFromMessageID(id);
        client->receiveDiagnosticWarning(diagnostic);
        // Whatever the client leaves in the handle is released here, since a warning is not
        // returned to the caller.
        cvsvDiscardDiagnostic(diagnostic);
    }
}

bool fxpIsErrorOrHoldErrorFlag(const fxpBlockProperties* bp, const void* diagnostic)
{
    const fxpClientProp* client = clientOf(bp);
    return diagnostic || (client && client->getHoldErrorFlag());
}

void fxpClientUtilErrorWrapThrow(fxpClientPropBase* client, cvsvDiagnosticImpl*& diagnostic)
{
    cvsvDiagnosticImpl* wrapper =
        cvsvCreateDiagnosticFromMessageID(fxpMsgId_fxpClient_ErrorEncountered(client->getClassName()));
    // The original error must be attached before the throw, so that the exception carries it as
    // the cause beneath the message naming the client class.
    cvsvAddCauseToLastDiagnosticItem(wrapper, diagnostic);
    cvsvThrowIExceptionFromDiagnostic(wrapper, nullptr);
}

// Reads the first item, whereas the next function reads the last; a null or empty diagnostic gives
// empty text.
void fxpDiagnosticFirstMessage(const cvsvDiagnosticImpl* diagnostic, UString& text)
{
    text = diagnostic && !diagnostic->items.empty() ? diagnostic->items.front().text : UString();
}

UString fxpLastDiagnosticMessageText(const cvsvDiagnosticImpl* diagnostic)
{
    return diagnostic && !diagnostic->items.empty() ? diagnostic->items.back().text : UString();
}

const char* fxpLastDiagnosticMessageString(cvsvDiagnosticImpl*& diagnostic)
{
    // The returned pointer refers to this thread's string, so it holds only until the thread's
    // next call, which overwrites it.
    static tarvon::PerThread<std::string> messages;
    std::string& message = messages.get();
    const UString text = fxpLastDiagnosticMessageText(diagnostic);
    message = text.empty() ? "UNKNOWN" : ConvertUStringToStdString(text, true);
    // The text has been copied out by now; the caller's diagnostic is used up by this call.
    cvsvDiscardDiagnostic(diagnostic);
    return message.c_str();
}

// Returns the condition and does not abort, so the caller must act on false. Operands may be null,
// and a type is printed even if its value is missing.
bool fxpAssertion(bool condition, const fxpBlockProperties* bp, const fxpScalarOversized* a,
                  const fxpDataTypeProp* aType, const fxpScalarOversized* b, const fxpDataTypeProp* bType)
{
    if (condition)
        return true;

    std::printf("Fixed Point Assertion\n");
    if (const fxpClientProp* client = clientOf(bp)) {
        std::printf("fxpClientProp Child Class is: %s\n", client->getClassName());
        if (const UString identifier = client->getUStrIdentifier(); !identifier.empty())
            std::printf("%s\n", ConvertUStringToStdString(identifier, true).c_str());
    }
    printOperand(a, aType);
    printOperand(b, bType);
    return false;
}
