// The composite item: "{index[,alignment][:formatString]}" and the escaped braces around it. The
// values themselves are written by NumberFormat.cpp and DateFormat.cpp.
#include "host/core/Format.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/core/DateFormat.h"
#include "host/core/FormatDigits.h"
#include "host/core/NumberFormat.h"
#include "host/core/Text.h"

namespace liftoff::host {

namespace {

using format::Fail;
using format::IsDigit;
using format::kIndexOutOfRange;
using format::kInvalidString;
using format::kItemLimit;

// What follows an item's index.
struct Item {
    std::size_t width = 0;
    bool leftAlign = false;
    std::string_view spec;
};

// Reads the digits at `p` (at least one) into `value`; the text must go on after them.
const char* ReadNumber(const char* p, const char* end, std::size_t& value) {
    if (p == end || !IsDigit(*p)) Fail(kInvalidString);
    value = 0;
    do {
        value = value * 10 + static_cast<std::size_t>(*p - '0');
        if (++p == end) Fail(kInvalidString);
    } while (IsDigit(*p) && value < kItemLimit);
    return p;
}

// Flags the braces among the eight bytes of `word`: a brace makes a zero byte in the word's exclusive
// or with that brace repeated, and the zero-byte test sets the top bit of each such byte. Bits above a
// flagged byte may be set falsely, never below, so the lowest flag is exact.
inline std::uint64_t BraceFlags(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101'0101'0101'0101;
    const std::uint64_t open = word ^ (kOnes * '{');
    const std::uint64_t close = word ^ (kOnes * '}');
    return (((open - kOnes) & ~open) | ((close - kOnes) & ~close)) & (kOnes * 0x80);
}

inline std::uint64_t LoadWord(const char* p) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    return word;
}

#if defined(__SSE2__)
// The braces among the sixteen bytes at `p`, one bit each.
inline unsigned BraceMask(const char* p) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i braces =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('{')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('}')));
    return static_cast<unsigned>(_mm_movemask_epi8(braces));
}
#endif

// The first '{' or '}' from `p` on, or `end`. Text of eight bytes or more is tested a word at a time,
// its last bytes as the word that ends it; the bytes of that word before `p` have been tested
// already and hold no brace, so their flags are shifted out.
[[gnu::always_inline]] inline const char* FindBrace(const char* p, const char* end) {
#if defined(__SSE2__)
    if (end - p >= 16) {
        const char* const last = end - 16;
        for (; p <= last; p += 16)
            if (const unsigned mask = BraceMask(p)) return p + std::countr_zero(mask);
        if (p == end) return end;
        const unsigned mask = BraceMask(last) >> (p - last);
        return mask != 0 ? p + std::countr_zero(mask) : end;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        if (end - p >= 8) {
            const char* const last = end - 8;
            for (; p <= last; p += 8)
                if (const std::uint64_t flags = BraceFlags(LoadWord(p))) return p + std::countr_zero(flags) / 8;
            if (p == end) return end;
            const std::uint64_t flags = BraceFlags(LoadWord(last)) >> ((p - last) * 8);
            return flags != 0 ? p + std::countr_zero(flags) / 8 : end;
        }
    }
    while (p < end && *p != '{' && *p != '}') ++p;
    return p;
}

// The format string from `p` (just after the ':') to the item's '}', which it returns; a '{' in it is
// an error.
[[gnu::always_inline]] inline const char* ReadSpec(const char* p, const char* end, std::string_view& spec) {
    const char* start = p;
    p = FindBrace(p, end);
    if (p == end || *p == '{') Fail(kInvalidString);
    spec = std::string_view(start, static_cast<std::size_t>(p - start));
    return p;
}

const char* SkipBlanks(const char* p, const char* end) {
    while (p < end && *p == ' ') ++p;
    return p;
}

// ",[-]width" after the index; `p` is at the ','.
const char* ReadAlignment(const char* p, const char* end, Item& item) {
    p = SkipBlanks(p + 1, end);
    if (p == end) Fail(kInvalidString);
    if (*p == '-') {
        item.leftAlign = true;
        ++p;
    }
    p = ReadNumber(p, end, item.width);
    if (item.width >= kItemLimit) Fail(kInvalidString);
    return SkipBlanks(p, end);
}

// The rest of an item after its index, up to and past the closing brace.
const char* ReadItemTail(const char* p, const char* end, Item& item) {
    p = SkipBlanks(p, end);
    if (p < end && *p == ',') p = ReadAlignment(p, end, item);
    if (p == end) Fail(kInvalidString);
    if (*p == ':') {
        p = ReadSpec(p + 1, end, item.spec);
    } else if (*p != '}') {
        Fail(kInvalidString);
    }
    return p + 1;
}

// The value's text for `spec`.
[[gnu::always_inline]] inline void AppendArg(std::string& out, const FormatArg& value, std::string_view spec) {
    switch (value.GetKind()) {
        case FormatArg::Kind::Null: return;
        case FormatArg::Kind::Bool: out += value.AsInt() != 0 ? "True" : "False"; return;
        case FormatArg::Kind::Int:
        case FormatArg::Kind::UInt: format::AppendInteger(out, value, spec); return;
        case FormatArg::Kind::Single:
            format::AppendFloating(out, static_cast<double>(value.AsSingle()), true, spec);
            return;
        case FormatArg::Kind::Double: format::AppendFloating(out, value.AsDouble(), false, spec); return;
        case FormatArg::Kind::String: out += value.AsString(); return;
        case FormatArg::Kind::Char: text::AppendCodePoint(out, static_cast<char32_t>(value.AsUInt())); return;
        case FormatArg::Kind::Date: format::AppendDate(out, value.AsDate(), spec); return;
        case FormatArg::Kind::Enum: format::AppendEnum(out, value, spec); return;
        case FormatArg::Kind::Custom:
            if (value.Writer() != nullptr) value.Writer()(value.CustomValue(), spec, out);
            return;
    }
}

// Writes the value with its format string; on an error `out` loses what the value had written.
[[gnu::always_inline]] inline void AppendChecked(std::string& out, const FormatArg& value, std::string_view spec) {
    const std::size_t mark = out.size();
    try {
        AppendArg(out, value, spec);
    } catch (...) {
        out.resize(mark);
        throw;
    }
}

// "{n}": strings and integers are written in place, without a detour.
void AppendPlain(std::string& out, const FormatArg& arg) {
    switch (arg.GetKind()) {
        case FormatArg::Kind::String: out.append(arg.AsString()); return;
        case FormatArg::Kind::Int: {
            char buf[24];
            out.append(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, arg.AsInt()).ptr - buf));
            return;
        }
        case FormatArg::Kind::UInt: format::AppendUnsigned(out, arg.AsUInt(), 0); return;
        default: AppendChecked(out, arg, {}); return;
    }
}

// Pads the text written since `mark` with blanks to `width` text units.
void Align(std::string& out, std::size_t mark, std::size_t width, bool leftAlign) {
    const std::size_t length = text::Utf16Length(std::string_view(out).substr(mark));
    if (length >= width) return;
    if (leftAlign) out.append(width - length, ' ');
    else out.insert(mark, width - length, ' ');
}

// An item with an alignment or blanks, from just after its index; returns the position after its '}'.
const char* AppendAlignedItem(std::string& out, const char* p, const char* end, const FormatArg& arg) {
    Item item;
    p = ReadItemTail(p, end, item);
    const std::size_t mark = out.size();
    AppendChecked(out, arg, item.spec);
    if (item.width > 0) Align(out, mark, item.width, item.leftAlign);
    return p;
}

// One item from just after its '{'; returns the position after its '}'. "{n}" and "{n:spec}" take
// the direct way.
[[gnu::always_inline]] inline const char* AppendItem(std::string& out, const char* p, const char* end,
                                                     std::span<const FormatArg> args) {
    std::size_t index = 0;
    if (end - p >= 2 && IsDigit(p[0]) && !IsDigit(p[1])) index = static_cast<std::size_t>(*p++ - '0');
    else p = ReadNumber(p, end, index);
    if (index >= args.size()) Fail(kIndexOutOfRange);
    const FormatArg& arg = args[index];
    if (*p == '}') {
        AppendPlain(out, arg);
        return p + 1;
    }
    if (*p != ':') return AppendAlignedItem(out, p, end, arg);
    std::string_view spec;
    p = ReadSpec(p + 1, end, spec);
    AppendChecked(out, arg, spec);
    return p + 1;
}

}  // namespace

void AppendValue(std::string& out, const FormatArg& value, std::string_view spec) { AppendArg(out, value, spec); }

void AppendFormat(std::string& out, std::string_view format, std::span<const FormatArg> args) {
    const char* p = format.data();
    const char* const end = p + format.size();
    while (p != end) {
        // Literal text up to the next brace; "{{" and "}}" stand for single braces.
        const char* text = p;
        p = FindBrace(p, end);
        if (p != text) out.append(text, static_cast<std::size_t>(p - text));
        if (p == end) return;
        if (p + 1 < end && p[1] == *p) {
            out += *p;
            p += 2;
        } else if (*p == '}') {
            Fail(kInvalidString);
        } else {
            p = AppendItem(out, p + 1, end, args);
        }
    }
}

std::string FormatList(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 8 * args.size());
    AppendFormat(out, format, args);
    return out;
}

std::string ToText(const FormatArg& value, std::string_view spec) {
    std::string out;
    AppendValue(out, value, spec);
    return out;
}

std::string ToText(float value) { return ToText(FormatArg(value)); }
std::string ToText(double value) { return ToText(FormatArg(value)); }

}  // namespace liftoff::host
