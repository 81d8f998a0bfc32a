#pragma once

#include <tarvon/features.hpp>

/// Registers a feature flag when the library is loaded, and defines its exported pointer.
#define TARVON_FEATURE(name, defaultValue, recordNumber, owner, description)                                   \
    static CvFeature feature##name(#name, description, __FILE__, owner, recordNumber, defaultValue, nullptr);  \
    CvFeature* CVFEAT_##name = &feature##name

/// The same for a testing hook.
#define TARVON_TESTING_HOOK(name, defaultValue, owner, description)                                            \
    static CvTestingHook hook##name(#name, description, __FILE__, owner, defaultValue, {});                    \
    CvTestingHook* CVFEAT_##name = &hook##name
