// JSON values and the document parser.
//
// Sections:
//   1. Storage: the document's blocks, the shared constants, duplicate keys
//   2. Values: construction, copies, release
//   3. The parser: its errors, element counts, values (strings and numbers scanned by JsonScan.h)
//   4. Reading values
//
// A parsed document keeps its strings and containers in three deques (blocks of a few hundred bytes,
// no allocation per node) owned by a Document that the top value points to; every value inside points
// into it without owning. Before the values are built, one pass over the text counts the elements of
// every array and object, so each container's vector is allocated once at its exact size: the tree is
// never held twice while it grows. Strings of no or one byte point at shared constants, as do empty
// containers.
#include "host/json/Json.h"

#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "host/json/JsonScan.h"

namespace liftoff::host {

// ---------------------------------------------------------------------------------------------
// 1. Storage

namespace json_detail {

/// The storage of a parsed document, owned by its top value.
struct Document {
    std::deque<std::string> strings;
    std::deque<std::vector<JsonValue>> arrays;
    std::deque<std::vector<JsonValue::Member>> objects;
    const void* root = nullptr;  // the top array or object
};

}  // namespace json_detail

namespace {

using json_detail::Document;
using Member = JsonValue::Member;

constexpr int kMaxDepth = 256;

// Strings of no or one byte, and the empty containers, shared by every document.
struct Constants {
    std::array<std::string, 257> strings;  // "" and then each byte
    std::vector<JsonValue> emptyArray;
    std::vector<Member> emptyObject;

    Constants() {
        for (int b = 0; b < 256; ++b) strings[static_cast<std::size_t>(b) + 1] = std::string(1, static_cast<char>(b));
    }
    const std::string* Short(std::string_view s) const {
        return &strings[s.empty() ? 0 : 1 + static_cast<unsigned char>(s[0])];
    }
};

const Constants& Shared() {
    static const Constants constants;
    return constants;
}

// Keeps the first member of each key, with the value of the last member of that key.
void MergeDuplicateKeys(std::vector<Member>& members) {
    const std::size_t n = members.size();
    if (n < 2) return;
    bool duplicate = false;
    if (n <= 16) {
        for (std::size_t i = 1; i < n && !duplicate; ++i)
            for (std::size_t j = 0; j < i && !duplicate; ++j) duplicate = members[i].first == members[j].first;
    } else {
        std::unordered_set<std::string_view> seen;
        seen.reserve(n);
        for (std::size_t i = 0; i < n && !duplicate; ++i) duplicate = !seen.insert(members[i].first).second;
    }
    if (!duplicate) return;
    // Each member's first index by its key (the keys stay in place while the map is in use).
    std::vector<std::size_t> firstOf(n);
    {
        std::unordered_map<std::string_view, std::size_t> first;
        first.reserve(n);
        for (std::size_t i = 0; i < n; ++i) firstOf[i] = first.try_emplace(members[i].first, i).first->second;
    }
    std::vector<Member> merged;
    merged.reserve(n);
    std::vector<std::size_t> placeOf(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (firstOf[i] == i) {
            placeOf[i] = merged.size();
            merged.push_back(std::move(members[i]));
        } else {
            merged[placeOf[firstOf[i]]].second = std::move(members[i].second);
        }
    }
    members = std::move(merged);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 2. Values

JsonValue::JsonValue(std::string v) : kind_(Kind::String), holder_(Holder::Owned) {
    payload_.string = new std::string(std::move(v));
}

JsonValue JsonValue::MakeArray(std::vector<JsonValue> items) {
    JsonValue v;
    v.payload_.array = new std::vector<JsonValue>(std::move(items));
    v.kind_ = Kind::Array;
    v.holder_ = Holder::Owned;
    return v;
}

JsonValue JsonValue::MakeObject(std::vector<Member> members) {
    MergeDuplicateKeys(members);
    JsonValue v;
    v.payload_.object = new std::vector<Member>(std::move(members));
    v.kind_ = Kind::Object;
    v.holder_ = Holder::Owned;
    return v;
}

JsonValue JsonValue::Borrow(Kind kind, const void* node) {
    JsonValue v;
    v.kind_ = kind;
    v.holder_ = Holder::Borrowed;
    switch (kind) {
        case Kind::Array: v.payload_.array = static_cast<const std::vector<JsonValue>*>(node); break;
        case Kind::Object: v.payload_.object = static_cast<const std::vector<Member>*>(node); break;
        default: v.payload_.string = static_cast<const std::string*>(node); break;
    }
    return v;
}

const void* JsonValue::Node() const {
    if (holder_ == Holder::Document) return payload_.document->root;
    switch (kind_) {
        case Kind::String: return payload_.string;
        case Kind::Array: return payload_.array;
        case Kind::Object: return payload_.object;
        default: return nullptr;
    }
}

JsonValue::JsonValue(const JsonValue& other)
    : payload_(other.payload_),
      kind_(other.kind_),
      numberKind_(other.numberKind_),
      holder_(other.holder_) {
    if (holder_ == Holder::None) return;
    // A copy owns nodes of its own.
    const void* node = other.Node();
    switch (kind_) {
        case Kind::String: payload_.string = new std::string(*static_cast<const std::string*>(node)); break;
        case Kind::Array:
            payload_.array = new std::vector<JsonValue>(*static_cast<const std::vector<JsonValue>*>(node));
            break;
        case Kind::Object:
            payload_.object = new std::vector<Member>(*static_cast<const std::vector<Member>*>(node));
            break;
        default: break;
    }
    holder_ = Holder::Owned;
}

JsonValue& JsonValue::operator=(const JsonValue& other) {
    if (this != &other) *this = JsonValue(other);
    return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
    if (this != &other) {
        if (holder_ == Holder::Owned || holder_ == Holder::Document) Release();
        payload_ = other.payload_;
        kind_ = other.kind_;
        numberKind_ = other.numberKind_;
        holder_ = other.holder_;
        other.Forget();
    }
    return *this;
}

void JsonValue::Release() noexcept {
    if (holder_ == Holder::Document) {
        delete payload_.document;
    } else {
        switch (kind_) {
            case Kind::String: delete payload_.string; break;
            case Kind::Array: delete payload_.array; break;
            case Kind::Object: delete payload_.object; break;
            default: break;
        }
    }
    Forget();
}

// ---------------------------------------------------------------------------------------------
// 3. The parser

JsonException::JsonException(std::string_view reason, std::size_t offset, std::size_t line, std::size_t column)
    : FormatException("JSON syntax error at line " + std::to_string(line) + ", column " + std::to_string(column) +
                      ": " + std::string(reason)),
      offset_(offset),
      line_(line),
      column_(column),
      reasonAt_(std::string_view(what()).size() - reason.size()) {}

namespace {

// What the parser reports for a problem of the shared scanning.
const char* ProblemText(json_scan::Problem problem) {
    using json_scan::Problem;
    switch (problem) {
        case Problem::None: break;
        case Problem::Unterminated: return "unterminated string";
        case Problem::Control: return "invalid string: control characters must be escaped";
        case Problem::Utf8: return "invalid string: ill-formed UTF-8";
        case Problem::UnknownEscape: return "invalid string: unknown escape";
        case Problem::Hex: return "invalid string: '\\u' must be followed by 4 hex digits";
        case Problem::LowSurrogate: return "invalid string: a low surrogate without a high one";
        case Problem::HighAlone: return "invalid string: a high surrogate alone";
        case Problem::HighWithoutLow: return "invalid string: a high surrogate without a low one";
        case Problem::Digit: return "invalid number; expected a digit";
        case Problem::FractionDigit: return "invalid number; expected a digit after '.'";
        case Problem::ExponentDigit: return "invalid number; expected a digit in the exponent";
        case Problem::TooLarge: return "number overflow: the number is too large for a double";
    }
    return "invalid text";
}

}  // namespace

namespace json_detail {

/// Parses one document (see the file's head).
class Parser {
public:
    explicit Parser(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {
        if (text.substr(0, 3) == "\xEF\xBB\xBF") p_ += 3;
    }

    /// The whole text as one value.
    JsonValue Parse();

private:
    [[noreturn]] void Fail(const char* what) const;
    void CountElements();
    void SkipSpace() {
        while (p_ < end_ && static_cast<unsigned char>(*p_) <= ' ' &&
               ((std::uint64_t{1} << static_cast<unsigned char>(*p_)) & kSpaceBits) != 0)
            ++p_;
    }
    bool At(char c) const { return p_ < end_ && *p_ == c; }
    json_detail::Document& Storage() {
        if (!document_) document_ = std::make_unique<json_detail::Document>();
        return *document_;
    }

    JsonValue Value();
    JsonValue Array();
    JsonValue Object();
    JsonValue Number();
    JsonValue Literal(std::string_view word, JsonValue value);
    bool Open(char close, std::uint32_t& count);
    bool Next(char close, const char* expected);
    std::string_view ScanString();

    static constexpr std::uint64_t kSpaceBits = (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\t') |
                                                (std::uint64_t{1} << '\n') | (std::uint64_t{1} << '\r');

    const char* const begin_;
    const char* p_;
    const char* const end_;
    std::unique_ptr<json_detail::Document> document_;
    std::vector<std::uint32_t> counts_;  // each container's elements, in the order they open
    std::size_t nextCount_ = 0;
    std::string scratch_;  // a string with escapes, decoded
    int depth_ = 0;
};

void Parser::Fail(const char* what) const {
    std::size_t line = 1;
    const char* lineStart = begin_;
    for (const char* q = begin_; q < p_; ++q)
        if (*q == '\n') ++line, lineStart = q + 1;
    throw JsonException(std::string(what) + ".", static_cast<std::size_t>(p_ - begin_), line,
                        static_cast<std::size_t>(p_ - lineStart + 1));
}

// Commas plus one for each array and object, in the order they open, up to the deepest level the
// parse accepts. The pass skips strings and checks nothing: a wrong count only costs the vector a
// reallocation, and malformed text is refused by the parse.
void Parser::CountElements() {
    std::array<std::size_t, kMaxDepth + 1> open{};
    std::size_t depth = 0;
    for (const char* q = p_; q < end_;) {
        switch (*q++) {
            case '"':
                while (q < end_) {
                    const char c = *q++;
                    if (c == '"') break;
                    if (c == '\\' && q < end_) ++q;
                }
                break;
            case '[':
            case '{':
                if (depth == open.size()) return;
                open[depth++] = counts_.size();
                counts_.push_back(1);
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            case ',':
                if (depth > 0) ++counts_[open[depth - 1]];
                break;
            default: break;
        }
    }
}

JsonValue Parser::Parse() {
    SkipSpace();
    if (p_ == end_) Fail("unexpected end of input; expected a value");
    if (*p_ == '[' || *p_ == '{') CountElements();
    JsonValue root = Value();
    SkipSpace();
    if (p_ != end_) Fail("unexpected text after the value");
    if (root.kind_ == JsonValue::Kind::String) return JsonValue(std::string(*root.payload_.string));
    if ((root.kind_ == JsonValue::Kind::Array || root.kind_ == JsonValue::Kind::Object) && document_) {
        document_->root = root.Node();
        root.payload_.document = document_.release();
        root.holder_ = JsonValue::Holder::Document;
    } else if (root.kind_ == JsonValue::Kind::Array || root.kind_ == JsonValue::Kind::Object) {
        root = root.kind_ == JsonValue::Kind::Array ? JsonValue::MakeArray() : JsonValue::MakeObject();
    }
    return root;
}

JsonValue Parser::Value() {
    if (p_ == end_) Fail("unexpected end of input; expected a value");
    switch (*p_) {
        case '[': return Array();
        case '{': return Object();
        case '"': {
            ++p_;
            const std::string_view s = ScanString();
            const std::string* node = s.size() <= 1 ? Shared().Short(s) : &Storage().strings.emplace_back(s);
            return JsonValue::Borrow(JsonValue::Kind::String, node);
        }
        case 't': return Literal("true", JsonValue(true));
        case 'f': return Literal("false", JsonValue(false));
        case 'n': return Literal("null", JsonValue());
        default:
            if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return Number();
            Fail("invalid literal; expected a value");
    }
}

JsonValue Parser::Literal(std::string_view word, JsonValue value) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
        Fail("invalid literal");
    p_ += word.size();
    return value;
}

// Enters an array or object at its bracket; true when it closes at once with `close`. Its count of
// elements is taken in either case, in the order the counting pass met them.
bool Parser::Open(char close, std::uint32_t& count) {
    if (++depth_ > kMaxDepth) Fail("nesting exceeds 256 levels");
    ++p_;
    count = nextCount_ < counts_.size() ? counts_[nextCount_] : 0;
    ++nextCount_;
    SkipSpace();
    if (!At(close)) return false;
    ++p_;
    --depth_;
    return true;
}

// After an element: true when a ',' says another follows, false at the closing bracket.
bool Parser::Next(char close, const char* expected) {
    SkipSpace();
    if (At(',')) {
        ++p_;
        return true;
    }
    if (!At(close)) Fail(expected);
    ++p_;
    --depth_;
    return false;
}

JsonValue Parser::Array() {
    std::uint32_t count = 0;
    if (Open(']', count)) return JsonValue::Borrow(JsonValue::Kind::Array, &Shared().emptyArray);
    std::vector<JsonValue>& items = Storage().arrays.emplace_back();
    items.reserve(count);
    do {
        SkipSpace();
        items.push_back(Value());
    } while (Next(']', "expected ',' or ']' after an array element"));
    return JsonValue::Borrow(JsonValue::Kind::Array, &items);
}

JsonValue Parser::Object() {
    std::uint32_t count = 0;
    if (Open('}', count)) return JsonValue::Borrow(JsonValue::Kind::Object, &Shared().emptyObject);
    std::vector<Member>& members = Storage().objects.emplace_back();
    members.reserve(count);
    do {
        SkipSpace();
        if (!At('"')) Fail("expected a string as an object's key");
        ++p_;
        members.emplace_back(std::string(ScanString()), JsonValue());
        SkipSpace();
        if (!At(':')) Fail("expected ':' after an object's key");
        ++p_;
        SkipSpace();
        members.back().second = Value();
    } while (Next('}', "expected ',' or '}' after an object's member"));
    MergeDuplicateKeys(members);
    return JsonValue::Borrow(JsonValue::Kind::Object, &members);
}

// An integer that fits 64 bits is kept as one (non-negative ones up to 2^63 - 1 as signed); any other
// number as the double nearest it, a number past the double range being refused.
JsonValue Parser::Number() {
    const char* const start = p_;
    const json_scan::NumberScan n = json_scan::ScanNumber(p_, end_);
    if (n.problem != json_scan::Problem::None) Fail(ProblemText(n.problem));
    if (n.integer && n.fits) {
        if (!n.negative) {
            if (n.magnitude <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return JsonValue(static_cast<std::int64_t>(n.magnitude));
            return JsonValue(n.magnitude);
        }
        if (n.magnitude <= std::uint64_t{1} << 63) return JsonValue(static_cast<std::int64_t>(0 - n.magnitude));
    }
    double value = 0;
    if (const auto problem = json_scan::ToDouble(start, p_, n, value); problem != json_scan::Problem::None)
        Fail(ProblemText(problem));
    return JsonValue(value);
}

// The rest of a string after its opening quote, decoded: a view into the text when it has no
// escapes, else into the scratch string. Leaves `p_` after the closing quote.
std::string_view Parser::ScanString() {
    const char* const start = p_;
    const json_scan::StringScan s = json_scan::ScanString(p_, end_, &scratch_);
    if (s.problem != json_scan::Problem::None) Fail(ProblemText(s.problem));
    if (s.decoded) return scratch_;
    return std::string_view(start, static_cast<std::size_t>(p_ - 1 - start));
}

}  // namespace json_detail

JsonValue JsonValue::Parse(std::string_view text) { return json_detail::Parser(text).Parse(); }

// ---------------------------------------------------------------------------------------------
// 4. Reading values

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
    return payload_.b;
}

std::int64_t JsonValue::AsInt64() const {
    if (kind_ != Kind::Number) WrongKind(Kind::Number);
    const double d = payload_.d;
    switch (numberKind_) {
        case NumberKind::Int: return payload_.i;
        case NumberKind::UInt: break;
        case NumberKind::Float:
            // Integral and strictly inside the range, so the conversion is exact and defined.
            if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
                return static_cast<std::int64_t>(d);
            if (std::isfinite(d) && std::trunc(d) != d)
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
    const double d = payload_.d;
    switch (numberKind_) {
        case NumberKind::Int:
            if (payload_.i >= 0) return static_cast<std::uint64_t>(payload_.i);
            break;
        case NumberKind::UInt: return payload_.u;
        case NumberKind::Float:
            if (std::isfinite(d) && std::trunc(d) != d)
                throw JsonException("Expected an integer, found a number with a fraction.");
            if (std::isfinite(d) && d >= 0 && d < 18446744073709551616.0) return static_cast<std::uint64_t>(d);
            break;
    }
    throw JsonException("The number is outside the range of an unsigned 64-bit integer.");
}

double JsonValue::AsDouble() const {
    if (kind_ != Kind::Number) WrongKind(Kind::Number);
    switch (numberKind_) {
        case NumberKind::Int: return static_cast<double>(payload_.i);
        case NumberKind::UInt: return static_cast<double>(payload_.u);
        case NumberKind::Float: return payload_.d;
    }
    return payload_.d;
}

const std::string& JsonValue::AsString() const {
    if (kind_ != Kind::String) WrongKind(Kind::String);
    return *static_cast<const std::string*>(Node());
}

const std::vector<JsonValue>& JsonValue::AsArray() const {
    if (kind_ != Kind::Array) WrongKind(Kind::Array);
    return *static_cast<const std::vector<JsonValue>*>(Node());
}

const std::vector<JsonValue::Member>& JsonValue::AsObject() const {
    if (kind_ != Kind::Object) WrongKind(Kind::Object);
    return *static_cast<const std::vector<Member>*>(Node());
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    if (kind_ != Kind::Object) return nullptr;
    for (const auto& m : AsObject())
        if (m.first == key) return &m.second;
    return nullptr;
}

}  // namespace liftoff::host
