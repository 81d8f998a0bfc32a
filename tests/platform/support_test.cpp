// The contracts of the stand-in support library that the accuracy of everything else rests on.

#include "support/fixtures.hpp"

#include <set>

using namespace test;

namespace {

TEST(Hardware, ContainersOnAMicroprocessorAndAnAsic)
{
    const fxpProdHardware micro(FXP_HW_MICROPROCESSOR, 8, 16, 32, 32, 48, FXP_HW_DIV_ZERO);
    const auto& sizes = micro.getHWIntegerWordlengths();
    const auto& asic = fxpProdHardware::getASICTypeHardware().getHWIntegerWordlengths();
    // Each row gives a length, its container, the smallest container longer than it, and that next
    // length on the ASIC. The micro device goes past its 48 bits to 96 and 128, so 100 gets 128.
    // On the ASIC a length is its own container and the next is one bit more. At 128 there is no
    // further step, and 130 comes back unchanged.
    for (const auto& [length, container, next, asicNext] : {std::array{1, 8, 8, 2},
                                                            {16, 16, 32, 17},
                                                            {48, 48, 96, 49},
                                                            {100, 100, 128, 101},
                                                            {128, 128, 128, 128},
                                                            {130, 130, 130, 130}}) {
        EXPECT_EQ(sizes.getContainerWordLength(length, false), container);
        EXPECT_EQ(sizes.getNextContainerWordLength(length, false), next);
        EXPECT_EQ(asic.getContainerWordLength(length, false), length);
        EXPECT_EQ(asic.getNextContainerWordLength(length, false), asicNext);
    }
    EXPECT_FALSE(asic.isEqual(HWIntegerWordLengths()));
}

// Neighbouring types must not share a name: the set refuses a repeated one. A slope of 1.0 +
// 0x1p-52 is the next double after 1, so a name built from a rounded slope would collide with
// int16.
TEST(Identifiers, AreDistinctCIdentifiers)
{
    const Type types[] = {sfix(16),
                          ufix(16),
                          sfix(16, 1),
                          sfix(16, -1),
                          scaledDouble(sfix(16)),
                          kBoolean,
                          ufix(1),
                          {true, 16, 1.0, 0, 1e20},
                          {true, 16, 1.0, 0, -1e-20},
                          {true, 16, 1.0 + 0x1p-52, 0, 0.0}};
    std::set<std::string> names;
    for (const Type& type : types) {
        const std::string name = fxpDataTypeToIdentifierString(&type);
        EXPECT_TRUE(std::ranges::all_of(name, [](char c) { return c == '_' || std::isalnum(c); })) << name;
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    // Negative zero equals zero, so this is the plain type and the sign of its bias must not show
    // in the name.
    const Type minusZero(true, 16, 1.0, 0, -0.0);
    EXPECT_STREQ(fxpDataTypeToIdentifierString(&minusZero), "int16");
}

TEST(TypeSelection, TheRadixTypeIsTheSmallestThatHoldsEveryValue)
{
    Random random;
    for (int i = 0; i < 2000; ++i) {
        Type type = random.scaledType(100);
        // Every tenth type is moved far up or down in scale, which reaches radix types longer than
        // 128 bits.
        type.fixedExponent += i % 10 == 0 ? random.between(-900, 900) : 0;
        Type radix;
        FXPCORE::selectRadixDataTypeMaxWL(nullptr, &radix, &type);
        // Four stored integers stand for all of them. Real values are linear in the stored
        // integer, so if those at 0 and 1 are whole steps of the candidate, every other one is
        // too, and the minimum and maximum bound the range.
        const auto holdsAll = [&](const Type& candidate) {
            return std::ranges::all_of(Ints{model::min(type), 0, 1, model::max(type)}, [&](const Int& stored) {
                const Rational there = model::idealStored(model::realValue(stored, type), candidate);
                return denominator(there) == 1 && there >= model::min(candidate) &&
                       there <= model::max(candidate);
            });
        };
        ASSERT_TRUE(holdsAll(radix)) << type;
        // Minimal in both directions: one bit less at the same step loses range, and a step twice
        // as coarse at the same length loses values.
        ASSERT_FALSE(holdsAll({radix.isSigned(), radix.wordLength - 1, -radix.fixedExponent})) << type;
        ASSERT_FALSE(holdsAll({radix.isSigned(), radix.wordLength, -radix.fixedExponent - 1})) << type;

        auto conditions = FXP_RADIX_EXACT;
        // The type is input and output at once here. When the exact radix type exceeds 128 bits
        // the result is no longer exact, but its top non-sign bit keeps its weight, so precision
        // is given up and not range.
        FXPCORE::selectRadixDataType(nullptr, &type, &type, nullptr, &conditions);
        ASSERT_EQ(conditions != FXP_RADIX_EXACT, radix.wordLength > 128);
        ASSERT_EQ(type.getPow2WtMSNonSignBit(), radix.getPow2WtMSNonSignBit());
    }
}

// The 32-bit type has 4 fraction bits and 12 high bits more than the reference. For 30 bits, 2
// fraction bits go. For 20, all 4 go and then 8 high bits. For 12, all 16 extra bits go, and 4
// more fraction bits after them, leaving sfix(12, 4). A limit of 40 changes nothing.
TEST(TypeSelection, DiscardsBitsOutsideTheReferenceFirst)
{
    const Type reference = sfix(16, 8);
    for (const auto& [length, expected] :
         {std::pair{40, sfix(32, 12)}, {30, sfix(30, 10)}, {20, sfix(20, 8)}, {12, sfix(12, 4)}}) {
        Type type = sfix(32, 12);
        FXPCORE::discardBitsForMaxSize(length, &type, &reference);
        EXPECT_EQ(type, expected);
    }
}

TEST(TypeSelection, FindsARationalNetSlopeThatFitsAnInt)
{
    Context context;
    context.client().netSlopeMethod = FXP_NET_SLOPE_DIVIDE;
    context.client().setProductionHardware(fxpProdHardware::createMicroDevice(8, 16, 16, 32));
    // Returns the stored numerator and denominator of inSlope / outSlope, or an empty list when no
    // ratio is found: 0.3 / 0.7 gives 3 and 7, while the square root of 2 gives none.
    const auto ratio = [&](double outSlope, double inSlope, int inWordLength) {
        const Type outType(true, 16, outSlope, 0.0);
        const Type inType(true, inWordLength, inSlope, 0.0);
        Type numeratorType, denominatorType;
        Fat numerator, denominator;
        return fxpCanComputeNetSlopeViaRationalApprox(context, &outType, &inType, &numeratorType, &numerator,
                                                      &denominatorType, &denominator, 1)
                   ? Ints{storedOf(numerator, numeratorType), storedOf(denominator, denominatorType)}
                   : Ints{};
    };
    EXPECT_EQ(ratio(0.7, 0.3, 16), (Ints{3, 7}));
    EXPECT_EQ(ratio(0.7, 0.3, 127), Ints{});
    EXPECT_EQ(ratio(1.0, std::sqrt(2.0), 16), Ints{});
}

// Casting the two ends of the source range is enough, because rounding keeps order: if neither end
// leaves the destination, nothing between them does. The model gathers the events of both casts,
// and the 3-bit destinations in every second round make overflow frequent.
TEST(CastProperties, OutOfBoundsIsAnsweredExactly)
{
    Random random;
    for (int i = 0; i < 20'000; ++i) {
        const Type source = random.type(12, 6);
        const Type destination = random.type(i % 2 == 0 ? 3 : 12, 6);
        model::Arithmetic exact(random.choices());
        exact.cast(destination, model::min(source), source);
        exact.cast(destination, model::max(source), source);
        const auto answer =
            FXPCORE::signalCastCanBeOutOfBounds(nullptr, source, destination, exact.choices.roundingMode);
        ASSERT_EQ(static_cast<bool>(answer), exact.events != Events{})
            << source << ' ' << destination << ' ' << exact.choices;
    }
}

} // namespace
