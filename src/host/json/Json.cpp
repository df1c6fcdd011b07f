#include "host/json/Json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <unordered_map>

#include "host/core/Text.h"

namespace liftoff::host {

namespace {

constexpr std::size_t kMaxDepth = 256;

std::string CleanMessage(const std::string& what) {
    // nlohmann prefixes "[json.exception.parse_error.101] "; keep the readable part.
    std::string m = what;
    if (!m.empty() && m.front() == '[') {
        const auto close = m.find("] ");
        if (close != std::string::npos) m = m.substr(close + 2);
    }
    return text::Sanitize(m);
}

// Builds the tree with an explicit stack, so deep input never deepens the call stack.
class Builder final : public nlohmann::json_sax<nlohmann::json> {
public:
    JsonValue result;

    bool null() override { return Put(JsonValue()); }
    bool boolean(bool v) override { return Put(JsonValue(v)); }
    bool number_integer(number_integer_t v) override { return Put(JsonValue(static_cast<std::int64_t>(v))); }
    bool number_unsigned(number_unsigned_t v) override {
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return Put(JsonValue(static_cast<std::int64_t>(v)));
        return Put(JsonValue(static_cast<std::uint64_t>(v)));
    }
    bool number_float(number_float_t v, const string_t&) override { return Put(JsonValue(static_cast<double>(v))); }
    bool string(string_t& v) override { return Put(JsonValue(std::move(v))); }
    bool binary(binary_t&) override { return Fail("binary values are not JSON"); }
    bool start_object(std::size_t) override { return Open(true); }
    bool key(string_t& k) override {
        frames_.back().key = std::move(k);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        error = CleanMessage(ex.what());
        return false;
    }

    std::string error;

private:
    struct Frame {
        bool object = false;
        std::string key;
        std::vector<JsonValue> items;
        std::vector<JsonValue::Member> members;
    };

    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }
    bool Open(bool object) {
        if (frames_.size() >= kMaxDepth) return Fail("nesting exceeds 256 levels");
        frames_.emplace_back();
        frames_.back().object = object;
        return true;
    }
    bool Close() {
        Frame f = std::move(frames_.back());
        frames_.pop_back();
        return Put(f.object ? JsonValue::MakeObject(std::move(f.members)) : JsonValue::MakeArray(std::move(f.items)));
    }
    bool Put(JsonValue v) {
        if (frames_.empty()) {
            result = std::move(v);
        } else if (frames_.back().object) {
            frames_.back().members.emplace_back(std::move(frames_.back().key), std::move(v));
        } else {
            frames_.back().items.push_back(std::move(v));
        }
        return true;
    }

    std::vector<Frame> frames_;
};

}  // namespace

JsonValue JsonValue::MakeArray(std::vector<JsonValue> items) {
    JsonValue v;
    v.kind_ = Kind::Array;
    v.array_ = std::move(items);
    return v;
}

JsonValue JsonValue::MakeObject(std::vector<Member> members) {
    JsonValue v;
    v.kind_ = Kind::Object;
    v.object_.reserve(members.size());  // no reallocation below, so the views into the keys stay valid
    std::unordered_map<std::string_view, std::size_t> index;
    for (auto& m : members) {
        if (auto it = index.find(m.first); it != index.end()) {
            v.object_[it->second].second = std::move(m.second);
            continue;
        }
        v.object_.push_back(std::move(m));
        index.emplace(v.object_.back().first, v.object_.size() - 1);
    }
    return v;
}

JsonValue JsonValue::Parse(std::string_view text) {
    Builder builder;
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                       /*strict=*/true, /*ignore_comments=*/false);
    } catch (const nlohmann::json::exception& e) {
        throw JsonException(CleanMessage(e.what()));
    }
    if (!ok) throw JsonException(builder.error.empty() ? std::string("Malformed JSON document.") : builder.error);
    return std::move(builder.result);
}

const char* JsonValue::KindText(Kind kind) {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return "boolean";
        case Kind::Number: return "number";
        case Kind::String: return "string";
        case Kind::Array: return "array";
        case Kind::Object: return "object";
    }
    return "value";
}

void JsonValue::WrongKind(Kind wanted) const {
    throw JsonException(std::string("Expected a JSON ") + KindText(wanted) + ", found " + KindText(kind_) + ".");
}

bool JsonValue::AsBool() const {
    if (kind_ != Kind::Bool) WrongKind(Kind::Bool);
    return bool_;
}

std::int64_t JsonValue::AsInt64() const {
    if (kind_ != Kind::Number) WrongKind(Kind::Number);
    switch (numberKind_) {
        case NumberKind::Int: return int_;
        case NumberKind::UInt: break;
        case NumberKind::Float:
            // Integral and strictly inside the range, so the conversion is exact and defined.
            if (std::isfinite(double_) && std::trunc(double_) == double_ && double_ >= -9223372036854775808.0 &&
                double_ < 9223372036854775808.0)
                return static_cast<std::int64_t>(double_);
            if (std::isfinite(double_) && std::trunc(double_) != double_)
                throw JsonException("Expected an integer, found a number with a fraction.");
            break;
    }
    throw JsonException("The number is outside the range of a 64-bit integer.");
}

std::int32_t JsonValue::AsInt32() const {
    const std::int64_t v = AsInt64();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw JsonException("The number is outside the range of a 32-bit integer.");
    return static_cast<std::int32_t>(v);
}

std::uint64_t JsonValue::AsUInt64() const {
    if (kind_ != Kind::Number) WrongKind(Kind::Number);
    switch (numberKind_) {
        case NumberKind::Int:
            if (int_ >= 0) return static_cast<std::uint64_t>(int_);
            break;
        case NumberKind::UInt: return uint_;
        case NumberKind::Float:
            if (std::isfinite(double_) && std::trunc(double_) != double_)
                throw JsonException("Expected an integer, found a number with a fraction.");
            if (std::isfinite(double_) && double_ >= 0 && double_ < 18446744073709551616.0)
                return static_cast<std::uint64_t>(double_);
            break;
    }
    throw JsonException("The number is outside the range of an unsigned 64-bit integer.");
}

double JsonValue::AsDouble() const {
    if (kind_ != Kind::Number) WrongKind(Kind::Number);
    switch (numberKind_) {
        case NumberKind::Int: return static_cast<double>(int_);
        case NumberKind::UInt: return static_cast<double>(uint_);
        case NumberKind::Float: return double_;
    }
    return double_;
}

const std::string& JsonValue::AsString() const {
    if (kind_ != Kind::String) WrongKind(Kind::String);
    return string_;
}

const std::vector<JsonValue>& JsonValue::AsArray() const {
    if (kind_ != Kind::Array) WrongKind(Kind::Array);
    return array_;
}

const std::vector<JsonValue::Member>& JsonValue::AsObject() const {
    if (kind_ != Kind::Object) WrongKind(Kind::Object);
    return object_;
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    if (kind_ != Kind::Object) return nullptr;
    for (const auto& m : object_)
        if (m.first == key) return &m.second;
    return nullptr;
}

}  // namespace liftoff::host
