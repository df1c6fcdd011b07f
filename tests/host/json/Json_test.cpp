#include "host/json/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace liftoff::host {
namespace {

TEST(Json, ParsesEveryKindOfValue) {
    const auto v = JsonValue::Parse(
        R"({"n": null, "t": true, "i": -12, "u": 18446744073709551615, "d": 2.5, "s": "a\"b", "a": [1, [2]], "o": {}})");
    ASSERT_EQ(v.GetKind(), JsonValue::Kind::Object);
    EXPECT_TRUE(v.Find("n")->IsNull());
    EXPECT_TRUE(v.Find("t")->AsBool());
    EXPECT_EQ(v.Find("i")->AsInt64(), -12);
    EXPECT_EQ(v.Find("i")->AsInt32(), -12);
    EXPECT_TRUE(v.Find("i")->IsInteger());
    EXPECT_EQ(v.Find("u")->AsUInt64(), 18446744073709551615ULL);
    EXPECT_EQ(v.Find("d")->AsDouble(), 2.5);
    EXPECT_FALSE(v.Find("d")->IsInteger());
    EXPECT_EQ(v.Find("s")->AsString(), "a\"b");
    EXPECT_EQ(v.Find("a")->AsArray()[1].AsArray()[0].AsInt64(), 2);
    EXPECT_TRUE(v.Find("o")->AsObject().empty());
    EXPECT_EQ(v.Find("missing"), nullptr);
    EXPECT_EQ(v.AsObject().front().first, "n");  // document order
}

TEST(Json, ReadingAValueAsTheWrongKindOrRangeRaises) {
    const auto v = JsonValue::Parse(R"([1.5, "x", 3000000000, -1, 1e30, 4.0])");
    const auto& a = v.AsArray();
    EXPECT_THROW(a[0].AsInt64(), JsonException);
    EXPECT_THROW(a[1].AsDouble(), JsonException);
    EXPECT_THROW(a[1].AsBool(), JsonException);
    EXPECT_THROW(a[2].AsInt32(), JsonException);
    EXPECT_EQ(a[2].AsInt64(), 3000000000);
    EXPECT_THROW(a[3].AsUInt64(), JsonException);
    EXPECT_THROW(a[4].AsInt64(), JsonException);
    EXPECT_EQ(a[5].AsInt32(), 4);
    EXPECT_THROW(v.AsObject(), JsonException);
    EXPECT_EQ(v.Find("x"), nullptr);
}

TEST(Json, LaterDuplicateKeysReplaceTheValue) {
    const auto v = JsonValue::Parse(R"({"a": 1, "b": 2, "a": 3})");
    ASSERT_EQ(v.AsObject().size(), 2u);
    EXPECT_EQ(v.Find("a")->AsInt64(), 3);
    EXPECT_EQ(v.AsObject()[0].first, "a");
}

TEST(Json, StrictParsingRejectsMalformedText) {
    for (const char* bad :
         {"", "{", "[1,]", "{\"a\":1,}", "// c\n1", "'x'", "nul", "[1] 2", "{\"a\" 1}", "\"\xFF\"", "1e999"}) {
        EXPECT_THROW(JsonValue::Parse(bad), JsonException) << bad;
    }
    try {
        JsonValue::Parse("{\n\"a\": tru }");
        ADD_FAILURE();
    } catch (const JsonException& e) {
        EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("[json.exception"), std::string::npos) << e.what();
    }
}

TEST(Json, DeepNestingIsRefusedWithoutDeepRecursion) {
    EXPECT_NO_THROW(JsonValue::Parse(std::string(256, '[') + std::string(256, ']')));
    EXPECT_THROW(JsonValue::Parse(std::string(257, '[') + std::string(257, ']')), JsonException);
    EXPECT_THROW(JsonValue::Parse(std::string(1000000, '[')), JsonException);
}

}  // namespace
}  // namespace liftoff::host

namespace liftoff::host {
namespace {

// Every problem of a text, whatever part of it is wrong, is the host's JsonException with the place it
// was met; nothing of another kind leaves the parser.
TEST(Json, EveryMalformedTextRaisesTheHostsErrorWithItsPlace) {
    const std::string cases[] = {
        "\"\xC3\"",                 // truncated two-byte sequence
        "\"\xE2\x82\"",             // truncated three-byte sequence
        "\"\xED\xA0\x80\"",         // an encoded surrogate
        "\"\xC0\xAF\"",             // an overlong form
        "\"\xF4\x90\x80\x80\"",     // past U+10FFFF
        "[\"\\ud800\"]",            // a high surrogate alone
        "[\"\\udc00\\ud800\"]",     // a low surrogate first
        "\"\\ud800\\u0041\"",       // a high surrogate before a plain unit
        "\"\\x41\"",                // an unknown escape
        "\"\\u12G4\"",              // not hexadecimal
        "\"a\tb\"",                 // a raw control character
        "\"open",                   // unterminated
        "[1e400]",                  // past the double range
        "-1e99999999999999999999",  // far past it
        "[01]",
        "[1.]",
        "[.5]",
        "[+1]",
        "[1e]",
        "[-]",
        "[0x10]",
        "[1 2]",
        "{\"a\":1 \"b\":2}",
        "{1:2}",
        "{\"a\"}",
        "[\"a\":1]",
        "[}",
        "{]",
        "\xEF\xBB",
        "\f1",
        "[1]\f",
        "true false",
        "nan",
        "[Infinity]",
        "[1,,2]",
        std::string(300, '[') + std::string(300, ']'),
        std::string("[\"") + '\0' + "\"]",
        std::string("[1]") + '\0',
    };
    for (const std::string& text : cases) {
        try {
            JsonValue::Parse(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const JsonException& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("line 1, column "), std::string::npos) << message;
            EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
        } catch (...) {
            ADD_FAILURE() << "another kind of error for: " << text;
        }
    }
}

// A syntax error gives its place and its reason apart from its message; an error of reading a value has
// no place.
TEST(Json, ASyntaxErrorTellsItsOffsetLineColumnAndReason) {
    const struct {
        std::string text;
        std::size_t offset, line, column;
        const char* reason;
    } cases[] = {
        {"{\n  \"a\" 1}", 8, 2, 7, "expected ':' after an object's key."},
        {"[1,", 3, 1, 4, "unexpected end of input; expected a value."},
        {"\xEF\xBB\xBF[x]", 4, 1, 5, "invalid literal; expected a value."},
        {"[\"a\\qb\"]", 4, 1, 5, "invalid string: unknown escape."},
        {"[1,\n2.]", 6, 2, 3, "invalid number; expected a digit after '.'."},
    };
    for (const auto& c : cases) {
        try {
            JsonValue::Parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const JsonException& e) {
            EXPECT_EQ(e.Offset(), c.offset) << c.text;
            EXPECT_EQ(e.Line(), c.line) << c.text;
            EXPECT_EQ(e.Column(), c.column) << c.text;
            EXPECT_EQ(e.Reason(), c.reason) << c.text;
            EXPECT_EQ(std::string(e.what()), "JSON syntax error at line " + std::to_string(c.line) + ", column " +
                                                 std::to_string(c.column) + ": " + c.reason);
        }
    }
    try {
        JsonValue::Parse("[1]").AsObject();
        ADD_FAILURE();
    } catch (const JsonException& e) {
        EXPECT_EQ(e.Line(), 0u);
        EXPECT_EQ(e.Reason(), e.what());
    }
}

TEST(Json, NumbersKeepTheirIntegerFormWhereItFits) {
    const auto v = JsonValue::Parse(
        "[9223372036854775807, 9223372036854775808, -9223372036854775808, -9223372036854775809,"
        " 18446744073709551615, 18446744073709551616, -0, -0.0, 1e-400, -1e-400, 2.5E+3, 0.0000015e2]");
    const auto& a = v.AsArray();
    ASSERT_EQ(a.size(), 12u);
    EXPECT_TRUE(a[0].IsInteger());
    EXPECT_EQ(a[0].AsInt64(), 9223372036854775807);
    EXPECT_TRUE(a[1].IsInteger());
    EXPECT_EQ(a[1].AsUInt64(), 9223372036854775808ULL);
    EXPECT_THROW(a[1].AsInt64(), JsonException);
    EXPECT_EQ(a[2].AsInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(a[3].IsInteger());  // past 64 bits: the nearest double
    EXPECT_EQ(a[3].AsDouble(), -9223372036854775808.0);
    EXPECT_EQ(a[4].AsUInt64(), 18446744073709551615ULL);
    EXPECT_FALSE(a[5].IsInteger());
    EXPECT_EQ(a[5].AsDouble(), 18446744073709551616.0);
    EXPECT_TRUE(a[6].IsInteger());
    EXPECT_EQ(a[6].AsInt64(), 0);
    EXPECT_TRUE(std::signbit(a[7].AsDouble()));
    EXPECT_EQ(a[8].AsDouble(), 0.0);  // below the smallest double: zero, with its sign
    EXPECT_FALSE(std::signbit(a[8].AsDouble()));
    EXPECT_TRUE(std::signbit(a[9].AsDouble()));
    EXPECT_EQ(a[10].AsInt32(), 2500);
    EXPECT_EQ(a[11].AsDouble(), 0.0000015e2);
}

// Commas and brackets inside strings do not disturb the counting of elements; escapes, raw UTF-8,
// no and one byte all read back.
TEST(Json, StringsReadBackWhateverTheyHold) {
    const auto v = JsonValue::Parse(
        "\xEF\xBB\xBF [\"a,b\", \"[\", \"]]}\", {\"k,\": \"{\", \"\": \"\"}, \"\\u0000\","
        " \"\\u00e9\\ud83d\\ude00\\n\\\"\\/\", \"x\", \"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\", [[], {}, [[1]]]]");
    const auto& a = v.AsArray();
    ASSERT_EQ(a.size(), 9u);
    EXPECT_EQ(a[0].AsString(), "a,b");
    EXPECT_EQ(a[1].AsString(), "[");
    EXPECT_EQ(a[2].AsString(), "]]}");
    EXPECT_EQ(a[3].Find("k,")->AsString(), "{");
    EXPECT_EQ(a[3].Find("")->AsString(), "");
    EXPECT_EQ(a[4].AsString(), std::string(1, '\0'));
    EXPECT_EQ(a[5].AsString(), "\xC3\xA9\xF0\x9F\x98\x80\n\"/");
    EXPECT_EQ(a[6].AsString(), "x");
    EXPECT_EQ(a[7].AsString(), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(a[8].AsArray().size(), 3u);
    EXPECT_TRUE(a[8].AsArray()[0].AsArray().empty());
    EXPECT_TRUE(a[8].AsArray()[1].AsObject().empty());
    EXPECT_EQ(a[8].AsArray()[2].AsArray()[0].AsArray()[0].AsInt32(), 1);
    EXPECT_EQ(JsonValue::Parse("\"solo\"").AsString(), "solo");
    EXPECT_TRUE(JsonValue::Parse(" [ ] ").AsArray().empty());
}

// A large object keeps the first place of a key and its last value, as a small one does.
TEST(Json, DuplicateKeysOfALargeObjectKeepTheFirstPlaceAndTheLastValue) {
    std::string text = "{";
    for (int i = 0; i < 40; ++i)
        text += "\"k" + std::to_string(i % 25) + "\": " + std::to_string(i) + (i < 39 ? "," : "}");
    const auto v = JsonValue::Parse(text);
    ASSERT_EQ(v.AsObject().size(), 25u);
    EXPECT_EQ(v.AsObject()[0].first, "k0");
    EXPECT_EQ(v.AsObject()[0].second.AsInt32(), 25);
    EXPECT_EQ(v.AsObject()[14].second.AsInt32(), 39);
    EXPECT_EQ(v.AsObject()[15].second.AsInt32(), 15);
    const auto made = JsonValue::MakeObject(
        {{"a", JsonValue(std::int64_t{1})}, {"b", JsonValue(true)}, {"a", JsonValue(std::string("last"))}});
    ASSERT_EQ(made.AsObject().size(), 2u);
    EXPECT_EQ(made.Find("a")->AsString(), "last");
}

// A copy owns what it holds, so it outlives the document it was taken from; a moved document keeps
// its values in place.
TEST(Json, CopiesOutliveTheirDocumentAndMovesKeepIt) {
    std::optional<JsonValue> document =
        JsonValue::Parse(R"({"list": [1, "two", {"three": [3.5]}], "name": "long enough text"})");
    const JsonValue list = *document->Find("list");
    const JsonValue name = *document->Find("name");
    const JsonValue* inner = &document->Find("list")->AsArray()[2];
    JsonValue moved = std::move(*document);
    EXPECT_EQ(inner->Find("three")->AsArray()[0].AsDouble(), 3.5);  // still in place after the move
    JsonValue whole = moved;
    document.reset();
    moved = JsonValue(std::string("replaced"));
    EXPECT_EQ(list.AsArray()[1].AsString(), "two");
    EXPECT_EQ(list.AsArray()[2].Find("three")->AsArray()[0].AsDouble(), 3.5);
    EXPECT_EQ(name.AsString(), "long enough text");
    EXPECT_EQ(whole.Find("list")->AsArray()[0].AsInt32(), 1);
    EXPECT_EQ(moved.AsString(), "replaced");
    JsonValue self = whole;
    const JsonValue& same = self;
    self = same;  // assigned to itself
    EXPECT_EQ(self.Find("name")->AsString(), "long enough text");
    JsonValue array = JsonValue::MakeArray({JsonValue(std::string("x")), JsonValue(2.0)});
    JsonValue copy = array;
    array = JsonValue();
    EXPECT_EQ(copy.AsArray()[0].AsString(), "x");
    EXPECT_TRUE(array.IsNull());
}

}  // namespace
}  // namespace liftoff::host
