#include "fxp_util/lookup/primitives.hpp"

// Each step of a bisection waits for the one before, so a batch of them takes its steps side by side. All take
// as many as the longest: one that has ended probes its left breakpoint again, which changes nothing.
void tarvon::LookupOnWords::Search::bisectBatch(std::size_t start)
{
    const std::size_t count = std::min(kBatchSize, inputCount_ - start);
    batchStart_ = start;
    batchEnd_ = start + count;

    std::array<Value, kBatchSize> floors;
    for (std::size_t i = 0; i < count; ++i) {
        floors[i] = input_.real(start + i) << inputShift_ >> breakpointShift_;
    }
    // The ends live in two arrays of their own, where each step can choose between registers.
    std::array<std::size_t, kBatchSize> lefts;
    std::array<std::size_t, kBatchSize> rights;
    lefts.fill(0);
    rights.fill(maxIndex_);
    breakpoints_.withRealParts([&](auto breakpoint) {
        for (std::size_t rest = lastInterval(maxIndex_); rest != 0; rest /= 2) {
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t probe = (lefts[i] + rights[i]) / 2;
                const bool isBelowProbe = floors[i] < breakpoint(probe);
                lefts[i] = isBelowProbe ? lefts[i] : probe;
                rights[i] = isBelowProbe ? probe : rights[i];
            }
        }
    });
    for (std::size_t i = 0; i < count; ++i)
        batch_[i] = {lefts[i], rights[i]};
}
