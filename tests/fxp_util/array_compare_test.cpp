#include "support/array_calls.hpp"

#include <limits>

using namespace test;

namespace {

constexpr auto kUnknownKind = static_cast<fxpComparisonType>(7);
constexpr const char* kUnknownKindKey = "fxpCompare_Unsupportedrelationaloperator";

Doubles compared(fxpBlockProperties* bp, fxpComparisonType kind, const Array& out, const Type& type,
                 const Array& a, const Array& b)
{
    EXPECT_EQ(run(fxpCompare, bp, kind, out, type, a, b, kNearestSaturate), "");
    return out.values();
}

TEST(Compare, AnswersEachKind)
{
    const Array a(kDouble, {0, 1, 2, std::numeric_limits<double>::quiet_NaN()});
    const int orders[] = {FXP_COMPARE_LESS, FXP_COMPARE_EQUAL, FXP_COMPARE_GREATER, FXP_COMPARE_UNORDERED};
    const std::pair<fxpComparisonType, Doubles> cases[] = {
        {FXP_RELATION_EQUAL, {0, 1, 0, 0}},
        {FXP_RELATION_NOT_EQUAL, {1, 0, 1, 1}},
        {FXP_RELATION_LESS, {1, 0, 0, 0}},
        {FXP_RELATION_LESS_OR_EQUAL, {1, 1, 0, 0}},
        {FXP_RELATION_GREATER_OR_EQUAL, {0, 1, 1, 0}},
        {FXP_RELATION_GREATER, {0, 0, 1, 0}},
        {FXP_RELATION_THREE_WAY, {-1, 0, 1, 1}},
    };
    for (const auto& [kind, expected] : cases) {
        EXPECT_EQ(compared(nullptr, kind, Array::zeros(sfix(8, 2), 4), kDouble, a, Array(sfix(8), {1})),
                  expected);
        for (int i = 0; i < 4; ++i) {
            int result = orders[i];
            EXPECT_EQ(keyOf(fxpGetCompResult(kind, nullptr, &result)), "");
            EXPECT_EQ(result, kind == FXP_RELATION_THREE_WAY ? orders[i] : expected[i]);
        }
    }
}

TEST(Compare, AgreesWithTheModelInTheCompareType)
{
    Random random;
    for (int round = 0; round < 1500; ++round) {
        const Array a = randomInput(random, 3);
        const Array b = randomInput(random, 1);
        const Type type = random.type();
        model::Arithmetic exact(random.choices());
        const Int second = exact.cast(type, b.stored()[0], b.type());
        Ints expected;
        for (const Int& x : a.stored())
            expected.emplace_back(sign(exact.cast(type, x, a.type()) - second));

        Context context;
        const Array out = Array::zeros(sfix(8), 3);
        ASSERT_EQ(run(fxpCompare, context, FXP_RELATION_THREE_WAY, out, type, a, b, exact.choices), "");
        ASSERT_EQ(out.stored(), expected) << round;
        ASSERT_EQ(context.takeEvents(), exact.events) << round;
    }
}

TEST(Compare, TestsBothPartsForEquality)
{
    const Array a = Array(sfix(8), {5, 0, 5, 1, 4, 0}).complex();
    const Array biased(Type(true, 8, 1.0, 0, 3.0), {5});
    EXPECT_EQ(compared(nullptr, FXP_RELATION_NOT_EQUAL, Array::zeros(kBoolean, 3), kSingle, a, biased),
              (Doubles{0, 1, 1}));
    EXPECT_EQ(
        compared(nullptr, FXP_RELATION_EQUAL, Array(sfix(8), Doubles(6, 7)).complex(), kSingle, biased, a),
        (Doubles{1, 0, 0, 0, 0, 0}));
}

TEST(Compare, RefusesAnUnknownKindAtTheFirstElement)
{
    Context context;
    const Array data(sfix(8), {7});
    EXPECT_EQ(
        run(fxpCompare, context, kUnknownKind, Array::zeros(kBoolean, 0), kDouble, data, data, kFloorWrap), "");
    EXPECT_EQ(run(fxpCompare, context, kUnknownKind, data, kDouble, data, data, kFloorWrap), kUnknownKindKey);
    EXPECT_EQ(compared(nullptr, kUnknownKind, data, kDouble, data, data), Doubles{7});
    int result = FXP_COMPARE_UNORDERED;
    EXPECT_EQ(keyOf(fxpGetCompResult(static_cast<fxpComparisonType>(-1), context, &result)), kUnknownKindKey);
    EXPECT_EQ(result, FXP_COMPARE_UNORDERED);
}

TEST(ScalarCompare, DiffersInTheTypeThatItComparesIn)
{
    Context context;
    const Array a(sfix(8), {1});
    const Array b(kDouble, {1.5});
    int result = 9;
    const auto compare = [&](auto operation, const Array& second, const auto&... rest) {
        return run(operation, context, FXP_RELATION_LESS, a.data(), a.type(), second.data(), second.type(),
                   rest...);
    };
    EXPECT_EQ(compare(fxpScCompare, b, kFloorWrap, &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(compare(fxpScCompare2, b, &result, kFloorWrap), "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(compare(fxpScCompareBySpecifiedCompareType, b, sfix(4), &result, kFloorWrap), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(compare(fxpScCompareBySpecifiedCompareType, b, sfix(4), &result, nullptr), "");
    EXPECT_EQ(result, 1);

    context.client().eventLevel = FXP_DIAG_ERROR;
    EXPECT_EQ(compare(fxpScCompare, Array(kDouble, {300}), kNearestSaturate, &result), "Saturationoccurred");
    EXPECT_EQ(result, 0);
}

} // namespace
