#include "fxp_util/block/block_call.hpp"

#include "fxp_util/block/legacy_wide.hpp"

#include <tarvon/block_client.hpp>
#include <tarvon/diagnostics.hpp>
#include <tarvon/type_properties.hpp>
#include <tarvon/type_registration.hpp>

namespace tarvon {

BlockCall::BlockCall(CorvStruct* block) : block_(block)
{
    fxpBlockProp_SetSFun(&context_, block);
}

bool BlockCall::require(bool condition, MessageKey key)
{
    return absorb(condition ? nullptr : fxpReportErrorMessageID(&context_, key()));
}

bool BlockCall::absorb(void* diagnostic)
{
    fxpCorvStructAccessor(*block_).append(diagnostic);
    return !block_->hasError();
}

bool BlockCall::mayUse(int id)
{
    return !isWideInteger(*fxpGetDataTypeProperties(&context_, id)) || isCompliant() ||
           fxpDataTypeIdIsLegacyObs(&context_, id);
}

const fxpDataTypeProp* BlockCall::checkedType(int id)
{
    const bool isFine = fxpDataTypeIdSupported(&context_, id) != 0
                            ? require(mayUse(id), fxpMsgId_fxpSFunBlockNotSupportKRW33Plus)
                            : require(false, fxpMsgId_fxpUnsupportedDataTypeId);
    return isFine ? fxpGetDataTypeProperties(&context_, id) : nullptr;
}

} // namespace tarvon
