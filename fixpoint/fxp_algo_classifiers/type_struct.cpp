/*
 * Converts between host structures and fixed-point type descriptors. Reading accepts two forms,
 * told apart by the number of fields: three with a fraction length, or four with slope and bias.
 * Writing produces the four-field form whichever form the type was read from, in field classes
 * that reading accepts.
 */
#include "fxp_algo_classifiers/type_struct.hpp"

#include "fxp_util/context/call.hpp"
#include "fxp_util/scalar/real_world.hpp"

#include <tarvon_host/diagnostics.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace tarvon {
namespace {

// The key is a function, called only on failure to produce the message; the throw ends the reading
// at once.
void require(bool condition, MessageKey key)
{
    if (!condition)
        cvsvThrowIExceptionFromDiagnostic(cvsvCreateDiagnosticFromMessageID(key()), nullptr);
}

/// A numeric field, truncated to an int whose negative is one too.
int lengthField(const zrArray_tag* description, const char* name, MessageKey key)
{
    const zrArray_tag* field = zrGetField(description, 0, name);
    require(field && (zrGetHeaderFlags(field) & ZR_FLAG_NUMERIC) != 0, key);
    // Truncation is toward zero, so 16.9 gives 16 and -3.7 gives -3. The bound is tested on the
    // double, before a conversion to int that would be undefined out of range; NaN and infinity
    // fail it, and so does -2147483648.
    const double length = std::trunc(zrGetScalar(field));
    require(std::abs(length) <= std::numeric_limits<int>::max(), key);
    return static_cast<int>(length);
}

double finiteDoubleField(const zrArray_tag* description, const char* name, MessageKey key)
{
    const zrArray_tag* field = zrGetField(description, 0, name);
    require(field && zrGetClassID(field) == ZR_DOUBLE && std::isfinite(zrGetScalar(field)), key);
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
    // Tested after truncation, so 0.9 counts as 0 and is refused.
    require(wordLength >= 1, fxpMsgId_fxpClassifierWordLength);

    // The count alone picks the form. A three-field structure with an unrelated extra field is
    // read as the four-field form and fails over its missing slope.
    const int fields = zrGetNumberOfFields(description);
    if (fields == 3)
        return {isSigned, wordLength,
                lengthField(description, "FractionLength", fxpMsgId_fxpClassifierFractionLength)};
    require(fields == 4, fxpMsgId_fxpClassifierWrongNumFields);

    // Slope and bias must be of class double, unlike the lengths, which may be of another numeric
    // class.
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
    set("Slope", zrCreateDoubleScalar(slopeOf(type)));
    set("Bias", zrCreateDoubleScalar(type.bias));
    return description;
}

} // namespace tarvon
