#include "fxp_util/context/switches.hpp"

TARVON_TESTING_HOOK(FixedPointEnableSclDblReinterp, 0, "Quantrel",
                    "Enable Fixed Point reinterpret of scaled doubles");
