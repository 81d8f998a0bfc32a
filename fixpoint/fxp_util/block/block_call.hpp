#pragma once

#include "fxp_util/block/instance.hpp"
#include "fxp_util/context/call.hpp"

namespace tarvon {

/// One call of the block-instance interface: a context of its own, and the block's error status as the one test
/// of failure. A check that fails appends its error whether or not there is one already.
class BlockCall {
public:
    explicit BlockCall(CorvStruct* block);

    CorvStruct* block() const { return block_; }
    fxpBlockProperties* context() { return &context_; }
    fxpLogStruct_tag& logs() const { return *context_.getFxpClientProp()->getFxpLogs(); }

    /// Checks an argument, and tells whether the block is still free of errors.
    bool require(bool condition, MessageKey key);
    /// Appends the diagnostic, if any, that a step returned, and tells the same.
    bool absorb(void* diagnostic);

    /// Whether the block has declared 32-bit-region compliance.
    bool isCompliant() const { return ask(block_, CS_METHOD_GET_U32_BIT_REGION_COMPLIANT) != 0; }
    /// Whether the block may use an id, which must be supported.
    bool mayUse(int id);
    /// The descriptor of an id that the block may use; null once the block has an error.
    const fxpDataTypeProp* checkedType(int id);
    /// The host's size of an element; -1 when the block cannot tell.
    int sizeOf(int id) const { return block_->dataTypeSize ? block_->dataTypeSize(id) : -1; }

private:
    CorvStruct* block_;
    fxpBlockProperties context_;
};

} // namespace tarvon
