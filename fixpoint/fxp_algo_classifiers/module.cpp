/*
 * Registers the package with the host on the first initialisation, unless one of that name exists,
 * and answers queries with a function table that lists no functions.
 */
#include <tarvon/module.hpp>

#include "fxp_algo_classifiers/package.hpp"

#include <utility>

namespace {

bool isInitialised = false;
[[maybe_unused]] bool isTerminated = false;

} // namespace

const char libtarvon_version[] = TARVON_VERSION;
const char libtarvon_build_date[] = __DATE__;

void VRInitialize_libtarvon()
{
    // The exchange sets the flag even where the package is already there, so later calls return
    // without asking the host.
    if (std::exchange(isInitialised, true) || tavo::COSPackage::getPackage(FXP::FXPPackage::kName))
        return;
    // Unloading the library destroys the description, which takes the package out of the host.
    static const FXP::FXPPackage package;
    tavo::COSPackage::addPackage(package);
}

void VRTerminate_libtarvon()
{
    isTerminated = true;
}

const VRFcnTable* QueryVRFcnTable_libtarvon()
{
    static constexpr const void* kEndOfFunctions = nullptr;
    static constexpr VRFcnTable kTable{.functions = &kEndOfFunctions, .formatVersion = 1, .flags = 0};
    return &kTable;
}
