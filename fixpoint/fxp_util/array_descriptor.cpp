/*
 * Fills array descriptors from a block's port, from a zrArray or for a scalar, and answers small
 * questions about them. Shape and types are set by separate steps, so a descriptor can take its
 * types from a port and its shape from an array. The type pointers are stored as given, so the
 * types must outlive the descriptor.
 */
#include <tarvon/array_descriptor.hpp>

#include "fxp_util/context/call.hpp"

#include <tarvon/fat_scalar.hpp>
#include <tarvon/type_properties.hpp>

using namespace tarvon;

namespace {

const CorvPort* findPort(const CorvStruct* block, fxpPortCategory category, int index)
{
    if (!block || (category != FXP_INPUT_PORT && category != FXP_OUTPUT_PORT))
        return nullptr;
    const std::vector<CorvPort>& ports = category == FXP_INPUT_PORT ? block->inputs : block->outputs;
    // The lower bound is tested first, and a bad index gives null instead of an element.
    return index >= 0 && index < std::ssize(ports) ? &ports[index] : nullptr;
}

void setShape(fxpArrayProp_tag& prop, const zrArray_tag* array)
{
    prop.isDiscontiguous = 0;
    prop.isComplex = zrIsComplex(array);
    prop.width = zrGetNumberOfElements(array);
    prop.numDims = static_cast<std::int32_t>(zrGetNumberOfDimensions(array));
    prop.dim0 = zrGetM(array);
    prop.dim1 = zrGetN(array);
}

void setTypes(fxpArrayProp_tag& prop, const fxpDataTypeProp* storageType, const fxpDataTypeProp* operationType)
{
    prop.storageDataType = storageType;
    prop.operationDataType = operationType;
    // The element size follows the storage type, as the operation type may differ from it.
    prop.dtSize = fxpDataTypeProp_GetSize(storageType);
}

} // namespace

void* fxpArrayProp_Set_Port(fxpArrayProp_tag* prop, fxpBlockProperties* bp, fxpPortCategory category,
                            int portIndex)
{
    Call call(bp);
    const auto* block =
        call.client() ? static_cast<const CorvStruct*>(call.client()->getCorvStruct()) : nullptr;
    const CorvPort* port = findPort(block, category, portIndex);
    // The explicit return below is still needed, because control can come back from this check
    // with no port to read.
    call.requireOrEnd(port != nullptr, fxpMsgId_Unrecognizedporttype);
    if (!port)
        return call.finish();

    // Only input ports can be marked discontiguous; an output is always described as contiguous.
    prop->isDiscontiguous = category == FXP_INPUT_PORT && !port->isContiguous;
    prop->isComplex = port->isComplex;
    prop->width = port->width;
    prop->numDims = static_cast<std::int32_t>(port->dimensions.size());
    // Missing dimensions are filled in as a column: a port of width 5 without dimensions becomes 5
    // by 1. Dimensions beyond the second show only in numDims and width.
    prop->dim0 = prop->numDims >= 1 ? port->dimensions[0] : port->width;
    prop->dim1 = prop->numDims >= 2 ? port->dimensions[1] : 1;
    prop->cleanStatus = 1;
    prop->storageDataType = prop->operationDataType = fxpGetDataTypeProperties(bp, port->dataTypeId);
    prop->dtSize = block->dataTypeSize ? static_cast<std::uint32_t>(block->dataTypeSize(port->dataTypeId))
                                       : FXP_UNKNOWN_SIZE;
    return nullptr;
}

void fxpArrayProp_Set_ZrArray_wPortDT(fxpArrayProp_tag* prop, fxpBlockProperties* bp, const zrArray_tag* array,
                                      fxpPortCategory category, int portIndex)
{
    // The port must come first, as it also writes a shape, which the array's shape then replaces.
    // Its diagnostic is dropped, and if the port is not found the type fields keep their former
    // content.
    discard(fxpArrayProp_Set_Port(prop, bp, category, portIndex));
    setShape(*prop, array);
}

void fxpArrayProp_Set_ZrArray(fxpArrayProp_tag* prop, fxpBlockProperties*, const zrArray_tag* array,
                              const fxpDataTypeProp* storageType, const fxpDataTypeProp* operationType,
                              int cleanStatus)
{
    setShape(*prop, array);
    setTypes(*prop, storageType, operationType);
    prop->cleanStatus = cleanStatus;
}

void fxpArrayProp_Set_Scalar(fxpArrayProp_tag* prop, int isComplex, const fxpDataTypeProp* storageType,
                             const fxpDataTypeProp* operationType)
{
    prop->isDiscontiguous = 0;
    prop->isComplex = isComplex;
    prop->width = prop->dim0 = prop->dim1 = 1;
    prop->numDims = 1;
    prop->cleanStatus = 1;
    setTypes(*prop, storageType, operationType);
}

bool fxpArrayPropIsClean(const fxpArrayProp_tag* prop)
{
    // Statuses 0 and 1 both count as clean; the port and scalar setters write 1.
    return prop->cleanStatus < 2;
}

std::uint32_t fxpArrayProp_GetDtSize(const fxpArrayProp_tag* prop)
{
    return prop->dtSize;
}
