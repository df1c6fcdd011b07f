// JSON documents: a parsed, immutable value tree. Parsing is strict (RFC 8259: no comments, no
// trailing commas, UTF-8 strings; a UTF-8 byte order mark in front is skipped) and nests at most 256
// levels deep. Reading a value as the wrong kind, or a number as an integer it does not fit, throws
// JsonException instead of converting. Every error of this interface is a JsonException (a
// FormatException); nothing else leaves it but std::bad_alloc.
//
// Storage: a value is 16 bytes. Numbers, booleans and null live in it; a string, an array or an
// object is held through a pointer. A value made by the constructors, by MakeArray or MakeObject, or
// by copying owns what it points to. The values inside a parsed document instead share storage that
// the document's top value owns (strings and containers in a few large blocks, each array's and
// object's elements in one exactly sized vector), so a reference into a document stays valid while
// its top value lives and is not assigned; a copy of any value is independent of the document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/Errors.h"

namespace liftoff::host {

/// A malformed document, or a value read as a kind it is not. A format error.
class JsonException : public FormatException {
public:
    explicit JsonException(const std::string& message) : FormatException(message) {}
    /// A syntax error: `reason` met at byte `offset` of a text, on line `line` at column `column` (both
    /// from 1, columns in bytes). The message reads "JSON syntax error at line L, column C: <reason>.".
    JsonException(std::string_view reason, std::size_t offset, std::size_t line, std::size_t column);
    const char* KindName() const noexcept override { return "JsonException"; }

    /// Where a syntax error was met: its byte offset in the text (the text's size when the text ended too
    /// soon), its line and its column. All 0 for an error that is not a syntax error.
    std::size_t Offset() const noexcept { return offset_; }
    std::size_t Line() const noexcept { return line_; }
    std::size_t Column() const noexcept { return column_; }
    /// The problem without its place ("expected ':' after an object's key."); the whole message for an
    /// error that is not a syntax error.
    std::string_view Reason() const noexcept { return std::string_view(what()).substr(reasonAt_); }

private:
    std::size_t offset_ = 0, line_ = 0, column_ = 0;
    std::size_t reasonAt_ = 0;
};

namespace json_detail {
struct Document;
class Parser;
}  // namespace json_detail

/// One JSON value: null, true/false, a number, a string, an array or an object. A value type.
class JsonValue {
public:
    enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, JsonValue>;

    /// Null.
    JsonValue() = default;
    explicit JsonValue(bool v) : kind_(Kind::Bool) { payload_.b = v; }
    explicit JsonValue(std::int64_t v) : kind_(Kind::Number), numberKind_(NumberKind::Int) { payload_.i = v; }
    explicit JsonValue(std::uint64_t v) : kind_(Kind::Number), numberKind_(NumberKind::UInt) { payload_.u = v; }
    explicit JsonValue(double v) : kind_(Kind::Number), numberKind_(NumberKind::Float) { payload_.d = v; }
    explicit JsonValue(std::string v);
    static JsonValue MakeArray(std::vector<JsonValue> items = {});
    /// An object; a later member with the same key replaces the earlier one's value.
    static JsonValue MakeObject(std::vector<Member> members = {});

    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept
        : payload_(other.payload_),
          kind_(other.kind_),
          numberKind_(other.numberKind_),
          holder_(other.holder_) {
        other.Forget();
    }
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue() {
        if (holder_ == Holder::Owned || holder_ == Holder::Document) Release();
    }

    /// Parses a whole document. Throws JsonException with the problem and its line and column.
    static JsonValue Parse(std::string_view text);

    Kind GetKind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    /// For a number: whether it was written without fraction or exponent (and fits 64 bits).
    bool IsInteger() const { return kind_ == Kind::Number && numberKind_ != NumberKind::Float; }

    bool AsBool() const;
    /// The number as a 64-bit integer: an integer, or a float with no fraction, within range.
    std::int64_t AsInt64() const;
    /// As AsInt64, within the 32-bit signed range.
    std::int32_t AsInt32() const;
    /// The number as an unsigned 64-bit integer: a non-negative integer, or a float with no fraction,
    /// within range.
    std::uint64_t AsUInt64() const;
    /// The number in double precision.
    double AsDouble() const;
    const std::string& AsString() const;
    const std::vector<JsonValue>& AsArray() const;
    /// The members in document order, keys unique.
    const std::vector<Member>& AsObject() const;

    /// The member named `key` of an object, or null when there is none (or this is not an object).
    const JsonValue* Find(std::string_view key) const;

    /// The kind's name for messages ("number", "object").
    static const char* KindText(Kind kind);

private:
    friend class json_detail::Parser;

    enum class NumberKind : std::uint8_t { Int, UInt, Float };
    /// What the pointer of a string, array or object is: a node this value owns, a node of a
    /// document (or a shared constant) that someone else owns, or a parsed document this value owns.
    enum class Holder : std::uint8_t { None, Owned, Borrowed, Document };

    union Payload {
        bool b;
        std::int64_t i;
        std::uint64_t u;
        double d;
        const std::string* string;
        const std::vector<JsonValue>* array;
        const std::vector<Member>* object;
        json_detail::Document* document;
    };

    /// A value pointing into storage that someone else owns.
    static JsonValue Borrow(Kind kind, const void* node);
    [[noreturn]] void WrongKind(Kind wanted) const;
    const void* Node() const;
    void Release() noexcept;
    void Forget() noexcept {
        payload_.i = 0;
        kind_ = Kind::Null;
        holder_ = Holder::None;
    }

    Payload payload_{.i = 0};
    Kind kind_ = Kind::Null;
    NumberKind numberKind_ = NumberKind::Int;
    Holder holder_ = Holder::None;
};

}  // namespace liftoff::host
