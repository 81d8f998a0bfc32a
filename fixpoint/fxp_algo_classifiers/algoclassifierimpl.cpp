#include "fxp_util/context/switches.hpp"

TARVON_FEATURE(OneLayerCastMixTypesClassification, 0, 1188630, "Numerak[Engine]",
               "One Layer Cast Mix Fixed/Float Algorithm classification");
TARVON_TESTING_HOOK(TestAlgoClassifier, 0, "Fixed-point", "Algo classifier testing hook");
