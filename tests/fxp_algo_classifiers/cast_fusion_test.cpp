/*
 * Checks that a chain of fixed-point casts may be replaced by one cast without changing a value.
 * Random chains over small types go through FuseCastChain, and the fused cast is compared with the
 * chain on each stored integer of the input type, with exact rational arithmetic as the judge. The
 * other tests pin the expected cast, the reason for a refusal and the effect of a client on
 * simplest rounding.
 */
#include "fxp_algo_classifiers/small_chains.hpp"

#include <climits>

using namespace test;
using FXP::CastOperator;
using FXP::FuseCastChain;
using FXP::FusionResult;

namespace {

using Casts = std::vector<CastOperator>;

// The result of each cast is turned back into a real value before the next one, so rounding and
// overflow build up in chain order.
Rational run(const Casts& casts, Rational value)
{
    for (const CastOperator& cast : casts)
        value = model::realValue(quantised(value, cast.type(), cast.roundingMode(), cast.overflowMode()),
                                 cast.type());
    return value;
}

/// The fused cast, and the casts with the other modes that its flags allow.
Casts alternatives(const FusionResult& fused, Random& random)
{
    const fxpOperationChoices& any = random.choices();
    // fPrecisionOutcome2 must be asked first: it frees the rounding mode altogether, while
    // fPrecisionOutcome3 only admits rounding to zero.
    const auto rounding = fused.fPrecisionOutcome2   ? any.roundingMode
                          : fused.fPrecisionOutcome3 ? kZero
                                                     : fused.fRounding;
    return {{fused.fType, fused.fRounding, fused.fOverflow},
            {fused.fType, rounding, fused.fRangeOutcome2 ? any.overflowMode : fused.fOverflow}};
}

TEST(CastFusion, AFusedCastGivesEveryInputTheValueOfItsChain)
{
    Random random;
    Client client;
    int fusedChains = 0;
    for (int trial = 0; trial < 30'000; ++trial) {
        const Type input = smallType(random, 1, 4);
        Casts casts;
        for (int count = random.between(1, 4); count > 0; --count) {
            const fxpOperationChoices choices = chainChoices(random);
            casts.emplace_back(smallType(random, 1, 6), choices.roundingMode, choices.overflowMode);
        }
        const auto [kind, fused] = FuseCastChain(input, casts, trial % 2 == 0 ? &client : nullptr);
        // A refused chain is skipped below, so this test finds wrong fusions but not missed ones.
        ASSERT_EQ(fused.has_value(), kind == FusionResult::FUSION_FUSED);
        if (!fused)
            continue;
        fusedChains += casts.size() > 1;
        const Casts singles = alternatives(*fused, random);
        // The input has at most four bits, hence at most 16 stored integers to try.
        for (Int stored = model::min(input); stored <= model::max(input); ++stored) {
            const Rational value = model::realValue(stored, input);
            const Rational expected = run(casts, value);
            for (const CastOperator& single : singles)
                ASSERT_EQ(run({single}, value), expected)
                    << "trial " << trial << ": " << input << " " << stored;
        }
    }
    // Guards against an empty pass, in which no chain of two or more casts was fused.
    EXPECT_GT(fusedChains, 1000);
}

TEST(CastFusion, FindsTheSingleCast)
{
    // In the fourth row two fraction bits survive and the input spans -128 to just under 128,
    // which takes eight more bits, hence sfix(10, 2). In the ceiling row 255/16 = 15.9375 becomes
    // 16, one more than four bits hold. The last row has an exponent of INT_MAX, to which no word
    // length can be added in an int.
    const struct {
        Type input;
        Casts casts;
        FusionResult expected;
    } cases[] = {
        {sfix(16, 8), {{sfix(32, 8), kFloor, kWrap}}, {sfix(16, 8), kFloor, kWrap, true, false, true}},
        {sfix(16, 8),
         {{sfix(32, 16), kFloor, kWrap}, {sfix(8, 4), kNearest, kSaturate}},
         {sfix(8, 4), kNearest, kSaturate, false, false, false}},
        {sfix(16, 8),
         {{sfix(14, 6), kFloor, kWrap}, {sfix(8, 4), kFloor, kWrap}},
         {sfix(8, 4), kFloor, kWrap, false, false, false}},
        {sfix(16, 8),
         {{sfix(14, 6), kZero, kWrap}, {sfix(16, 2), kZero, kSaturate}},
         {sfix(10, 2), kZero, kWrap, false, false, true}},
        {ufix(16, 8),
         {{ufix(12, 6), kZero, kSaturate}, {ufix(8, 4), kFloor, kSaturate}},
         {ufix(8, 4), kFloor, kSaturate, false, true, false}},
        // The carry needs a bit of its own.
        {ufix(8, 4), {{ufix(16), kCeiling, kWrap}}, {ufix(5), kCeiling, kWrap, false, false, false}},
        {Type(true, 128, 1.0, INT_MAX, 0.0),
         {{Type(true, INT_MAX, 1.0, INT_MAX, 0.0), kFloor, kWrap}},
         {Type(true, 128, 1.0, INT_MAX, 0.0), kFloor, kWrap, true, false, true}},
    };
    const auto fields = [](const FusionResult& r) {
        return std::tuple(r.fType, r.fRounding, r.fOverflow, r.fPrecisionOutcome2, r.fPrecisionOutcome3,
                          r.fRangeOutcome2);
    };
    for (const auto& [input, casts, expected] : cases) {
        const auto fused = FuseCastChain(input, casts, nullptr).second;
        ASSERT_TRUE(fused.has_value()) << expected.fType;
        EXPECT_EQ(fields(*fused), fields(expected));
    }
}

TEST(CastFusion, SaysWhyItRefuses)
{
    const auto kindOf = [](const Type& input, const Casts& casts) {
        return FuseCastChain(input, casts, nullptr).first;
    };
    // The lowest bit of this type is worth 256, above every bit of sfix(8). The next two checks
    // show that a type without pure binary scaling is reported ahead of this mismatch.
    const CastOperator tooHigh(sfix(8, -8), kFloor, kWrap);
    EXPECT_EQ(kindOf(Type(true, 8, 1.5, 0.0), {tooHigh}), FusionResult::FUSION_NOT_BINARY_POINT);
    EXPECT_EQ(kindOf(sfix(8), {tooHigh, {kDouble, kFloor, kWrap}}), FusionResult::FUSION_NOT_BINARY_POINT);
    EXPECT_EQ(kindOf(sfix(8), {tooHigh}), FusionResult::FUSION_BIT_RANGE_MISMATCH);
    EXPECT_EQ(kindOf(sfix(8), {}), FusionResult::FUSION_BIT_RANGE_MISMATCH);
    // 0.97 first rounds to 1 and stays 1, while 0.96 becomes 0.9375 and then 0. No single mode has
    // its threshold at 31/32.
    EXPECT_EQ(kindOf(sfix(16, 8), {{sfix(16, 4), kNearest, kWrap}, {sfix(8), kFloor, kWrap}}),
              FusionResult::FUSION_NOT_FUSIBLE);
}

TEST(CastFusion, AClientLetsSimplestCountAsFloor)
{
    const Casts casts{{sfix(12, 4), kSimplest, kWrap}, {sfix(8), kSimplest, kWrap}};
    EXPECT_EQ(FuseCastChain(sfix(16, 8), casts, nullptr).first, FusionResult::FUSION_NOT_FUSIBLE);
    Client client;
    EXPECT_EQ(FuseCastChain(sfix(16, 8), casts, &client).second.value().fRounding, kFloor);
}

} // namespace
