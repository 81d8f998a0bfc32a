#include "fxp_util/lookup/primitives.hpp"

#include <bit>
#include <type_traits>

// Each step of a bisection waits for the one before, but the bisections of a batch do not wait for each other,
// so a processor can take their steps side by side. All take as many as the longest: one that has ended probes
// its left breakpoint again, which changes nothing.
void tarvon::LookupOnWords::Search::bisectBatch(std::size_t start)
{
    const std::size_t count = std::min(kBatchSize, inputCount_ - start);
    batchStart_ = start;
    batchEnd_ = start + count;

    std::array<Value, kBatchSize> inputs;
    input_.withRealParts([&](auto input) {
        for (std::size_t i = 0; i < count; ++i)
            inputs[i] = input(start + i);
    });
    const std::size_t steps = std::bit_width(lastInterval(maxIndex_));
    breakpoints_.withRealParts([&](auto breakpoint) {
        // Several bisections in one loop, so that their steps overlap although a processor looks ahead little.
        const auto bisect = [&]<std::size_t kWays>(std::size_t first,
                                                   std::integral_constant<std::size_t, kWays>) {
            std::array<Value, kWays> exact;
            std::array<std::size_t, kWays> left;
            std::array<std::size_t, kWays> right;
            for (std::size_t k = 0; k < kWays; ++k) {
                // The input at the finer exponent, where it compares exactly with the ends.
                exact[k] = inputs[first + k] << inputShift_;
                left[k] = 0;
                right[k] = maxIndex_;
            }
            for (std::size_t step = 0; step < steps; ++step) {
                for (std::size_t k = 0; k < kWays; ++k) {
                    const std::size_t probe = (left[k] + right[k]) / 2;
                    const bool isBelowProbe = exact[k] >> breakpointShift_ < breakpoint(probe);
                    left[k] = isBelowProbe ? left[k] : probe;
                    right[k] = isBelowProbe ? probe : right[k];
                }
            }
            for (std::size_t k = 0; k < kWays; ++k) {
                // The ends as `fxpLookupBracket` finds them; an input beyond them has probed in vain.
                const std::size_t end = exact[k] <= first_ ? 0 : maxIndex_;
                const bool isInside = first_ < exact[k] && exact[k] < last_;
                const Bracket bracket{isInside ? left[k] : end, isInside ? left[k] + 1 : end};
                if (findsValues_)
                    batch_[first + k] = {bracket, inputs[first + k], breakpoint(bracket.left),
                                         breakpoint(bracket.right)};
                else
                    batch_[first + k].bracket = bracket;
            }
        };
        constexpr std::size_t kWays = 4;
        std::size_t i = 0;
        for (; i + kWays <= count; i += kWays)
            bisect(i, std::integral_constant<std::size_t, kWays>{});
        for (; i < count; ++i)
            bisect(i, std::integral_constant<std::size_t, 1>{});
    });
}
