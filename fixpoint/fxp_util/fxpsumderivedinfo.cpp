#include "fxp_util/context/switches.hpp"

TARVON_FEATURE(noPromotionBeyondInt, 0, 1242731, "Fixed Point", "do not promote int to long");
