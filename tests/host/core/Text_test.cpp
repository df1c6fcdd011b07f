#include "host/core/Text.h"

#include <gtest/gtest.h>

namespace liftoff::host::text {
namespace {

TEST(Text, LengthsAreCountedInUtf16Units) {
    EXPECT_EQ(Utf16Length(""), 0u);
    EXPECT_EQ(Utf16Length("abc"), 3u);
    EXPECT_EQ(Utf16Length("检测更新中."), 6u);
    EXPECT_EQ(Utf16Length("\xF0\x9F\x98\x80"), 2u);  // one code point outside the BMP
}

TEST(Text, CutsNeverSplitASurrogatePairOrCodePoint) {
    const std::string s = "a\xF0\x9F\x98\x80" "b";
    EXPECT_EQ(ByteOffsetOfUnit(s, 1), 1u);
    EXPECT_EQ(ByteOffsetOfUnit(s, 2), 5u);  // inside the pair: after it
    EXPECT_EQ(ByteOffsetOfUnit(s, 3), 5u);
    EXPECT_EQ(ByteOffsetOfUnit(s, 99), s.size());
}

TEST(Text, RoundTripsAndReplacesInvalidSequences) {
    const std::string s = "x检\xF0\x9F\x98\x80";
    EXPECT_EQ(ToUtf8(ToUtf16(s)), s);
    EXPECT_EQ(Sanitize("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(Sanitize("\xE6\xA3"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // truncated sequence
    EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));
    EXPECT_FALSE(IsValidUtf8("\xC0\x80"));  // overlong
    EXPECT_EQ(ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

TEST(Text, TrimRemovesUnicodeWhiteSpaceAtBothEnds) {
    EXPECT_EQ(Trim("  a b \t\n"), "a b");
    EXPECT_EQ(Trim("\xE3\x80\x80x\xE3\x80\x80"), "x");  // ideographic space
    EXPECT_EQ(Trim("   "), "");
}

}  // namespace
}  // namespace liftoff::host::text
