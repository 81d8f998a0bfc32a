/*
 * Compares the host's own formatting, copying and number reading with exact texts, lengths and
 * values. The formatter returns the length of the whole text even when the buffer cuts it short,
 * and the reader reports through its end pointer how much of the text it used.
 */
#include <tarvon_host/utility.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

TEST(HostUtility, FormatsAsPrintfDoes)
{
    char text[400];
    EXPECT_EQ(kqSNprintf(text, sizeof text, "{%s %d %lld %x}", "a", -7, -(1LL << 40), 0xBEEFU), 26);
    EXPECT_STREQ(text, "{a -7 -1099511627776 beef}");
    // The last value is an exact tie between -0.12 and -0.13 and goes to the even digit. Asking
    // for 22 digits of 0.1 shows the binary value that is really stored.
    kqSNprintf(text, sizeof text, "%g %g %.16g %.22g %.*f", 1234567.0, 0.5, 1e-5, 0.1, 2, -0.125);
    EXPECT_STREQ(text, "1.23457e+06 0.5 1e-05 0.1000000000000000055511 -0.12");
    // A sign, 309 digits, the point and 6 decimals make 317.
    EXPECT_EQ(kqSNprintf(text, sizeof text, "%f", std::numeric_limits<double>::lowest()), 317);
    // A conversion the formatter does not take, such as %c, gives -1 and an empty text.
    EXPECT_EQ(kqSNprintf(text, sizeof text, "a%c", 'b'), -1);
    EXPECT_STREQ(text, "");
}

TEST(HostUtility, WritingStaysInsideTheBuffer)
{
    const std::string whole = "12345";
    EXPECT_EQ(kqSNprintf(nullptr, 0, "%d", 12345), 5);
    EXPECT_EQ(kqStrncpy(nullptr, whole.c_str(), 0), nullptr);
    // Five characters and the terminator need 6 bytes: sizes 1 to 5 cut the text, 6 fits exactly
    // and 7 has one to spare. The '#' filling means a terminator has to be written, not found by
    // luck.
    for (std::size_t size = 1; size <= 7; ++size) {
        std::vector<char> printed(size, '#');
        std::vector<char> copied(size, '#');
        EXPECT_EQ(kqSNprintf(printed.data(), size, "%d", 12345), 5);
        EXPECT_EQ(printed.data(), whole.substr(0, size - 1));
        EXPECT_EQ(kqStrncpy(copied.data(), whole.c_str(), size), whole.substr(0, size - 1));
    }
}

TEST(HostUtility, ReadsAsStrtodDoes)
{
    // Each case holds the text, its value and the number of characters used. "0x-1" stops after
    // the 0, "0.001e312" is 1e309 and overflows to infinity, and " +-1" holds no number, so not
    // even its space counts as used.
    const std::tuple<std::string, double, int> cases[] = {{" +1.5e2x", 150, 7},
                                                          {"-infinity", -HUGE_VAL, 9},
                                                          {"4.9e-324", 0x1p-1074, 8},
                                                          {"-1e+999", -HUGE_VAL, 7},
                                                          {"1e-99999999999", 0, 14},
                                                          {"0.001e312", HUGE_VAL, 9},
                                                          {"-0x1.8p1", -3, 8},
                                                          {"0x.1p-9999", 0, 10},
                                                          {"0x-1", 0, 1},
                                                          {"1,5", 1, 1},
                                                          {" +-1", 0, 0},
                                                          {"", 0, 0}};
    for (const auto& [text, value, length] : cases) {
        const char* end = nullptr;
        EXPECT_EQ(kq_strtod(text.c_str(), &end, kqGetFpcContext()), value) << text;
        EXPECT_EQ(end - text.c_str(), length) << text;
    }
}

} // namespace
