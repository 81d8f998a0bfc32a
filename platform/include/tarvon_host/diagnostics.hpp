#pragma once

#include <tarvon_host/exceptions.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// An error or warning: a list of messages, oldest first, each with the diagnostics that caused it.
///
/// A diagnostic travels as a pointer, its handle, and belongs to whoever holds that last. Whoever takes over a
/// handle passed by reference sets it to null.
struct cvsvDiagnosticImpl {
    struct Item {
        resource_core::BaseMsgID id;
        UString text;
        std::vector<cvsvDiagnosticImpl> causes;
        std::vector<double> handles; ///< The host objects (blocks) that the message is about.
    };

    std::vector<Item> items;
};

/// A new diagnostic of one item.
TARVON_HOST_API cvsvDiagnosticImpl* cvsvCreateDiagnosticFromMessageID(const resource_core::BaseMsgID& id);

/// A new diagnostic that says what the exception says, with or without the causes that it carries.
TARVON_HOST_API cvsvDiagnosticImpl* cvsvCreateDiagnosticFromIException(const rk::except::IException& exception,
                                                                       bool withCauses);

/// Releases a diagnostic, if any, and sets its handle to null.
TARVON_HOST_API void cvsvDiscardDiagnostic(cvsvDiagnosticImpl*& diagnostic);

/// Takes over `cause` and attaches it to the last item of `diagnostic`.
TARVON_HOST_API void cvsvAddCauseToLastDiagnosticItem(cvsvDiagnosticImpl* diagnostic,
                                                      cvsvDiagnosticImpl*& cause);

/// Takes over both diagnostics, either of which may be null, and returns one with the items of `added` after
/// those of `diagnostic` or, with `atFront`, before them.
TARVON_HOST_API cvsvDiagnosticImpl* cvsvConcatenateDiagnostics(cvsvDiagnosticImpl* diagnostic,
                                                               cvsvDiagnosticImpl* added, bool atFront);

/// Names the host objects that the diagnostic's last item, if there is one, is about.
TARVON_HOST_API void cvsvSetHandlesInErrorQueueLastDiagnostic(const double* handles, std::size_t count,
                                                              cvsvDiagnosticImpl* diagnostic);

/// Takes over the diagnostic and throws it as a `tarvon::host::DiagnosticException`, with `extraText` (may be
/// null) after its message. A null diagnostic is thrown as the message "OperationStopped".
[[noreturn]] TARVON_HOST_API void cvsvThrowIExceptionFromDiagnostic(cvsvDiagnosticImpl* diagnostic,
                                                                    const char* extraText);

/// Takes over the diagnostic and shows it to the user as a warning.
TARVON_HOST_API void cvsvReportAsWarning(cvsvDiagnosticImpl*& diagnostic);

namespace tarvon::host {

/// All messages of a diagnostic and of its causes, one to a line.
TARVON_HOST_API std::string describe(const cvsvDiagnosticImpl& diagnostic);

/// Owns the handle that an operation returned: `if (Diagnostic error{fxpConvert(...)}) show(error.message());`
class Diagnostic {
public:
    explicit Diagnostic(void* handle = nullptr) : diagnostic_(static_cast<cvsvDiagnosticImpl*>(handle)) {}

    explicit operator bool() const { return diagnostic_ != nullptr; }
    cvsvDiagnosticImpl* get() const { return diagnostic_.get(); }
    cvsvDiagnosticImpl* release() { return diagnostic_.release(); }

    /// The message key of the first item; empty when there is none.
    std::string key() const { return *this && !get()->items.empty() ? get()->items.front().id.key() : ""; }
    /// The readable text; empty when there is no diagnostic.
    std::string message() const { return *this ? describe(*diagnostic_) : ""; }

private:
    struct Discard {
        void operator()(cvsvDiagnosticImpl* diagnostic) const { cvsvDiscardDiagnostic(diagnostic); }
    };

    std::unique_ptr<cvsvDiagnosticImpl, Discard> diagnostic_;
};

/// A diagnostic in flight as an exception. Its message id is that of the first item.
class TARVON_HOST_API DiagnosticException : public rk::except::IMsgIDException, public std::exception {
public:
    /// `diagnostic` must have at least one item.
    DiagnosticException(cvsvDiagnosticImpl diagnostic, std::string text);

    DiagnosticException* clone() const override;
    [[noreturn]] void rethrow() const override;
    const char* what() const noexcept override;
    std::string GetErrorID() const override;
    const resource_core::BaseMsgID& GetMsgID() const override;

    const cvsvDiagnosticImpl& diagnostic() const { return diagnostic_; }

private:
    cvsvDiagnosticImpl diagnostic_;
    std::string text_;
};

/// Receives the warnings that reach the host.
using WarningHandler = std::function<void(const cvsvDiagnosticImpl&)>;

/// Installs a handler and returns the previous one. Without one, warnings go to the standard error stream.
/// Install it before threads run operations: it is called on the thread that warns, so several may call it at
/// once.
TARVON_HOST_API WarningHandler setWarningHandler(WarningHandler handler);

} // namespace tarvon::host
