#pragma once

#include <tarvon/math_mode.hpp>
#include <tarvon/target_properties.hpp>

#include <memory>

namespace FXP {

/// Hears of the math events of a `MathControl`. This base class ignores them.
class TARVON_API MathLogger {
public:
    virtual ~MathLogger();

    /// A result has wrapped, a result has saturated, a divisor was zero.
    virtual void logOverflow() {}
    virtual void logSaturation() {}
    virtual void logDivideByZero() {}
};

/// The setting in which values are computed: a mode, a target and a logger. All three stay the caller's and
/// must outlive their use. A control cannot be copied.
///
/// Events are counted from the moment a target is set. After each step of an operation the logger hears of
/// every kind of event that has been counted so far, so it hears of one event again and again until
/// `clearOverflowLogs` is called. A control made while the testing hook DiagnosticsTesting is on tells only
/// what is new.
class TARVON_API MathControl {
public:
    /// Without a target a control computes as on an ASIC and counts nothing. Without a mode an operation
    /// throws "NoMathModeProvided". A null logger is the default logger.
    MathControl(const MathMode* mode, TargetProperties* target, MathLogger* logger);
    MathControl();
    MathControl(const MathControl&) = delete;
    MathControl& operator=(const MathControl&) = delete;
    ~MathControl();

    /// The mode; may be null. It is read at each operation.
    const MathMode* getMathMode() const { return fMathMode; }
    void setMathMode(const MathMode* mode) { fMathMode = mode; }

    /// The target; may be null.
    TargetProperties* getTargetProperties() { return fTargetProperties; }
    const TargetProperties* getTargetProperties() const { return fTargetProperties; }
    /// Copies the target into the context, whose counts start again. Call it anew after changing the target.
    void setTargetProperties(TargetProperties* target);

    /// The logger; never null.
    MathLogger* getMathLogger() { return fMathLogger; }
    const MathLogger* getMathLogger() const { return fMathLogger; }
    void setMathLogger(MathLogger* logger) { fMathLogger = logger ? logger : &defaultMathLogger; }

    /// The control's own context, in which flat operations count their events.
    fxpBlockProperties* getBlockProperties() const { return fBlockProperties.get(); }

    /// Tells the logger of overflow, saturation and division by zero, in this order.
    void reportMathEvents();
    /// Forgets the events counted so far.
    void clearOverflowLogs();

    /// The logger of a control that was given none.
    static MathLogger defaultMathLogger;

private:
    using Counter = std::int32_t fxpOverflowLogs_tag::*;

    fxpOverflowLogs_tag getCurrentOverflowLogs() const;
    void makePreviousOverflowLogsMatchCurrent() { fPreviousLogs = getCurrentOverflowLogs(); }
    /// Whether that kind of event is to be logged now; if so it counts as logged.
    bool takeIfNew(Counter counter);

    const MathMode* fMathMode;
    TargetProperties* fTargetProperties = nullptr;
    MathLogger* fMathLogger = nullptr;
    std::unique_ptr<fxpBlockProperties> fBlockProperties;
    fxpOverflowLogs_tag fPreviousLogs;
    bool fComparePrevious;
};

} // namespace FXP
