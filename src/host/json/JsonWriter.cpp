// The JSON writer: where each value goes (separators, line breaks, the checks of order), and how strings
// and numbers are written.
#include "host/json/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "host/core/Errors.h"
#include "host/json/JsonScan.h"

namespace liftoff::host {

namespace {

const char* const kNotUtf8 = "A JSON text cannot hold a string that is not well-formed UTF-8.";

// Appends the escape of `c`, a control character, the quote or the backslash.
void AppendEscape(std::string& out, unsigned char c) {
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: {
            static constexpr char kHex[] = "0123456789abcdef";
            const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            out.append(escape, sizeof escape);
        }
    }
}

}  // namespace

// --- Where values go -----------------------------------------------------------------------------

void JsonWriter::NewLine(std::size_t depth) {
    // A negative indent means compact text with no breaks at all, while an indent of 0 still
    // breaks lines but adds no spaces.
    if (indent_ < 0) return;
    out_ += '\n';
    out_.append(depth * static_cast<std::size_t>(indent_), ' ');
}

// Writes what must stand before a value in the place the writer is at. Both checks come before any
// output, so a refused call leaves the text and the levels as they were.
void JsonWriter::BeginValue() {
    if (done_) throw InvalidOperationException("The JSON text holds its value already.");
    if (levels_.empty()) return;
    Level& level = levels_.back();
    if (level.object) {
        // The key has written what goes before the member.
        if (!level.keyGiven) throw InvalidOperationException("A member of a JSON object needs its key first.");
        level.keyGiven = false;
        return;
    }
    if (!level.empty) out_ += ',';
    level.empty = false;
    NewLine(levels_.size());
}

// Refuses a bracket of the wrong kind, and an object whose last key still waits for its value.
void JsonWriter::Close(bool object) {
    if (levels_.empty() || levels_.back().object != object || levels_.back().keyGiven)
        throw InvalidOperationException(object ? "No JSON object is open to be closed here."
                                               : "No JSON array is open to be closed here.");
    const bool empty = levels_.back().empty;
    // The level goes first so that the bracket lines up with the line that opened it: closing a
    // container at depth 2 with indent 4 puts 4 spaces before the bracket, not 8. An empty
    // container stays on one line, as {} or [].
    levels_.pop_back();
    if (!empty) NewLine(levels_.size());
    out_ += object ? '}' : ']';
    done_ = levels_.empty();
}

void JsonWriter::BeginObject() {
    BeginValue();
    out_ += '{';
    levels_.push_back({true});
}

void JsonWriter::EndObject() { Close(true); }

void JsonWriter::BeginArray() {
    BeginValue();
    out_ += '[';
    levels_.push_back({false});
}

void JsonWriter::EndArray() { Close(false); }

// Writes the comma and line break of the member itself, which is why BeginValue adds nothing when
// the value follows.
void JsonWriter::Key(std::string_view key) {
    if (levels_.empty() || !levels_.back().object || levels_.back().keyGiven)
        throw InvalidOperationException("A key belongs inside a JSON object, before a value.");
    const std::size_t size = out_.size();
    Level& level = levels_.back();
    if (!level.empty) out_ += ',';
    NewLine(levels_.size());
    if (!AppendString(key)) {
        // Takes back the comma, the line break and the part of the key already written. The
        // level's flags change only after success, so the caller can go on with another key.
        out_.resize(size);
        throw ArgumentException(kNotUtf8);
    }
    out_ += indent_ < 0 ? ":" : ": ";
    level.empty = false;
    level.keyGiven = true;
}

std::string JsonWriter::Take() {
    if (!done_) throw InvalidOperationException("The JSON text is not complete.");
    std::string text = std::move(out_);
    // A moved-from string has no specified content, so it is cleared before the writer starts its
    // next text.
    out_.clear();
    done_ = false;
    return text;
}

// --- Values --------------------------------------------------------------------------------------

// The string between its quotes; false, with part of it written, when it is not well-formed UTF-8.
bool JsonWriter::AppendString(std::string_view s) {
    out_ += '"';
    const char* p = s.data();
    const char* const end = p + s.size();
    for (;;) {
        const char* run = p;
        p = json_scan::SkipPlain(p, end);
        out_.append(run, p);
        if (p == end) break;
        const auto c = static_cast<unsigned char>(*p);
        // SkipPlain stops below 0x80 only at a control character, the quote or the backslash,
        // which are the bytes AppendEscape handles.
        if (c < 0x80) {
            AppendEscape(out_, c);
            ++p;
            continue;
        }
        run = p;
        // Moves p past one whole code point, whose bytes are then copied unescaped.
        if (json_scan::ScanCodePoint(p, end) != json_scan::Problem::None) return false;
        out_.append(run, p);
    }
    out_ += '"';
    return true;
}

void JsonWriter::String(std::string_view value) {
    const std::size_t size = out_.size();
    Level* const level = levels_.empty() ? nullptr : &levels_.back();
    // Saved before BeginValue, which clears keyGiven or empty. Restoring it after a refused string
    // leaves the key still waiting for a value, or the array without a counted element.
    const Level before = level != nullptr ? *level : Level{false};
    BeginValue();
    if (!AppendString(value)) {
        out_.resize(size);
        if (level != nullptr) *level = before;
        throw ArgumentException(kNotUtf8);
    }
    done_ = levels_.empty();
}

void JsonWriter::Int(std::int64_t value) {
    BeginValue();
    // The longest 64-bit integers take 20 characters, as in -9223372036854775808, so to_chars
    // cannot run out of room.
    char digits[24];
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    done_ = levels_.empty();
}

void JsonWriter::UInt(std::uint64_t value) {
    BeginValue();
    char digits[24];
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    done_ = levels_.empty();
}

void JsonWriter::Double(double value) {
    // Checked ahead of BeginValue, so a refused number leaves no stray comma and does not use up
    // the key.
    if (!std::isfinite(value)) throw ArgumentException("JSON has no number for infinity or NaN.");
    BeginValue();
    // The shortest form that reads back as the same double needs at most 24 characters, as in
    // -2.2250738585072014e-308.
    char digits[32];
    char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_.append(digits, end);
    // Keeps a whole double distinct from an integer: 5 is written as 5.0, which JsonPullReader
    // reads as a Fraction and not as Unsigned. A form such as 1e+22 already shows it by its
    // exponent.
    if (std::find_if(digits, end, [](char c) { return c == '.' || c == 'e'; }) == end) out_ += ".0";
    done_ = levels_.empty();
}

void JsonWriter::Bool(bool value) {
    BeginValue();
    out_ += value ? "true" : "false";
    done_ = levels_.empty();
}

void JsonWriter::Null() {
    BeginValue();
    out_ += "null";
    done_ = levels_.empty();
}

}  // namespace liftoff::host
