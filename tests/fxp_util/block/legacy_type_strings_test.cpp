/*
 * An old data type string and its scaling string are turned into one fixdt call, and these tests
 * pin down the three outcomes: a translated call, the data type string left as it was, or a
 * cvDataTypeAndScale call that keeps both strings. The parser has to return 0 in all three, so the
 * resulting text alone tells them apart.
 */
#include <tarvon/legacy_type_strings.hpp>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

namespace {

std::string translated(std::string dataType, const std::string& scaling)
{
    // The same string is input and output, so the parser must not lose its input while it writes
    // the result.
    EXPECT_EQ(fxpParseOldDataTypeStrs(dataType, scaling, dataType), 0);
    return dataType;
}

std::string fallback(const std::string& dataType, const std::string& scaling)
{
    return "cvDataTypeAndScale(('" + dataType + "'),('" + scaling + "'))";
}

TEST(LegacyTypeStrings, BecomeFixdtCalls)
{
    // The exponent changes sign on its way to a fraction length: 2^-3 becomes 3 and 2^5 becomes
    // -5. A bracketed pair is passed on as slope and bias. For sfrac one bit goes to the sign and
    // the optional second argument is subtracted too, so sfrac(8,2) gives (8-1-2). An argument
    // that is itself a sum gets parentheses, as in (8-(1+1)), to keep the subtraction right.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"sfix(16)", "2^-3", "fixdt(1,16,3)"},
        {"\tufix ( 8 ) ", " [ ] ", "fixdt(0,8)"},
        {"ufix(8)", " 2 ^ ( + 12 ) ", "fixdt(0,8,-12)"},
        {"ufix(8)", "( 2^5 )", "fixdt(0,8,-5)"},
        {"sfix(16)", "[0.5 0.25]", "fixdt(1,16,0.5,0.25)"},
        {"sfix(16)", " [ 3 ; -1 ] ", "fixdt(1,16,3,-1)"},
        {"sint( 8 )", "anything", "fixdt(1,8,0)"},
        {"uint(4+4)", "", "fixdt(0,4+4,0)"},
        {"ufrac(8)", "2^-3", "fixdt(0,8,8)"},
        {"sfrac(8)", "", "fixdt(1,8,(8-1))"},
        {"ufrac(8, 2)", "", "fixdt(0,8,(8-2))"},
        {"sfrac(8,2)", "", "fixdt(1,8,(8-1-2))"},
        {"ufrac(8,1+1)", "", "fixdt(0,8,(8-(1+1)))"},
        {"fixdt(1,16)", "(2^(-4))", "fixdt(1,16,4)"},
        {"numerictype( 1, 16 )", "2^0", "fixdt(1,16,0)"},
    };
    for (const auto& [dataType, scaling, expected] : cases)
        EXPECT_EQ(translated(dataType, scaling), expected) << dataType;
}

TEST(LegacyTypeStrings, StayWhenNothingIsToBeAdded)
{
    // These come back unchanged, blanks and line ends included, because the type has its own
    // scaling, the scaling is empty, or the sint or sfrac call is malformed.
    const std::pair<const char*, const char*> cases[] = {
        {" 'double'", "2^3"},     {"float('single')", "2^3"},   {"myType", "[]"},   {"sfix(16)\n", ""},
        {"fixdt(1,16,4)", "2^3"}, {"fixdt('sfix16_En3')", "2"}, {"sint(n)", "2^3"}, {"sint(8,1)", "2^3"},
        {"sint(8)+1", "2^3"},     {"sint((8))", "2^3"},         {"sint()", "2^3"},  {"sfrac(8,)", "2^3"},
        {"sfrac(8", "2^3"}};
    for (const auto& [dataType, scaling] : cases)
        EXPECT_EQ(translated(dataType, scaling), dataType);
}

TEST(LegacyTypeStrings, FallBackToBothStrings)
{
    for (const char* scaling : {"[0.5]", "[1 2 3]", "[1,,2]", "[1 2,]", "[1e-3 0]", "1 2", "2^-3\n", "(2^3",
                                "2^3)", "2^(3", "((2^3))", "2^n"})
        EXPECT_EQ(translated("sfix(16)", scaling), fallback("sfix(16)", scaling));
    for (const char* dataType :
         {"myType", "sfix(n)", "sfix(16)\n", "x\nsint(8)", "fixdt(1)", "fixdt(1,,3)", "fixdt(1,2,3,4,5,6)"})
        EXPECT_EQ(translated(dataType, "2^3"), fallback(dataType, "2^3"));
    // Quotes are doubled because both strings end up inside quoted text.
    EXPECT_EQ(translated("fixdt('mine')", "a'"), fallback("fixdt(''mine'')", "a''"));
}

TEST(LegacyTypeStrings, LongRunsAreHarmless)
{
    for (const char filler : {' ', '1', ',', '(', '\n'}) {
        const std::string run(300000, filler);
        // The comparison is made inside EXPECT_TRUE so that a failure does not print strings of
        // 300000 characters.
        for (const std::string start : {"", "2^(", "(2^", "[", "[1"})
            EXPECT_TRUE(translated("sfix(16)", start + run + 'x') == fallback("sfix(16)", start + run + 'x'))
                << start;
        // Some of these strings are kept and others fall back, so the check is just that the long
        // run survives in the result.
        for (const std::string start : {"", "sfix(", "sfrac(8,", "fixdt("})
            EXPECT_TRUE(translated(start + run + "x)", "2^3").find(run) != std::string::npos) << start;
    }
    // Length alone is no reason to fall back: with blanks as filler the exponent 3 is still found.
    EXPECT_EQ(translated("sfix(16)", "2^(" + std::string(300000, ' ') + "3)"), "fixdt(1,16,-3)");
}

} // namespace
