#include <tarvon_host/model.hpp>

#include <utility>

namespace tarvon::host {
namespace {

template <class Answer>
void reply(void* out, const Answer& answer)
{
    *static_cast<Answer*>(out) = answer;
}

} // namespace

CorvStruct Model::newBlock(std::string name, std::string path)
{
    CorvStruct block;
    block.name = std::move(name);
    block.path = std::move(path);
    block.dataTypeAccess = &access_;
    block.dataTypeSize = [this](int id) {
        const CVTypeSys::DataType* entry = types.getDataType(types.getDataTypeAliasedThruTo(id));
        return entry ? entry->getSize() : CV_NO_TYPE;
    };
    block.dispatcher = [this, handle = ++blockCount_, isCompliant = 0](CorvStruct*, CorvMethod method,
                                                                       int argument, void* out) mutable {
        if (method == CS_METHOD_SET_U32_BIT_REGION_COMPLIANT)
            isCompliant = argument;
        else if (method == CS_METHOD_GET_U32_BIT_REGION_COMPLIANT)
            reply<int>(out, isCompliant);
        else if (method == CS_METHOD_GET_BLOCK_HANDLE)
            reply<double>(out, handle);
        else
            answer(method, out);
    };
    return block;
}

void Model::answer(CorvMethod method, void* out) const
{
    switch (method) {
    case CS_METHOD_GET_HOST_BLOCK_CALLBACK:
        return reply(out, beforeLogging);
    case CS_METHOD_GET_NET_DATA_TYPE_OVERRIDE:
        return reply<int>(out, dataTypeOverride);
    case CS_METHOD_GET_DATA_TYPE_OVERRIDE_APPLIES_TO:
        return reply<int>(out, overrideAppliesTo);
    case CS_METHOD_GET_MIN_MAX_LOG_SETTING:
        return reply(out, minMaxLogging);
    case CS_METHOD_GET_PRODUCTION_HARDWARE:
        return reply(out, hardware);
    case CS_METHOD_GET_NET_SLOPE_CORRECTION_METHOD:
        return reply<int>(out, netSlopeMethod);
    case CS_METHOD_GET_STRICT_SINGLE_SETTINGS:
        return reply(out, singleSettings);
    case CS_METHOD_SIM_TYPE_QUERY_A:
    case CS_METHOD_SIM_TYPE_QUERY_B:
        return reply(out, 0);
    default:
        return;
    }
}

} // namespace tarvon::host
