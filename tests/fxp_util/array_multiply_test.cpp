/*
 * Checks products of arrays: element by element, as dot and matrix products, along a dimension and
 * as squared magnitudes. The random tests rebuild each result in exact integers, fitting every
 * intermediate value to the output type as the library must, and then compare stored integers and
 * event counts. Those expectations are worked out before the call, because accumulating calls read
 * the output they overwrite. The remaining tests pin logged ranges, errors, memory layouts and the
 * choice of a plain expression with small numbers.
 */
#include "support/array_calls.hpp"
#include "support/fenced_memory.hpp"

#include <cstring>

using namespace test;

namespace {

/// The parts of one element: one if it is real, two if it is complex.
Ints elementOf(const Array& array, std::size_t i)
{
    const Ints all = array.stored();
    // Clamping the index expands a scalar: with width 1 each i becomes 0. The width must not be 0,
    // since width - 1 is unsigned and would wrap to a huge index.
    i = std::min(i, array.prop()->width - 1);
    return array.prop()->isComplex ? Ints{all[2 * i], all[2 * i + 1]} : Ints{all[i]};
}

/// The model's arithmetic on elements, in one output type.
struct Elements : model::Arithmetic {
    Elements(const fxpOperationChoices& choices, const Type& type) : Arithmetic(choices), type(type) {}

    // Each partial product is rounded and fitted to the output type first, then their sum is
    // fitted again, so both steps can add events. With conjugates set, a is the conjugated factor:
    // (1 + 2i)(3 + 4i) is -5 + 10i, but 11 - 2i with a conjugated.
    Ints product(const Ints& a, const Type& aType, const Ints& b, const Type& bType, bool conjugates = false)
    {
        const auto term = [&](int i, int j) { return multiply(type, a[i], aType, b[j], bType); };
        const auto plus = [&](const Int& x, const Int& y) { return fit(x + y, type); };
        if (a.size() == 1)
            return b.size() == 1 ? Ints{term(0, 0)} : Ints{term(0, 0), term(0, 1)};
        const int sign = conjugates ? -1 : 1;
        // The fit matters when the sign is -1: negating the lowest value of a signed type leaves
        // its range, as -128 becomes 128 in 8 bits.
        if (b.size() == 1)
            return {term(0, 0), plus(0, sign * term(1, 0))};
        return {plus(term(0, 0), -sign * term(1, 1)), plus(term(0, 1), sign * term(1, 0))};
    }

    // The total is fitted after each term, so the order of terms counts: saturating in 8 bits, 100
    // + 100 - 100 ends at 27. A real term leaves the imaginary part of a complex total alone.
    void addTo(Ints& total, const Ints& term)
    {
        for (std::size_t part = 0; part < term.size(); ++part)
            total[part] = fit(total[part] + term[part], type);
    }

    Type type;
};

TEST(Multiply, SumsOfProductsAgreeWithTheModel)
{
    using Index = std::size_t;
    using Terms = std::vector<std::pair<Index, Index>>;
    const struct {
        BinaryOperation operation;
        // Shapes are rows by columns and the data lie column by column. Output 1 of the 2 by 3
        // times 3 by 2 case is row 1 of a, at indices 1, 3 and 5, with column 0 of b, at 0, 1 and
        // 2.
        std::vector<Index> out, a, b;
        bool accumulates;
        std::vector<Terms> terms; ///< For each output, the indices of the factors.
    } cases[] = {
        {fxpMultiply, {2, 1}, {2, 1}, {2, 1}, false, {{{0, 0}}, {{1, 1}}}},
        {fxpMultiply, {2, 1}, {1, 1}, {1, 1}, false, {{{0, 0}}, {{0, 0}}}},
        {fxpMultiplyAccum, {2, 1}, {1, 1}, {2, 1}, true, {{{0, 0}}, {{0, 1}}}},
        {fxpDotProduct, {1, 1}, {3, 1}, {3, 1}, false, {{{0, 0}, {1, 1}, {2, 2}}}},
        {fxpDotProduct, {1, 1}, {2, 1}, {1, 1}, false, {{{0, 0}, {1, 0}}}},
        {fxpMultiplyMatrix,
         {2, 2},
         {2, 3},
         {3, 2},
         false,
         {{{0, 0}, {2, 1}, {4, 2}},
          {{1, 0}, {3, 1}, {5, 2}},
          {{0, 3}, {2, 4}, {4, 5}},
          {{1, 3}, {3, 4}, {5, 5}}}},
        {fxpMultiplyMatrixAccum, {1, 2}, {1, 2}, {2, 2}, true, {{{0, 0}, {1, 1}}, {{0, 2}, {1, 3}}}},
    };
    Random random;
    for (std::size_t round = 0; round < 4200; ++round) {
        const auto& each = cases[round % std::size(cases)];
        const bool isMatrix = each.operation == fxpMultiplyMatrix || each.operation == fxpMultiplyMatrixAccum;
        const auto input = [&](const std::vector<Index>& shape) {
            const bool isComplex = random.between(0, 1) == 0;
            return (isMatrix ? randomOutput : randomInput)(random, shape[0] * shape[1], isComplex)
                .shaped(shape);
        };
        const Array a = input(each.a);
        const Array b = input(each.b);
        // A complex factor forces a complex output. Two real ones get a complex output half of the
        // time, whose imaginary part then has to come out as 0, or unchanged when accumulating.
        const bool isComplex = a.prop()->isComplex || b.prop()->isComplex || random.between(0, 1) == 0;
        const Array out = randomOutput(random, each.terms.size(), isComplex).shaped(each.out);
        Elements exact(random.choices(), out.type());
        Ints expected;
        for (Index i = 0; i < each.terms.size(); ++i) {
            Ints total = each.accumulates ? elementOf(out, i) : Ints(isComplex ? 2 : 1);
            // Only the dot product conjugates its first factor.
            for (const auto& [first, second] : each.terms[i])
                exact.addTo(total, exact.product(elementOf(a, first), a.type(), elementOf(b, second), b.type(),
                                                 each.operation == fxpDotProduct));
            expected.insert(expected.end(), total.begin(), total.end());
        }

        Context context;
        ASSERT_EQ(run(each.operation, context, out, a, b, exact.choices), "");
        ASSERT_EQ(out.stored(), expected) << round;
        ASSERT_EQ(context.takeEvents(), exact.events) << round;
    }
}

TEST(Multiply, RunningProductsAndSquaresAgreeWithTheModel)
{
    Random random;
    for (int round = 0; round < 1000; ++round) {
        const bool isComplex = round % 2 == 0;
        const Array in = randomInput(random, 3, isComplex);
        const Array product = randomOutput(random, 1, isComplex);
        // Squared magnitudes are real even for complex input, so this array has one part per
        // element.
        const Array squares = Array::zeros(product.type(), 3);
        Elements exact(random.choices(), product.type());
        // The first two elements are multiplied directly in the input's type, without casting the
        // first to the output type beforehand. From then on the running product is a factor in the
        // output's type.
        const Ints ofTwo = exact.product(elementOf(in, 0), in.type(), elementOf(in, 1), in.type());
        const Ints ofThree = exact.product(ofTwo, product.type(), elementOf(in, 2), in.type());

        Context context;
        ASSERT_EQ(run(fxpMultiplyCollapse, context, product, in, -1, exact.choices), "");
        ASSERT_EQ(run(fxpMagSquared, context, squares, in, exact.choices), "");
        ASSERT_EQ(product.stored(), ofThree) << round;
        for (std::size_t i = 0; i < 3; ++i) {
            Ints total(1);
            for (const Int& part : elementOf(in, i))
                exact.addTo(total, exact.product({part}, in.type(), {part}, in.type()));
            ASSERT_EQ(elementOf(squares, i), total) << round;
        }
        ASSERT_EQ(context.takeEvents(), exact.events) << round;
    }
}

TEST(Multiply, LogsEveryProductAndRunningSum)
{
    const Array a(sfix(8), {3, 4, -5});
    const Array out(kDouble, {100});
    const auto rangeOf = [&](auto operation, const auto&... inputs) {
        Context context;
        resultOf(operation, context, out, inputs...);
        return context.range();
    };
    // The products are 6, 8 and -10 and the running sums 6, 14 and 4, which span -10 to 14.
    EXPECT_EQ(rangeOf(fxpDotProduct, a, Array(kSingle, {2})), (Doubles{-10, 14}));
    // Products 9, 16 and 25 sum to 9, 25 and 50; the lower bound 0 is none of these, so the
    // starting zero is logged too. Accumulating on 100 instead reaches 150, and the smallest value
    // is the product 9.
    EXPECT_EQ(rangeOf(fxpMultiplyMatrix, a.shaped({1, 3}), a), (Doubles{0, 50}));
    EXPECT_EQ(rangeOf(fxpMultiplyMatrixAccum, a.shaped({1, 3}), a), (Doubles{9, 150}));
    EXPECT_EQ(rangeOf(fxpMultiplyCollapse, a, 0), (Doubles{-60, 12}));
    EXPECT_EQ(rangeOf(fxpMagSquared, Array(kDouble, {3, 4}).complex()), (Doubles{0, 25}));
}

TEST(Multiply, TakesSlicesOfAnyLength)
{
    Context context;
    const Array in(sfix(8), {2, 3, 4, 5});
    const Array one(sfix(8), {7});
    const Array none = Array::zeros(sfix(8), 0);
    // Dimension 1 multiplies along the rows of {2, 4} and {3, 5}, giving 8 and 15, with imaginary
    // parts set to 0. Slices of length one come out unchanged, and an empty product is 1.
    EXPECT_EQ(resultOf(fxpMultiplyCollapse, context, in.complex(), in.shaped({2, 2}), 1),
              (Doubles{8, 0, 15, 0}));
    EXPECT_EQ(resultOf(fxpMultiplyCollapse, context, Array::zeros(kDouble, 4), in.shaped({1, 4}), 0),
              in.values());
    EXPECT_EQ(resultOf(fxpMultiplyCollapse, context, one, none, 0), Doubles{1});
    // The last two arguments are the stride and the number of factors: stride 3 with two factors
    // takes 2 and 5, and with one factor just the 2.
    EXPECT_EQ(resultOf(fxpMultiplyCollapseHelper, context, one, in, 3, 2), Doubles{10});
    EXPECT_EQ(resultOf(fxpMultiplyCollapseHelper, context, one, in, 3, 1), Doubles{2});
    EXPECT_EQ(resultOf(fxpDotProduct, context, one, none, none), Doubles{0});
    EXPECT_EQ(run(fxpDotProduct, context, one, in, none, kFloorWrap),
              "fxpDotProduct_nonscalarinputsbethesamesize");
}

TEST(Multiply, MatrixKeepsTheFinishedRowsAfterAnError)
{
    Context context;
    context.client().eventLevel = FXP_DIAG_ERROR;
    const Array out = Array(sfix(8), {7, 7, 7, 7}).shaped({2, 2});
    // The full product has rows {2, 3} and {200, 300}. Rows are finished one at a time, so 2 and 3
    // are in place, at indices 0 and 2, when 200 overflows; the second row keeps its 7s.
    EXPECT_EQ(run(fxpMultiplyMatrix, context, out, Array(sfix(8), {1, 100}),
                  Array(sfix(8), {2, 3}).shaped({1, 2}), kFloorWrap),
              "Overflowoccurred");
    EXPECT_EQ(out.values(), (Doubles{2, 7, 3, 7}));
}

TEST(Multiply, IsAnExpressionOnlyForShortPlainIntegers)
{
    // Each row that expects 0 differs from an accepted one in a single point, such as scaling,
    // length, sign or bias. The second row passes because 1.5 * 1.5 = 2.25 is exactly 1.125 * 2,
    // the output's slope.
    const struct {
        Type out, a, b;
        int expected;
    } cases[] = {
        {sfix(32), sfix(16), sfix(16), 1},
        {Type(true, 32, 1.125, 1, 0.0), Type(true, 16, 1.5, 0, 0.0), Type(true, 16, 1.5, 0, 0.0), 1},
        {sfix(32), sfix(32), sfix(16), 1},
        {sfix(32, -1), sfix(32), sfix(16), 0},
        {sfix(48), sfix(32), sfix(16), 0},
        {sfix(32), sfix(32), sfix(32), 0},
        {ufix(32), sfix(16), sfix(16), 0},
        {sfix(32), sfix(16), ufix(16), 0},
        {sfix(32), Type(true, 16, 1.5, 0, 0.0), sfix(16), 0},
        {sfix(32), sfix(16), Type(true, 16, 1.0, 0, 1.0), 0},
        {scaledDouble(sfix(32)), sfix(16), sfix(16), 0},
    };
    Context context;
    for (const auto& [out, a, b, expected] : cases)
        EXPECT_EQ(fxpMultiplyIsExpressionFriendly(context, &out, &a, &b, FXP_ROUNDING_FLOOR, 0), expected)
            << a << " * " << b << " into " << out;
}

TEST(Multiply, ComplexPartsThatFillTheirIntegersAgreeWithTheModel)
{
    // Parts of 8, 16 and 32 bits, mostly small so that whole products are in range, now and then of a scalar.
    // Computed quietly they are loaded in their integers.
    Random random;
    for (int round = 0; round < 600; ++round) {
        const int bits = 8 << random.between(0, 2);
        const bool isSigned = random.between(0, 3) != 0;
        const Type type(isSigned, bits, -random.between(0, bits / 2));
        const std::size_t count = random.between(1, 15);
        // For 8 bits the reach is 4, so a sum of two partial products is at most 2 * 4 * 4 = 32
        // before scaling and fits. The one part in ten drawn from the full range brings in the
        // overflows.
        const int reach = 1 << (bits / 2 - 2);
        const auto parts = [&](std::size_t elements) {
            Ints stored(2 * elements);
            for (Int& part : stored)
                part = random.between(0, 9) == 0 ? random.stored(type)
                                                 : random.between(isSigned ? -reach : 0, reach);
            return Array::ofStored(type, stored).complex();
        };
        const Array a = parts(count);
        const Array b = parts(random.between(0, 3) == 0 ? 1 : count);
        const Array y = Array::zeros(type, 2 * count).complex();
        Elements exact(random.choices(), type);
        Ints expected;
        for (std::size_t i = 0; i < count; ++i) {
            const Ints product = exact.product(elementOf(a, i), type, elementOf(b, i), type);
            expected.insert(expected.end(), product.begin(), product.end());
        }
        Context context;
        if (round % 2 == 0)
            context.log().logMode = FXP_LOG_OFF; // a client that logs takes each step in turn
        ASSERT_EQ(run(fxpMultiply, context, y, a, b, exact.choices), "") << round;
        ASSERT_EQ(y.stored(), expected) << type << ", round " << round;
        ASSERT_EQ(context.takeEvents(), exact.events) << round;
    }
}

TEST(Multiply, ALayoutFlagOtherThanOneIsNoElementPointers)
{
    // Only 1 says that the data are element pointers; a descriptor that says 2 describes three real elements
    // side by side, each array here ending where readable memory does.
    const std::int16_t a[] = {2, -3, 4};
    const std::int16_t b[] = {5, 6, -7};
    const FencedBytes aMemory(sizeof a);
    const FencedBytes bMemory(sizeof b);
    const FencedBytes yMemory(sizeof a);
    std::memcpy(aMemory.data(), a, sizeof a);
    std::memcpy(bMemory.data(), b, sizeof b);
    const Array shape(sfix(16), {0, 0, 0}); // its types outlive the descriptor's copy
    fxpArrayProp_tag prop = *shape.prop();
    // Reading three pointers would run past the six bytes of each array and hit the fence, so a
    // wrong reading cannot pass unnoticed.
    prop.isDiscontiguous = 2;
    Context context;
    EXPECT_EQ(keyOf(fxpMultiply(context, yMemory.data(), &prop, aMemory.data(), &prop, bMemory.data(), &prop,
                                &kFloorWrap)),
              "");
    std::int16_t y[3];
    std::memcpy(y, yMemory.data(), sizeof y);
    EXPECT_EQ((Ints{y[0], y[1], y[2]}), (Ints{10, -18, -28}));
}

TEST(Multiply, WidensTwoWords)
{
    // The target starts with all bits set. Reading it back as 128 unsigned bits then shows that
    // the words above the 64-bit product were cleared.
    Fat product = fatOf(-1, sfix(128));
    fxpMulU32Wide(&product, 0xFFFFFFFF, 0xFFFFFFFF);
    EXPECT_EQ(storedOf(product, ufix(128)), Int(0xFFFFFFFF) * 0xFFFFFFFF);
}

} // namespace
