#include "fxp_util/context/switches.hpp"

TARVON_TESTING_HOOK(DiagnosticsTesting, 0, "Fixed Point", "Testing diagnostics");
