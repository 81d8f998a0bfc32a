/*
 * Decides once which copy of a loop `vectorised` runs on this processor.
 */
#include "fxp_util/loop/vectorised.hpp"

#if defined(__x86_64__)

const tarvon::VectorUnit tarvon::kVectorUnit = [] {
    __builtin_cpu_init();
    // Both wide copies are compiled with bmi2, so neither may run without it.
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("bmi2"))
        return VectorUnit::Baseline;
    // Must cover `runWithAvx512`'s whole target, or illegal instructions could be reached.
    const bool hasAvx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    return hasAvx512 ? VectorUnit::Avx512 : VectorUnit::Avx2;
}();

#endif
