#include <tarvon/block_interface.hpp>

#include "fxp_util/block/block_call.hpp"
#include "fxp_util/scalar/real_world.hpp"
#include "fxp_util/scalar/thin.hpp"

#include <tarvon/fat_scalar.hpp>
#include <tarvon/type_registration.hpp>

#include <functional>

using namespace tarvon;

namespace {

using Type = fxpDataTypeProp;

/// The answer to `question(call, type)` about a checked id; zero if the block has an error before or after it.
template <class Question>
auto query(CorvStruct* block, int id, Question question)
{
    using Answer = std::invoke_result_t<Question, BlockCall&, const Type&>;
    BlockCall call(block);
    const Type* type = call.checkedType(id);
    const Answer answer = type ? question(call, *type) : Answer{};
    return block->hasError() ? Answer{} : answer;
}

/// The same for a property that every type has.
template <class Property>
auto propertyOf(CorvStruct* block, int id, Property property)
{
    return query(block, id, [&](BlockCall&, const Type& type) { return std::invoke(property, type); });
}

fxpStorageContainerCategory categoryOf(BlockCall& call, int id, const Type& type)
{
    using Container = ThinFormat::Container;
    if (!call.require(type.isKnownMode(), fxpMsgId_fxpStorageContainerUnsupported))
        return FXP_STORAGE_CONTAINER_NONE;
    if (fxpDataTypeIdIsLegacyObs(call.context(), id))
        return FXP_STORAGE_CONTAINER_LEGACY_WIDE;

    switch (ThinFormat(type).container()) {
    case Container::Boolean:
    case Container::Int8:
        return type.isSigned() ? FXP_STORAGE_CONTAINER_INT8 : FXP_STORAGE_CONTAINER_UINT8;
    case Container::Int16:
        return type.isSigned() ? FXP_STORAGE_CONTAINER_INT16 : FXP_STORAGE_CONTAINER_UINT16;
    case Container::Int32:
        return type.isSigned() ? FXP_STORAGE_CONTAINER_INT32 : FXP_STORAGE_CONTAINER_UINT32;
    case Container::Int64:
        return FXP_STORAGE_CONTAINER_WORD64;
    case Container::Int128:
        return FXP_STORAGE_CONTAINER_MULTIWORD;
    case Container::Single:
        return FXP_STORAGE_CONTAINER_SINGLE;
    default:
        return type.isScaledDouble() ? FXP_STORAGE_CONTAINER_SCALED_DOUBLE : FXP_STORAGE_CONTAINER_DOUBLE;
    }
}

} // namespace

bool csGetDataTypeIsFxpFltApiCompat(CorvStruct* block, int id)
{
    BlockCall call(block);
    return fxpDataTypeIdSupported(call.context(), id) != 0 && call.mayUse(id);
}

bool csGetDataTypeIsFixedPoint(CorvStruct* block, int id)
{
    return propertyOf(block, id, &Type::storesInteger);
}

bool csGetDataTypeIsFloatingPoint(CorvStruct* block, int id)
{
    return propertyOf(block, id, &Type::isFloatingPoint);
}

double csGetDataTypeTotalSlope(CorvStruct* block, int id)
{
    return propertyOf(block, id, slopeOf);
}

double csGetDataTypeFracSlope(CorvStruct* block, int id)
{
    return propertyOf(block, id, &Type::slopeAdjustment);
}

int csGetDataTypeFixedExponent(CorvStruct* block, int id)
{
    return propertyOf(block, id, &Type::fixedExponent);
}

double csGetDataTypeBias(CorvStruct* block, int id)
{
    return propertyOf(block, id, &Type::bias);
}

bool csGetDataTypeIsScalingPow2(CorvStruct* block, int id)
{
    return propertyOf(block, id, &Type::isBinaryPoint);
}

bool csGetDataTypeIsScalingTrivial(CorvStruct* block, int id)
{
    return propertyOf(block, id, [](const Type& type) { return type == nominal(type); });
}

int csGetDataTypeFractionLength(CorvStruct* block, int id)
{
    return query(block, id, [](BlockCall& call, const Type& type) {
        if (call.require(type.slopeAdjustment == 1.0, fxpMsgId_fxpNonPowerofTwoFractionLengthUnsupported))
            call.require(!type.hasBias(), fxpMsgId_fxpNonZeroBiasFractionLengthUnsupported);
        return clampToInt(-exponentOf(type));
    });
}

bool csGetDataTypeFxpIsSigned(CorvStruct* block, int id)
{
    return query(block, id, [](BlockCall& call, const Type& type) {
        call.require(!type.isFloatingPoint(), fxpMsgId_fxpFltIsSignedUnsupported);
        return type.isSigned();
    });
}

int csGetDataTypeFxpWordLength(CorvStruct* block, int id)
{
    return query(block, id, [](BlockCall& call, const Type& type) {
        call.require(!type.isFloatingPoint(), fxpMsgId_fxpFltWordLengthUnsupported);
        return type.wordLength;
    });
}

fxpStorageContainerCategory csGetDataTypeStorageContainCat(CorvStruct* block, int id)
{
    return query(block, id, [&](BlockCall& call, const Type& type) { return categoryOf(call, id, type); });
}

std::size_t csGetDataTypeStorageContainerSize(CorvStruct* block, int id)
{
    return query(block, id, [&](BlockCall& call, const Type&) { return call.sizeOf(id); });
}

int csGetDataTypeFxpContainWordLen(CorvStruct* block, int id)
{
    return query(block, id, [&](BlockCall& call, const Type& type) {
        call.require(!type.isFloatingPoint(), fxpMsgId_fxpFltContainerWordLengthUnsupported);
        call.require(!type.isScaledDouble(), fxpMsgId_fxpScaledDoubleContainerWordLengthUnsupported);
        return static_cast<int>(8U * call.sizeOf(id));
    });
}

int csGetDataTypeNumberOfChunks(CorvStruct* block, int id)
{
    return query(block, id, [&](BlockCall& call, const Type& type) {
        if (const auto category = categoryOf(call, id, type); category != FXP_STORAGE_CONTAINER_NONE)
            call.require(category == FXP_STORAGE_CONTAINER_MULTIWORD, fxpMsgId_fxpDataTypeIsNotMultiWord);
        return (Word(type).length - 1) / fxpGetChunkSizeOfHost() + 1;
    });
}
