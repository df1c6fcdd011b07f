#include "host/core/Parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Errors.h"

namespace liftoff::host {
namespace {

TEST(Parse, Int32AcceptsWhiteSpaceSignAndDigits) {
    struct Case {
        std::string text;
        std::int32_t value;
    };
    const Case cases[] = {
        {"0", 0},
        {" 7 ", 7},
        {"\t\n\v\f\r+12\r\n", 12},
        {"-2147483648", -2147483647 - 1},
        {"2147483647", 2147483647},
        {"-0", 0},
        {"000123", 123},
        {std::string("5\0\0", 3), 5},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInt32(c.text), c.value) << c.text;
}

TEST(Parse, Int32RejectsAnythingElseAsAFormatError) {
    const std::vector<std::string> bads{"",
                                        " ",
                                        "+",
                                        "-",
                                        "abc",
                                        "1.0",
                                        "1e3",
                                        "- 1",
                                        "1 2",
                                        "0x10",
                                        "１２",
                                        "1,000",
                                        "\xC2\xA0"
                                        "1",
                                        "true",
                                        std::string("\0"
                                                    "1",
                                                    2)};
    for (const std::string& bad : bads) EXPECT_THROW(ParseInt32(bad), FormatException) << bad;
}

TEST(Parse, OutOfRangeIsAnOverflowUnlessTheFormatIsBadToo) {
    for (const char* big : {"2147483648", "-2147483649", "99999999999999999999999"})
        EXPECT_THROW(ParseInt32(big), OverflowException) << big;
    EXPECT_THROW(ParseInt32("99999999999x"), FormatException);
    try {
        ParseInt32("2147483648");
        ADD_FAILURE() << "no error";
    } catch (const OverflowException& e) {
        EXPECT_STREQ(e.what(), "Value was either too large or too small for an Int32.");
    }
    try {
        ParseInt32("x");
        ADD_FAILURE() << "no error";
    } catch (const FormatException& e) {
        EXPECT_STREQ(e.what(), "Input string was not in a correct format.");
    }
}

TEST(Parse, Int64CoversItsWholeRange) {
    EXPECT_EQ(ParseInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(ParseInt64("9223372036854775807"), INT64_MAX);
    EXPECT_THROW(ParseInt64("9223372036854775808"), OverflowException);
    EXPECT_THROW(ParseInt64("-9223372036854775809"), OverflowException);
    std::int32_t v = 1;
    EXPECT_FALSE(TryParseInt32("x", v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(TryParseInt32(" -5", v));
    EXPECT_EQ(v, -5);
}

}  // namespace
}  // namespace liftoff::host
