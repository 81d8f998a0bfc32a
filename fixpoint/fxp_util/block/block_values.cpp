/*
 * Lets a block convert fixed-point elements, read and write their 32-bit regions, and save logged
 * ranges and counts. Entry points other than the two compliance requests open a BlockCall, which
 * gives them the context and the logs and takes their errors. Types arrive as ids and are looked
 * up first, because size checks and conversions depend on them; a failed lookup or check skips the
 * work, and the functions that return a value then return zero. Conversions meet in storeResult,
 * which runs the arithmetic under the caller's rounding and overflow modes.
 */
#include <tarvon/block_interface.hpp>

#include "fxp_util/block/block_call.hpp"
#include "fxp_util/scalar/cast.hpp"
#include "fxp_util/scalar/thin.hpp"

#include <tarvon/instrumentation.hpp>
#include <tarvon/type_properties.hpp>
#include <tarvon/type_registration.hpp>

using namespace tarvon;

namespace {

// The result of the check is returned as well as recorded, so that callers can chain checks with
// && and stop at the first mismatch.
bool checkSize(BlockCall& call, std::size_t size, int id, MessageKey key)
{
    return call.require(size == static_cast<std::size_t>(call.sizeOf(id)), key);
}

/// Stores `compute(call)` unless that fails.
template <class Compute>
void storeResult(BlockCall& blockCall, void* dst, std::size_t dstSize, const fxpDataTypeProp& dstType,
                 int rounding, int overflow, Compute compute)
{
    // This inner call shares the block's context but carries the modes of this one conversion.
    Call call(blockCall.context(), rounding, overflow);
    const Fat value = compute(call);
    ThinFormat format(dstType);
    format.fillSlotsOf(dstSize);
    // The computation hands back a value even when it has failed, so the test must stand between
    // it and the store. After a failure dst keeps its old contents.
    if (!call.stopped())
        format.store(dst, value);
}

// The counts are optional: a null pointer means that the caller does not want them.
void handOutCounts(const BlockCall& call, fxpOverflowLogs_tag* counts)
{
    if (counts)
        *counts = call.logs();
}

/// Passes on a descriptor, which may be null, if its elements have regions.
const fxpDataTypeProp* withRegions(BlockCall& call, const fxpDataTypeProp* type)
{
    // A null type has already failed its lookup, so it passes through without a second error on
    // top.
    if (!type || type->storesInteger())
        return type;
    call.require(false, fxpMsgId_fxpDataTypeIsNotFixedPoint);
    return nullptr;
}

} // namespace

void csFxpConvert(CorvStruct* block, void* dst, std::size_t dstSize, int dstId, const void* src,
                  std::size_t srcSize, int srcId, fxpModeRounding_tag rounding, int overflow,
                  fxpOverflowLogs_tag* counts)
{
    BlockCall call(block);
    const fxpDataTypeProp* dstType = call.checkedType(dstId);
    // The source id is looked up only once the destination type is known, so two bad ids raise one
    // error, for the destination.
    const fxpDataTypeProp* srcType = dstType ? call.checkedType(srcId) : nullptr;
    if (srcType && checkSize(call, dstSize, dstId, fxpMsgId_fxppVoidDestSizeMismatch) &&
        checkSize(call, srcSize, srcId, fxpMsgId_fxppVoidSrcSizeMismatch))
        storeResult(call, dst, dstSize, *dstType, rounding, overflow, [&](Call& conversion) {
            // The source is loaded by its own type's layout, then cast. The cast takes the
            // destination type before the source type.
            return Cast(conversion, *dstType, *srcType)(ThinFormat(*srcType).load(src));
        });
    // This runs on the failure paths too, so the caller's counts are filled in whether or not
    // anything was stored.
    handOutCounts(call, counts);
}

void csFxpConvertFromRealWorldValue(CorvStruct* block, void* dst, std::size_t dstSize, int dstId, double value,
                                    fxpModeRounding_tag rounding, int overflow, fxpOverflowLogs_tag* counts)
{
    BlockCall call(block);
    const fxpDataTypeProp* type = call.checkedType(dstId);
    if (type && checkSize(call, dstSize, dstId, fxpMsgId_fxppVoidDestSizeMismatch))
        storeResult(call, dst, dstSize, *type, rounding, overflow,
                    [&](Call& conversion) { return fromReal(conversion, *type, value, conversion.modes()); });
    handOutCounts(call, counts);
}

double csFxpConvertToRealWorldValue(CorvStruct* block, const void* src, std::size_t srcSize, int srcId)
{
    BlockCall call(block);
    const fxpDataTypeProp* type = call.checkedType(srcId);
    // The size must be checked before the load below, which reads as many bytes as the type calls
    // for. The 0.0 returned here looks like a real zero; only the block's error tells them apart.
    if (!type || !checkSize(call, srcSize, srcId, fxpMsgId_fxppVoidSrcSizeMismatch))
        return 0.0;
    return realWorldValue(ThinFormat(*type).load(src), *type);
}

void csFxpSetU32BitRegionCompliant(CorvStruct* block, int compliant)
{
    dispatch(block, CS_METHOD_SET_U32_BIT_REGION_COMPLIANT, compliant, nullptr);
}

void csFxpGetU32BitRegionCompliant(CorvStruct* block, int* compliant)
{
    // Without a block or a dispatcher nothing is written, so the caller should set *compliant
    // beforehand.
    dispatch(block, CS_METHOD_GET_U32_BIT_REGION_COMPLIANT, 0, compliant);
}

unsigned csFxpGetU32BitRegion(CorvStruct* block, const void* element, int id, unsigned index)
{
    BlockCall call(block);
    const fxpDataTypeProp* type = withRegions(call, call.checkedType(id));
    // The 0 for an unusable type can also be the true contents of a region.
    return type ? fxpGetU32BitRegion(element, type, index) : 0;
}

void csFxpSetU32BitRegion(CorvStruct* block, void* element, int id, unsigned regionValue, unsigned index)
{
    BlockCall call(block);
    // The setter returns what the region reads as afterwards, and any difference from the request
    // is an error. For a negative signed 40-bit element, index 2 lies past the top region 1:
    // nothing is written, and only 0xFFFFFFFF is accepted.
    if (const fxpDataTypeProp* type = withRegions(call, call.checkedType(id)))
        call.require(fxpSetU32BitRegion(element, type, regionValue, index) == regionValue,
                     fxpMsgId_fxpSignExtensionViolation);
}

unsigned csFxpGetU32BitRegionLegacyEd7(CorvStruct* block, const void* element, int id, unsigned index)
{
    BlockCall call(block);
    const fxpDataTypeProp* type = withRegions(call, fxpGetDataTypeProperties(call.context(), id));
    return type ? fxpGetU32BitRegionLegacyEd7(element, type, index) : 0;
}

void csFxpSetU32BitRegionLegacyEd7(CorvStruct* block, void* element, int id, unsigned regionValue,
                                   unsigned index)
{
    BlockCall call(block);
    // Unlike csFxpSetU32BitRegion, this drops the setter's result, so a region that ends up
    // different from regionValue raises no error.
    if (const fxpDataTypeProp* type = withRegions(call, fxpGetDataTypeProperties(call.context(), id)))
        fxpSetU32BitRegionLegacyEd7(element, type, regionValue, index);
}

void csLogFixptInstrumentation(CorvStruct* block, int dataTypeId, double minValue, double maxValue,
                               int overflowCount, int saturationCount, int divByZeroCount,
                               const char* signalName)
{
    BlockCall call(block);
    // A reference into the call's own logs: the save below receives only the context and a name,
    // so the fields and the data type must be in place before it runs.
    fxpLogStruct_tag& logs = call.logs();
    logs.overflowCount = overflowCount;
    logs.saturationCount = saturationCount;
    logs.divByZeroCount = divByZeroCount;
    logs.minValue = minValue;
    logs.maxValue = maxValue;
    fxpLogStruct_SetLogDataType(call.context(), dataTypeId);
    // The flush's diagnostic stands alone as the block's error status.
    fxpCorvStructAccessor(*block).replace(fxpInstrumentLogSaveNamed(call.context(), signalName));
}
