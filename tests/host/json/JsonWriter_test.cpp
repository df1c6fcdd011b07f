#include "host/json/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "host/core/Errors.h"
#include "host/json/Json.h"

namespace liftoff::host {
namespace {

// {"list": [1, "two", {}], "none": [], "deep": {"x": [true, null]}}
void WriteSample(JsonWriter& w) {
    w.BeginObject();
    w.Key("list");
    w.BeginArray();
    w.UInt(1);
    w.String("two");
    w.BeginObject();
    w.EndObject();
    w.EndArray();
    w.Key("none");
    w.BeginArray();
    w.EndArray();
    w.Key("deep");
    w.BeginObject();
    w.Key("x");
    w.BeginArray();
    w.Bool(true);
    w.Null();
    w.EndArray();
    w.EndObject();
    w.EndObject();
}

TEST(JsonWriter, WritesCompactTextOrOneElementALineIndentedPerLevel) {
    JsonWriter compact;
    WriteSample(compact);
    EXPECT_EQ(compact.Take(), R"({"list":[1,"two",{}],"none":[],"deep":{"x":[true,null]}})");

    JsonWriter indented(1);
    WriteSample(indented);
    EXPECT_EQ(indented.Take(), R"({
 "list": [
  1,
  "two",
  {}
 ],
 "none": [],
 "deep": {
  "x": [
   true,
   null
  ]
 }
})");

    JsonWriter flat(0);
    flat.BeginArray();
    flat.Int(-1);
    flat.EndArray();
    EXPECT_EQ(flat.Take(), "[\n-1\n]");
    // Taking the text empties the writer for the next one.
    flat.String("again");
    EXPECT_EQ(flat.Take(), "\"again\"");
}

TEST(JsonWriter, EscapesOnlyTheQuoteTheBackslashAndControlCharacters) {
    const struct {
        std::string text;
        std::string written;
    } cases[] = {
        {"\"", R"("\"")"},
        {"\\", R"("\\")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string(1, '\0'), R"("\u0000")"},
        {"\x01\x1f\x0b", R"("\u0001\u001f\u000b")"},
        {"a/b", R"("a/b")"},
        {"\x7f", "\"\x7f\""},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 long enough to be read a word at a time",
         "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 long enough to be read a word at a time\""},
    };
    for (const auto& c : cases) {
        JsonWriter w;
        w.String(c.text);
        const std::string text = w.Take();
        EXPECT_EQ(text, c.written);
        EXPECT_EQ(JsonValue::Parse(text).AsString(), c.text);  // reads back
    }
    // Every control character reads back as itself.
    std::string controls;
    for (char c = 0; c < 0x20; ++c) controls += c;
    JsonWriter w;
    w.BeginObject();
    w.Key(controls);
    w.String(controls);
    w.EndObject();
    const JsonValue back = JsonValue::Parse(w.Take());
    EXPECT_EQ(back.AsObject().at(0).first, controls);
    EXPECT_EQ(back.AsObject().at(0).second.AsString(), controls);
}

// A refused call leaves the text as it was: writing goes on as if it had not been made.
TEST(JsonWriter, ATextThatIsNotUtf8IsRefusedAndLeavesTheTextAsItWas) {
    for (const std::string bad : {"P\xE2\x82", "\xFF", "\xED\xA0\x80", "ok\xC0\xAF"}) {
        JsonWriter w(1);
        w.BeginObject();
        w.Key("a");
        w.BeginArray();
        w.String("x");
        EXPECT_THROW(w.String(bad), ArgumentException);
        w.EndArray();
        EXPECT_THROW(w.Key(bad), ArgumentException);
        w.Key("b");
        EXPECT_THROW(w.String(bad), ArgumentException);
        w.Null();
        w.EndObject();
        EXPECT_EQ(w.Take(), "{\n \"a\": [\n  \"x\"\n ],\n \"b\": null\n}");
    }
}

TEST(JsonWriter, CallsOutOfOrderThrowAndLeaveTheTextAsItWas) {
    const std::function<void(JsonWriter&)> misuses[] = {
        [](JsonWriter& w) { w.Take(); },                                    // nothing written
        [](JsonWriter& w) { w.Key("k"); },                                  // a key outside an object
        [](JsonWriter& w) { w.EndArray(); },                                // nothing open
        [](JsonWriter& w) { w.BeginObject(), w.UInt(1); },                  // a value without its key
        [](JsonWriter& w) { w.BeginObject(), w.EndArray(); },               // the other kind closed
        [](JsonWriter& w) { w.BeginObject(), w.Key("a"), w.EndObject(); },  // a key without its value
        [](JsonWriter& w) { w.BeginObject(), w.Key("a"), w.Key("b"); },
        [](JsonWriter& w) { w.BeginArray(), w.Take(); },  // not complete
        [](JsonWriter& w) { w.Null(), w.Null(); },        // a second top value
    };
    for (std::size_t i = 0; i < std::size(misuses); ++i) {
        JsonWriter w;
        EXPECT_THROW(misuses[i](w), InvalidOperationException) << i;
    }
    JsonWriter w;
    w.BeginArray();
    EXPECT_THROW(w.EndObject(), InvalidOperationException);
    w.EndArray();
    EXPECT_EQ(w.Take(), "[]");
}

TEST(JsonWriter, NumbersReadBackAsTheValuesWritten) {
    JsonWriter w;
    w.BeginArray();
    w.Int(std::numeric_limits<std::int64_t>::min());
    w.Int(std::numeric_limits<std::int64_t>::max());
    w.UInt(std::numeric_limits<std::uint64_t>::max());
    w.Double(0.1);
    w.Double(2.0);
    w.Double(-1e300);
    w.Double(5e-324);
    EXPECT_THROW(w.Double(std::numeric_limits<double>::infinity()), ArgumentException);
    EXPECT_THROW(w.Double(std::nan("")), ArgumentException);
    w.EndArray();
    const std::string text = w.Take();
    EXPECT_EQ(text, "[-9223372036854775808,9223372036854775807,18446744073709551615,0.1,2.0,-1e+300,5e-324]");
    const JsonValue back = JsonValue::Parse(text);
    const auto& a = back.AsArray();
    EXPECT_EQ(a[0].AsInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(a[2].AsUInt64(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(a[3].AsDouble(), 0.1);
    EXPECT_FALSE(a[4].IsInteger());
    EXPECT_EQ(a[6].AsDouble(), 5e-324);
}

}  // namespace
}  // namespace liftoff::host
