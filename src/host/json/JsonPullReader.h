// A strict JSON reader pulled value by value over one text, for readers that build their own structures
// as the values arrive and keep no document (the package manifest). It accepts what JsonValue::Parse
// accepts (RFC 8259 after an optional UTF-8 byte order mark: no comments or trailing commas, strings of
// well-formed UTF-8 without raw control characters, numbers that fit a double), at any depth: nested
// values skipped with SkipValue cost one byte each of a stack, never a frame of the call stack.
//
// Errors are states, not exceptions: the first syntax error stops the reader for good, so every later
// call reads nothing, each step that reads returns false, and Finish() is false. A caller therefore
// walks on without checking every step and asks Finish() once at the end. Nothing throws but
// std::bad_alloc.
//
// The reader borrows the text, which must outlive it; the views it hands out point into the text or
// into the reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/json/JsonScan.h"

namespace liftoff::host {

/// A pull reader over one JSON text (see the file's head). Not copyable: its views point into itself.
class JsonPullReader {
public:
    /// What the next value is; Literal is true, false or null, Invalid a byte no value begins with, or the
    /// end of the text.
    enum class Kind { Object, Array, String, Number, Literal, Invalid };
    /// A number as read: an integer written without fraction or exponent that fits 64 bits is Unsigned
    /// (no sign, its value in `value`) or Negative; any other number is a Fraction.
    struct Number {
        enum class Form { Unsigned, Negative, Fraction };
        Form form = Form::Unsigned;
        /// The value of an Unsigned number.
        std::uint64_t value = 0;
    };

    /// A reader at the start of `text`, past a UTF-8 byte order mark.
    explicit JsonPullReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {
        if (text.substr(0, 3) == "\xEF\xBB\xBF") p_ += 3;
    }
    JsonPullReader(const JsonPullReader&) = delete;
    JsonPullReader& operator=(const JsonPullReader&) = delete;

    /// The kind of the next value, after white space. Reads nothing of the value itself.
    Kind Peek() {
        SkipSpace();
        if (p_ == end_) return Kind::Invalid;
        switch (*p_) {
            case '{': return Kind::Object;
            case '[': return Kind::Array;
            case '"': return Kind::String;
            case 't':
            case 'f':
            case 'n': return Kind::Literal;
            default: return *p_ == '-' || (*p_ >= '0' && *p_ <= '9') ? Kind::Number : Kind::Invalid;
        }
    }
    /// Reads a string value (after Peek() said String), decoded into `out`, which it replaces; a reused
    /// `out` keeps its buffer. False at a syntax error.
    bool ReadString(std::string& out) {
        ++p_;
        return ScanString(&out);
    }
    /// Reads a number (after Peek() said Number). False at a syntax error, a number past the double range
    /// included.
    bool ReadNumber(Number& out) { return ScanNumber(&out); }
    /// Reads past the next value, whatever it is, checking its syntax.
    void SkipValue();

    /// Enters an object (after Peek() said Object): true when a member follows, its key in Key() and the
    /// reader at its value; false at once for an empty object, or at a syntax error.
    bool EnterObject() {
        ++p_;
        SkipSpace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return false;
        }
        return ReadKey();
    }
    /// After a member's value: true when another member follows (as EnterObject), false at the end of the
    /// object or at a syntax error.
    bool NextMember() {
        SkipSpace();
        if (p_ < end_ && *p_ == ',') {
            ++p_;
            return ReadKey();
        }
        return Close('}');
    }
    /// The key of the member the reader is at, decoded: a view into the text, or into the reader when the
    /// key holds escapes; valid until the next member is entered.
    std::string_view Key() const { return key_; }
    /// Enters an array (after Peek() said Array): true when an element follows, the reader at it; false
    /// at once for an empty array, or at a syntax error.
    bool EnterArray() {
        ++p_;
        SkipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return false;
        }
        return !failed_;
    }
    /// After an element: true when another follows, false at the end of the array or at a syntax error.
    bool NextElement() {
        SkipSpace();
        if (p_ < end_ && *p_ == ',') {
            ++p_;
            return true;
        }
        return Close(']');
    }

    /// Whether a syntax error has been met.
    bool Failed() const { return failed_; }
    /// Whether the text held exactly one value with nothing wrong, white space aside. Call it once the
    /// value has been read.
    bool Finish() {
        SkipSpace();
        return !failed_ && p_ == end_;
    }

private:
    bool Fail() {
        failed_ = true;
        p_ = end_;
        return false;
    }
    void SkipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    bool Close(char bracket) {
        if (p_ < end_ && *p_ == bracket) {
            ++p_;
            return false;
        }
        Fail();
        return false;
    }
    // A member's key and its ':': a view of the text, or of decodedKey_ when the key holds escapes.
    bool ReadKey() {
        SkipSpace();
        if (p_ == end_ || *p_ != '"') return Fail();
        const char* start = ++p_;
        p_ = json_scan::SkipPlain(p_, end_);
        if (p_ < end_ && *p_ == '"') {
            key_ = {start, static_cast<std::size_t>(p_ - start)};
            ++p_;
        } else {
            p_ = start;
            if (!ScanString(&decodedKey_)) return false;
            key_ = decodedKey_;
        }
        SkipSpace();
        if (p_ == end_ || *p_ != ':') return Fail();
        ++p_;
        return true;
    }
    bool ScanString(std::string* out);
    bool ScanLiteral();
    bool ScanNumber(Number* out);

    const char* p_;
    const char* end_;
    bool failed_ = false;
    std::string_view key_;
    std::string decodedKey_;
    std::vector<char> open_;  // the closing brackets of the containers SkipValue is inside
};

}  // namespace liftoff::host
