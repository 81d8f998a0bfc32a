/*
 * Checks the logical operations on arrays against truth tables worked out by hand: element by
 * element, collapsed to one value, and with an error already held by the client. Truth is judged
 * on real-world values, and each result is the value 0 or 1 in the output's type.
 */
#include "support/array_calls.hpp"

using namespace test;

namespace {

TEST(Logical, CombinesRealWorldTruths)
{
    const Type biased(true, 8, 1.0, -1, 3.0);
    for (const Type& type : {biased, sfix(100, 70), kSingle}) {
        const Array out(type, {0, 0, 3, -5});
        // With a slope of one half and a bias of 3, the value 3 is stored as 0 and the value 0 as
        // -6, so testing stored integers for zero would swap the two.
        const Array in = Array(biased, {0, 3, 0, 0.5}).throughPointers();
        EXPECT_EQ(resultOf(fxpAndEqual, nullptr, out, in), (Doubles{0, 0, 0, 1}));
        EXPECT_EQ(resultOf(fxpOrEqual, nullptr, out, in), (Doubles{0, 1, 1, 1}));
        EXPECT_EQ(resultOf(fxpXorEqual, nullptr, out, in), (Doubles{0, 1, 1, 0}));
        EXPECT_EQ(resultOf(fxpXorEqual, nullptr, out, Array(kBoolean, {1})), (Doubles{1, 1, 0, 0}));
        EXPECT_EQ(resultOf(fxpComplement, nullptr, out, in), (Doubles{1, 0, 1, 0}));
        EXPECT_EQ(resultOf(fxpCleanBoolean, nullptr, out, in), (Doubles{0, 1, 0, 1}));
        // An empty input gives 0 everywhere, even for the complement.
        for (const UnaryOperation operation : {fxpComplement, fxpCleanBoolean})
            for (const Type& emptyType : {biased, kDouble})
                EXPECT_EQ(resultOf(operation, nullptr, out, Array::zeros(emptyType, 0)), Doubles(4, 0));
    }
}

TEST(Logical, CollapsesAllElements)
{
    // AND over no elements is 0 too, and XOR is the parity of the true ones: {2, 0, 7} has two and
    // gives 0.
    const std::pair<Doubles, Doubles> cases[] = {
        {{}, {0, 0, 0}}, {{0, 0}, {0, 0, 0}}, {{2, 0, 7}, {0, 1, 0}}, {{2, -1, 7}, {1, 1, 1}}};
    for (const auto& [values, expected] : cases) {
        Doubles results;
        for (const UnaryOperation operation : {fxpAndCollapse, fxpOrCollapse, fxpXorCollapse})
            results.push_back(resultOf(operation, nullptr, Array(kBoolean, {1}), Array(sfix(8), values))[0]);
        EXPECT_EQ(results, expected);
    }
}

TEST(Logical, RunsAlthoughTheClientHoldsAnError)
{
    Context context;
    context.client().setHoldErrorFlag();
    const Array in(sfix(8), {5});
    for (const UnaryOperation operation : {fxpOrEqual, fxpOrCollapse, fxpCleanBoolean})
        EXPECT_EQ(resultOf(operation, context, Array(kBoolean, {0}), in), Doubles{1});
}

} // namespace
