#pragma once

// Runs a small loop with the widest vector instructions that the processor has.

namespace tarvon {

#if defined(__x86_64__)

enum class VectorUnit { Baseline, Avx2, Avx512 };

/// What this processor offers; found when the library is loaded.
extern const VectorUnit kVectorUnit;

// `flatten` inlines the loop and all that it calls, so that they are compiled for the function's target.
// Running a copy lets the captures live in registers.

template <class Loop>
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl,bmi2"), gnu::flatten]] auto runWithAvx512(const Loop& loop)
{
    return Loop(loop)();
}

template <class Loop>
[[gnu::target("avx2,bmi2"), gnu::flatten]] auto runWithAvx2(const Loop& loop)
{
    return Loop(loop)();
}

#endif

template <class Loop>
[[gnu::noinline, gnu::flatten]] auto runWithBaseline(const Loop& loop)
{
    return Loop(loop)();
}

/// Returns `loop()`. The loop should capture by value, so that the compiler knows its stores change no capture.
template <class Loop>
auto vectorised(const Loop& loop)
{
#if defined(__x86_64__)
    if (kVectorUnit == VectorUnit::Avx512)
        return runWithAvx512(loop);
    if (kVectorUnit == VectorUnit::Avx2)
        return runWithAvx2(loop);
#endif
    return runWithBaseline(loop);
}

} // namespace tarvon
