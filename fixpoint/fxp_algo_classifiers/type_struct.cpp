#include "fxp_algo_classifiers/type_struct.hpp"

#include <tarvon/message_ids.hpp>

#include <tarvon_host/diagnostics.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace tarvon {
namespace {

using Message = resource_core::BaseMsgID (*)();

void require(bool condition, Message message)
{
    if (!condition)
        cvsvThrowIExceptionFromDiagnostic(cvsvCreateDiagnosticFromMessageID(message()), nullptr);
}

/// A numeric field, truncated to an int whose negative is one too.
int lengthField(const zrArray_tag* description, const char* name, Message message)
{
    const zrArray_tag* field = zrGetField(description, 0, name);
    require(field && (zrGetHeaderFlags(field) & ZR_FLAG_NUMERIC) != 0, message);
    const double length = std::trunc(zrGetScalar(field));
    require(std::abs(length) <= std::numeric_limits<int>::max(), message);
    return static_cast<int>(length);
}

double finiteDoubleField(const zrArray_tag* description, const char* name, Message message)
{
    const zrArray_tag* field = zrGetField(description, 0, name);
    require(field && zrGetClassID(field) == ZR_DOUBLE && std::isfinite(zrGetScalar(field)), message);
    return zrGetScalar(field);
}

zrArray_tag* createInt32Scalar(std::int32_t value)
{
    zrArray_tag* array = zrCreateNumericScalar(ZR_INT32);
    std::memcpy(zrGetData(array), &value, sizeof value);
    return array;
}

} // namespace

fxpDataTypeProp fxpClassifierTypeFromStruct(const zrArray_tag* description)
{
    require(description && !zrIsEmpty(description) &&
                (zrGetClassID(description) == ZR_STRUCT || zrGetClassID(description) == ZR_OBJECT),
            fxpMsgId_fxpClassifierEmptyDataType);

    const zrArray_tag* sign = zrGetField(description, 0, "IsSigned");
    require(sign && zrGetClassID(sign) == ZR_LOGICAL && zrIsScalar(sign), fxpMsgId_fxpClassifierSignedness);
    const bool isSigned = zrGetScalar(sign) != 0.0;

    const int wordLength = lengthField(description, "WordLength", fxpMsgId_fxpClassifierWordLength);
    require(wordLength >= 1, fxpMsgId_fxpClassifierWordLength);

    const int fields = zrGetNumberOfFields(description);
    if (fields == 3)
        return {isSigned, wordLength,
                lengthField(description, "FractionLength", fxpMsgId_fxpClassifierFractionLength)};
    require(fields == 4, fxpMsgId_fxpClassifierWrongNumFields);

    const double slope = finiteDoubleField(description, "Slope", fxpMsgId_fxpClassifierSlope);
    require(slope > 0.0, fxpMsgId_fxpClassifierSlope);
    return {isSigned, wordLength, slope, finiteDoubleField(description, "Bias", fxpMsgId_fxpClassifierBias)};
}

host::Array fxpClassifierTypeToStruct(const fxpDataTypeProp& type)
{
    static constexpr std::array kFields{"IsSigned", "WordLength", "Slope", "Bias"};
    host::Array description(zrCreateStructArray(std::array{std::size_t{1}}, kFields.size(), kFields.data()));
    const auto set = [&](const char* name, zrArray_tag* value) {
        zrSetField(description.get(), 0, name, value);
    };
    set("IsSigned", zrCreateLogicalScalar(type.isSigned()));
    set("WordLength", createInt32Scalar(type.wordLength));
    set("Slope", zrCreateDoubleScalar(std::ldexp(type.slopeAdjustment, type.fixedExponent)));
    set("Bias", zrCreateDoubleScalar(type.bias));
    return description;
}

} // namespace tarvon
