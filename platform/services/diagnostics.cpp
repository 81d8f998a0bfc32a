#include <tarvon_host/diagnostics.hpp>

#include "foundation/catalog.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

using tarvon::host::Diagnostic;
using tarvon::host::DiagnosticException;

namespace {

tarvon::host::WarningHandler& warningHandler()
{
    static tarvon::host::WarningHandler handler;
    return handler;
}

} // namespace

cvsvDiagnosticImpl* cvsvCreateDiagnosticFromMessageID(const resource_core::BaseMsgID& id)
{
    return new cvsvDiagnosticImpl{{{id, ConvertStdStringToUString(messageText(id), true), {}, {}}}};
}

cvsvDiagnosticImpl* cvsvCreateDiagnosticFromIException(const rk::except::IException& exception, bool withCauses)
{
    if (const auto* thrown = dynamic_cast<const DiagnosticException*>(&exception)) {
        auto* diagnostic = new cvsvDiagnosticImpl(thrown->diagnostic());
        if (!withCauses)
            for (auto& item : diagnostic->items)
                item.causes.clear();
        return diagnostic;
    }
    const auto* identified = dynamic_cast<const rk::except::IMsgIDException*>(&exception);
    return cvsvCreateDiagnosticFromMessageID(
        identified ? identified->GetMsgID() : tarvon::host::hostMessage("Exception", exception.what()));
}

void cvsvDiscardDiagnostic(cvsvDiagnosticImpl*& diagnostic)
{
    delete std::exchange(diagnostic, nullptr);
}

void cvsvAddCauseToLastDiagnosticItem(cvsvDiagnosticImpl* diagnostic, cvsvDiagnosticImpl*& cause)
{
    const Diagnostic owned(std::exchange(cause, nullptr));
    if (owned && diagnostic && !diagnostic->items.empty())
        diagnostic->items.back().causes.push_back(std::move(*owned.get()));
}

cvsvDiagnosticImpl* cvsvConcatenateDiagnostics(cvsvDiagnosticImpl* diagnostic, cvsvDiagnosticImpl* added,
                                               bool atFront)
{
    Diagnostic first(atFront ? added : diagnostic);
    Diagnostic second(atFront ? diagnostic : added);
    if (first && second)
        std::ranges::move(second.get()->items, std::back_inserter(first.get()->items));
    return first ? first.release() : second.release();
}

void cvsvSetHandlesInErrorQueueLastDiagnostic(const double* handles, std::size_t count,
                                              cvsvDiagnosticImpl* diagnostic)
{
    if (diagnostic && !diagnostic->items.empty())
        diagnostic->items.back().handles.assign(handles, handles + count);
}

void cvsvThrowIExceptionFromDiagnostic(cvsvDiagnosticImpl* diagnostic, const char* extraText)
{
    Diagnostic owned(diagnostic);
    if (!owned || diagnostic->items.empty())
        owned = Diagnostic(cvsvCreateDiagnosticFromMessageID(tarvon::host::hostMessage("OperationStopped")));
    std::string text = owned.message();
    if (extraText)
        text.append("\n").append(extraText);
    throw DiagnosticException(std::move(*owned.get()), std::move(text));
}

void cvsvReportAsWarning(cvsvDiagnosticImpl*& diagnostic)
{
    const Diagnostic warning(std::exchange(diagnostic, nullptr));
    if (!warning)
        return;
    if (warningHandler())
        warningHandler()(*warning.get());
    else
        std::fprintf(stderr, "Warning: %s\n", warning.message().c_str());
}

namespace tarvon::host {

std::string describe(const cvsvDiagnosticImpl& diagnostic)
{
    std::string text;
    for (const auto& item : diagnostic.items) {
        text.append(text.empty() ? "" : "\n").append(ConvertUStringToStdString(item.text, true));
        for (const auto& cause : item.causes)
            text.append("\nCaused by: ").append(describe(cause));
    }
    return text;
}

DiagnosticException::DiagnosticException(cvsvDiagnosticImpl diagnostic, std::string text)
    : diagnostic_(std::move(diagnostic)), text_(std::move(text))
{}

DiagnosticException* DiagnosticException::clone() const
{
    return new DiagnosticException(*this);
}

void DiagnosticException::rethrow() const
{
    throw *this;
}

const char* DiagnosticException::what() const noexcept
{
    return text_.c_str();
}

std::string DiagnosticException::GetErrorID() const
{
    return get_error_id(GetMsgID());
}

const resource_core::BaseMsgID& DiagnosticException::GetMsgID() const
{
    return diagnostic_.items.front().id;
}

WarningHandler setWarningHandler(WarningHandler handler)
{
    return std::exchange(warningHandler(), std::move(handler));
}

} // namespace tarvon::host
