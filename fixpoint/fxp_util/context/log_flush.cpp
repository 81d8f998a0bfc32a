#include <tarvon/instrumentation.hpp>

#include "fxp_util/context/call.hpp"
#include "fxp_util/type_lookup.hpp"

#include <tarvon/diagnostics.hpp>

#include <tarvon_host/functions.hpp>

#include <array>
#include <limits>
#include <new>
#include <optional>
#include <string>

using namespace tarvon;

namespace {

/// What the host is told about one signal. A field without a value is not sent.
struct LogRecord {
    UString path;
    std::optional<std::string> referencedModelPath;
    std::optional<std::string> signalName;
    std::optional<double> minValue;
    std::optional<double> maxValue;
    std::optional<int> overflows;
    std::optional<int> saturations;
    std::optional<int> divisionsByZero;
    std::optional<std::string> dataTypeName;
    std::optional<std::string> dataName;
    std::optional<int> dataId;
    std::optional<int> isStateChartItem;
    std::optional<int> isSigned;
    std::optional<int> isAlwaysInteger;

    void setSignalName(const char* name)
    {
        if (name && *name != '\0')
            signalName = name;
    }

    /// Extremes beyond the range of a single are infinite for a signal of that type.
    void setRange(fxpDataTypeProp type, double min, double max)
    {
        constexpr double kInfinity = std::numeric_limits<double>::infinity();
        const double largest = type.isSingle() ? std::numeric_limits<float>::max() : kInfinity;
        minValue = min < -largest ? -kInfinity : min;
        maxValue = max > largest ? kInfinity : max;
        type.overrideMode = FXP_DTO_INHERIT;
        dataTypeName = fxpDataTypeToIdentifierString(&type);
    }
};

std::optional<int> unlessZero(int count)
{
    return count != 0 ? std::optional(count) : std::nullopt;
}

template <class Value>
bool addField(zrArray_tag* structure, const char* name, const std::optional<Value>& value)
{
    if (!value)
        return true;
    host::Array array;
    if constexpr (std::is_arithmetic_v<Value>)
        array.reset(zrCreateDoubleScalar(*value));
    else
        array.reset(zrCreateString(*value));
    const int field = array ? zrAddField(structure, name) : -1;
    if (field >= 0)
        zrSetFieldByNumber(structure, 0, field, array.release());
    return field >= 0;
}

/// Returns whether all of the record was sent.
bool sendLogRecordToHost(const LogRecord& record)
{
    const host::Array structure(zrCreateStructMatrix(1, 1, 0, nullptr));
    if (!structure)
        return false;
    const auto add = [&](const char* name, const auto& value) {
        return addField(structure.get(), name, value);
    };
    const bool complete = add("Path", std::optional(record.path)) &&
                          add("RefMdlPath", record.referencedModelPath) &&
                          add("SignalName", record.signalName) && add("MinValue", record.minValue) &&
                          add("MaxValue", record.maxValue) && add("OverflowOccurred", record.overflows) &&
                          add("SaturationOccurred", record.saturations) &&
                          add("DivisionByZeroOccurred", record.divisionsByZero) &&
                          add("DataTypeName", record.dataTypeName) && add("dataName", record.dataName) &&
                          add("dataID", record.dataId) && add("isQanto", record.isStateChartItem) &&
                          add("isSigned", record.isSigned) && add("isAlwaysInteger", record.isAlwaysInteger);

    const std::array<const zrArray_tag*, 1> inputs{structure.get()};
    discard(cvsvFEVAL_NoThrow("Quantrel.ApplicationData.addDataFromSrc", {}, inputs));
    return complete;
}

bool hasSomethingToSend(fxpClientProp& client)
{
    const fxpLogStruct_tag& logs = *client.getFxpLogs();
    const bool anyEvent = logs.overflowCount != 0 || logs.saturationCount != 0 || logs.divByZeroCount != 0;
    const bool isWanted = logs.logMode == FXP_LOG_MIN_MAX || (logs.logMode == FXP_LOG_EVENTS_ONLY && anyEvent);
    if (!isWanted || !client.isLogOverflowSetupValid() || client.isaBlockReducedSFun() ||
        client.getSimMode() != FXP_SIM_MODE_RUNNING)
        return false;
    const fxpSimType simType = client.getSimType();
    return simType == FXP_SIM_TYPE_SPECIAL || simType == FXP_SIM_TYPE_NORMAL;
}

/// Returns false when memory ran out.
bool sendClientLog(Call& call, const char* signalName)
try {
    fxpClientProp& client = *call.client();
    const fxpLogStruct_tag& logs = *client.getFxpLogs();

    LogRecord record;
    record.path = client.getUStrIdentifier();
    record.referencedModelPath = ConvertUStringToStdString(client.getMdlRefBlkName(), true);
    record.setSignalName(signalName);
    record.overflows = unlessZero(logs.overflowCount);
    record.saturations = unlessZero(logs.saturationCount);
    record.divisionsByZero = unlessZero(logs.divByZeroCount);
    if (logs.logMode == FXP_LOG_MIN_MAX) {
        const int id = logs.isLogDataTypeSet ? logs.logDataTypeId : client.getDefaultDataTypeForLogging();
        const fxpDataTypeProp* type = requireDescriptor(call, id, Enumerations::AsStorage);
        if (!type)
            return true;
        record.setRange(*type, logs.minValue, logs.maxValue);
        record.isAlwaysInteger = logs.isAlwaysInteger;
    }
    return sendLogRecordToHost(record);
} catch (const std::bad_alloc&) {
    return false;
}

} // namespace

void* fxpInstrumentLogSaveNamed(fxpBlockProperties* bp, const char* signalName)
{
    Call call(bp);
    if (!call.client() || !hasSomethingToSend(*call.client()))
        return nullptr;
    // The host hears of the flush even when the client holds an error, which then ends it unsent.
    void* objection = call.client()->callHostBlockCallback();
    if (fxpIsErrorOrHoldErrorFlag(bp, objection))
        return objection;
    call.require(sendClientLog(call, signalName), fxpMsgId_Unablelogfixedpointminsandmaxsduememorylimitations);
    return call.finish();
}

void fxpLogQanto(unsigned /*archiveMode*/, const char* signalName, const char* path, const char* dataName,
                 int dataId, fxpModeDataType mode, bool isSigned, unsigned wordLength, unsigned fixedExponent,
                 double slopeAdjustment, double bias, double minValue, double maxValue)
{
    LogRecord record;
    record.path = ConvertStdStringToUString(path ? path : "", true);
    record.setSignalName(signalName);
    record.dataName = dataName ? dataName : "";
    record.dataId = dataId;
    record.isStateChartItem = 1;
    record.isSigned = isSigned;
    record.setRange(
        {mode, isSigned, static_cast<int>(wordLength), slopeAdjustment, static_cast<int>(fixedExponent), bias},
        minValue, maxValue);
    sendLogRecordToHost(record);
}
