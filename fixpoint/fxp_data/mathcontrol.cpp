/*
 * Keeps the mode, target and logger of a series of operations and tells the logger of overflow,
 * saturation and division by zero. The engine's counts are read from the client of the block
 * properties, and `takeIfNew` decides whether a count is worth an event.
 */
#include <tarvon/math_control.hpp>

#include "fxp_util/context/switches.hpp"

TARVON_TESTING_HOOK(DiagnosticsTesting, 0, "Fixed Point", "Testing diagnostics");

namespace FXP {

MathLogger::~MathLogger() = default;

MathLogger MathControl::defaultMathLogger;

MathControl::MathControl(const MathMode* mode, TargetProperties* target, MathLogger* logger)
    : fMathMode(mode), fBlockProperties(std::make_unique<fxpBlockProperties>()),
      fComparePrevious(CVFEAT_DiagnosticsTesting->read() != 0)
{
    // Writes into the block properties, so these must already exist.
    setTargetProperties(target);
    setMathLogger(logger);
}

MathControl::MathControl() : MathControl(nullptr, nullptr, nullptr) {}

MathControl::~MathControl() = default;

void MathControl::setTargetProperties(TargetProperties* target)
{
    fTargetProperties = target;
    if (target)
        target->copyToFxpBlockProperties(getBlockProperties(), FXP_CALLER_VALUE_CLASSES);
    else
        fBlockProperties->setFxpClientProp(nullptr);
    // Counts that the new client already carries become the baseline and are not taken for new
    // events.
    makePreviousOverflowLogsMatchCurrent();
}

void MathControl::reportMathEvents()
{
    if (takeIfNew(&fxpOverflowLogs_tag::overflowCount))
        fMathLogger->logOverflow();
    if (takeIfNew(&fxpOverflowLogs_tag::saturationCount))
        fMathLogger->logSaturation();
    if (takeIfNew(&fxpOverflowLogs_tag::divByZeroCount))
        fMathLogger->logDivideByZero();
}

void MathControl::clearOverflowLogs()
{
    // The cast limits the reset to the counters; the rest of the client's log object stays.
    if (fxpClientProp* client = fBlockProperties->getFxpClientProp())
        static_cast<fxpOverflowLogs_tag&>(*client->getFxpLogs()) = {};
    makePreviousOverflowLogsMatchCurrent();
}

fxpOverflowLogs_tag MathControl::getCurrentOverflowLogs() const
{
    if (fxpClientProp* client = fBlockProperties->getFxpClientProp())
        return static_cast<const fxpOverflowLogs_tag&>(*client->getFxpLogs());
    // Without a client the counts read as zero, so no event is reported.
    return {};
}

bool MathControl::takeIfNew(Counter counter)
{
    const std::int32_t current = getCurrentOverflowLogs().*counter;
    // Without `fComparePrevious` a count that stays at 2 is reported at each call; with it, only
    // once.
    const bool isNew = (fComparePrevious ? fPreviousLogs.*counter : 0) < current;
    if (isNew)
        fPreviousLogs.*counter = current;
    return isNew;
}

} // namespace FXP
