// Stored integers and real-world numbers as text, and C literals.

#include "support/fixtures.hpp"

#include <algorithm>
#include <cmath>

using namespace test;

namespace {

// The multiword cases below expect this default target to split numbers into 32-bit UL words, even
// a 64-bit one.
const fxpProdHardware kMicro32;
// Both int and long have 32 bits and long long has 64, so a 40-bit literal needs the ULL suffix
// here.
const fxpProdHardware kMicro64(FXP_HW_MICROPROCESSOR, 8, 16, 32, 32, 64, FXP_HW_DIV_ZERO);

std::string literal(const fxpProdHardware* hardware, const Type& type, const Int& stored)
{
    const Fat value = fatOf(stored, type);
    // The old content must be gone afterwards, which shows that the conversion replaces the text
    // and does not append to it.
    std::string text = "stale";
    EXPECT_EQ(keyOf(fhpConvertFat2Text(nullptr, hardware, &type, &value, &text)), "");
    return text;
}

/// The value and the number of chunks.
std::pair<Int, int> parsed(const std::string& text, unsigned wordBits)
{
    // Minus one fills all 128 bits with ones, so a chunk that the parser forgot to clear would
    // show up in the result.
    Fat value = fatOf(-1, sfix(128));
    const int chunks = fhpConvertMultiWordHexStr2Fat(&text, wordBits, &value);
    return {storedOf(value, ufix(128)), chunks};
}

/// The two's complement of a number in so many bits.
Int lowBits(const Int& number, int bits)
{
    // The remainder of a negative number is negative or zero, hence the added modulus: -1 in 8
    // bits gives -1, then 255, and the last remainder leaves 255.
    const Int modulus = Int(1) << bits;
    return (number % modulus + modulus) % modulus;
}

TEST(IntegerText, DecimalAndHexadecimalAreExact)
{
    Random random;
    for (int i = 0; i < 3000; ++i) {
        const Type type = random.type();
        const Int stored = random.stored(type);
        const Fat value = fatOf(stored, type);
        std::string text = "stale";
        ASSERT_EQ(keyOf(fhpConvertFat2DecTxt(nullptr, &type, &value, &text)), "");
        ASSERT_EQ(text, stored.str()) << type;

        // Digits are rounded up and the sign fills the top one: -1 in 9 bits has 3 digits and
        // reads FFF, not 1FF.
        const int digits = (type.wordLength + 3) / 4;
        std::string expected = lowBits(stored, 4 * digits).str(0, std::ios::hex | std::ios::uppercase);
        expected.insert(0, digits - expected.size(), '0');
        // The text still holds the decimal digits from above, so this also checks that they are
        // replaced.
        fhpConvertFat2HexTxt(&type, &value, &text);
        ASSERT_EQ(text, expected) << type;
    }
}

TEST(IntegerText, FailureLeavesNoText)
{
    Context context;
    const Fat value{};
    // Floating and scaled-double types have no stored integer to print, and 129 bits is one more
    // than the longest word.
    const std::pair<Type, const char*> cases[] = {{scaledDouble(sfix(8)), "Unsupporteddatatype"},
                                                  {kDouble, "Unsupporteddatatype"},
                                                  {sfix(129), "IllegalFixedPointDataType_too_many_bits"}};
    for (const auto& [type, key] : cases) {
        std::string text = "stale";
        EXPECT_EQ(keyOf(fhpConvertFat2Text(context, &kMicro32, &type, &value, &text)), key);
        EXPECT_EQ(text, "");
    }

    // From here on the call returns no error even for a valid type, yet the text still ends up
    // empty. An empty key alone is therefore no proof that there is text.
    context.client().setHoldErrorFlag();
    const Type type = sfix(8);
    std::string text = "stale";
    EXPECT_EQ(keyOf(fhpConvertFat2Text(context, &kMicro32, &type, &value, &text)), "");
    EXPECT_EQ(text, "");
}

TEST(IntegerText, MultiwordParserTakesAnyText)
{
    // Words come lowest first, and each takes wordBits / 4 digits or its own digit count if that
    // is larger. At 30 bits this is 7 digits, so 0x1 and 0x1 give 0x10000001, while the 8 digits
    // of 0x3FFFFFFF push the next word up to bit 32. A nonzero word beyond bit 128 is dropped but
    // makes the count 4, zeros alone count 0 chunks, and digits without UL after them are ignored.
    const std::tuple<std::string, unsigned, const char*, int> cases[] = {
        {"{ { 0x1UL, 0xFFFFFFFFUL } }", 32, "0xFFFFFFFF00000001", 2},
        {"{ { 0x1UL, 0UL, 0xaBUL } }", 16, "0xAB00000001", 2},
        {"{ { 0x123UL, 0x4UL } }", 8, "0x4123", 1},
        {"{ { 0x1UL, 0x1UL } }", 30, "0x10000001", 1},
        {"{ { 0x3FFFFFFFUL, 0x1UL } }", 30, "0x13FFFFFFF", 2},
        {"{ { 0x7ULL, 0ULL, 0x1ULL } }", 64, "7", 4},
        {"1UL 1UL", 0xFFFFFFFF, "1", 4},
        {"1UL 2UL", 0, "0x21", 1},
        {"ULUL 0x5UL", 4, "0x500", 1},
        {"{ { 0UL, 0x00UL } }", 32, "0", 0},
        {"0x12", 32, "0", 0},
    };
    for (const auto& [text, wordBits, value, chunks] : cases)
        EXPECT_EQ(parsed(text, wordBits), std::pair(Int(value), chunks)) << text;
}

TEST(IntegerText, DivModTruncates)
{
    Context context;
    context.client().eventLevel = FXP_DIAG_ERROR;
    const Type type = sfix(100);
    // A negative dividend tells truncation from flooring: its last decimal digit is 7, so the
    // remainder must be -7 and not 3.
    const Int dividend = -(Int(1) << 98) - 3;
    Fat quotient;
    Fat remainder;
    // Both results outlive the first pass. The division by zero must return its error and leave
    // the quotient and remainder of the division by 10 untouched.
    for (const auto& [divisor, key] : {std::pair(10, ""), std::pair(0, "fxpDivisionByZero")}) {
        EXPECT_EQ(keyOf(fhpFsoDivMod(context, fatOf(dividend, type), fatOf(divisor, type), &quotient,
                                     &remainder, &type)),
                  key);
        EXPECT_EQ(storedOf(quotient, type), dividend / 10);
        EXPECT_EQ(storedOf(remainder, type), dividend % 10);
    }
}

TEST(CLiterals, FollowTheTargetsIntegers)
{
    const auto longOf64 = fxpProdHardware::createMicroDevice(8, 16, 32, 64);
    // With long as wide as long long, the shorter suffix UL is expected for 40 bits.
    const fxpProdHardware sameLongLong(FXP_HW_MICROPROCESSOR, 8, 16, 32, 64, 64, FXP_HW_DIV_ZERO);
    const fxpProdHardware intOf16(FXP_HW_MICROPROCESSOR, 8, 16, 16, 32, 64, FXP_HW_DIV_ZERO);
    // An 18-bit word holds 4 whole hexadecimal digits, so each word carries 16 bits: 0x40000 is
    // split into 0 and 0x4.
    const auto longOf18 = fxpProdHardware::createMicroDevice(8, 16, 16, 18);
    // Two bits are less than one digit, and a word then still takes one digit: 0x13 becomes 0x3
    // and 0x1.
    const auto longOf2 = fxpProdHardware::createMicroDevice(1, 1, 1, 2);
    const auto longOf4096 = fxpProdHardware::createMicroDevice(8, 16, 32, 4096);
    // C has no negative constants, and 2^63 without its minus sign does not fit a signed 64-bit
    // integer, so the literal has to be a named minimum.
    const Int min64 = model::min(sfix(64));
    // Types shorter than int get a cast to the next standard size, as 9 bits go to INT16_T.
    // Without hardware the cast names the exact length, as in INT12_T, and even 128 bits stay a
    // single constant.
    const std::tuple<const fxpProdHardware*, Type, Int, const char*> cases[] = {
        {&kMicro64, ufix(8), 200, "((UINT8_T)(200U))"},
        {&kMicro64, sfix(9, 4), -200, "((INT16_T)(-200))"},
        {&kMicro64, sfix(32), -5, "(-5)"},
        {&kMicro64, ufix(17), 5, "(5U)"},
        {&kMicro64, ufix(40), 100000, "(100000ULL)"},
        {&sameLongLong, ufix(40), 100000, "(100000UL)"},
        {&intOf16, sfix(32), -5, "(-5L)"},
        {&kMicro64, sfix(64), min64, "(MIN_int64_T)"},
        {&longOf64, sfix(64), min64, "(MIN_int64_T)"},
        {nullptr, sfix(12), 5, "((INT12_T)(5))"},
        {nullptr, ufix(128), 5, "(5UL)"},
        {&kMicro32, sfix(40), -1, "{ { 0xFFFFFFFFUL, 0xFFFFFFFFUL } }"},
        {&kMicro32, ufix(64), 1, "{ { 0x1UL, 0UL } }"},
        {&kMicro64, ufix(65), Int(1) << 64, "{ { 0ULL, 0x1ULL } }"},
        {&sameLongLong, ufix(65), 0x100, "{ { 0x100UL, 0UL } }"},
        {&longOf18, ufix(19), 0x40000, "{ { 0UL, 0x4UL } }"},
        {&longOf18, sfix(19), -1, "{ { 0xFFFFUL, 0xFFFFUL } }"},
        {&longOf2, ufix(5), 0x13, "{ { 0x3UL, 0x1UL } }"},
    };
    for (const auto& [hardware, type, stored, text] : cases)
        EXPECT_EQ(literal(hardware, type, stored), text);

    // No value is longer than a word of 128 bits, whatever the target says its largest integer is.
    const Type wide = ufix(65);
    const Fat value = fatOf(Int(1) << 64, wide);
    std::string text;
    EXPECT_EQ(fhpConvertFat2MultiWordLiteral(&longOf4096, &wide, &value, &text), nullptr);
    EXPECT_EQ(text, "{ { 0x10000000000000000UL } }");
    // A negative value is extended to the whole word: 32 digits, not 1,024.
    const Type signedWide = sfix(65);
    const Fat minusOne = fatOf(-1, signedWide);
    EXPECT_EQ(fhpConvertFat2MultiWordLiteral(&longOf4096, &signedWide, &minusOne, &text), nullptr);
    // Counting this letter is enough, since the braces, the 0x prefix and the UL suffix contain
    // none.
    EXPECT_EQ(std::count(text.begin(), text.end(), 'F'), 32) << text;
}

TEST(CLiterals, MultiwordLiteralReadsBack)
{
    Random random;
    for (int wordBits = 16; wordBits <= 64; ++wordBits) {
        const auto hardware = fxpProdHardware::createMicroDevice(8, 16, 16, wordBits);
        // Each word holds wordBits / 4 whole digits, the top one sign-extended.
        const int wordDigits = wordBits / 4;
        for (int i = 0; i < 500; ++i) {
            // The type is at least one bit longer than the word, so the literal always has several
            // words.
            const Type type(i % 2 == 0, random.between(wordBits + 1, 128), 0);
            const Int stored = random.stored(type);
            const int digits = (type.wordLength + 3) / 4;
            // Bits covered once the digits are rounded up to whole words. With 18-bit words and a
            // 19-bit type, 5 digits fill 2 words of 4 digits, which makes 32 bits.
            const int filled = (digits + wordDigits - 1) / wordDigits * wordDigits * 4;
            const std::string text = literal(&hardware, type, stored);
            // Whole words can exceed what a value holds: 128 bits in 28-bit words take 5 words of
            // 7 digits, or 140 bits, so the comparison stops at 128.
            ASSERT_EQ(parsed(text, wordBits).first, lowBits(stored, std::min(filled, 128))) << text;
        }
    }
}

TEST(DecimalText, ShortestTextReadsBack)
{
    // Negative zero loses its sign. Whole numbers are written out at 2^62 but have an exponent at
    // 2^63.
    const std::pair<double, const char*> cases[] = {{0.1, "0.1"},
                                                    {0.1 + 0.2, "0.30000000000000004"},
                                                    {-2.5e-7, "-2.5e-7"},
                                                    {1e22, "1e+22"},
                                                    {-0.0, "0"},
                                                    {0x1p62, "4611686018427387904"},
                                                    {-0x1p63, "-9.223372036854776e+18"},
                                                    {0x1p-1074, "4.941e-324"},
                                                    {-HUGE_VAL, "-infinity"},
                                                    {NAN, "NaN"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(fhpShortestDecimalText(value), text);
    // An ordinary number yields this marker and not an empty text.
    EXPECT_EQ(fhpSpecialDoubleText(0.5), "notSpecialDbl");

    // In 1.25e-7 the dot has index 1 and the e index 4. The 5 matches all the characters after the
    // dot, 25e-7, exponent included.
    const fxpDecimalTextLayout layout = fhpDecimalTextLayout(1.25e-7);
    EXPECT_EQ(std::tuple(layout.dotPosition, layout.exponentPosition, layout.digitsAfterDot),
              std::tuple(1, 4, 5));
}

TEST(DecimalText, TextSuitsTheTypesStep)
{
    const Type tenths(true, 16, 0.1, 0.0);
    // The type's step decides how much of a tiny excess is noise: 1e-10 vanishes with 8 fraction
    // bits and stays with 9. A value between two steps, such as 0.34 in tenths, keeps its digits.
    // The two functions differ for 1e-4, where the limit text takes the shorter exponent form.
    const std::tuple<double, Type, std::string, std::string> cases[] = {
        {0.375, sfix(8, 3), "0.375", "0.375"},
        {2.5, sfix(8, 3), "2.5", "2.5"},
        {0.1 + 0.2, tenths, "0.3", "0.3"},
        {0.34, tenths, "0.34", "0.34"},
        {0.5 + 1e-10, sfix(16, 8), "0.5", "0.5"},
        {0.5 + 1e-10, sfix(16, 9), "0.5000000001", "0.5000000001"},
        {1e15 + 0.125, tenths, "1000000000000000.1", "1000000000000000.1"},
        {1e70, sfix(8), "1e+70", "1e+70"},
        {1e-4, kSingle, "0.0001", "1e-4"},
        {HUGE_VAL, kDouble, "infinity", "infinity"},
    };
    for (const auto& [value, type, asValue, asLimit] : cases) {
        EXPECT_EQ(ConvertUStringToStdString(fhpBuildDecStringFromValue(value, &type), true), asValue);
        EXPECT_EQ(ConvertUStringToStdString(fhpGetDTLimitString(value, &type), true), asLimit);
    }
}

TEST(DecimalText, ZerosAreStrippedFromTheirOwnPartOnly)
{
    // The exponent keeps its sign when its leading zeros go. A fraction that was all zeros takes
    // its dot along, so 30.00E007 becomes 30E007, whereas 100 has no dot and keeps its zeros.
    const std::tuple<std::string, const char*, const char*> cases[] = {
        {"1.5000e+010", "1.5000e+10", "1.5e+010"},
        {"30.00E007", "30.00E7", "30E007"},
        {"2.50", "2.50", "2.5"},
        {"100", "100", "100"},
        {"1.e", "1.e", "1e"},
        {"", "", ""}};
    for (const auto& [text, withShortExponent, withShortFraction] : cases) {
        std::string first = text;
        std::string second = text;
        fhpStripExponentZeros(first);
        fhpStripFractionZeros(second);
        EXPECT_EQ(first, withShortExponent);
        EXPECT_EQ(second, withShortFraction);
    }
}

TEST(DecimalText, SpacingOfDoubles)
{
    // The spacing is that of the magnitude, measured upwards: 2^-53 for 0.75 and 2^-1074 for zero.
    // The inputs include a subnormal number and one just above the smallest normal number.
    for (const double value : {0.0, 0x1p-1060, 0x1p-1021, 0.75, -1.0, 1e300})
        EXPECT_EQ(fxpDoubleEps(value), std::nextafter(std::abs(value), HUGE_VAL) - std::abs(value)) << value;
    EXPECT_TRUE(std::isnan(fxpDoubleEps(HUGE_VAL)));
}

} // namespace
