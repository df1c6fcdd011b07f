// A JSON writer: one text written front to back, value by value, with arrays and objects opened and
// closed around their elements and members. The text is compact, or laid out with one element or member
// a line and a fixed number of spaces per level:
//
//   {                      JsonWriter w(1);
//    "list": [             w.BeginObject(); w.Key("list"); w.BeginArray();
//     1,                   w.UInt(1); w.String("two"); w.EndArray();
//     "two"                w.Key("none"); w.BeginArray(); w.EndArray();
//    ],                    w.EndObject();
//    "none": []            std::string text = w.Take();
//   }
//
// Members are written in the order they are given. Strings are written as they are but for the quote,
// the backslash and the control characters: "\b", "\f", "\n", "\r", "\t", and "\u00XX" (lower-case
// hexadecimal) for the others; "/" and every other character, non-ASCII included, stand for themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace liftoff::host {

/// Writes one JSON text (see the file's head). A call out of order (a value where a key is due, a key
/// outside an object, a close that matches no open, a second top value, Take before the top value is
/// complete) throws InvalidOperationException; a string that is not well-formed UTF-8 or a number that
/// is not finite throws ArgumentException. Either leaves the text as it was before the call.
class JsonWriter {
public:
    /// A writer of compact text when `indent` is negative (no white space at all), else of one element or
    /// member a line, each level indented by `indent` more spaces, and ": " after each key.
    explicit JsonWriter(int indent = -1) : indent_(indent) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    /// The key of the object's next member; its value follows.
    void Key(std::string_view key);

    void String(std::string_view value);
    void Int(std::int64_t value);
    void UInt(std::uint64_t value);
    /// The shortest text that reads back as `value` ("2.5", "1e+100"); an integral value keeps ".0".
    void Double(double value);
    void Bool(bool value);
    void Null();

    /// The text, once its top value is complete; the writer is then empty, ready for another text.
    std::string Take();

private:
    struct Level {
        bool object;
        bool empty = true;
        bool keyGiven = false;
    };

    // Starts a value: the separator and line break before it, after the checks.
    void BeginValue();
    void Close(bool object);
    void NewLine(std::size_t depth);
    bool AppendString(std::string_view s);

    std::string out_;
    std::vector<Level> levels_;
    int indent_;
    bool done_ = false;  // the top value is complete
};

}  // namespace liftoff::host
