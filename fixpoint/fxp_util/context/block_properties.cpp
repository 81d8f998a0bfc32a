/*
 * Manages the client that a context owns and answers two requests through it: normalising a type's
 * slope and finding the data type table. Replacing a client releases the context's hold on the old
 * one, and copying a context clones it.
 */
#include <tarvon/block_properties.hpp>

#include "fxp_util/context/arguments.hpp"
#include "fxp_util/context/context.hpp"

#include <tarvon_host/type_selection.hpp>

using namespace tarvon;

fxpInterfaceHolder::~fxpInterfaceHolder() = default;
fxpClientHolder::~fxpClientHolder() = default;
fxpBlockProperties::~fxpBlockProperties() = default;

void fxpBlockProperties::setFxpClientProp(fxpClientProp* client)
{
    // Resetting a shared pointer to the object it already holds would delete that object and keep
    // a dangling pointer.
    if (client != clientProp.get())
        clientProp.reset(client);
}

void fxpBlockProperties::setFxpClientProp(boost::shared_ptr<fxpClientProp> client)
{
    clientProp = std::move(client);
}

void fxpBlockProperties::copyFrom(const fxpBlockProperties& other)
{
    setFxpClientProp(other.clientProp ? other.clientProp->clone() : nullptr);
}

void* fxpSlopeNormalize(fxpBlockProperties* bp, fxpDataTypeProp* type)
{
    return fxpSlopeNormalizeViaClient(&orNullClient(clientOf(bp)), type);
}

void* fxpSlopeNormalizeViaClient(FxpCoreClientInterface* client, fxpDataTypeProp* type)
{
    if (const auto refusal = argumentRefusal(client, {{type, "type"}}))
        return *refusal;
    return callSupport(client, [&] { FXPCORE::slopeNormalize(client, type); });
}

CVTypeSys::DataTypeTable* fxpBlockPropGetDataTypeTable(const fxpBlockProperties* bp)
{
    const fxpClientProp* client = clientOf(bp);
    const _cvDataTypeAccess_tag* access = client ? client->getDataTypeAccess() : nullptr;
    // A missing context, client or access each gives a null table.
    return access ? access->table : nullptr;
}
