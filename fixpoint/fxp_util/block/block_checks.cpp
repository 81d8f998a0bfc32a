#include <tarvon/block_client.hpp>

#include "fxp_util/block/legality.hpp"

#include <tarvon/type_registration.hpp>

#include <algorithm>
#include <cmath>
#include <span>

using namespace tarvon;

namespace {

constexpr int kUnbounded = -1;

/// Appends the fault, unless it is null. Returns 1 when it is.
int accept(CorvStruct* block, OriginKey fault)
{
    if (fault)
        fxpSfnAssignErrorMessageIDToCorvStruct(block, fault(block->path));
    return fault == nullptr;
}

/// The same for the fault of a parameter, which may be empty while the block is merely being checked.
int acceptParameter(CorvStruct* block, const zrArray_tag* parameter, OriginKey fault)
{
    return (block->mode == CS_MODE_CHECKING && zrIsEmpty(parameter)) || accept(block, fault) != 0;
}

OriginKey specificationFault(unsigned mode, unsigned wordLength, bool isSigned, double slopeAdjustment)
{
    if (!isNormalisedFactor(slopeAdjustment))
        return fxpMsgId_IllegalFixedPointDataType_slope_not_normalized;
    if (wordLength == 0 && (mode < FXP_MODE_DOUBLE || mode > FXP_MODE_BOOLEAN))
        return fxpMsgId_IllegalFixedPointDataType_unsigned_zero_bits;
    if (wordLength > kMaxWordLength)
        return fxpMsgId_IllegalFixedPointDataType_too_many_bits;
    return isSigned && wordLength == 1 ? fxpMsgId_IllegalFixedPointDataType_signed_one_bit : nullptr;
}

enum class Values { Any, RealAndFinite };

bool isNumber(const zrArray_tag* scalar, Values values)
{
    if ((zrGetHeaderFlags(scalar) & ZR_FLAG_NUMERIC) == 0 && zrGetClassID(scalar) != ZR_LOGICAL)
        return false;
    return values == Values::Any || (!zrIsComplex(scalar) && std::isfinite(zrGetScalar(scalar)));
}

bool isVector(const zrArray_tag* array, Values values)
{
    if ((zrGetHeaderFlags(array) & ZR_FLAG_SPARSE) != 0 || zrGetClassID(array) != ZR_DOUBLE)
        return false;
    const std::span elements(static_cast<const double*>(zrGetData(array)), zrGetNumberOfElements(array));
    return values == Values::Any ||
           (!zrIsComplex(array) && std::ranges::all_of(elements, [](double x) { return std::isfinite(x); }));
}

OriginKey vectorFault(const zrArray_tag* parameter, int minCount, int maxCount, Values values)
{
    const int count = zrGetNumberOfElementsAsInt(parameter);
    if (count == 0)
        return fxpMsgId_fxpSFunEmptyParameter;
    if (count < minCount || (maxCount != kUnbounded && count > maxCount))
        return fxpMsgId_fxpSFunParamHasWrongNum;
    if (minCount == 1 && maxCount == 1)
        return isNumber(parameter, values) ? nullptr : fxpMsgId_fxpSFunParamIsNotNumber;
    return isVector(parameter, values) ? nullptr : fxpMsgId_fxpSFunParamIsNotVector;
}

} // namespace

void fxpSfnCheckAllPortsUnconnected(CorvStruct* block)
{
    const auto isInUse = [](const CorvPort& port) {
        return port.isConnected || port.dataTypeId != CS_TYPE_NOT_SET;
    };
    if (std::ranges::any_of(block->inputs, isInUse) || std::ranges::any_of(block->outputs, isInUse))
        return;
    for (std::vector<CorvPort>* side : {&block->inputs, &block->outputs})
        for (CorvPort& port : *side)
            port.dataTypeId = CV_INT16;
}

int fxpSfnDataTypeId_IsSupported(CorvStruct* block, int id)
{
    return CVTypeSys::DataTypeTable::checkForBuiltInDataType(id) ||
           dtaDataTypeIdIsFixPt(block->dataTypeAccess, id) != 0;
}

void fxpSfnParamCheckDataTypeSpec(CorvStruct* block, unsigned mode, unsigned wordLength, unsigned isSigned,
                                  double slopeAdjustment)
{
    accept(block, specificationFault(mode, wordLength, isSigned != 0, slopeAdjustment));
}

int fxpSfnParamCheckString(CorvStruct* block, const zrArray_tag* parameter)
{
    return acceptParameter(block, parameter,
                           zrGetClassID(parameter) == ZR_STRING ? nullptr : fxpMsgId_fxpSFunParamIsNotString);
}

int fxpSfnParamCheckVector(CorvStruct* block, int minCount, int maxCount, const zrArray_tag* parameter)
{
    return acceptParameter(block, parameter, vectorFault(parameter, minCount, maxCount, Values::Any));
}

int fxpSfnParamCheckRealFiniteVector(CorvStruct* block, int minCount, int maxCount,
                                     const zrArray_tag* parameter)
{
    return acceptParameter(block, parameter, vectorFault(parameter, minCount, maxCount, Values::RealAndFinite));
}

int fxpSfnParamCheckRealFiniteDoubleVector(CorvStruct* block, int minCount, int maxCount,
                                           const zrArray_tag* parameter)
{
    return zrGetClassID(parameter) == ZR_DOUBLE
               ? fxpSfnParamCheckRealFiniteVector(block, minCount, maxCount, parameter)
               : acceptParameter(block, parameter, fxpMsgId_fxpSFunParamNotDouble);
}
