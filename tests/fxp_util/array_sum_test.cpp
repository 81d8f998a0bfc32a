/*
 * Checks adding and subtracting arrays into an output, and sums along one dimension or over all
 * elements. An exact model takes the elements in memory order and fits the total at each step,
 * since saturation and wrapping depend on that order. It reads the old output before the call,
 * because the accumulating operations start from it. Fixed examples cover scalars, one-element
 * forms, unusual shapes and errors.
 */
#include "support/array_calls.hpp"
#include "support/fenced_memory.hpp"

#include <cstring>

using namespace test;

namespace {

TEST(Accumulate, AgreesWithTheModel)
{
    Random random;
    for (int round = 0; round < 2000; ++round) {
        const bool adds = round % 2 == 0;
        const Array in = randomInput(random, 3, round % 3 == 0);
        const Array out = randomOutput(random, 3, round % 3 == 0);
        model::Arithmetic exact(random.choices());
        const Ints u = in.stored();
        Ints y = out.stored();
        // Each input is first brought to the output's type and then combined, so one element can
        // add events in both steps.
        for (std::size_t i = 0; i < y.size(); ++i)
            y[i] = adds ? exact.add(y[i], out.type(), u[i], in.type())
                        : exact.subtract(y[i], out.type(), u[i], in.type());

        Context context;
        ASSERT_EQ(run(adds ? fxpAccumPos : fxpAccumNeg, context, out, in, exact.choices), "");
        ASSERT_EQ(out.stored(), y) << round;
        ASSERT_EQ(context.takeEvents(), exact.events) << round;
    }
}

TEST(Accumulate, CastsAScalarOnceAndLeavesImaginaryParts)
{
    Context context;
    const Array out = Array(sfix(8), {20, 7, 30, 8}).complex();
    // 500 is cast once to 127, then 20 - 127 = -107 and 30 - 127 = -97. That single cast explains
    // the one event and the upper bound 127 in the log.
    EXPECT_EQ(resultOf(fxpAccumNeg, context, out, Array(kDouble, {500})), (Doubles{-107, 7, -97, 8}));
    EXPECT_EQ(context.takeEvents(), (Events{0, 1, 0}));
    EXPECT_EQ(context.range(), (Doubles{-107, 127}));

    const Array biased = Array(Type(true, 8, 1.0, 0, 1.0), {1, 2, 3, 4, 5, 6}).complex().throughPointers();
    // Only the first element changes: 1 + 2i onto 20 + 7i gives 21 + 9i, and 30 + 8i stays. The
    // bias must count, as the value 1 is stored as 0 here.
    EXPECT_EQ(resultOf(fxpScAccumPos, context, out, biased), (Doubles{21, 9, 30, 8}));
    EXPECT_EQ(resultOf(fxpScAccumNeg, context, out, biased), (Doubles{19, 5, 30, 8}));

    // The one-element forms look at no width: 10 + 5 and then 15 - 5, with widths of 0 and of 2 or 3.
    for (const std::size_t width : {0, 2, 3}) {
        Array y(sfix(16), {10, 11, 12});
        const Array u(sfix(16), {5, 6, 7});
        // The input gets a width that also disagrees with the output's: 3 against 2, 2 against 3,
        // or 0 for both.
        u.prop()->width = width == 0 ? 0 : 5 - width;
        Doubles firsts;
        for (const auto operation : {fxpScAccumPos, fxpScAccumNeg}) {
            y.prop()->width = width;
            EXPECT_EQ(run(operation, context, y, u, kNearestSaturate), "") << width;
            // The true width is put back before reading, since the values are read through the
            // same descriptor. The second operation starts from the 15 left by the first.
            y.prop()->width = 3;
            firsts.push_back(y.values()[0]);
        }
        EXPECT_EQ(firsts, (Doubles{15, 10})) << width;
        EXPECT_EQ(y.values(), (Doubles{10, 11, 12})) << width;
    }

    // Nor do they read a second element: here each argument, and a table of one pointer, ends where readable
    // memory does. 10 + 3i plus 5, or 5 + 2i, and then minus it again.
    for (const int width : {1, 2, 3, 15}) {
        for (const bool complexInput : {false, true}) {
            for (const bool pointers : {false, true}) {
                const std::int16_t yParts[] = {10, 3};
                const std::int16_t uParts[] = {5, 2};
                const std::size_t uBytes = complexInput ? sizeof uParts : sizeof uParts[0];
                const FencedBytes yMemory(sizeof yParts);
                const FencedBytes uMemory(uBytes);
                const FencedBytes table(sizeof(void*));
                std::memcpy(yMemory.data(), yParts, sizeof yParts);
                std::memcpy(uMemory.data(), uParts, uBytes);
                const void* element = uMemory.data();
                std::memcpy(table.data(), &element, sizeof element);

                const Array yShape = Array(sfix(16), {0, 0}).complex();
                const Array uShape = complexInput ? Array(sfix(16), {0, 0}).complex() : Array(sfix(16), {0});
                fxpArrayProp_tag yProp = *yShape.prop();
                fxpArrayProp_tag uProp = *uShape.prop();
                // Both descriptors may claim up to 15 elements while the memory holds one, so a
                // loop over the width would hit the fence.
                yProp.width = uProp.width = width;
                uProp.isDiscontiguous = pointers;
                const void* u = pointers ? static_cast<const void*>(table.data()) : uMemory.data();
                const std::string row = std::to_string(width) + (complexInput ? " complex" : " real") +
                                        (pointers ? " through a pointer" : "");

                Ints sums;
                for (const auto operation : {fxpScAccumPos, fxpScAccumNeg}) {
                    EXPECT_EQ(keyOf(operation(context, yMemory.data(), &yProp, u, &uProp, &kFloorWrap)), "")
                        << row;
                    std::int16_t parts[2];
                    std::memcpy(parts, yMemory.data(), sizeof parts);
                    sums.insert(sums.end(), std::begin(parts), std::end(parts));
                }
                EXPECT_EQ(sums, (Ints{15, complexInput ? 5 : 3, 10, 3})) << row;
            }
        }
    }
}

TEST(SumCollapse, AgreesWithTheModelAlongEachDimension)
{
    const std::vector<std::size_t> dimensions{2, 3, 2};
    Random random;
    for (int round = 0; round < 1200; ++round) {
        const CollapseOperation operation =
            std::array{fxpSumPosCollapse, fxpAccumPosCollapse, fxpAccumNegCollapse}[round % 3];
        const int dim = random.between(-1, 2);
        const std::size_t parts = random.between(1, 2);
        const Array in = randomInput(random, 12, parts == 2).shaped(dimensions);
        // A negative dimension sums everything into one output. Otherwise the summed dimension
        // drops out: along the one of length 3, 12 elements leave 4 sums.
        const Array out = randomOutput(random, dim < 0 ? 1 : 12 / dimensions[dim], parts == 2);
        model::Arithmetic exact(random.choices());
        const Ints u = in.stored();
        Ints y = operation == fxpSumPosCollapse ? Ints(out.stored().size()) : out.stored();
        for (std::size_t n = 0; n < u.size(); ++n) {
            const std::size_t row = n / parts % 2, column = n / parts / 2 % 3, page = n / parts / 6;
            // Entry 0 serves the sum over everything, and the next three leave out row, column or
            // page. Element 7 is row 1, column 0, page 1, so it goes to 3 along the first
            // dimension, 3 along the second and 1 along the third.
            const std::size_t targets[] = {0, column + 3 * page, row + 2 * page, row + 2 * column};
            // Real and imaginary parts lie side by side, and n % parts keeps their totals apart.
            Int& total = y[targets[dim + 1] * parts + n % parts];
            total = operation == fxpAccumNegCollapse ? exact.subtract(total, out.type(), u[n], in.type())
                                                     : exact.add(total, out.type(), u[n], in.type());
        }

        Context context;
        ASSERT_EQ(run(operation, context, out, in, dim, exact.choices), "");
        ASSERT_EQ(out.stored(), y) << round;
        ASSERT_EQ(context.takeEvents(), exact.events) << round;
    }
}

TEST(SumCollapse, TakesEveryLayoutOfTheInput)
{
    const Array in(kSingle, {1, 2, 4});
    const Array out(kDouble, {10});
    const Array complex = Array(kDouble, {10, 7}).complex();
    // A real input clears the imaginary part of a plain sum, but accumulation leaves its 7 alone.
    EXPECT_EQ(resultOf(fxpSumPosCollapse, nullptr, complex, in, -1), (Doubles{7, 0}));
    EXPECT_EQ(resultOf(fxpAccumPosCollapse, nullptr, complex, in, -1), (Doubles{17, 7}));
    // A single value under a dimension of four counts four times, 4 * 10 = 40. Along a dimension
    // the input does not have, each output gets just one term.
    EXPECT_EQ(resultOf(fxpSumPosCollapse, nullptr, out, out.shaped({4}), -1), Doubles{40});
    EXPECT_EQ(resultOf(fxpSumPosCollapse, nullptr, in, out, 5), Doubles(3, 10));
    EXPECT_EQ(resultOf(fxpSumPosCollapse, nullptr, out, Array::zeros(sfix(8), 0), 0), Doubles{0});
    // The stride comes before the count: stride 2 with two terms takes 1 and 4, while stride 1
    // takes 1 and 2, so 10 - 3 = 7.
    EXPECT_EQ(resultOf(fxpSumPosCollapseHelper, nullptr, out, in, 2, 2), Doubles{5});
    EXPECT_EQ(resultOf(fxpAccumPosCollapseHelper, nullptr, out, in, 2, 2), Doubles{15});
    EXPECT_EQ(resultOf(fxpAccumNegCollapseHelper, nullptr, out, in, 1, 2), Doubles{7});
}

TEST(SumCollapse, KeepsTheFinishedSlicesAfterAnError)
{
    Context context;
    context.client().eventLevel = FXP_DIAG_ERROR;
    const Array out(sfix(8), {7, 7, 7});
    const Array in = Array(sfix(8), {-1, 9, 100, 100, -50, 2}).shaped({2, 3});
    // The columns are summed in turn: -1 + 9 = 8 is stored, then 100 + 100 overflows and ends the
    // call. The third column is never reached, which is why -50 is missing from the logged range.
    EXPECT_EQ(run(fxpSumPosCollapse, context, out, in, 0, kFloorWrap), "Overflowoccurred");
    EXPECT_EQ(out.values(), (Doubles{8, 7, 7}));
    EXPECT_EQ(context.range(), (Doubles{-1, 100}));
}

} // namespace
