/*
 * Checks that the three search methods find the same index for the same input, and that a direct
 * lookup returns it too. For each number of breakpoints the expected indices come from plain
 * arithmetic on evenly spaced points. Each pair of types then runs the same inputs through the
 * prelookup and through the direct lookup.
 */
#include "split_lookup.hpp"

#include <algorithm>

using namespace test;

namespace {

// The table of the direct lookup holds its own indices. The inputs are every quarter around the breakpoints.
TEST(Search, TheThreeSearchesAndTheDirectLookupAgree)
{
    const std::pair<Type, Type> types[] = {
        {sfix(16, 2), sfix(16, 2)}, {sfix(32, 8), sfix(16)}, {sfix(128, 100), sfix(128, 100)},
        {kDouble, kDouble},         {kSingle, kSingle},      {kDouble, kSingle},
    };
    for (const int count : {1, 2, 3, 64, 65}) {
        constexpr double kFirst = -20;
        constexpr double kSpacing = 7;
        Doubles x, indices, inputs, expected;
        for (int k = 0; k < count; ++k) {
            x.push_back(kFirst + k * kSpacing);
            indices.push_back(k);
        }
        // The inputs run from 2 below the first breakpoint to just short of two spacings beyond
        // the last, so the clamp acts at both ends. Between them -13.25 gives 6.75 / 7 and index
        // 0, and -13 gives index 1.
        for (double u = kFirst - 2; u < x.back() + 2 * kSpacing; u += 0.25) {
            inputs.push_back(u);
            expected.push_back(std::clamp<int>(static_cast<int>((u - kFirst) / kSpacing), 0, count - 1));
        }

        for (const auto& [inputType, breakpointType] : types) {
            SCOPED_TRACE(testing::Message() << count << " of " << breakpointType);
            const Array u(inputType, inputs);
            const Array breakpoints(breakpointType, x);
            for (const LookupSearch search :
                 {LOOKUP_SEARCH_EVEN_SPACING, LOOKUP_SEARCH_LINEAR, LOOKUP_SEARCH_BINARY}) {
                const Prelookup prelookup{
                    .breakpoints = breakpoints, .subtractionType = inputType, .search = search};
                EXPECT_EQ(prelookup(u).index.values(), expected) << "search " << search;
            }
            const Array table(ufix(8), indices);
            const Array y = Array::zeros(ufix(8), inputs.size());
            fxpLook1DBelow(nullptr, y.data(), y.prop(), u.data(), u.prop(), breakpoints.data(),
                           breakpoints.prop(), table.data(), table.prop(), &kFloorWrap);
            EXPECT_EQ(y.values(), expected);
        }
    }
}

} // namespace
