#pragma once

#include <tarvon/export.hpp>

#include <tarvon_host/core_client.hpp>
#include <tarvon_host/type_table.hpp>

#include <cstdint>
#include <limits>

/// What a client makes of a math event.
enum fxpClientDiagnosticSetting : std::int32_t { FXP_DIAG_NONE, FXP_DIAG_WARNING, FXP_DIAG_ERROR };

/// What a client logs.
enum fxpLogMode : std::int32_t {
    FXP_LOG_MIN_MAX = 1, ///< Extremes and event counts.
    FXP_LOG_EVENTS_ONLY,
    FXP_LOG_OFF, ///< Events are still counted, but never sent to the host.
};

/// Whether a block is merely being checked or is running. Only a running block is instrumented.
enum fxpSimMode : std::int32_t { FXP_SIM_MODE_UNKNOWN, FXP_SIM_MODE_CHECKING, FXP_SIM_MODE_RUNNING };

/// The host's kinds of run. Those other than `FXP_SIM_TYPE_NONE` are instrumented.
enum fxpSimType : std::int32_t { FXP_SIM_TYPE_NONE, FXP_SIM_TYPE_SPECIAL, FXP_SIM_TYPE_NORMAL };

/// How the host archives instrumentation records. The library does not look at it.
enum FixPtMinMaxOverflowArchiveMode : std::int32_t { FXP_ARCHIVE_DEFAULT };

/// The event counts. Each stops at the largest int.
struct fxpOverflowLogs_tag {
    std::int32_t overflowCount = 0;
    std::int32_t saturationCount = 0;
    std::int32_t divByZeroCount = 0;
};

/// A client's log record: the event counts and what is known of the values written.
struct fxpLogStruct_tag : fxpOverflowLogs_tag {
    std::int32_t logMode = FXP_LOG_OFF; ///< An `fxpLogMode`.
    double minValue = std::numeric_limits<double>::max();
    double maxValue = std::numeric_limits<double>::lowest();
    std::int32_t isLogDataTypeSet = 0;
    std::int32_t logDataTypeId = CV_NO_TYPE;
    std::int32_t isAlwaysInteger = 0; ///< 0 unknown, 1 every value was an integer, -1 some value was not.
};

/// A client with production hardware and a log record. A copy has the same state, a held error included.
class TARVON_API fxpClientPropBase : public FxpCoreClientInterface {
public:
    ~fxpClientPropBase() override;

    const fxpProdHardware* getProductionHardware() const override { return &productionHardware; }
    fxpClientPropBase* clone() const override = 0;

    /// Receives a warning. One that the client does not take over is discarded afterwards.
    virtual void receiveDiagnosticWarning(cvsvDiagnosticImpl*& diagnostic) = 0;
    virtual void setProductionHardware(const fxpProdHardware& hardware) { productionHardware = hardware; }
    virtual fxpLogStruct_tag* getFxpLogs() { return &fxpLogs; }
    virtual void setFxpLogs(const fxpLogStruct_tag& logs) { fxpLogs = logs; }

protected:
    fxpClientPropBase() = default;
    fxpClientPropBase(const fxpClientPropBase&) = default;
    fxpClientPropBase& operator=(const fxpClientPropBase&) = default;

    fxpProdHardware productionHardware;
    fxpLogStruct_tag fxpLogs;
};

/// The client of a context. Derive from it, override the settings that matter, bind it with
/// `fxpBlockProperties::setFxpClientProp` and start its log with `fxpLogStruct_Init`.
class TARVON_API fxpClientProp : public fxpClientPropBase {
public:
    ~fxpClientProp() override;

    fxpClientProp* clone() const override = 0;

    /// Called before the log is sent to the host. A diagnostic that it returns cancels the sending.
    virtual void* callHostBlockCallback() = 0;
    /// An `fxpLogMode`, or 0 for no setting.
    virtual int getSystemSettingForDoMinMaxLog() const { return 0; }

    /// What becomes of the first event of each kind.
    virtual fxpClientDiagnosticSetting getDiagnosticSetting_Overflow() const { return FXP_DIAG_NONE; }
    virtual fxpClientDiagnosticSetting getDiagnosticSetting_Saturation() const { return FXP_DIAG_NONE; }
    virtual fxpClientDiagnosticSetting getDiagnosticSetting_DivByZero() const { return FXP_DIAG_NONE; }

    /// Whether the client still wants a warning about an inexact net slope or bias, and notice that it had one.
    virtual bool isReportFixptConstUnderflowDiagnosticEnabled() const { return false; }
    virtual bool isReportFixptConstOverflowDiagnosticEnabled() const { return false; }
    virtual bool isReportFixptConstPrecisionLossDiagnosticEnabled() const { return false; }
    virtual void disableReportFixptConstUnderflowDiagnostic() {}
    virtual void disableReportFixptConstOverflowDiagnostic() {}
    virtual void disableReportFixptConstPrecisionLossDiagnostic() {}

    /// Whether events are counted. If not, every one of them is reported.
    virtual bool isLogOverflowSetupValid() const { return true; }
    virtual FixPtMinMaxOverflowArchiveMode getMinMaxOverflowArchiveMode() const { return FXP_ARCHIVE_DEFAULT; }
    /// Whether the host has optimised the block away, so that it has nothing to log.
    virtual bool isaBlockReducedSFun() const { return false; }
    /// The id of the logged type when none was set.
    virtual int getDefaultDataTypeForLogging() const { return CV_DOUBLE; }

    /// The data-type override in effect, and the types it applies to, given the caller's own settings.
    virtual int getNetDataTypeOverride(int setting) const { return setting; }
    virtual int getNetDataTypeOverrideAppliesTo(int appliesTo) const { return appliesTo; }

    virtual fxpSimMode getSimMode() const { return FXP_SIM_MODE_UNKNOWN; }
    virtual fxpSimType getSimType() const { return FXP_SIM_TYPE_NONE; }
    /// While this is true events are neither counted nor warned about, and every error is reported.
    virtual bool getDoingParameterInit() const { return false; }

    /// The block instance (a `CorvStruct`), or null.
    virtual void* getCorvStruct() const { return nullptr; }
    /// The way to the host's type table, or null.
    virtual _cvDataTypeAccess_tag* getDataTypeAccess() const { return nullptr; }
    /// The name that messages and instrumentation records give as their origin.
    virtual UString getUStrIdentifier() const { return {}; }
    /// The path of the referenced model that the block lies in.
    virtual UString getMdlRefBlkName() const { return {}; }

    /// While set, overflow and saturation are neither counted nor reported.
    bool getSilenceReportOfSatOverflow() const { return silenceReportOfSatOverflow; }
    void setSilenceReportOfSatOverflow(bool silence) { silenceReportOfSatOverflow = silence; }

protected:
    fxpClientProp() = default;
    fxpClientProp(const fxpClientProp&) = default;
    fxpClientProp& operator=(const fxpClientProp&) = default;

private:
    bool silenceReportOfSatOverflow = false;
};

/// The one shared client that stands in where there is no context. It has no hardware, throws fatal errors, and
/// is its own clone.
TARVON_API FxpCoreClientInterface* fxpNullClientInstance();
