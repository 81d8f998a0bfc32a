// Arrays go through machine words or vector lanes where they can, and the element loop where they cannot, and
// nothing may tell the two apart.

#include "support/fixtures.hpp"

using namespace test;

namespace {

/// Also counts the notices of saturation, which a client gets one by one, notes the questions of an event's
/// report, and keeps what each notice finds logged.
struct CountingClient : Client {
    // Notes the logged maximum before anything else, so seen tells which elements had been logged
    // when the notice came. The count is at least 1 when it is compared, so a holdAt of 0 never
    // matches.
    void handleSaturationToMin() override
    {
        seen.push_back(getFxpLogs()->maxValue);
        if (++notices == holdAt)
            setHoldErrorFlag();
    }
    // Each question adds its own letter, so the string keeps the order of the questions as well as
    // their number: v here, then p, i and l in the methods below.
    bool isLogOverflowSetupValid() const override
    {
        questions += 'v';
        return true;
    }
    bool getDoingParameterInit() const override
    {
        questions += 'p';
        return Client::getDoingParameterInit();
    }
    UString getUStrIdentifier() const override
    {
        questions += 'i';
        return Client::getUStrIdentifier();
    }
    fxpClientDiagnosticSetting getDiagnosticSetting_Saturation() const override
    {
        questions += 'l';
        return Client::getDiagnosticSetting_Saturation();
    }

    int notices = 0;
    int holdAt = 0;            ///< The notice at which it comes to hold an error; none for 0.
    bool isTheDefault = false; ///< The call gets the library's default client in its place.
    Doubles seen;
    // It is mutable because the questions arrive through const methods.
    mutable std::string questions;
};

/// Everything that a caller can see of a call.
struct Outcome {
    std::vector<char> bytes;
    std::string result;
    Keys reports;
    std::vector<int> counts;
    Doubles range;
    Doubles seen;
    std::string questions;

    bool operator==(const Outcome&) const = default;
};

// The bytes are left out of the message, so two outcomes that print alike differ in the stored
// output.
std::ostream& operator<<(std::ostream& stream, const Outcome& outcome)
{
    return stream << testing::PrintToString(std::tie(outcome.result, outcome.reports, outcome.counts,
                                                     outcome.range, outcome.seen, outcome.questions));
}

struct Operands {
    Array y;
    Array a;
    Array b;
    fxpOperationChoices choices;
};

using Operation = std::function<void*(fxpBlockProperties*, const Operands&)>;

Outcome run(const Operation& operation, const Operands& operands, const CountingClient& settings)
{
    fxpBlockProperties context;
    // Each run gets its own copy of the settings, so two runs that are compared start with the
    // same log, flags and counts.
    auto* client = new CountingClient(settings);
    context.setFxpClientProp(client);
    if (settings.isTheDefault)
        fxpSetBlockPropertiesDefault(&context); // counts events without a report; the other client is gone
    // These counters outlive the call, so they are read before and after it and only the
    // difference goes into the outcome.
    const int strictUses = CVFEAT_StrictSingleMath->useCount();
    const int loggingUses = CVFEAT_FxpAdvancedInstrumentation->useCount();

    Outcome outcome;
    outcome.result = keyOf(operation(&context, operands));
    const auto* bytes = static_cast<const char*>(operands.y.data());
    const std::size_t parts = operands.y.prop()->isComplex ? 2 : 1;
    // Raw storage is compared and not values, so the bits of a storage integer above a shorter
    // word must agree too, as must both parts of complex elements.
    outcome.bytes.assign(bytes, bytes + parts * operands.y.prop()->width * operands.y.prop()->dtSize);
    // Once the default client is installed, the pointer no longer leads to a live object, so what
    // only a CountingClient records stays empty here and notices count as 0 below.
    if (!settings.isTheDefault) {
        outcome.reports = client->errors;
        outcome.reports.insert(outcome.reports.end(), client->warnings.begin(), client->warnings.end());
        outcome.seen = client->seen;
        outcome.questions = client->questions;
    }
    const fxpLogStruct_tag& log = *context.getFxpClientProp()->getFxpLogs();
    // Positions matter: a later test reads the saturations as counts[1], and the matrix test
    // overwrites the last entry, the uses of FxpAdvancedInstrumentation.
    outcome.counts = {log.overflowCount,
                      log.saturationCount,
                      log.divByZeroCount,
                      settings.isTheDefault ? 0 : client->notices,
                      log.isAlwaysInteger,
                      CVFEAT_StrictSingleMath->useCount() - strictUses,
                      CVFEAT_FxpAdvancedInstrumentation->useCount() - loggingUses};
    outcome.range = {log.minValue, log.maxValue};
    return outcome;
}

// Extra arguments go between the input and the choices, where the collapsing functions take their
// dimension: unary(fxpSumPosCollapse, -1) passes -1 there.
template <class Function, class... Extra>
Operation unary(Function function, Extra... extra)
{
    return [=](fxpBlockProperties* bp, const Operands& x) {
        return function(bp, x.y.data(), x.y.prop(), x.a.data(), x.a.prop(), extra..., &x.choices);
    };
}

template <class Function>
Operation binary(Function function)
{
    return [=](fxpBlockProperties* bp, const Operands& x) {
        return function(bp, x.y.data(), x.y.prop(), x.a.data(), x.a.prop(), x.b.data(), x.b.prop(), &x.choices);
    };
}

Operation comparison(fxpComparisonType kind)
{
    // The type of b is passed ahead of the inputs as well as with b itself.
    return [=](fxpBlockProperties* bp, const Operands& x) {
        return fxpCompare(bp, kind, x.y.data(), x.y.prop(), &x.b.type(), x.a.data(), x.a.prop(), x.b.data(),
                          x.b.prop(), &x.choices);
    };
}

class Lanes : public testing::Test {
protected:
    Type type()
    {
        // Both bounds can be drawn, so there are sixteen kinds: one gives booleans, one a scaled
        // type, nine pass 34 to random.type and five pass 128.
        const int kind = random.between(0, 15);
        if (kind < 2)
            return kind == 0 ? kBoolean : random.scaledType();
        return random.type(kind < 11 ? 34 : 128, 20);
    }

    /// Mostly small values with a few at the boundaries, so that some blocks have events and others have none.
    Array integers(const Type& type, std::size_t count)
    {
        const Type small(type.isSigned(), random.between(1, type.wordLength), 0);
        const Ints pool = random.stored(small, 24);
        // With 3, one element in four is drawn from the whole type; with 1500, one in 1501, so
        // that many arrays of a thousand elements have none or one. The rest come from a pool of
        // 24 integers of a word that is often shorter.
        const int rarity = random.between(0, 1) == 0 ? 3 : 1500;
        Ints stored(count);
        std::ranges::generate(stored, [&] {
            return random.between(0, rarity) == 0 ? random.stored(type) : pool[random.between(0, 23)];
        });
        return Array::ofStored(type, stored);
    }

    Array reals(std::size_t count)
    {
        const double rare[] = {HUGE_VAL, -HUGE_VAL, std::nan(""), 5e-324, -5e-324, -0.0, 1e300};
        const int scale = random.between(-30, 10);
        Doubles values(count);
        std::ranges::generate(values, [&] {
            // One value in 701 is a rare one. The others are integers up to 5000 times a power of
            // two; they need 13 bits at most, so kSingle holds them as exactly as kDouble does.
            return random.between(0, 700) == 0 ? rare[random.between(0, 6)]
                                               : std::ldexp(random.between(-5000, 5000), scale);
        });
        return {random.between(0, 1) == 0 ? kDouble : kSingle, values};
    }

    Array input(std::size_t count)
    {
        return random.between(0, 7) == 0 ? reals(count) : integers(type(), count);
    }

    /// The same input through element pointers, in a form that only the element loop takes: a bias of minus
    /// zero is no bias, but machine words leave it to the general way, and lanes take no element pointers.
    static Array elementLoopInput(const Array& in)
    {
        // Minus zero equals 0.0 in this test. An input that is not fixed-point, or that has a real
        // bias, keeps its type and only gets element pointers.
        if (!in.type().isFixedPoint() || in.type().bias != 0.0)
            return in.throughPointers();
        Type type = in.type();
        type.bias = -0.0;
        // The stored integers stay the same under the new bias, so the values do too. They come as
        // a plain list of parts, so a complex input must be made complex again.
        const Array retyped = Array::ofStored(type, in.stored());
        return (in.prop()->isComplex ? retyped.complex() : retyped).throughPointers();
    }

    CountingClient client()
    {
        CountingClient client;
        client.getFxpLogs()->logMode = random.between(0, 1) == 0 ? FXP_LOG_MIN_MAX : FXP_LOG_OFF;
        client.eventLevel = static_cast<fxpClientDiagnosticSetting>(random.between(0, 2));
        client.onError = static_cast<Client::Errors>(random.between(0, 2));
        client.isInitialising = random.between(0, 15) == 0;
        client.setSilenceReportOfSatOverflow(random.between(0, 15) == 0);
        client.netSlopeMethod = static_cast<FxpUseDivisionForNetSlopeComputation>(random.between(0, 1));
        if (random.between(0, 11) == 0)
            client.setHoldErrorFlag(); // the call makes its first step alone
        // In one call out of six the library's own client is used; run then throws away the client
        // built here, and with it the other settings drawn above.
        client.isTheDefault = random.between(0, 5) == 0;
        return client;
    }

    // Elementwise gives an output as long as the inputs; Scalar gives one element, for reductions.
    enum class Output { Elementwise, Scalar };

    void expectUnobservable(const Operation& operation, Output output, int trials = 300)
    {
        // Short arrays are done in machine words, long ones in lanes.
        constexpr std::size_t kLengths[] = {1,  1,  1,   2,   3,   4,    7,    15,   16,   17,
                                            40, 63, 100, 100, 200, 1023, 1024, 1025, 1026, 2100};
        // The loop ends at the first failing trial, so one fault is reported once and not hundreds
        // of times.
        for (int trial = 0; trial < trials && !HasFailure(); ++trial) {
            const std::size_t length = kLengths[random.between(0, std::size(kLengths) - 1)];
            // In one case out of ten an input has a single element, which the operation has to
            // expand to the full length. A reduction's first input is not drawn this way, because
            // its length is the number of terms.
            const auto width = [&] { return random.between(0, 9) == 0 ? 1 : length; };
            Array a = input(output == Output::Scalar ? length : width());
            // In about a third of the trials with an integer input, both inputs and the output
            // share one type.
            const bool oneType = a.type().storesInteger() && random.between(0, 2) == 0;
            Array b = oneType ? integers(a.type(), width()) : input(width());
            // The output starts with random integers and not zeros: accumulating and refining
            // operations read it, and elements that a call leaves alone can be told from those it
            // stores.
            Array y = integers(oneType ? a.type() : type(), output == Output::Scalar ? 1 : length);
            // Now and then complex: elements of two parts, in the output and in some inputs.
            if (output == Output::Elementwise && length < 16 && random.between(0, 3) == 0) {
                const auto twice = [&](const Array& in) {
                    const Ints stored = in.stored();
                    Ints parts(2 * stored.size());
                    // Part i takes value i/2 + i%2, going round at the end: a, b, c become the
                    // pairs (a, b), (b, c), (c, a). The values and their rarity thus stay those of
                    // the array drawn before.
                    for (std::size_t i = 0; i < parts.size(); ++i)
                        parts[i] = stored[(i / 2 + i % 2) % stored.size()];
                    return Array::ofStored(in.type(), parts).complex();
                };
                // Inputs become complex only if both hold integers, and then each in two cases out
                // of three, so a complex output also meets real inputs and mixed pairs.
                const bool integerInputs = a.type().storesInteger() && b.type().storesInteger();
                y = twice(y);
                if (integerInputs && random.between(0, 2) != 0)
                    a = twice(a);
                if (integerInputs && random.between(0, 2) != 0)
                    b = twice(b);
            }
            const Operands contiguous{y, a, b, random.choices()};
            const Operands pointers{y, elementLoopInput(a), elementLoopInput(b), contiguous.choices};
            // The client is drawn once, before both runs, and so are the choices, which leaves the
            // form of the inputs as the one difference between the two calls.
            const CountingClient settings = client();
            const ScopedSwitch advanced("FxpAdvancedInstrumentation", random.between(0, 9) == 0);
            EXPECT_EQ(run(operation, contiguous, settings), run(operation, pointers, settings))
                << a.type() << " and " << b.type() << " into " << y.type() << ", " << contiguous.choices
                << ", trial " << trial;
        }
    }

    Random random;
};

TEST_F(Lanes, ConversionCannotBeToldFromTheElementLoop)
{
    expectUnobservable(unary(fxpConvert), Output::Elementwise, 2000);
}

TEST_F(Lanes, NorCanOperationsOfOneInput)
{
    // The functions in the braces must share one signature, or the type of the loop's list cannot
    // be deduced; a function with further arguments needs its own call of unary.
    for (const auto function : {fxpUnaryMinus, fxpAbs, fxpAccumPos, fxpAccumNeg, fxpMinRefine, fxpMaxRefine,
                                fxpBitwiseAndEqual, fxpBitwiseXorEqual, fxpBitwiseComplement})
        expectUnobservable(unary(function), Output::Elementwise);
}

TEST_F(Lanes, NorCanOperationsOfTwoInputs)
{
    for (const Operation& operation :
         {binary(fxpMultiply), binary(fxpMultiplyAccum), binary(fxpDivide),
          comparison(FXP_RELATION_LESS_OR_EQUAL), comparison(FXP_RELATION_THREE_WAY)})
        expectUnobservable(operation, Output::Elementwise, 800);
}

TEST_F(Lanes, NorCanReductions)
{
    // The numbers are the dimension to collapse; fxpMinCollapse and fxpMaxCollapse take none. The
    // output has one element in these trials, whatever the length of the input.
    for (const Operation& operation : {unary(fxpSumPosCollapse, -1), unary(fxpAccumNegCollapse, 0),
                                       unary(fxpMinCollapse), unary(fxpMaxCollapse), binary(fxpDotProduct)})
        expectUnobservable(operation, Output::Scalar, 600);
}

TEST_F(Lanes, NorCanProductsOfLongWords)
{
    for (int trial = 0; trial < 1000 && !HasFailure(); ++trial) {
        // Words have 44 to 64 bits in even trials and 108 to 128 in odd ones.
        const int longest = trial % 2 == 0 ? 64 : 128;
        const auto longType = [&](int fractionLength) {
            return Type(random.between(0, 3) != 0, longest - random.between(0, 20), fractionLength);
        };
        const Array a = integers(longType(0), 40);
        const Array b = integers(longType(0), 40);
        // Both inputs are integers, so the output's fraction length is the shift of the product.
        // At -longest - 2 it drops two bits more than a whole word, and at 2 it appends two zeros.
        const Array y = Array::zeros(longType(random.between(-longest - 2, 2)), 40);
        const fxpOperationChoices choices = random.choices();
        EXPECT_EQ(run(binary(fxpMultiply), {y, a, b, choices}, {}),
                  run(binary(fxpMultiply), {y, a.throughPointers(), b, choices}, {}))
            << a.type() << " and " << b.type() << " into " << y.type() << ", " << choices;
    }
}

// A short scalar is refused a null output as the element loop refuses it.
TEST_F(Lanes, NorCanTheRefusalOfANullOutput)
{
    const Operation accumulate = [](fxpBlockProperties* bp, const Operands& x) {
        // Only the data pointer is null, while the properties still describe y. The outcome
        // includes the bytes of y, so the comparison also covers them.
        return fxpAccumPos(bp, nullptr, x.y.prop(), x.a.data(), x.a.prop(), &x.choices);
    };
    const Operation multiply = [](fxpBlockProperties* bp, const Operands& x) {
        return fxpMultiply(bp, nullptr, x.y.prop(), x.a.data(), x.a.prop(), x.b.data(), x.b.prop(), &x.choices);
    };
    const Operands scalars{Array(sfix(16), {1}), Array(sfix(8), {3}), Array(sfix(8), {-2}), kNearestSaturate};
    for (const Operation& operation : {accumulate, multiply}) {
        const Outcome oneByOne =
            run(operation,
                {scalars.y, scalars.a.throughPointers(), scalars.b.throughPointers(), kNearestSaturate}, {});
        EXPECT_EQ(oneByOne.result, "fxpNullArrayArgument");
        EXPECT_EQ(run(operation, scalars, {}), oneByOne);
    }
}

// Matrices cannot be given by element pointers; logging is what sends them through the element loop.
TEST_F(Lanes, NorCanMatrixProducts)
{
    for (int trial = 0; trial < 300 && !HasFailure(); ++trial) {
        const auto side = [&] {
            // One side in four lies between 63 and 70, on both sides of 64; the others are at most
            // 20.
            return static_cast<std::size_t>(random.between(0, 3) == 0 ? random.between(63, 70)
                                                                      : random.between(1, 20));
        };
        const std::size_t rows = side(), depth = side(), columns = random.between(1, 3);
        const Array a = integers(random.type(20, 3), rows * depth).shaped({rows, depth});
        const Array b = integers(random.type(20, 3), depth * columns).shaped({depth, columns});
        const Type outType(trial % 4 != 0, random.between(16, 56), random.between(-6, 6));
        // The output starts with random integers because fxpMultiplyMatrixAccum adds to what is
        // there.
        const Array y = integers(outType, rows * columns).shaped({rows, columns});
        const Operation multiply = binary(trial % 2 == 0 ? fxpMultiplyMatrix : fxpMultiplyMatrixAccum);
        const fxpOperationChoices choices = random.choices();

        CountingClient settings;
        const Outcome tiled = run(multiply, {y, a, b, choices}, settings);
        settings.getFxpLogs()->logMode = FXP_LOG_MIN_MAX;
        Outcome oneByOne = run(multiply, {y, a, b, choices}, settings);
        // Logging itself changes the range, the maxima that the client sees and the use of
        // FxpAdvancedInstrumentation, so these are evened out first. Setting the last count to 0
        // still requires the tiled run not to have used that switch.
        oneByOne.range = tiled.range;
        oneByOne.seen = tiled.seen;
        oneByOne.counts.back() = 0;
        EXPECT_EQ(tiled, oneByOne) << a.type() << " and " << b.type() << " into " << outType << ", " << choices;
    }
}

// An output one element ahead of its input: the loop reads each element after it has stored the one before,
// so every element doubles the last result, on every way a call can take, contiguous or through pointers.
TEST_F(Lanes, NorCanAnOutputAheadOfItsInput)
{
    const Type whole = sfix(16);
    // One step of this type is worth 0.5, so a value v is stored as 2v: converting from whole to
    // half doubles the stored integer, just as multiplying by two does.
    const Type half(true, 16, 1.0, -1, 0.0);
    const Array two(whole, {2});
    for (const std::size_t length : {2, 3, 15, 16, 17, 40, 1025}) {
        for (const bool multiplies : {false, true}) {
            for (const bool pointers : {false, true}) {
                // One element more than the length leaves room for the output, which starts at
                // index 1; index 0 is input only and keeps its -3.
                Ints stored(length + 1, 0);
                stored[0] = -3;
                const Array buffer = Array::ofStored(whole, stored);
                auto* elements = static_cast<std::int16_t*>(buffer.data());
                // The pointers lead into the buffer itself and not to copies, so the overlap is
                // the same in this form.
                std::vector<const void*> addresses(length);
                for (std::size_t i = 0; i < length; ++i)
                    addresses[i] = elements + i;
                fxpArrayProp_tag inProp = *buffer.prop();
                inProp.width = static_cast<int>(length);
                inProp.isDiscontiguous = pointers;
                fxpArrayProp_tag outProp = inProp;
                // The output's properties are copied from the input's, so the pointer form has to
                // be switched off again; the output stays contiguous.
                outProp.isDiscontiguous = 0;
                outProp.operationDataType = outProp.storageDataType = multiplies ? &whole : &half;
                const void* in = pointers ? static_cast<const void*>(addresses.data()) : elements;

                Context context;
                void* result =
                    multiplies ? fxpMultiply(context, elements + 1, &outProp, in, &inProp, two.data(),
                                             two.prop(), &kNearestSaturate)
                               : fxpConvert(context, elements + 1, &outProp, in, &inProp, &kNearestSaturate);
                EXPECT_EQ(keyOf(result), "");
                Ints expected(length + 1, -3);
                // The sequence runs -3, -6, -12 and reaches -24576 at index 13; the next doubling
                // saturates at -32768 and stays there. A way that read inputs before the earlier
                // outputs were stored would give zeros instead.
                for (std::size_t i = 1; i <= length; ++i)
                    expected[i] = std::max<Int>(2 * expected[i - 1], -32768);
                EXPECT_EQ(buffer.stored(), expected) << length << (multiplies ? " multiplied" : " converted")
                                                     << (pointers ? " through pointers" : "");
            }
        }
    }
}

// A sum reads each output before it adds the input at the same index, so the output one element ahead carries
// the first input on; and a scalar input is read once, even where an output is stored over it.
TEST_F(Lanes, NorCanAnOutputOverASumOrAScalar)
{
    const Type whole = sfix(16);
    const Array two(whole, {2});
    for (const std::size_t length : {2, 3, 15, 16, 17, 40, 1025}) {
        Ints stored(length + 1, 0);
        // Element 1 becomes 0 + -3, element 2 then adds that new -3 to its own 0, and so on to the
        // end. Had the inputs been read ahead, element 2 would have stayed 0.
        stored[0] = -3;
        const Array sums = Array::ofStored(whole, stored);
        auto* elements = static_cast<std::int16_t*>(sums.data());
        fxpArrayProp_tag prop = *sums.prop();
        prop.width = static_cast<int>(length);
        Context context;
        EXPECT_EQ(keyOf(fxpAccumPos(context, elements + 1, &prop, elements, &prop, &kNearestSaturate)), "");
        EXPECT_EQ(sums.stored(), Ints(length + 1, -3)) << length << " summed";

        stored.assign(length, 0);
        // The scalar 5 lies at index 1, inside the output. Its element is overwritten with 10, and
        // a second read of it would make the elements after it 20.
        stored[1] = 5;
        const Array products = Array::ofStored(whole, stored);
        elements = static_cast<std::int16_t*>(products.data());
        fxpArrayProp_tag scalar = *products.prop();
        scalar.width = 1;
        EXPECT_EQ(keyOf(fxpMultiply(context, elements, products.prop(), elements + 1, &scalar, two.data(),
                                    two.prop(), &kNearestSaturate)),
                  "");
        EXPECT_EQ(products.stored(), Ints(length, 10)) << length << " multiplied by a scalar stored over";

        // Complex elements, each read whole after the one before it is stored: -3 + i, doubled again and again.
        if (length > 15)
            continue;
        Ints parts(2 * (length + 1), 0);
        parts[0] = -3;
        parts[1] = 1;
        // The complex elements take two integers each, so the output below starts two integers
        // further on, which is one element ahead.
        const Array pairs = Array::ofStored(whole, parts).complex();
        auto* pairElements = static_cast<std::int16_t*>(pairs.data());
        fxpArrayProp_tag pairProp = *pairs.prop();
        pairProp.width = static_cast<int>(length);
        const Array twoAsPair = Array::ofStored(whole, {2, 0}).complex();
        EXPECT_EQ(keyOf(fxpMultiply(context, pairElements + 2, &pairProp, pairElements, &pairProp,
                                    twoAsPair.data(), twoAsPair.prop(), &kNearestSaturate)),
                  "");
        Ints expected(2 * (length + 1));
        for (std::size_t i = 0; i <= length; ++i) {
            // Multiplying by 2 + 0i doubles both parts. The real part saturates at -32768 from
            // element 14 on; the imaginary part runs 1, 2, 4 and wants 32768 at element 15, where
            // it saturates at 32767.
            expected[2 * i] = i == 0 ? -3 : std::max<Int>(2 * expected[2 * i - 2], -32768);
            expected[2 * i + 1] = i == 0 ? 1 : std::min<Int>(2 * expected[2 * i - 1], 32767);
        }
        EXPECT_EQ(pairs.stored(), expected) << length << " complex, multiplied one element ahead";
    }
}

// With a bias of minus zero, the values of small stored integers are zeros of either sign, which compare
// equal: the log keeps the first that it met, at every length.
TEST_F(Lanes, NorCanTheSignOfALoggedZero)
{
    // The slope 2^-1100 is below the smallest double, 2^-1074, so 1 and -1 become plus and minus
    // zero. Adding a bias of plus zero would turn minus zero into plus zero; adding minus zero
    // keeps either sign.
    const Type tiny(true, 8, 1.0, -1100, -0.0);
    for (const std::size_t length : {15, 16, 17, 40, 1025}) {
        for (const Int first : {1, -1}) {
            Ints stored(length);
            for (std::size_t i = 0; i < length; ++i)
                stored[i] = i % 2 == 0 ? first : -first;
            const Array in = Array::ofStored(tiny, stored);
            const Array out = Array::zeros(tiny, length);
            Context context;
            EXPECT_EQ(
                keyOf(fxpConvert(context, out.data(), out.prop(), in.data(), in.prop(), &kNearestSaturate)),
                "");
            const bool isMinusZero = first < 0;
            // This comparison holds for zeros of either sign, so the sign bits are checked
            // separately below.
            EXPECT_EQ(context.range(), (Doubles{0, 0}));
            EXPECT_EQ(std::signbit(context.log().minValue), isMinusZero) << length << " from " << first;
            EXPECT_EQ(std::signbit(context.log().maxValue), isMinusZero) << length << " from " << first;
        }
    }
}

// A client of the caller's that has had a saturation hears each later one where the element loop meets it,
// after the elements before it are logged and stored, and may come to hold an error at any of them. s16 300
// saturates into s8; in a dot product of terms 100 × 1, every sum after the first term does.
TEST_F(Lanes, NorCanWhatAClientHearsOfEachEvent)
{
    const Operation dotProduct = binary(fxpDotProduct);
    const auto throughPointers = [](const Operands& x) {
        // Only the first input changes its form, which is enough to send the call through the
        // element loop.
        return Operands{x.y, x.a.throughPointers(), x.b, x.choices};
    };
    for (const std::size_t length : {15, 16, 17, 40, 1025}) {
        for (const int holdAt : {0, 2}) {
            CountingClient settings;
            settings.getFxpLogs()->logMode = FXP_LOG_MIN_MAX;
            // The log starts with one saturation, so those of the call are repeats, and the total
            // below is 1 plus the notices.
            settings.getFxpLogs()->saturationCount = 1;
            settings.eventLevel = FXP_DIAG_WARNING;
            settings.holdAt = holdAt;
            // This is the maximum of a log that has met no value, which is what the first notice
            // has to find.
            const double empty = settings.getFxpLogs()->maxValue;
            const std::string row = std::to_string(length) + (holdAt != 0 ? ", held at the second" : "");

            const Operands convert{Array::zeros(sfix(8), length), Array(sfix(16), Doubles(length, 300)),
                                   Array(sfix(16), {0}), kNearestSaturate};
            const Outcome converted = run(unary(fxpConvert), convert, settings);
            EXPECT_EQ(converted, run(unary(fxpConvert), throughPointers(convert), settings)) << row;
            const std::size_t notices = holdAt != 0 ? 2 : length;
            // Later notices find the 127 that the element before them logged; the first finds an
            // empty log.
            Doubles seen(notices, 127);
            seen[0] = empty;
            EXPECT_EQ(converted.seen, seen) << row;
            EXPECT_EQ(converted.counts[1], 1 + static_cast<int>(notices)) << row;
            Doubles stored(length, 0);
            // The hold comes in the second element's notice, before that element is stored, so
            // just the first has its 127.
            std::fill_n(stored.begin(), holdAt != 0 ? 1 : length, 127);
            EXPECT_EQ(convert.y.values(), stored) << row;
            // A repeated event asks whether the log is set up and, twice, whether parameters are initialised.
            EXPECT_EQ(converted.questions.substr(0, 6), "vppvpp") << row;

            const Operands terms{Array::zeros(sfix(8), 1), Array(sfix(16), Doubles(length, 100)),
                                 Array(sfix(16), Doubles(length, 1)), kNearestSaturate};
            const Outcome summed = run(dotProduct, terms, settings);
            EXPECT_EQ(summed, run(dotProduct, throughPointers(terms), settings)) << row;
            // The first term makes a sum of 100, which fits, and the later ones saturate at 127: a
            // length of 15 gives 14 notices. The first of them finds 100 logged, the rest 127.
            Doubles sums(holdAt != 0 ? 2 : length - 1, 127);
            sums[0] = 100;
            EXPECT_EQ(summed.seen, sums) << row;
        }
    }
}

// Contiguous inputs of machine words are searched in batches and interpolated in registers.
TEST_F(Lanes, NorCanLookups)
{
    const std::pair<decltype(&fxpLook1DInterp), decltype(&fxpLook2DInterp)> methods[] = {
        {fxpLook1DAbove, fxpLook2DAbove},
        {fxpLook1DBelow, fxpLook2DBelow},
        {fxpLook1DNearest, fxpLook2DNearest},
        {fxpLook1DInterp, fxpLook2DInterp},
        {fxpLook1DInterpExtrap, fxpLook2DInterpExtrap}};
    constexpr std::size_t kLengths[] = {1, 2, 5, 63, 64, 65, 129, 300};
    for (int trial = 0; trial < 1500 && !HasFailure(); ++trial) {
        // The method changes with trial % 5 and the number of dimensions with trial % 3, so 15
        // trials in a row meet each method in both forms.
        const auto in1D = methods[trial % 5].first;
        const auto in2D = methods[trial % 5].second;
        const bool is2D = trial % 3 == 0;
        // Often one type for an input and its breakpoints, and one for the table and the output.
        const auto wordType = [&] { return random.type(random.between(0, 3) == 0 ? 62 : 33, 14); };
        const Type xType = wordType();
        const Type uType = random.between(0, 1) == 0 ? xType : wordType();
        const Type tableType = wordType();
        const Type yType = random.between(0, 1) == 0 ? tableType : wordType();

        const auto breakpoints = [&] {
            Ints stored =
                random.stored(xType, random.between(0, 3) == 0 ? random.between(60, 70) : random.between(1, 6));
            // One list in eight stays unsorted, perhaps with repeated values; the two ways must
            // agree on what such breakpoints lead to as well. Removing repeats leaves at least one
            // breakpoint.
            if (random.between(0, 7) != 0) {
                std::ranges::sort(stored);
                stored.erase(std::unique(stored.begin(), stored.end()), stored.end());
            }
            return Array::ofStored(xType, stored);
        };
        const std::size_t length = kLengths[random.between(0, std::size(kLengths) - 1)];
        // Inputs on, next to and between breakpoints, and beyond them.
        const auto input = [&](const Array& x) {
            const Ints xs = x.stored();
            Ints stored = random.stored(uType, random.between(0, 5) == 0 ? 1 : length);
            for (Int& value : stored) {
                // The stored integers of inputs and breakpoints can be compared only if the types
                // are equal; then about half of the inputs are moved to a breakpoint or one step
                // beside it.
                if (uType == xType && random.between(0, 1) == 0) {
                    const Int near =
                        xs[random.between(0, static_cast<int>(xs.size()) - 1)] + random.between(-1, 1);
                    // A breakpoint at the end of the type's range would leave it by one step, so
                    // the sum is clamped back.
                    value = std::clamp(near, model::min(uType), model::max(uType));
                }
            }
            return Array::ofStored(uType, stored);
        };
        const bool isComplex = random.between(0, 4) == 0;
        const auto table = [&](std::size_t rows, std::size_t columns) {
            // isComplex counts as 0 or 1 and so doubles the integers drawn. The array is made
            // complex before it is shaped, so rows and columns count whole elements.
            const Array values =
                Array::ofStored(tableType, random.stored(tableType, rows * columns * (1 + isComplex)));
            return (isComplex ? values.complex() : values).shaped({rows, columns});
        };
        const Array y = Array::zeros(yType, length * (1 + isComplex));

        const Array x0 = breakpoints();
        const Array x1 = breakpoints();
        // The sizes are taken from the finished breakpoints, because removing repeats may have
        // shortened them. A 1-D table has a single column.
        const Array t = is2D ? table(x0.prop()->width, x1.prop()->width) : table(x0.prop()->width, 1);
        // The breakpoints and the table are captured by value, so the operands that change between
        // the two runs are the inputs alone. A 1-D lookup leaves the second input unused.
        const Operation lookUp = [=](fxpBlockProperties* bp, const Operands& u) -> void* {
            if (!is2D)
                return in1D(bp, u.y.data(), u.y.prop(), u.a.data(), u.a.prop(), x0.data(), x0.prop(), t.data(),
                            t.prop(), &u.choices);
            return in2D(bp, u.y.data(), u.y.prop(), u.a.data(), u.a.prop(), u.b.data(), u.b.prop(), x0.data(),
                        x0.prop(), x1.data(), x1.prop(), t.data(), t.prop(), &u.choices);
        };
        // Initialisers in braces are evaluated from left to right, so both inputs and the choices
        // are drawn from the random sequence in a fixed order.
        const Operands contiguous{isComplex ? y.complex() : y, input(x0), input(x1), random.choices()};
        const Operands pointers{contiguous.y, contiguous.a.throughPointers(), contiguous.b.throughPointers(),
                                contiguous.choices};
        const CountingClient settings = client();
        const ScopedSwitch advanced("FxpAdvancedInstrumentation", random.between(0, 9) == 0);
        const auto observe = [&](const Operands& operands) {
            return std::pair(run(lookUp, operands, settings), operands.y.stored());
        };
        EXPECT_EQ(observe(contiguous), observe(pointers))
            << uType << " in " << xType << ", " << tableType << " into " << yType << ", " << contiguous.choices
            << (is2D ? ", 2-D" : ", 1-D") << ", trial " << trial;
    }
}

} // namespace
