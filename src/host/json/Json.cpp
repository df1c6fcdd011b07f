// JSON values and the document parser.
//
// Sections:
//   1. Storage: the document's blocks, the shared constants, duplicate keys
//   2. Values: construction, copies, release
//   3. The parser: element counts, scanning, values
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
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "host/core/Text.h"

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
    std::string_view ScanEscapedString(const char* start);
    void Escape();
    std::uint32_t Hex4();
    void CodePoint();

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
    int line = 1;
    const char* lineStart = begin_;
    for (const char* q = begin_; q < p_; ++q)
        if (*q == '\n') ++line, lineStart = q + 1;
    throw JsonException("JSON syntax error at line " + std::to_string(line) + ", column " +
                        std::to_string(p_ - lineStart + 1) + ": " + what + ".");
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

// "-"? ("0" | [1-9][0-9]*) ("." [0-9]+)? ([eE] [+-]? [0-9]+)?. An integer that fits 64 bits is kept
// as one (non-negative ones up to 2^63 - 1 as signed); any other number as the double nearest it, a
// number past the double range being refused.
JsonValue Parser::Number() {
    const char* const start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    const auto isDigit = [this] { return p_ < end_ && *p_ >= '0' && *p_ <= '9'; };
    if (!isDigit()) Fail("invalid number; expected a digit");
    std::uint64_t magnitude = 0;
    int digits = 0;
    bool fits = true;
    if (*p_ == '0') {
        ++p_;
    } else {
        for (; isDigit(); ++p_, ++digits) {
            const auto d = static_cast<std::uint64_t>(*p_ - '0');
            if (digits < 19) magnitude = magnitude * 10 + d;
            else if (fits)
                fits = !__builtin_mul_overflow(magnitude, 10, &magnitude) &&
                       !__builtin_add_overflow(magnitude, d, &magnitude);
        }
    }
    const int integerDigits = digits;
    bool integer = true;
    int leadingFractionZeros = 0;
    if (At('.')) {
        ++p_;
        if (!isDigit()) Fail("invalid number; expected a digit after '.'");
        const bool counting = integerDigits == 0;
        bool zeros = true;
        for (; isDigit(); ++p_)
            if (counting && zeros && *p_ == '0') ++leadingFractionZeros;
            else zeros = false;
        integer = false;
    }
    long exponent = 0;
    if (At('e') || At('E')) {
        ++p_;
        bool negativeExponent = false;
        if (At('+') || At('-')) negativeExponent = *p_++ == '-';
        if (!isDigit()) Fail("invalid number; expected a digit in the exponent");
        for (; isDigit(); ++p_) exponent = std::min(exponent * 10 + (*p_ - '0'), 100'000'000L);
        if (negativeExponent) exponent = -exponent;
        integer = false;
    }
    if (integer && fits) {
        if (!negative) {
            if (magnitude <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return JsonValue(static_cast<std::int64_t>(magnitude));
            return JsonValue(magnitude);
        }
        if (magnitude <= std::uint64_t{1} << 63) return JsonValue(static_cast<std::int64_t>(0 - magnitude));
    }
    double value = 0;
    const auto result = std::from_chars(start, p_, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Past the range (refused) or below the smallest subnormal (zero, keeping the sign), told by
        // the decimal exponent of the first significant digit.
        const long scale = integerDigits > 0 ? integerDigits + exponent : exponent - leadingFractionZeros;
        if (scale > 0) Fail("number overflow: the number is too large for a double");
        value = negative ? -0.0 : 0.0;
    } else if (result.ec != std::errc() || result.ptr != p_) {
        Fail("invalid number");
    }
    return JsonValue(value);
}

// The bytes that may stand for themselves inside a string: printable ASCII but the quote and the
// backslash.
constexpr auto kPlainStringBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

// The rest of a string after its opening quote, decoded: a view into the text when it has no
// escapes, else into the scratch string. Leaves `p_` after the closing quote.
std::string_view Parser::ScanString() {
    const char* const start = p_;
    for (;;) {
        while (p_ < end_ && kPlainStringBytes[static_cast<unsigned char>(*p_)]) ++p_;
        if (p_ == end_) Fail("unterminated string");
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            const std::string_view s(start, static_cast<std::size_t>(p_ - start));
            ++p_;
            return s;
        }
        if (c == '\\') return ScanEscapedString(start);
        CodePoint();
    }
}

// A byte of 0x80 and above begins a code point, which must be well-formed UTF-8; a control character
// must be escaped.
void Parser::CodePoint() {
    if (static_cast<unsigned char>(*p_) < 0x20) Fail("invalid string: control characters must be escaped");
    const std::string_view rest(p_, static_cast<std::size_t>(end_ - p_));
    const text::Decoded d = text::Decode(rest, 0);
    if (!d.valid) Fail("invalid string: ill-formed UTF-8");
    p_ += d.length;
}

std::string_view Parser::ScanEscapedString(const char* start) {
    scratch_.assign(start, p_);
    for (;;) {
        const char* run = p_;
        while (p_ < end_ && kPlainStringBytes[static_cast<unsigned char>(*p_)]) ++p_;
        scratch_.append(run, p_);
        if (p_ == end_) Fail("unterminated string");
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            ++p_;
            return scratch_;
        }
        if (c == '\\') {
            Escape();
        } else {
            const char* from = p_;
            CodePoint();
            scratch_.append(from, p_);
        }
    }
}

void Parser::Escape() {
    if (++p_ == end_) Fail("unterminated string");
    const char e = *p_++;
    switch (e) {
        case '"':
        case '\\':
        case '/': scratch_ += e; return;
        case 'b': scratch_ += '\b'; return;
        case 'f': scratch_ += '\f'; return;
        case 'n': scratch_ += '\n'; return;
        case 'r': scratch_ += '\r'; return;
        case 't': scratch_ += '\t'; return;
        case 'u': {
            std::uint32_t cp = Hex4();
            if (cp >= 0xDC00 && cp <= 0xDFFF) Fail("invalid string: a low surrogate without a high one");
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') Fail("invalid string: a high surrogate alone");
                p_ += 2;
                const std::uint32_t low = Hex4();
                if (low < 0xDC00 || low > 0xDFFF) Fail("invalid string: a high surrogate without a low one");
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            text::AppendCodePoint(scratch_, cp);
            return;
        }
        default: --p_; Fail("invalid string: unknown escape");
    }
}

std::uint32_t Parser::Hex4() {
    if (end_ - p_ < 4) Fail("invalid string: '\\u' must be followed by 4 hex digits");
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i, ++p_) {
        const char c = *p_;
        std::uint32_t d = 0;
        if (c >= '0' && c <= '9') d = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = static_cast<std::uint32_t>(c - 'A' + 10);
        else Fail("invalid string: '\\u' must be followed by 4 hex digits");
        value = value * 16 + d;
    }
    return value;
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
