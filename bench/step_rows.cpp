// The calls that a simulator makes at every step, timed per call, and a FIR filter that makes one dot product a
// sample. Each side of a step row makes 64 calls in a plain loop, on 64 sets of inputs in turn, so that the
// harness adds to each call only what a caller's own loop would.

#include "by_hand.hpp"
#include "rows.hpp"
#include "step_calls.hpp"

using namespace bench;
using std::int16_t, std::int64_t, std::size_t;

namespace {

constexpr fxpDataTypeProp kQ15{true, 16, 15};
constexpr fxpDataTypeProp kS40{true, 40, 30};

Contest timed(const step::Step& row)
{
    const step::Calls calls = row.make(row.count, row.data);
    return {[calls](fxpBlockProperties* bp) { calls.library(bp, step::kSets); },
            [calls] { return static_cast<int>(calls.byHand(step::kSets)); }, calls.outputsAgree};
}

std::vector<Row> stepRows()
{
    std::vector<Row> rows;
    for (const step::Step& row : step::kSteps) {
        // The library's default client is timed; the logging rows are counted alone.
        if (row.data == step::Data::Logged)
            continue;
        rows.push_back({row.name,
                        row.limit,
                        [&row] { return timed(row); },
                        step::kSets,
                        {},
                        false,
                        step::kSets * row.count});
    }
    return rows;
}

/// A FIR filter of 31 taps over a frame of 64 samples, one dot product a sample: times are per sample.
constexpr size_t kTaps = 31;
constexpr size_t kFrame = 64;

Contest firFilter()
{
    const auto taps = Signal<int16_t>::random(kQ15, -0.5, 0.5, kTaps);
    const auto samples = Signal<int16_t>::random(kQ15, -1, 1, kFrame + kTaps - 1);
    return contest(
        Signal<int64_t>(kS40, kFrame),
        [=](fxpBlockProperties* bp, int64_t* y, auto) {
            fxpArrayProp_tag window = *samples.prop();
            window.width = window.numElements = window.dim0 = kTaps;
            Signal<int64_t> sample(kS40, 1);
            for (size_t n = 0; n < kFrame; ++n)
                fxpDotProduct(bp, y + n, sample.prop(), taps.data.data(), taps.prop(), samples.data.data() + n,
                              &window, &kNearestSaturate);
        },
        [=](int64_t* y) {
            int events = 0;
            for (size_t n = 0; n < kFrame; ++n)
                events += by_hand::dot(y + n, taps.data.data(), samples.data.data() + n, kTaps);
            return events;
        });
}

const Rows steps{stepRows()};
const Rows filter{{"FIR filter, 31 taps, a sample", 2, firFilter, kFrame}};

} // namespace
