// A prelookup followed by an n-D interpolation is the direct lookup, to within their rounding.

#include "split_lookup.hpp"

using namespace test;

namespace {

// Must be at least 7, the most breakpoints that `randomBreakpoints` makes, since `expectAgreement`
// copies them over the first inputs.
constexpr std::size_t kInputs = 40;

struct Method {
    decltype(&fxpLook1DInterp) look1D;
    decltype(&fxpLook2DInterp) look2D;
    LookupIntrp interpolation;
    LookupExtrp extrapolation = LOOKUP_EXTRP_CLIP;
};

/// Values within 14 bits, so that no difference overflows a 16-bit type in a direct lookup.
Doubles randomValues(Random& random, std::size_t count)
{
    Doubles values(count);
    for (double& value : values)
        value = random.between(-8000, 8000);
    return values;
}

// One to seven strictly ascending points between -7000 and 15000. Inputs go down to -8000, so the
// largest difference is 23000 and fits 16 bits.
Doubles randomBreakpoints(Random& random)
{
    Doubles x{1.0 * random.between(-7000, 0)};
    for (int count = random.between(1, 6); count > 0; --count)
        x.push_back(x.back() + random.between(1, 2500));
    return x;
}

/// `tolerance` is per dimension.
void expectAgreement(const Method& method, const Type& type, const Type& fractionType, double tolerance)
{
    Random random;
    for (int trial = 0; trial < 200; ++trial) {
        Context context;
        // Odd trials are 2-D. The choice of `lastInterval` changes every two trials, so where a
        // method allows both conventions, each is tried in 1-D and in 2-D.
        const int dimensions = 1 + trial % 2;
        // Extrapolation needs the last interval's index, and only a prelookup rounds up between breakpoints.
        const bool lastInterval = method.extrapolation != LOOKUP_EXTRP_CLIP ||
                                  (trial % 4 < 2 && method.interpolation != LOOKUP_INTRP_ABOVE);
        std::vector<Array> x;
        std::vector<Array> u;
        // A 1-D table keeps 1 as its second extent, so the product of both is its size in either
        // case.
        std::vector<std::size_t> shape{1, 1};
        for (int dim = 0; dim < dimensions; ++dim) {
            const Doubles breakpoints = randomBreakpoints(random);
            Doubles inputs = randomValues(random, kInputs);
            // Puts an input exactly on each breakpoint, where the interval changes.
            std::ranges::copy(breakpoints, inputs.begin());
            x.emplace_back(type, breakpoints);
            u.emplace_back(type, inputs);
            shape[dim] = breakpoints.size();
        }
        const Array table = Array(type, randomValues(random, shape[0] * shape[1])).shaped(shape);

        const Array direct = Array::zeros(type, kInputs);
        ASSERT_EQ(dimensions == 1
                      ? method.look1D(context, direct.data(), direct.prop(), u[0].data(), u[0].prop(),
                                      x[0].data(), x[0].prop(), table.data(), table.prop(), &kNearestSaturate)
                      : method.look2D(context, direct.data(), direct.prop(), u[0].data(), u[0].prop(),
                                      u[1].data(), u[1].prop(), x[0].data(), x[0].prop(), x[1].data(),
                                      x[1].prop(), table.data(), table.prop(), &kNearestSaturate),
                  nullptr);

        Interpolation split(context, table, kNearestSaturate);
        split.method = method.interpolation;
        split.extrapolation = method.extrapolation;
        // Has to come before the dimensions are added, since `interpolate` derives the highest
        // index from it.
        split.indexing = lastInterval ? INDEXING_LAST_INTERVAL : INDEXING_LAST_BREAKPOINT;
        for (int dim = 0; dim < dimensions; ++dim) {
            const auto position =
                Prelookup{.breakpoints = x[dim],
                          .fractionType = fractionType,
                          .interpolation = lastInterval ? LOOKUP_INTRP_LINEAR : method.interpolation,
                          .extrapolation = method.extrapolation,
                          .lastInterval = lastInterval,
                          .bp = context}(u[dim]);
            split.interpolate(static_cast<unsigned>(shape[dim]), position.index, position.fraction);
        }

        const Doubles values = split.values(type, kInputs);
        for (std::size_t i = 0; i < kInputs; ++i)
            ASSERT_NEAR(values[i], direct.values()[i], dimensions * tolerance) << type << ", trial " << trial;
        // Both lookups ran on this context, so this covers the direct one as well as the split
        // one.
        ASSERT_EQ(context.takeEvents(), Events{});
    }
}

TEST(SplitLookup, InterpolatesAsTheDirectLookupsDo)
{
    const Method interpolate{fxpLook1DInterp, fxpLook2DInterp, LOOKUP_INTRP_LINEAR};
    // The fraction type has one bit above the point, so it can hold the 1.0 that belongs to an
    // input on the last breakpoint when the index stays on the last interval.
    expectAgreement(interpolate, sfix(16), ufix(32, 31), 1);
    expectAgreement(interpolate, kDouble, kDouble, 1e-10);
    // The bound is wider because extrapolated values grow large: a rise of 16000 over an interval
    // of 1, extended by almost 15000, reaches about 2.4e8, and rounding errors grow with it.
    expectAgreement({fxpLook1DInterpExtrap, fxpLook2DInterpExtrap, LOOKUP_INTRP_LINEAR, LOOKUP_EXTRP_LINEAR},
                    kDouble, kDouble, 1e-5);
}

TEST(SplitLookup, PicksTheElementThatTheDirectLookupsPick)
{
    // A tolerance of 0 demands the very same element. For Nearest that is possible because points
    // are whole numbers at most 2500 apart: a fraction that is not one half differs from it by at
    // least 1/5000, far more than the rounding to 31 fractional bits.
    for (const Type& type : {sfix(16), kDouble}) {
        expectAgreement({fxpLook1DBelow, fxpLook2DBelow, LOOKUP_INTRP_BELOW}, type, ufix(32, 31), 0);
        expectAgreement({fxpLook1DAbove, fxpLook2DAbove, LOOKUP_INTRP_ABOVE}, type, ufix(32, 31), 0);
        expectAgreement({fxpLook1DNearest, fxpLook2DNearest, LOOKUP_INTRP_NEAREST}, type, ufix(32, 31), 0);
    }
}

} // namespace
