#pragma once

// What a host that loads the library at run time looks up by name.
//
// Initialising publishes the classifier of algo_classifier.hpp as the package "FXP" of the host's object
// system. The package stays until the library is unloaded; objects that outlive it become invalid.
//
// "FXP.AlgoClassifierBuilder" has the methods `setInputType`, `addInputCast`, `addInputReinterp`,
// `addOutputCast`, `addOutputReinterp`, `createAddAlgoClassifier` and `createMinusAlgoClassifier`.
// "FXP.AlgoClassifier" has `isEquivalentToBestPrecision`, `getAlgoInputType`, `getAlgoOutputType`,
// `getAlgoOutputOvMode` and `getAlgoOutputRndMode` (a cell array); one that was constructed rather than created
// answers false or null.
//
// Modes are values of the enumerations "FXPRoundingMode" and "FXPOverflowMode". A type is a structure with the
// fields "IsSigned" (logical) and "WordLength", and with either "FractionLength" or "Slope" and "Bias"
// (doubles); a result always has the latter. A faulty structure is refused by throwing "fxpClassifier...",
// which names the first faulty field.

#include <tarvon/export.hpp>

#include <cstdint>

/// Describes the functions that a module adds to the host language.
struct VRFcnTable {
    const void* const* functions; ///< Ends with a null pointer.
    std::uint64_t formatVersion;  ///< 1.
    std::uint64_t flags;          ///< 0.
};

extern "C" {

/// Registers the package "FXP", unless the host has one of that name. Only the first call does anything.
TARVON_API void VRInitialize_libtarvon();

/// Notes that the host is done with the module. The package stays usable.
TARVON_API void VRTerminate_libtarvon();

/// The module's function table, which is empty.
TARVON_API const VRFcnTable* QueryVRFcnTable_libtarvon();

/// The version, as "major.minor.patch".
extern TARVON_API const char libtarvon_version[];

/// The day on which the library was built, as "Mmm dd yyyy".
extern TARVON_API const char libtarvon_build_date[];
}
