#include "host/json/JsonPullReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/json/Json.h"

namespace liftoff::host {
namespace {

using Kind = JsonPullReader::Kind;
using Form = JsonPullReader::Number::Form;

// Whether the pull reader takes `text` as one complete value.
bool PullAccepts(const std::string& text) {
    JsonPullReader r(text);
    r.SkipValue();
    return r.Finish();
}

bool ParseAccepts(const std::string& text) {
    try {
        JsonValue::Parse(text);
        return true;
    } catch (const JsonException&) {
        return false;
    }
}

TEST(JsonPullReader, ReadsADocumentValueByValue) {
    const std::string text =
        "\xEF\xBB\xBF {\"name\": \"a\\u00e9\\\"\", \"k\\u0065y\": [0, -3, 18446744073709551615, 18446744073709551616, "
        "-0, 2.5e-3], \"skip\": {\"x\": [true, null, {}]}, \"empty\": []}";
    JsonPullReader r(text);
    ASSERT_EQ(r.Peek(), Kind::Object);
    ASSERT_TRUE(r.EnterObject());
    EXPECT_EQ(r.Key(), "name");
    ASSERT_EQ(r.Peek(), Kind::String);
    std::string s;
    ASSERT_TRUE(r.ReadString(s));
    EXPECT_EQ(s, "a\xC3\xA9\"");

    ASSERT_TRUE(r.NextMember());
    EXPECT_EQ(r.Key(), "key");  // decoded
    ASSERT_EQ(r.Peek(), Kind::Array);
    const struct {
        Form form;
        std::uint64_t value;
    } numbers[] = {{Form::Unsigned, 0}, {Form::Negative, 0}, {Form::Unsigned, 18446744073709551615ULL},
                   {Form::Fraction, 0}, {Form::Negative, 0}, {Form::Fraction, 0}};
    std::size_t i = 0;
    for (bool more = r.EnterArray(); more; more = r.NextElement(), ++i) {
        ASSERT_LT(i, std::size(numbers));
        ASSERT_EQ(r.Peek(), Kind::Number);
        JsonPullReader::Number n;
        ASSERT_TRUE(r.ReadNumber(n));
        EXPECT_EQ(n.form, numbers[i].form) << i;
        if (n.form == Form::Unsigned) {
            EXPECT_EQ(n.value, numbers[i].value) << i;
        }
    }
    EXPECT_EQ(i, std::size(numbers));

    ASSERT_TRUE(r.NextMember());
    EXPECT_EQ(r.Key(), "skip");
    EXPECT_EQ(r.Peek(), Kind::Object);
    r.SkipValue();
    ASSERT_TRUE(r.NextMember());
    EXPECT_EQ(r.Key(), "empty");
    ASSERT_EQ(r.Peek(), Kind::Array);
    EXPECT_FALSE(r.EnterArray());
    EXPECT_FALSE(r.NextMember());
    EXPECT_FALSE(r.Failed());
    EXPECT_TRUE(r.Finish());
}

// Both readers scan with the same code: they take and refuse the same texts.
TEST(JsonPullReader, AcceptsExactlyWhatTheDocumentParserAccepts) {
    const std::string texts[] = {
        // taken
        "0", "-0", "1.5e+3", "2E-2", "[]", "{}", "\"\"", " [1, [2, {\"a\": null}], true, false] ",
        "\xEF\xBB\xBF{\"x\": \"\\u00e9\\ud83d\\ude00\\/\\b\\f\\n\\r\\t\"}", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"",
        "1e-400", "123456789012345678901234567890", "{\"a\": 1, \"a\": 2}",
        // refused
        "", " ", "{", "[1,]", "{\"a\":1,}", "[1 2]", "{\"a\" 1}", "{1: 2}", "{\"a\"}", "[}", "{]", "[1] 2", "01", "1.",
        ".5", "+1", "1e", "-", "0x10", "tru", "nul", "nan", "Infinity", "1e999", "-1e400", "// c\n1", "'x'", "\f1",
        "\xEF\xBB", "\"open", "\"\\q\"", "\"\\u12G4\"", "\"\\u12\"", "\"\\udc00\"", "\"\\ud800\"", "\"\\ud800\\u0041\"",
        "\"a\tb\"", std::string("\"") + '\0' + "\"", "\"\xC3\"", "\"\xE2\x82\"", "\"\xED\xA0\x80\"", "\"\xC0\xAF\"",
        "\"\xF4\x90\x80\x80\"", "\"\xFF\"", "\"\x82\"", "[\"a\" \"b\"]"};
    for (const std::string& text : texts) EXPECT_EQ(PullAccepts(text), ParseAccepts(text)) << text;
}

TEST(JsonPullReader, TheFirstSyntaxErrorStopsItForGood) {
    JsonPullReader r(R"({"a": [1, 2 3], "b": "c"})");
    ASSERT_TRUE(r.EnterObject());
    r.SkipValue();
    EXPECT_TRUE(r.Failed());
    EXPECT_FALSE(r.NextMember());
    EXPECT_EQ(r.Peek(), Kind::Invalid);
    EXPECT_FALSE(r.Finish());

    JsonPullReader bad(R"(["a\q", 1])");
    ASSERT_TRUE(bad.EnterArray());
    std::string s;
    EXPECT_FALSE(bad.ReadString(s));
    EXPECT_FALSE(bad.NextElement());
    EXPECT_FALSE(bad.Finish());
}

// Skipping keeps one byte per open container, so depth costs no stack; the document parser stops at 256.
TEST(JsonPullReader, SkipsAnyDepthWithoutRecursion) {
    const std::size_t depth = 1000000;
    EXPECT_TRUE(PullAccepts(std::string(depth, '[') + std::string(depth, ']')));
    EXPECT_FALSE(PullAccepts(std::string(depth, '[') + std::string(depth - 1, ']')));
    EXPECT_FALSE(PullAccepts(std::string(depth, '{')));
}

}  // namespace
}  // namespace liftoff::host
