#pragma once

#include <tarvon_host/block_instance.hpp>
#include <tarvon_host/core_client.hpp>

#include <atomic>
#include <string>

namespace tarvon::host {

/// What the blocks of one simulation share: a type table, with its diagnostic levels, and the settings below.
/// Threads may make blocks at once. The settings and the table's levels are not locked: change them only while
/// no block of the model runs a call on another thread. A client reads hardware and logging only when it is
/// bound.
///
///     Model model;
///     model.types.eventLevels.overflow = 2;
///     CorvStruct block = model.newBlock("Gain", "filter/gain1");
///     const int id = csRegisterDataTypeFxpBinaryPoint(&block, true, 16, 8, true);
///     block.outputs = {{.width = 4, .dataTypeId = id, .dimensions = {4}, .data = samples}};
///     if (block.hasError()) show(block.error.message());
class TARVON_HOST_API Model {
public:
    /// A running block without ports whose dispatcher answers from this model, which must outlive it. Its
    /// handle is the number of blocks made so far.
    CorvStruct newBlock(std::string name, std::string path);

    CVTypeSys::DataTypeTable types;
    fxpDataTypeOverride dataTypeOverride = FXP_OVERRIDE_OFF;
    fxpDataTypeOverrideScope overrideAppliesTo = FXP_OVERRIDE_ALL;
    int minMaxLogging = 3; ///< 1 extremes and events, 2 events, 3 nothing.
    CorvHostBlockCallback beforeLogging = nullptr;
    fxpProdHardware hardware;
    FxpUseDivisionForNetSlopeComputation netSlopeMethod = FXP_NET_SLOPE_MULTIPLY;
    CorvSingleSettings singleSettings;

private:
    void answer(CorvMethod method, void* out) const;

    _cvDataTypeAccess_tag access_{&types};
    std::atomic<int> blockCount_ = 0;
};

} // namespace tarvon::host
