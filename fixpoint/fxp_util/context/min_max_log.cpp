#include "fxp_util/context/min_max_log.hpp"

#include <tarvon/fat_scalar.hpp>
#include <tarvon/features.hpp>
#include <tarvon/instrumentation.hpp>
#include <tarvon/scalar_values.hpp>

#include <bit>
#include <cmath>

using namespace tarvon;

namespace {

fxpLogMode logModeFor(int setting, int category)
{
    constexpr int kCategoryWithoutExtremes = 2;
    if (setting == FXP_LOG_MIN_MAX)
        return category == kCategoryWithoutExtremes ? FXP_LOG_EVENTS_ONLY : FXP_LOG_MIN_MAX;
    return setting == FXP_LOG_EVENTS_ONLY ? FXP_LOG_EVENTS_ONLY : FXP_LOG_OFF;
}

void updateExtremes(fxpLogStruct_tag& record, double value)
{
    if (value < record.minValue)
        record.minValue = value;
    if (value > record.maxValue)
        record.maxValue = value;
}

/// The always-integer step of values of a type, once the flag is on: a type of integers makes the record 1
/// whatever came before, and otherwise the record follows `areIntegers` until a value has had a fraction.
void markAlwaysInteger(fxpLogStruct_tag& record, const fxpDataTypeProp& type, bool areIntegers)
{
    if (type.isFixedPoint() && type.isBinaryPoint() && type.fixedExponent == 0)
        record.isAlwaysInteger = 1;
    else if (record.isAlwaysInteger != -1)
        record.isAlwaysInteger = areIntegers ? 1 : -1;
}

/// The record may be null: the flag is read, and its use counted, all the same.
void updateAlwaysInteger(fxpLogStruct_tag* record, const fxpDataTypeProp& type, double value)
{
    if (CVFEAT_FxpAdvancedInstrumentation->read() == 0 || !record)
        return;
    markAlwaysInteger(*record, type, std::floor(value) == value);
}

void update(fxpLogStruct_tag& record, const fxpDataTypeProp& type, double value)
{
    updateExtremes(record, value);
    updateAlwaysInteger(&record, type, value);
}

} // namespace

void MinMaxLog::add(fxpScalarOversized value) const
{
    update(*record_, type_, fhpConvertFat2RwvDbl(&value, &type_));
}

void ExtremesLog::write(fxpLogStruct_tag& record, const fxpDataTypeProp& type, FoldedExtremes folded)
{
    // A normal power of two, whose products with integers of up to 53 bits are exact.
    const auto weight = std::bit_cast<double>(static_cast<std::uint64_t>(1023 + type.fixedExponent) << 52);
    updateExtremes(record, static_cast<double>(folded.lowest) * weight);
    updateExtremes(record, static_cast<double>(folded.highest) * weight);
    CVFEAT_FxpAdvancedInstrumentation->countUses(folded.count);
    if (CVFEAT_FxpAdvancedInstrumentation->value() == 0)
        return;
    const bool hasFraction =
        type.fixedExponent < 0 && (folded.bits & lowMask<std::uint64_t>(-type.fixedExponent)) != 0;
    markAlwaysInteger(record, type, !hasFraction);
}

fxpScalarOversized MinMaxLog::extremesOnly(fxpScalarOversized value) const
{
    if (isOn() && !call_.stopped())
        updateExtremes(*record_, fhpConvertFat2RwvDbl(&value, &type_));
    return value;
}

void fxpLogStruct_Init(fxpClientProp* client, int category)
{
    if (!client)
        return;
    fxpLogStruct_tag& record = *client->getFxpLogs();
    record = {};
    record.logMode = logModeFor(client->getSystemSettingForDoMinMaxLog(), category);
}

void fxpLogStruct_Init(fxpBlockProperties* bp, int category)
{
    fxpLogStruct_Init(clientOf(bp), category);
}

void fxpLogStruct_SetLogDataType(fxpBlockProperties* bp, int id)
{
    if (fxpClientProp* client = clientOf(bp)) {
        client->getFxpLogs()->isLogDataTypeSet = 1;
        client->getFxpLogs()->logDataTypeId = id;
    }
}

void fxpLogUpdateMinMax(fxpBlockProperties* bp, const fxpScalarOversized* value, const fxpDataTypeProp* type)
{
    if (fxpLogStruct_tag* record = MinMaxLog::recordOf(clientOf(bp)))
        update(*record, *type, fhpConvertFat2RwvDbl(value, type));
}

void fxp_CRUDE_LogUpdateMinMax(fxpBlockProperties* bp, const fxpScalarOversized* value,
                               const fxpDataTypeProp* type)
{
    fxpLogUpdateMinMax(bp, value, type);
}

void fxpLogUpdateMinMaxVec(fxpBlockProperties* bp, const char* elements, const fxpDataTypeProp* type, int count)
{
    fxpLogStruct_tag* record = MinMaxLog::recordOf(clientOf(bp));
    if (!record)
        return;
    const std::size_t size = fxpDataTypeProp_GetSize(type);
    for (int i = 0; i < count; ++i)
        update(*record, *type, fxpScGetRealWorldValue(bp, elements + i * size, type));
}

void fxpLogUpdateMinMaxSc(fxpBlockProperties* bp, const char* element, const fxpDataTypeProp* type)
{
    if (fxpLogStruct_tag* record = MinMaxLog::recordOf(clientOf(bp)))
        updateExtremes(*record, fxpScGetRealWorldValue(bp, element, type));
}

void fxpLogIsAlwaysInteger(fxpBlockProperties* bp, const fxpDataTypeProp* type, double value)
{
    fxpClientProp* client = clientOf(bp);
    updateAlwaysInteger(client ? client->getFxpLogs() : nullptr, *type, value);
}
