#include <tarvon/block_client.hpp>

#include "fxp_util/block/instance.hpp"

#include <tarvon/diagnostics.hpp>
#include <tarvon/instrumentation.hpp>
#include <tarvon/message_ids.hpp>

#include <utility>

using namespace tarvon;

namespace {

class fxpClientPropSFun final : public fxpClientProp {
public:
    explicit fxpClientPropSFun(CorvStruct* block) : corvStruct(block)
    {
        dispatch(block, CS_METHOD_GET_PRODUCTION_HARDWARE, 0, &productionHardware);
    }

    const char* getClassName() const override { return "fxpClientPropSFun"; }
    fxpClientProp* clone() const override { return new fxpClientPropSFun(*this); }

    void receiveFatalError(cvsvDiagnosticImpl*& diagnostic) override
    {
        attachBlockHandle(corvStruct, diagnostic);
        if (corvStruct)
            fxpCorvStructAccessor(*corvStruct).append(std::exchange(diagnostic, nullptr));
        setHoldErrorFlag();
    }
    void receiveDiagnosticError(cvsvDiagnosticImpl*& diagnostic) override { receiveFatalError(diagnostic); }
    void receiveDiagnosticWarning(cvsvDiagnosticImpl*& diagnostic) override
    {
        attachBlockHandle(corvStruct, diagnostic);
        cvsvReportAsWarning(diagnostic);
    }
    void* callHostBlockCallback() override
    {
        const auto callback = ask<CorvHostBlockCallback>(corvStruct, CS_METHOD_GET_HOST_BLOCK_CALLBACK);
        if (!callback)
            return nullptr;
        const std::string path = ConvertUStringToStdString(getUStrIdentifier(), true);
        return callback(&CS_OCCASION_BEFORE_LOGGING, 0, path.c_str(), getDataTypeAccess());
    }

    FxpUseDivisionForNetSlopeComputation getNetSlopeCorrectionMethod() const override
    {
        return static_cast<FxpUseDivisionForNetSlopeComputation>(
            ask(corvStruct, CS_METHOD_GET_NET_SLOPE_CORRECTION_METHOD));
    }
    bool getSupportStrictSingle() const override { return singleSettings().strictSingle; }
    bool getUseFloatMulNetSlope() const override { return singleSettings().floatMulNetSlope; }

    fxpClientDiagnosticSetting getDiagnosticSetting_Overflow() const override
    {
        return levelOf(CV_DIAGNOSTIC_OVERFLOW);
    }
    fxpClientDiagnosticSetting getDiagnosticSetting_Saturation() const override
    {
        return levelOf(CV_DIAGNOSTIC_SATURATION);
    }
    fxpClientDiagnosticSetting getDiagnosticSetting_DivByZero() const override
    {
        return getDiagnosticSetting_Overflow();
    }

    bool isReportFixptConstUnderflowDiagnosticEnabled() const override { return reportConstUnderflow; }
    bool isReportFixptConstOverflowDiagnosticEnabled() const override { return reportConstOverflow; }
    bool isReportFixptConstPrecisionLossDiagnosticEnabled() const override { return reportConstPrecisionLoss; }
    void disableReportFixptConstUnderflowDiagnostic() override { reportConstUnderflow = false; }
    void disableReportFixptConstOverflowDiagnostic() override { reportConstOverflow = false; }
    void disableReportFixptConstPrecisionLossDiagnostic() override { reportConstPrecisionLoss = false; }

    int getSystemSettingForDoMinMaxLog() const override
    {
        return ask<int>(corvStruct, CS_METHOD_GET_MIN_MAX_LOG_SETTING, FXP_LOG_OFF);
    }
    FixPtMinMaxOverflowArchiveMode getMinMaxOverflowArchiveMode() const override
    {
        return static_cast<FixPtMinMaxOverflowArchiveMode>(
            ask(corvStruct, CS_METHOD_GET_MIN_MAX_OVERFLOW_ARCHIVE_MODE));
    }
    bool isLogOverflowSetupValid() const override { return firstOutput() && firstOutput()->data; }
    bool isaBlockReducedSFun() const override { return corvStruct && corvStruct->isReduced; }
    int getDefaultDataTypeForLogging() const override
    {
        return firstOutput() ? firstOutput()->dataTypeId : CV_NO_TYPE;
    }

    int getNetDataTypeOverride(int) const override
    {
        return ask(corvStruct, CS_METHOD_GET_NET_DATA_TYPE_OVERRIDE);
    }
    int getNetDataTypeOverrideAppliesTo(int) const override
    {
        return ask(corvStruct, CS_METHOD_GET_DATA_TYPE_OVERRIDE_APPLIES_TO);
    }

    fxpSimMode getSimMode() const override
    {
        if (corvStruct && corvStruct->mode == CS_MODE_RUNNING)
            return FXP_SIM_MODE_RUNNING;
        return corvStruct && corvStruct->mode == CS_MODE_CHECKING ? FXP_SIM_MODE_CHECKING
                                                                  : FXP_SIM_MODE_UNKNOWN;
    }
    fxpSimType getSimType() const override
    {
        if (ask(corvStruct, CS_METHOD_SIM_TYPE_QUERY_A, -1) != 0)
            return FXP_SIM_TYPE_NONE;
        return ask(corvStruct, CS_METHOD_SIM_TYPE_QUERY_B) == 0 ? FXP_SIM_TYPE_NORMAL : FXP_SIM_TYPE_SPECIAL;
    }
    bool getDoingParameterInit() const override { return corvStruct && corvStruct->isInitialisingParameters; }

    void* getCorvStruct() const override { return corvStruct; }
    _cvDataTypeAccess_tag* getDataTypeAccess() const override
    {
        return corvStruct ? corvStruct->dataTypeAccess : nullptr;
    }
    UString getUStrIdentifier() const override
    {
        return corvStruct ? ConvertStdStringToUString(corvStruct->path, true) : UString();
    }

private:
    const CorvPort* firstOutput() const
    {
        return corvStruct && !corvStruct->outputs.empty() ? &corvStruct->outputs.front() : nullptr;
    }

    CorvSingleSettings singleSettings() const
    {
        return ask<CorvSingleSettings>(corvStruct, CS_METHOD_GET_STRICT_SINGLE_SETTINGS);
    }

    fxpClientDiagnosticSetting levelOf(CvDiagnosticSelector selector) const
    {
        int level = FXP_DIAG_NONE;
        if (const _cvDataTypeAccess_tag* access = getDataTypeAccess())
            access->getDiagnosticSetting(access->table, 0, selector, &level);
        const bool isKnown = level == FXP_DIAG_WARNING || level == FXP_DIAG_ERROR;
        return isKnown ? static_cast<fxpClientDiagnosticSetting>(level) : FXP_DIAG_NONE;
    }

    CorvStruct* corvStruct;
    bool reportConstUnderflow = true;
    bool reportConstOverflow = true;
    bool reportConstPrecisionLoss = true;
};

} // namespace

void fxpBlockProp_SetSFun(fxpBlockProperties* bp, CorvStruct* block)
{
    bp->setFxpClientProp(new fxpClientPropSFun(block));
    fxpLogStruct_Init(bp, 1);
}

void* fxpErrorForLegacySfuns(fxpBlockProperties* bp, enumErrorForLegacySfuns)
{
    return fxpReportErrorMessageID(bp, fxpMsgId_FailedwriteRoundingSaturationInfoKRWfile());
}
