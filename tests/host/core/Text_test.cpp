#include "host/core/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace liftoff::host::text {
namespace {

const std::string kR = "\xEF\xBF\xBD";  // U+FFFD

TEST(Text, LengthsAreCountedInUtf16Units) {
    struct Case {
        std::string text;
        std::size_t units;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"检测更新中.", 6},
        {"\xEF\xBF\xBF", 1},      // U+FFFF, the last unit of the BMP
        {"\xF0\x90\x80\x80", 2},  // U+10000, the first code point that needs a surrogate pair
        {"\xF0\x9F\x98\x80", 2},  // U+1F600
        {"\xF4\x8F\xBF\xBF", 2},  // U+10FFFF, the last code point
        {"a\xF0\x9F\x98"
         "b",
         3},  // a truncated sequence is one U+FFFD
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
        EXPECT_EQ(ToUtf16(c.text).size(), c.units) << c.text;
        EXPECT_EQ(ByteOffsetOfUnit(c.text, c.units), c.text.size()) << c.text;
    }
}

TEST(Text, CutsNeverSplitASurrogatePairOrCodePoint) {
    const std::string s =
        "a\xF0\x9F\x98\x80"
        "b";
    EXPECT_EQ(ByteOffsetOfUnit(s, 1), 1u);
    EXPECT_EQ(ByteOffsetOfUnit(s, 2), 5u);  // inside the pair: after it
    EXPECT_EQ(ByteOffsetOfUnit(s, 3), 5u);
    EXPECT_EQ(ByteOffsetOfUnit(s, 99), s.size());
    EXPECT_EQ(ByteOffsetOfUnit("\xF0\x90\x80\x80"
                               "x",
                               1),
              4u);
    EXPECT_EQ(ByteOffsetOfUnit("\xEF\xBF\xBF"
                               "x",
                               1),
              3u);
}

// Each maximal ill-formed subpart is one U+FFFD, whatever reads it.
TEST(Text, EachMaximalIllFormedSubpartIsOneReplacementCharacter) {
    struct Case {
        std::string bytes;
        std::string sanitized;
    };
    const Case cases[] = {
        {"a\xF0\x9F\x98"
         "b",
         "a" + kR + "b"},  // truncated four-byte sequence
        {"\xE6\xA3", kR},  // truncated three-byte sequence at the end
        {"\xE2\x82"
         "x\xC3",
         kR + "x" + kR},
        {"a\xFF"
         "b",
         "a" + kR + "b"},                                   // never a UTF-8 byte
        {"\x80\xBF", kR + kR},                              // stray continuation bytes
        {"\xC0\xAF", kR + kR},                              // overlong: C0 starts nothing
        {"\xE0\x80\x80", kR + kR + kR},                     // overlong three-byte form
        {"\xED\xA0\x80", kR + kR + kR},                     // an encoded surrogate
        {"\xF4\x90\x80\x80", kR + kR + kR + kR},            // past U+10FFFF
        {"\xF0\x9F\x98\x80\x80", "\xF0\x9F\x98\x80" + kR},  // a valid sequence, then a stray byte
        {"\xF1\x80\x80\xE1\x80\xC0", kR + kR + kR},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(IsValidUtf8(c.bytes)) << c.bytes;
        EXPECT_EQ(Sanitize(c.bytes), c.sanitized) << c.bytes;
        EXPECT_EQ(ToUtf8(ToUtf16(c.bytes)), c.sanitized) << c.bytes;
        EXPECT_EQ(Utf16Length(c.bytes), Utf16Length(c.sanitized)) << c.bytes;
        // Stepping back from the end meets the same steps as decoding forwards.
        std::size_t forward = 0;
        std::size_t steps = 0;
        while (forward < c.bytes.size()) {
            DecodeAt(c.bytes, forward);
            ++steps;
        }
        std::size_t back = c.bytes.size();
        while (back > 0) {
            DecodeBefore(c.bytes, back);
            --steps;
        }
        EXPECT_EQ(steps, 0u) << c.bytes;
    }
}

TEST(Text, ValidTextRoundTripsAndDecodesToItsCodePoints) {
    const std::string s = "x检\xF0\x9F\x98\x80" + kR;
    EXPECT_TRUE(IsValidUtf8(s));
    EXPECT_EQ(Sanitize(s), s);
    EXPECT_EQ(ToUtf8(ToUtf16(s)), s);
    EXPECT_EQ(ToUtf8(std::u16string(1, u'\xD800')), kR);

    const Decoded emoji = Decode(s, 4);
    EXPECT_EQ(emoji.codePoint, U'\U0001F600');
    EXPECT_EQ(emoji.length, 4u);
    EXPECT_TRUE(emoji.valid);
    std::size_t end = s.size();
    EXPECT_EQ(DecodeBefore(s, end), kReplacement);
    EXPECT_EQ(DecodeBefore(s, end), U'\U0001F600');
    EXPECT_EQ(end, 4u);
    EXPECT_EQ(DecodeBefore(s, end), U'检');
    EXPECT_EQ(end, 1u);
}

TEST(Text, TrimRemovesUnicodeWhiteSpaceAtBothEnds) {
    EXPECT_EQ(Trim("  a b \t\n"), "a b");
    EXPECT_EQ(Trim("\xE3\x80\x80x\xE3\x80\x80"), "x");  // ideographic space
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(" \xE2\x80 "), "\xE2\x80");  // an ill-formed subpart is not white space
}

TEST(Text, CaseFoldingCoversUnicodeNotOnlyAscii) {
    struct Case {
        std::string a, b;
        bool equal;
    };
    const Case cases[] = {
        {"ABC", "abc", true},
        {"Äx", "äx", true},
        {"ΣΟΦΟΣ", "σοφος", true},
        {"ς", "Σ", true},             // final sigma folds to sigma
        {"\xE2\x84\xAA", "k", true},  // the Kelvin sign
        {"ДОМ", "дом", true},
        {"ＡＢ", "ａｂ", true},                          // full-width letters
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", true},  // Deseret, outside the BMP
        {"straße", "STRASSE", false},                    // simple folding maps one character to one
        {"ab", "abc", false},
        {"\xFF", "\xFE", false},  // different invalid bytes never match
        {"a\xFF", "A\xFF", true},
    };
    for (const auto& c : cases) EXPECT_EQ(EqualsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(Text, FoldingATextFoldsEachCodePointAndKeepsIllFormedBytes) {
    struct Case {
        std::string text, folded;
    };
    const Case cases[] = {
        {"Hello, World", "hello, world"},
        {"\u0178", "\u00FF"},                          // Latin capital Y with diaeresis: y with diaeresis
        {"\u0531\u0550\u0544", "\u0561\u0580\u0574"},  // Armenian
        {"\u01C4\u01C5", "\u01C6\u01C6"},              // a digraph and its title-case form
        {"\u10A0\u1E9E", "\u2D00\u00DF"},              // Georgian Asomtavruli; capital sharp s
        {"\u2C00\uA640", "\u2C30\uA641"},              // Glagolitic; Cyrillic Extended-B
        {"\u13A0\uAB70", "\u13A0\u13A0"},              // Cherokee folds to its capitals
        {"\u212A\uFF21", "k\uFF41"},                   // the Kelvin sign: three bytes fold to one
        {"\U00010400", "\U00010428"},                  // Deseret, outside the BMP
        {"\u03A3\u03C2", "\u03C3\u03C3"},              // both sigmas
        {"A\xE2\x82Z\xFF", "a\xE2\x82z\xFF"},          // ill-formed subparts stay as they are
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FoldCase(c.text), c.folded) << c.text;
}

}  // namespace
}  // namespace liftoff::host::text
