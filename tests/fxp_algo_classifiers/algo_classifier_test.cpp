/*
 * Tests the classifier that decides whether a chain of casts around an addition or subtraction
 * amounts to a simpler form of the operation. Algorithm describes such a chain and also runs it in
 * exact arithmetic, as the standard for the classifier. One test compares the two on random small
 * types; tables of Answer rows then pin the codes and reported types for the two questions,
 * isEquivalentToBestPrecision and isEquivalentToCBO. The rest cover kept answers, refused
 * descriptions, rescaling, the builder and text.
 */
#include "fxp_algo_classifiers/small_chains.hpp"

#include <climits>

using namespace test;
using FXP::AlgoChain;
using FXP::AlgoClassifier;
using FXP::AlgoOperation;
using enum AlgoClassifier::DiagnosticsT;

namespace {

using Roundings = std::vector<fxpModeRounding_tag>;

// Reported where the result is rounded down. The lists are compared as vectors, so the order of
// the modes matters.
const Roundings kFloors{kSimplest, kFloor};
// Reported where nothing is left to round, so that every mode gives the same result.
const Roundings kAllRoundings{
    kSimplest, kFloor, kCeiling, kNearest, kZero, FXP_ROUNDING_ROUND, FXP_ROUNDING_CONVERGENT};
constexpr const char* kMixedLayers = "OneLayerCastMixTypesClassification";

AlgoOperation cast(const Type& type, fxpModeRounding_tag rounding = kFloor,
                   fxpModeOverflow_tag overflow = kWrap)
{
    return {AlgoOperation::OP_CAST, type, rounding, overflow};
}
AlgoOperation add(const Type& type, fxpModeRounding_tag rounding = kFloor, fxpModeOverflow_tag overflow = kWrap)
{
    return {AlgoOperation::OP_ADD, type, rounding, overflow};
}
AlgoOperation minus(const Type& type, fxpModeRounding_tag rounding = kFloor,
                    fxpModeOverflow_tag overflow = kWrap)
{
    return {AlgoOperation::OP_MINUS, type, rounding, overflow};
}
AlgoOperation reinterpret(const Type& type)
{
    return AlgoOperation(type);
}
// Keeps word length and exponent: scaled(kIn, 1.5, 1) has steps of 1.5 / 16 and a bias of 1.
constexpr Type scaled(Type type, double factor, double bias)
{
    type.slopeAdjustment = factor;
    type.bias = bias;
    return type;
}

// Each operand runs through its own chain and is cast to the operation's type; the result of the
// operation then runs through output. Empty chains are the default.
struct Algorithm {
    Type a;
    Type b;
    AlgoOperation operation;
    AlgoChain output{};
    AlgoChain aChain{};
    AlgoChain bChain{};

    FXP::AlgoClassifierImpl classifier() const { return {operation, aChain, a, bChain, b, output}; }

    Rational combine(const Rational& x, const Rational& y) const
    {
        return operation.fKind == AlgoOperation::OP_ADD ? x + y : x - y;
    }

    /// The stored integer of the output.
    Int run(const Int& x, const Int& y) const
    {
        // The chain is taken by value, because the cast to the operation's type is appended to it.
        const auto operand = [&](AlgoChain chain, const Int& stored, const Type& type) {
            chain.push_back(cast(operation.fType, operation.fRounding, operation.fOverflow));
            return model::realValue(follow(chain, stored, type), operation.fType);
        };
        const Rational exact = combine(operand(aChain, x, a), operand(bChain, y, b));
        return follow(output, quantised(exact, operation.fType, operation.fRounding, operation.fOverflow),
                      operation.fType);
    }

    // The parameter type is the one in which stored is to be read, so it has to move on after each
    // step.
    static Int follow(const AlgoChain& chain, Int stored, Type type)
    {
        for (const AlgoOperation& step : chain) {
            // A reinterpretation keeps the integer and only fits it into the new word, while a
            // cast goes through the real value.
            stored =
                step.fKind == AlgoOperation::OP_REINTERP
                    ? model::Arithmetic(kFloorWrap).fit(stored, step.fType)
                    : quantised(model::realValue(stored, type), step.fType, step.fRounding, step.fOverflow);
            type = step.fType;
        }
        return stored;
    }
};

// A length of zero or less gives an empty chain, so callers may draw it from a range that starts
// below zero.
AlgoChain randomChain(Random& random, int length, int minWordLength)
{
    AlgoChain chain;
    for (; length > 0; --length) {
        const Type type = smallType(random, minWordLength, 6);
        const fxpOperationChoices choices = chainChoices(random);
        chain.push_back(random.between(0, 4) == 0 ? reinterpret(type)
                                                  : cast(type, choices.roundingMode, choices.overflowMode));
    }
    return chain;
}

// Checks only a yes: for each accepted algorithm, all pairs of stored inputs must give the same
// output as one rounding of the exact result. A wrong no passes here and is left to the tables
// below.
TEST(Classifier, AReportedCastGivesEveryInputTheOutputOfTheAlgorithm)
{
    Random random;
    int accepted = 0;
    for (int trial = 0; trial < 40'000; ++trial) {
        const auto& [rounding, overflow, tag] = random.choices();
        // Braces evaluate their members from left to right, which fixes the order of the random
        // draws.
        const Algorithm algorithm{smallType(random, 1, 3),
                                  smallType(random, 1, 3),
                                  (trial % 2 == 0 ? add : minus)(smallType(random, 3, 8), rounding, overflow),
                                  randomChain(random, random.between(0, 3), 1),
                                  randomChain(random, random.between(-1, 2), 3),
                                  randomChain(random, random.between(-3, 2), 3)};
        auto classifier = algorithm.classifier();
        if (!classifier.isEquivalentToBestPrecision())
            continue;
        accepted += !algorithm.output.empty();
        const Roundings& modes = *classifier.getAlgoOutputRndMode();
        const fxpModeRounding_tag mode = modes[trial % modes.size()];
        for (Int x = model::min(algorithm.a); x <= model::max(algorithm.a); ++x)
            for (Int y = model::min(algorithm.b); y <= model::max(algorithm.b); ++y) {
                // The stored integers are read in the types that the classifier reports, which may
                // differ from a and b once a chain reinterprets.
                const Rational exact = algorithm.combine(model::realValue(x, *classifier.getAlgoInputType(0)),
                                                         model::realValue(y, *classifier.getAlgoInputType(1)));
                ASSERT_EQ(
                    quantised(exact, *classifier.getAlgoOutputType(), mode, *classifier.getAlgoOutputOvMode()),
                    algorithm.run(x, y))
                    << "trial " << trial << ": " << x << ", " << y;
            }
    }
    // Without this bound the loop would also pass if the classifier refused everything.
    EXPECT_GT(accepted, 1000);
}

// One row of a table. For codes other than DIAG_EQUIVALENT the last three members are not looked
// at.
struct Answer {
    Algorithm algorithm;
    AlgoClassifier::DiagnosticsT code;
    Roundings roundings{}; ///< With the next two, what a yes reports.
    fxpModeOverflow_tag overflow = kWrap;
    Type type{};
};

// The member pointers let one loop serve both questions. Each row gets a new classifier, and the
// question comes before the code, which can still be DIAG_NOT_EVALUATED until then.
void expectAnswers(bool (AlgoClassifier::*ask)(), AlgoClassifier::DiagnosticsT (AlgoClassifier::*code)() const,
                   const std::vector<Answer>& answers)
{
    for (int row = 0; const Answer& expected : answers) {
        SCOPED_TRACE("row " + std::to_string(row++));
        auto classifier = expected.algorithm.classifier();
        EXPECT_EQ((classifier.*ask)(), expected.code == DIAG_EQUIVALENT);
        EXPECT_EQ((classifier.*code)(), expected.code);
        if (expected.code != DIAG_EQUIVALENT)
            continue;
        EXPECT_EQ(*classifier.getAlgoOutputRndMode(), expected.roundings);
        EXPECT_EQ(*classifier.getAlgoOutputOvMode(), expected.overflow);
        EXPECT_EQ(*classifier.getAlgoOutputType(), expected.type);
    }
}

void expectCao(const std::vector<Answer>& answers)
{
    expectAnswers(&AlgoClassifier::isEquivalentToBestPrecision, &AlgoClassifier::getCAOFailCode, answers);
}

void expectCbo(const std::vector<Answer>& answers)
{
    expectAnswers(&AlgoClassifier::isEquivalentToCBO, &AlgoClassifier::getCBOFailCode, answers);
}

// Steps of 1/16 from -8 to 7.9375. kWide has the same steps, so it holds a sum or difference of
// two such values exactly.
constexpr Type kIn = sfix(8, 4);
constexpr Type kWide = sfix(32, 4);

// In 10 bits nothing overflows, as 127 + 255 = 382 and -128 - 255 = -383, so saturation is
// reported as wrap; 9 bits end at 255 and must saturate. Rounding to quarters by nearest and then
// down fits no single mode: 15/16 becomes 1, but so does 3/2. Wrapping before saturating fails
// too: 4 + 4 wraps to -8 in kIn and ends at -2, not at 1.9375. The biases 1 and 2 subtract to the
// -1 of the result type, but add to 3.
TEST(Classifier, CastAfterOperationInFixedPoint)
{
    expectCao({
        // int8 and uint8 need ten bits, added or subtracted.
        {{sfix(8), ufix(8), add(sfix(10), kZero, kSaturate)}, DIAG_EQUIVALENT, kAllRoundings, kWrap, sfix(10)},
        {{sfix(8), ufix(8), minus(sfix(10), kZero, kSaturate)},
         DIAG_EQUIVALENT,
         kAllRoundings,
         kWrap,
         sfix(10)},
        {{sfix(8), ufix(8), add(sfix(9), kZero, kSaturate)},
         DIAG_EQUIVALENT,
         kAllRoundings,
         kSaturate,
         sfix(9)},
        {{kIn, kIn, add(kWide), {cast(sfix(16, 2)), cast(sfix(8), kSimplest)}},
         DIAG_EQUIVALENT,
         kFloors,
         kWrap,
         sfix(8)},
        {{kIn, kIn, add(kWide), {cast(sfix(16, 2), kNearest), cast(sfix(8))}}, DIAG_NOT_EQUIVALENT},
        {{kIn, kIn, add(kIn), {cast(sfix(6, 4), kFloor, kSaturate)}}, DIAG_NOT_EQUIVALENT},
        // Rounding up takes even the smallest value beyond 0, the largest of this type.
        {{sfix(2, 4), sfix(2, 4), add(kWide), {cast(sfix(1), kCeiling, kSaturate)}},
         DIAG_EQUIVALENT,
         {kCeiling},
         kSaturate,
         sfix(1)},
        {{scaled(kIn, 1.5, 1), scaled(kIn, 1.5, 2), minus(scaled(kWide, 1.5, -1))},
         DIAG_EQUIVALENT,
         kAllRoundings,
         kWrap,
         scaled(kWide, 1.5, -1)},
        {{scaled(kIn, 1.5, 1), scaled(kIn, 1.5, 2), add(scaled(kWide, 1.5, -1))}, DIAG_NOT_EQUIVALENT},
        {{kIn, kIn, add(kWide), {}, {cast(sfix(8, 3))}}, DIAG_INPUT0_FAILED},
        {{kIn, kIn, add(kWide), {}, {}, {cast(scaled(kWide, 1, 1))}}, DIAG_INPUT1_FAILED},
        {{kIn, kIn, add(sfix(32, 3))}, DIAG_TYPE_MISMATCH},
        {{kIn, scaled(kIn, 1.5, 0), add(kWide)}, DIAG_TYPE_MISMATCH},
        {{kIn, scaled(kIn, 1.5, 0), add(kDouble), {cast(kWide)}}, DIAG_NO_IDEAL_TYPE},
    });
}

TEST(Classifier, CastAfterOperationWithFloatingPoint)
{
    // The sum of two kIn values needs 9 bits, which a single holds exactly. So the cast never
    // rounds or saturates, and a yes reports every rounding mode and wrap.
    const Algorithm mixedLayer{kIn, kIn, add(kDouble), {cast(kSingle, kNearest, kSaturate)}};
    expectCao({
        {{kSingle, kIn, add(kDouble, kZero)}, DIAG_EQUIVALENT, {kZero}, kWrap, kDouble},
        {{kDouble, kIn, add(kSingle)}, DIAG_NOT_EQUIVALENT},
        {{kSingle, kSingle, add(kDouble, kZero), {cast(kSingle)}}, DIAG_EQUIVALENT, {kZero}, kWrap, kSingle},
        {{kSingle, kDouble, add(kDouble), {cast(kSingle)}}, DIAG_NO_IDEAL_TYPE},
        // The sum is exact in a double, from which "simplest" rounds toward zero.
        {{kIn, kIn, add(kDouble), {cast(sfix(8), kSimplest)}}, DIAG_EQUIVALENT, {kZero}, kWrap, sfix(8)},
        {mixedLayer, DIAG_NOT_EQUIVALENT},
    });
    const ScopedSwitch mixedLayers(kMixedLayers, 1);
    expectCao({
        {mixedLayer, DIAG_EQUIVALENT, kAllRoundings, kWrap, kSingle},
        {{kSingle, kIn, add(kDouble, kZero), {}, {}, {cast(kDouble, kZero)}},
         DIAG_EQUIVALENT,
         {kZero},
         kWrap,
         kDouble},
        {{kSingle, kIn, add(kDouble), {cast(kWide)}}, DIAG_NO_IDEAL_TYPE},
    });
}

// Here the operands are brought to the final type first and the operation comes last. Chains that
// treat the two inputs differently are refused: with narrow before one input, that one is rounded
// to nearest and the other down. Biases have to add up as well: 1 + 2 is the 3 of the result type,
// while 1 - 2 is not.
TEST(Classifier, CastBeforeOperation)
{
    // Loses all four fraction bits of kIn and saturates to -8 to 7. Doing it twice changes nothing
    // more, so a row may have it both in the chain and in the operation.
    const AlgoOperation narrow = cast(sfix(4), kNearest, kSaturate);
    // No type of 17 bits with a bias of 0.5 covers steps of 2^(2^31 - 8).
    const Type halfBiased = scaled(sfix(8), 1, 0.5);
    const Type farSteps(true, 8, 1.0, INT_MAX - 7, 0.0);
    expectCbo({
        {{kIn, kIn, add(sfix(8), kSimplest, kSaturate)}, DIAG_EQUIVALENT, kFloors, kWrap, sfix(8)},
        {{kIn, kIn, add(sfix(4), kNearest, kSaturate), {}, {narrow}, {narrow}},
         DIAG_EQUIVALENT,
         {kNearest},
         kSaturate,
         sfix(4)},
        {{kIn, kIn, add(kWide), {cast(kIn, kZero, kSaturate)}}, DIAG_EQUIVALENT, kAllRoundings, kSaturate, kIn},
        {{scaled(kIn, 1, 1), scaled(kIn, 1, 2), add(scaled(kWide, 1, 3))},
         DIAG_EQUIVALENT,
         kAllRoundings,
         kWrap,
         scaled(kWide, 1, 3)},
        {{scaled(kIn, 1, 1), scaled(kIn, 1, 2), minus(scaled(kWide, 1, 3))}, DIAG_BIAS_MISMATCH},
        {{kIn, kIn, add(sfix(4)), {}, {narrow}}, DIAG_INPUT0_FAILED},
        {{kIn, kIn, add(sfix(4)), {}, {}, {narrow}}, DIAG_INPUT1_FAILED},
        {{kIn, kIn, add(kWide), {cast(sfix(6)), narrow}}, DIAG_NOT_EQUIVALENT},
        {{kIn, kIn, add(kWide), {cast(scaled(kWide, 1, 1))}}, DIAG_NOT_EQUIVALENT},
        {{kIn, kIn, add(kWide), {narrow}}, DIAG_TYPE_MISMATCH},
        {{kIn, scaled(kIn, 1.5, 0), add(kWide), {narrow}}, DIAG_NO_IDEAL_TYPE},
        {{halfBiased, farSteps, minus(scaled(sfix(16), 1, 0.5)), {cast(scaled(sfix(17), 1, 0.5))}},
         DIAG_TYPE_MISMATCH},
        {{kSingle, kIn, add(kSingle)}, DIAG_EQUIVALENT, {kFloor}, kWrap, kSingle},
        {{kDouble, kIn, add(kSingle)}, DIAG_NOT_EQUIVALENT},
        {{kSingle, kIn, add(kWide)}, DIAG_NOT_EQUIVALENT},
        {{kDouble, kSingle, add(kDouble), {}, {}, {cast(kDouble)}}, DIAG_EQUIVALENT, {kFloor}, kWrap, kDouble},
        {{kSingle, kSingle, add(kDouble), {cast(kSingle)}}, DIAG_NOT_EQUIVALENT},
    });
    const ScopedSwitch mixedLayers(kMixedLayers, 1);
    expectCbo({
        {{kDouble, kIn, add(kWide), {}, {cast(kWide)}}, DIAG_EQUIVALENT, {kFloor}, kWrap, kWide},
        {{kIn, kIn, add(kWide), {cast(kSingle)}}, DIAG_EQUIVALENT, kAllRoundings, kWrap, kSingle},
        {{kIn, kIn, add(kIn), {cast(kSingle)}}, DIAG_TYPE_MISMATCH},
        {{kDouble, kIn, add(kDouble), {cast(kWide)}}, DIAG_NOT_EQUIVALENT},
    });
}

TEST(Classifier, AnswersAreKeptExceptForAMixedLayerWhileItsFlagIsOff)
{
    // One classifier serves both halves of the test. While the flag is off the CBO code stays
    // DIAG_NOT_EVALUATED, so that question can still turn into a yes once the flag is on; the
    // best-precision answer stays no.
    auto classifier = Algorithm{kIn, kIn, add(kWide), {cast(kSingle)}}.classifier();
    {
        const ScopedSwitch off(kMixedLayers, -1);
        EXPECT_FALSE(classifier.isEquivalentToBestPrecision());
        EXPECT_FALSE(classifier.isEquivalentToCBO());
        EXPECT_EQ(classifier.getCBOFailCode(), DIAG_NOT_EVALUATED);
    }
    const ScopedSwitch on(kMixedLayers, 1);
    EXPECT_FALSE(classifier.isEquivalentToBestPrecision());
    EXPECT_TRUE(classifier.isEquivalentToCBO());
}

// The codes are read without asking a question, so they come from the construction. The first row
// is an acceptable description and shows the code that stands until one is asked.
TEST(Classifier, SomeDescriptionsAreRefusedBeforeAnyQuestion)
{
    const Type word = sfix(64);
    for (const auto& [algorithm, code] : std::vector<std::pair<Algorithm, AlgoClassifier::DiagnosticsT>>{
             {{kIn, kIn, add(kWide)}, DIAG_NOT_EVALUATED},
             {{kBoolean, kIn, add(scaledDouble(kWide))}, DIAG_TYPE_MISMATCH},
             {{kBoolean, kBoolean, add(kWide)}, DIAG_INPUT0_FAILED},
             {{kIn, kIn, add(kWide), {}, {}, {cast(kBoolean)}}, DIAG_INPUT1_FAILED},
             {{kIn, kIn, add(kWide), {cast(kBoolean)}}, DIAG_NOT_EQUIVALENT},
             {{kIn, kDouble, add(kWide), {}, {}, {cast(word), reinterpret(sfix(64, 1))}}, DIAG_INPUT1_FAILED},
             {{kIn, kIn, add(kWide), {reinterpret(sfix(32)), cast(kDouble)}}, DIAG_NOT_EQUIVALENT}}) {
        EXPECT_EQ(algorithm.classifier().getCAOFailCode(), code);
        EXPECT_EQ(algorithm.classifier().getCBOFailCode(), code);
    }
}

TEST(Classifier, ReinterpretationsCarryTheirScalingToTheEnds)
{
    // 0.5 s + 1 is cast to 0.25 t + 3, so t = 2 s - 8; read as 1.5 t + 10 that is 3 s - 2.
    const Type source(true, 8, 0.5, 1.0);
    // With s = 4 the source is 3, t is 0 and the reinterpreted value is 10, which is 3 * 4 - 2.
    const AlgoChain in{cast(Type(true, 16, 0.25, 3.0)), reinterpret(Type(true, 16, 1.5, 10.0))};
    // The sum u is read as 0.5 u + 1 and cast to 3 w + 7, so u = 6 w + 12.
    const AlgoChain out{reinterpret(Type(true, 32, 0.5, 1.0)), cast(Type(true, 8, 3.0, 7.0))};
    const auto classifier = Algorithm{source, kIn, add(sfix(32)), out, in}.classifier();
    EXPECT_EQ(*classifier.getAlgoInputType(0), Type(true, 8, 3.0, -2.0));
    EXPECT_EQ(*classifier.getAlgoOutputType(), Type(true, 8, 6.0, 12.0));
}

// Steps added in front run before those already there. For input 1, s is cast to t = 4 s and read
// as t / 16 = s / 4, hence sfix(8, 2). The reinterpretation put in front makes s count halves, so
// t = 2 s and the result is s / 8, hence sfix(8, 3).
TEST(ClassifierBuilder, KeepsTheOrderOfStepsAndHandsOutCopies)
{
    const FXP::AlgoClassifierBuilder builder;
    // Slope 4 at exponent 0 comes back below as slope 1 at exponent 2, so the scaling is
    // normalised on the way.
    builder.setInputType(0, Type(true, 8, 4.0, 0, 0.0));
    builder.setInputType(1, sfix(8));
    builder.addInputReinterp(1, sfix(16, 4));
    builder.addInputCastFront(1, sfix(16, 2), kFloor, kWrap);
    const auto first = builder.createAddAlgoClassifier(kWide, kFloor, kWrap);
    builder.addInputReinterpFront(1, sfix(8, 1));
    const auto second = builder.createMinusAlgoClassifier(kWide, kFloor, kWrap);
    // Added after both classifiers exist: this lossy cast must not reach first, which still has to
    // answer yes.
    builder.addInputCast(0, sfix(4), kFloor, kWrap);

    EXPECT_EQ(*first->getAlgoInputType(0), sfix(8, -2));
    EXPECT_EQ(*first->getAlgoInputType(1), sfix(8, 2));
    EXPECT_EQ(*second->getAlgoInputType(1), sfix(8, 3));
    EXPECT_TRUE(first->isEquivalentToBestPrecision());

    EXPECT_THROW(builder.setInputType(2, kIn), std::out_of_range);
    EXPECT_THROW(builder.addInputCast(-1, kIn, kFloor, kWrap), std::out_of_range);
    EXPECT_THROW(first->getAlgoInputType(2), std::out_of_range);
}

// The throw must leave the code at DIAG_NOT_EVALUATED, so that no half-made answer is kept.
TEST(Classifier, AnUnknownRoundingModeIsNeverReportedAsAnAnswer)
{
    auto classifier = Algorithm{kIn, kIn, add(sfix(8), static_cast<fxpModeRounding_tag>(7))}.classifier();
    EXPECT_THROW(classifier.isEquivalentToCBO(), std::out_of_range);
    EXPECT_EQ(classifier.getCBOFailCode(), DIAG_NOT_EVALUATED);
}

// The parts are the kind of step, the overflow mode, the rounding mode and the type's name. An
// unknown rounding mode leaves its part empty, hence the two underscores in a row.
TEST(AlgoOperation, Text)
{
    EXPECT_EQ(cast(sfix(16, 4), kFloor, kSaturate).toString(), "[C]_s_f_sfix16_En4");
    EXPECT_EQ(reinterpret(ufix(8)).toString(), "[R]_w_f_uint8");
    EXPECT_EQ(minus(kDouble, FXP_ROUNDING_ROUND).toString(), "[-]_w_nm_double");
    EXPECT_EQ(add(kSingle, static_cast<fxpModeRounding_tag>(7)).toString(), "[+]_w__single");
}

} // namespace
