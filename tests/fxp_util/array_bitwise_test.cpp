/*
 * Compares the bitwise array operations, namely update in place, complement and collapse to one
 * element, with a model that casts each input to the output type and then combines integers. Three
 * elements per round suffice to check values and events together; fixed cases add floating
 * outputs, empty input and range logging.
 */
#include "support/array_calls.hpp"

#include <functional>

using namespace test;

namespace {

TEST(Bitwise, AgreesWithTheModel)
{
    const struct {
        UnaryOperation update, collapse;
        std::function<Int(const Int&, const Int&)> combine;
    } operators[] = {
        {fxpBitwiseAndEqual, fxpBitwiseAndCollapse, std::bit_and<Int>()},
        {fxpBitwiseOrEqual, fxpBitwiseOrCollapse, std::bit_or<Int>()},
        {fxpBitwiseXorEqual, fxpBitwiseXorCollapse, std::bit_xor<Int>()},
    };
    Random random;
    for (int round = 0; round < 1500; ++round) {
        const auto& [update, collapse, combine] = operators[round % 3];
        const Array in = randomInput(random, 3);
        const Array out = randomOutput(random, 3);
        const Array one = Array::ofStored(out.type(), random.stored(out.type(), 1));
        model::Arithmetic exact(random.choices());
        Ints cast, updated, inverted;
        for (std::size_t i = 0; i < 3; ++i) {
            cast.push_back(exact.cast(out.type(), in.stored()[i], in.type()));
            updated.push_back(combine(out.stored()[i], cast[i]));
            // For both signs min + max - x inverts the bits of the word: it is -1 - x for signed
            // types and 255 - x for ufix(8).
            inverted.push_back(model::min(out.type()) + model::max(out.type()) - cast[i]);
        }

        Context context;
        const auto check = [&](UnaryOperation operation, const Array& result, const Ints& expected) {
            EXPECT_EQ(run(operation, context, result, in, exact.choices), "");
            EXPECT_EQ(result.stored(), expected);
            // The model cast each input once for all three operations, so each of them has to log
            // that same set of events.
            EXPECT_EQ(context.takeEvents(), exact.events);
        };
        check(update, out, updated);
        check(fxpBitwiseComplement, out, inverted);
        check(collapse, one, {combine(combine(cast[0], cast[1]), cast[2])});
        ASSERT_FALSE(HasFailure()) << round;
    }
}

TEST(Bitwise, ComplementOfAFloatingValueInvertsTheChunksItsWordReaches)
{
    // 1.0 is the pattern 0x3FF0000000000000 in every floating mode.
    const std::pair<Type, double> cases[] = {
        {kDouble, -4 + 0x1p-51}, {kSingle, 1 + 0x1p-20}, {scaledDouble(sfix(16)), 1 + 0xFFFF * 0x1p-52}};
    // In a double, -4 + 2^-51 is the pattern with all 64 bits inverted. The other modes invert the
    // low 32 and 16 bits of the pattern; for single, the 32 ones then round up to 2^-20.
    for (const auto& [type, inverted] : cases)
        EXPECT_EQ(resultOf(fxpBitwiseComplement, nullptr, Array(type, {0}), Array(type, {1})),
                  Doubles{inverted})
            << type;
}

TEST(Bitwise, LogsOnlyTheOperandOfAnUpdate)
{
    Context context;
    const Array out(ufix(8), {0xF0, 0x0F});
    // 59.5 is rounded to 60 = 0x3C before it is combined: 0xF0 & 0x3C = 0x30 and 0x0F & 0x3C =
    // 0x0C.
    EXPECT_EQ(resultOf(fxpBitwiseAndEqual, context, out, Array(kDouble, {59.5})), (Doubles{0x30, 0x0C}));
    EXPECT_EQ(resultOf(fxpBitwiseComplement, context, out, Array(kDouble, {0})), (Doubles{255, 255}));
    EXPECT_EQ(resultOf(fxpBitwiseAndCollapse, context, Array(ufix(8), {7}), Array::zeros(ufix(8), 0)),
              Doubles{0});
    EXPECT_EQ(context.range(), (Doubles{60, 60}));
}

} // namespace
