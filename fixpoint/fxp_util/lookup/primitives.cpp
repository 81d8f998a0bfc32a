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
        batch_[i] = {0, maxIndex_};
    }
    const Reader breakpoints = breakpoints_;
    for (std::size_t rest = lastInterval(maxIndex_); rest != 0; rest /= 2) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t probe = batch_[i].middle();
            batch_[i].narrow(probe, floors[i] < breakpoints.real(probe));
        }
    }
}
