/*
 * Maintains a block's error status, which is either a diagnostic or a legacy text. Both append and
 * replace ignore null and end with a diagnostic alone; append first has takeErrorStatus turn any
 * legacy text into one.
 */
#include "fxp_util/block/instance.hpp"

#include <tarvon/block_client.hpp>
#include <tarvon/message_ids.hpp>

using namespace tarvon;

void tarvon::attachBlockHandle(CorvStruct* block, cvsvDiagnosticImpl* diagnostic)
{
    const auto handle = ask<double>(block, CS_METHOD_GET_BLOCK_HANDLE);
    cvsvSetHandlesInErrorQueueLastDiagnostic(&handle, 1, diagnostic);
}

void fxpCorvStructAccessor::append(void* diagnostic) const
{
    if (!diagnostic)
        return;
    block_.error = host::Diagnostic(
        cvsvConcatenateDiagnostics(takeErrorStatus(), static_cast<cvsvDiagnosticImpl*>(diagnostic), false));
    block_.errorText.reset();
}

void fxpCorvStructAccessor::replace(void* diagnostic) const
{
    if (!diagnostic)
        return;
    block_.error = host::Diagnostic(diagnostic);
    block_.errorText.reset();
}

cvsvDiagnosticImpl* fxpCorvStructAccessor::takeErrorStatus() const
{
    // An existing diagnostic wins over the text. Ownership passes to the caller.
    if (block_.error || !block_.errorText)
        return block_.error.release();
    cvsvDiagnosticImpl* converted = cvsvCreateDiagnosticFromMessageID(
        fxpMsgId_fxpSFuncLegacyError(block_.path, block_.name, *block_.errorText));
    // The handle must go on before append joins the new diagnostic, because only the last item is
    // marked.
    attachBlockHandle(&block_, converted);
    return converted;
}

void fxpSfnAssignErrorMessageIDToCorvStruct(CorvStruct* block, const resource_core::BaseMsgID& id)
{
    fxpCorvStructAccessor(*block).append(cvsvCreateDiagnosticFromMessageID(id));
}
