// The scalar engine against the exact model, in values and events.

#include "support/fixtures.hpp"

#include <climits>

using namespace test;

namespace {

// The model takes the integer and the type separately while the engine takes them packed by fat(),
// so both sides start from the same number.
struct Operand {
    Type type;
    Int stored;

    Fat fat() const { return fatOf(stored, type); }
};

// The helpers hand check() one lambda for the engine and one for the model, both over the same
// operands. They report through fatal assertions, which return only from the function they stand
// in, so a test that loops has to wrap each call in ASSERT_NO_FATAL_FAILURE or watch HasFailure().
class Exactness : public testing::Test {
protected:
    /// Runs `compute(out, rounding, overflow)` and `expect(model)`, and compares the results in `outType`.
    template <class Compute, class Expect>
    void check(const char* name, const Type& outType, const Operand& a, const Operand& b,
               const fxpOperationChoices& choices, Compute compute, Expect expect)
    {
        // A new model for every check, so that exact.events describes this one operation.
        model::Arithmetic exact(choices);
        const Int expected = expect(exact);
        // The accumulating operations read their first operand from *out, so it must hold a before
        // the call; the others simply overwrite it.
        Fat out = a.fat();
        const std::string error = keyOf(compute(&out, choices.roundingMode, choices.overflowMode));
        const Int actual = storedOf(out, outType);
        // Events are taken after every operation because the context is shared by the whole test,
        // and leftover counts would be charged to the next check.
        const Events events = context.takeEvents();
        if (!error.empty() || actual != expected || events != exact.events)
            FAIL() << name << " of " << a.stored << " (" << a.type << ") and " << b.stored << " (" << b.type
                   << ") into " << outType << ", " << choices << ": " << actual << " with " << events
                   << ", not " << expected << " with " << exact.events << ' ' << error;
    }

    void checkUnary(const Type& outType, const Operand& a, const fxpOperationChoices& choices)
    {
        check(
            "cast", outType, a, a, choices,
            [&](Fat* out, int r, int o) {
                return fhpFsoConvertFat2Fat(context, out, &outType, a.fat(), &a.type, r, o);
            },
            [&](auto& exact) { return exact.cast(outType, a.stored, a.type); });
        // Negation stays in the type of a and takes no rounding mode, so outType and the first
        // mode play no part here.
        check(
            "negation", a.type, a, a, choices,
            [&](Fat* out, int, int o) { return fhpFsoUnaryMinus(context, out, &a.type, o, true); },
            [&](auto& exact) { return exact.negate(a.stored, a.type); });
    }

    // Both operations accumulate into a, which check() has already loaded into out, so the result
    // is in the type of a and only b is passed as an operand.
    void checkSums(const Operand& a, const Operand& b, const fxpOperationChoices& choices)
    {
        check(
            "sum", a.type, a, b, choices,
            [&](Fat* out, int r, int o) {
                return fhpFsoAccumPos(context, out, &a.type, b.fat(), &b.type, r, o);
            },
            [&](auto& exact) { return exact.add(a.stored, a.type, b.stored, b.type); });
        check(
            "difference", a.type, a, b, choices,
            [&](Fat* out, int r, int o) {
                return fhpFsoAccumNeg(context, out, &a.type, b.fat(), &b.type, r, o);
            },
            [&](auto& exact) { return exact.subtract(a.stored, a.type, b.stored, b.type); });
    }

    void checkProduct(const Type& outType, const Operand& a, const Operand& b,
                      const fxpOperationChoices& choices)
    {
        check(
            "product", outType, a, b, choices,
            [&](Fat* out, int r, int o) {
                return fhpFsoMultiply(context, out, &outType, a.fat(), &a.type, b.fat(), &b.type, r, o);
            },
            [&](auto& exact) { return exact.multiply(outType, a.stored, a.type, b.stored, b.type); });
    }

    void checkQuotient(const Type& outType, const Operand& a, const Operand& b,
                       const fxpOperationChoices& choices)
    {
        check(
            "quotient", outType, a, b, choices,
            [&](Fat* out, int r, int o) {
                return fhpFsoDivide(context, out, &outType, a.fat(), &a.type, b.fat(), &b.type, r, o);
            },
            [&](auto& exact) { return exact.divide(outType, a.stored, a.type, b.stored, b.type); });
    }

    static void checkOrder(const Operand& a, const Operand& b)
    {
        // The model's difference is exact, so its sign (-1, 0 or 1) is the required order even
        // where the two values differ only in their lowest bit.
        const Rational difference = model::realValue(a.stored, a.type) - model::realValue(b.stored, b.type);
        const Fat x = a.fat();
        const Fat y = b.fat();
        int order = 0;
        fxp_FAT_ValueCompareDirect(&x, &a.type, &y, &b.type, &order);
        ASSERT_EQ(order, difference.sign()) << a.stored << ' ' << a.type << ' ' << b.stored << ' ' << b.type;
    }

    /// Every value of every type of up to `maxWordLength` bits with exponent 0.
    static std::vector<Operand> smallOperands(int maxWordLength)
    {
        std::vector<Operand> all;
        // A limit of 3 bits gives 2 * (2 + 4 + 8) = 28 operands and a limit of 5 bits gives 124.
        // Zero and both ends of each range are among them.
        for (const Type& type : smallTypes(maxWordLength, 0))
            for (Int stored = model::min(type); stored <= model::max(type); ++stored)
                all.push_back({type, stored});
        return all;
    }

    static std::vector<Type> smallTypes(int maxWordLength, int maxExponent)
    {
        std::vector<Type> all;
        for (int wordLength = 1; wordLength <= maxWordLength; ++wordLength)
            for (int exponent = -maxExponent; exponent <= maxExponent; ++exponent)
                all.insert(all.end(), {sfix(wordLength, exponent), ufix(wordLength, exponent)});
        return all;
    }

    Operand randomOperand()
    {
        const Type type = random.type();
        return {type, random.stored(type)};
    }

    /// A type whose word overlaps the bits from `lowest` up to `top`, or lies just beside them.
    Type typeAround(int lowest, int top)
    {
        Type type = random.type();
        const int near = random.between(-6, 6);
        // The candidates put the word's lowest bit near `lowest`, its highest bit near `top`, or
        // the word anywhere from far below to just above. With lowest 0, top 16, an 8-bit word and
        // near 2, the first gives exponent 2 (bits 2 to 9) and the second gives 10 (bits 10 to 17,
        // two past the end).
        const int places[] = {lowest + near, top - type.wordLength + near,
                              random.between(lowest - 140, top + 10)};
        type.fixedExponent = places[random.between(0, 2)];
        return type;
    }

    // The test framework builds a new fixture for each test, so events never pass from one test to
    // another.
    Context context;
    Random random;
};

TEST_F(Exactness, EverySmallCastAndNegation)
{
    // The operands lie in bits 0 to 4. A 4-bit output at exponent 7 is wholly above them and one
    // at -7 covers bits -7 to -4, wholly below, so the sweep includes outputs that share no bit
    // with the input.
    for (const Operand& a : smallOperands(5))
        for (const Type& outType : smallTypes(4, 7))
            for (const auto& choices : allChoices())
                ASSERT_NO_FATAL_FAILURE(checkUnary(outType, a, choices));
}

TEST_F(Exactness, EverySmallSumAndComparison)
{
    // Only b is moved, as a stays at exponent 0, and b is copied because the inner loop changes
    // its type. At 3 and -3 two 3-bit words sit side by side without overlapping.
    for (const Operand& a : smallOperands(3))
        for (Operand b : smallOperands(3))
            for (b.type.fixedExponent = -3; b.type.fixedExponent <= 3; ++b.type.fixedExponent) {
                ASSERT_NO_FATAL_FAILURE(checkOrder(a, b));
                for (const auto& choices : allChoices())
                    ASSERT_NO_FATAL_FAILURE(checkSums(a, b, choices));
            }
}

TEST_F(Exactness, EverySmallProductAndQuotient)
{
    // Stored 0 is among the values of b, so division by zero is compared with the model too,
    // events included.
    for (const Operand& a : smallOperands(3))
        for (const Operand& b : smallOperands(3))
            for (const Type& outType : smallTypes(3, 2))
                for (const auto& choices : allChoices()) {
                    ASSERT_NO_FATAL_FAILURE(checkProduct(outType, a, b, choices));
                    ASSERT_NO_FATAL_FAILURE(checkQuotient(outType, a, b, choices));
                }
}

TEST_F(Exactness, BoundaryOperandsUpTo128Bits)
{
    // A failed check returns only to this loop, so the condition ends the run after the current
    // iteration, whose remaining checks still execute.
    for (int i = 0; i < 60'000 && !HasFailure(); ++i) {
        const Operand a = randomOperand();
        const Operand b = randomOperand();
        const auto& choices = random.choices();
        const int ea = a.type.fixedExponent;
        const int eb = b.type.fixedExponent;
        checkUnary(typeAround(ea, ea + a.type.wordLength), a, choices);
        checkSums(a, b, choices);
        // Drawing the second operand in the type of a guarantees equal scaling, which two
        // independent draws do not.
        checkSums(a, {a.type, random.stored(a.type)}, choices);
        checkOrder(a, b);
        checkOrder(a, {a.type, random.stored(a.type)});
        // A product has the sum of the exponents and at most the sum of the word lengths. An 8-bit
        // word at exponent -4 times a 6-bit word at 1 spans bits -3 up to 11.
        checkProduct(typeAround(ea + eb, ea + eb + a.type.wordLength + b.type.wordLength), a, b, choices);
        // The lowest bit comes from the smallest a over the largest b, the top from the largest a
        // over the smallest nonzero b. For the same two words that is -11 up to 3.
        checkQuotient(typeAround(ea - eb - b.type.wordLength, ea - eb + a.type.wordLength), a, b, choices);
        if (i % 16 == 0)
            checkQuotient(sfix(random.between(1, 128), random.between(-900, 900)), a, b, choices);
    }
}

TEST_F(Exactness, CornersOfTheWidestWords)
{
    const Operand largest{ufix(128), model::max(ufix(128))};
    for (const auto& choices : allChoices()) {
        // The second argument of sfix is a fraction length, so this is -1/16 times 1. The result
        // lies between -1 and 0, and the rounding mode alone decides which of them is stored.
        checkProduct(sfix(8), {sfix(100, 4), -1}, {sfix(100), 1}, choices);
        checkQuotient(ufix(8), largest, largest, choices);
        checkQuotient(sfix(8), {sfix(16), 32767}, {sfix(16), 1}, choices);
        // The square of 2^128 - 1 is 2^256 - 2^129 + 1. Dropping 127 bits still overflows the
        // output, while dropping 128 leaves 2^128 - 2 and a tiny fraction, which just fits.
        // Dropping 256 leaves slightly less than 1 and 257 slightly less than a half, where a
        // wrong sticky bit would change the rounding.
        for (const int dropped : {-1, 0, 5, 6, 127, 128, 129, 255, 256, 257, 258, 300})
            checkProduct(ufix(128, -dropped), largest, largest, choices);
    }
}

TEST_F(Exactness, DoublesConvertWithOneRoundingAndQuantiseAlike)
{
    for (int i = 0; i < 30'000 && !HasFailure(); ++i) {
        const int exponent = i % 50 == 0 ? random.between(-1074, 960) : random.between(-70, 70);
        // A signed 54-bit integer drawn here has a magnitude of at most 2^53, and no exponent goes
        // below -1074, the lowest bit of a double. The value below is therefore exact, and the
        // only rounding is the one under test.
        const Operand a{sfix(54, -exponent), random.stored(sfix(54))};
        const double value = std::ldexp(static_cast<double>(a.stored), exponent);
        const Type outType = typeAround(exponent, exponent + 54);
        const auto& choices = random.choices();
        check(
            "conversion", outType, a, a, choices,
            [&](Fat* out, int r, int o) {
                return fhpFsoConvertFat2Fat(context, out, &outType, fatOf(value), &kDouble, r, o);
            },
            [&](auto& exact) { return exact.fromDouble(value, outType); });
        // Up to 53 bits a stored result is exact in a double. With exponents within 799 of zero,
        // the output's bits also stay clear of both ends of the double range, so the comparison
        // can demand equality.
        if (outType.wordLength <= 53 && std::abs(exponent) < 800) {
            const Rational quantised =
                model::realValue(model::Arithmetic(choices).fromDouble(value, outType), outType);
            EXPECT_EQ(Rational(fxpScQuantize(nullptr, value, &outType, &choices)), quantised)
                << value << ' ' << outType;
        }
    }
}

TEST_F(Exactness, ExponentsMayLieAtOppositeEndsOfAnInt)
{
    const Type huge(true, 16, 1.0, INT_MAX, 0.0);
    const Type tiny(true, 16, 1.0, INT_MIN, 0.0);
    const Fat one = fatOf(1, huge);
    Fat out;
    // The exponents differ by 2^32 - 1, more than an int can hold. The tiny positive input lies
    // far below one step of the output, and the ceiling lifts it to 1.
    fhpFsoConvertFat2Fat(context, &out, &huge, one, &tiny, FXP_ROUNDING_CEILING, FXP_OVERFLOW_WRAP);
    EXPECT_EQ(storedOf(out, huge), 1);
    fhpFsoMultiply(context, &out, &tiny, one, &huge, one, &huge, FXP_ROUNDING_FLOOR, FXP_OVERFLOW_SATURATE);
    EXPECT_EQ(storedOf(out, tiny), 32767);
    // floor(2^k / 3) is 0101...01 in binary for an even k and 1010...10 for an odd one; here k = 3 * 2^31 - 1.
    // Each of its ones above the 15 bits of the word wraps, (k - 15) / 2 = 3 * 2^30 - 8 of them, and the count
    // stops at INT_MAX.
    fhpFsoDivide(context, &out, &tiny, one, &huge, fatOf(3, tiny), &tiny, FXP_ROUNDING_FLOOR,
                 FXP_OVERFLOW_WRAP);
    // The raw word is compared, so the 16 bits must be stored without sign extension; read as a
    // signed value they are -21846.
    EXPECT_EQ(out.FixPt[0], 0xAAAAU);
    // The counts cover all three calls above: the division wraps, the product saturates once, and
    // the first cast adds nothing.
    EXPECT_EQ(context.takeEvents(), (Events{INT_MAX, 1, 0}));
    EXPECT_EQ(fxp_FAT_ValueCompareAlignedDT(&one, &tiny, &one, &huge), FXP_COMPARE_LESS);
    // Scaling by 2^INT_MAX in doubles would give infinity, and zero times infinity is NaN, so zero
    // has to come out as plain 0.0.
    const Fat zero{};
    EXPECT_EQ(fhpConvertFat2RwvDblViaStoredInt(&zero, &huge), 0.0);
}

} // namespace
