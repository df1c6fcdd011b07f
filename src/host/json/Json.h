// JSON documents: a parsed, immutable value tree. Parsing is strict (RFC 8259: no comments, no
// trailing commas, UTF-8 strings) and nests at most 256 levels deep. Reading a value as the wrong
// kind, or a number as an integer it does not fit, throws JsonException instead of converting.
#pragma once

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
    const char* KindName() const noexcept override { return "JsonException"; }
};

/// One JSON value: null, true/false, a number, a string, an array or an object. A value type.
class JsonValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, JsonValue>;

    /// Null.
    JsonValue() = default;
    explicit JsonValue(bool v) : kind_(Kind::Bool), bool_(v) {}
    explicit JsonValue(std::int64_t v) : kind_(Kind::Number), numberKind_(NumberKind::Int), int_(v) {}
    explicit JsonValue(std::uint64_t v) : kind_(Kind::Number), numberKind_(NumberKind::UInt), uint_(v) {}
    explicit JsonValue(double v) : kind_(Kind::Number), numberKind_(NumberKind::Float), double_(v) {}
    explicit JsonValue(std::string v) : kind_(Kind::String), string_(std::move(v)) {}
    static JsonValue MakeArray(std::vector<JsonValue> items = {});
    /// An object; a later member with the same key replaces the earlier one's value.
    static JsonValue MakeObject(std::vector<Member> members = {});

    /// Parses a whole document. Throws JsonException with the parser's message (line and column).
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
    enum class NumberKind : std::uint8_t { Int, UInt, Float };
    [[noreturn]] void WrongKind(Kind wanted) const;

    Kind kind_ = Kind::Null;
    NumberKind numberKind_ = NumberKind::Int;
    bool bool_ = false;
    std::int64_t int_ = 0;
    std::uint64_t uint_ = 0;
    double double_ = 0;
    std::string string_;
    std::vector<JsonValue> array_;
    std::vector<Member> object_;
};

}  // namespace liftoff::host
