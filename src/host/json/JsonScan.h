// The scanning that the host's JSON readers share: strings with their escapes and UTF-8 checks, and
// numbers, each over a range of text, with the first problem as a code and the place where it was met.
// JsonValue::Parse (Json.cpp) and JsonPullReader build on it; each turns a problem into its own report.
// Everything here is inline, so each reader keeps its loops in registers.
//
//   Eight bytes at a time    word-wide byte tests
//   Problems                 what a scan can meet
//   Strings                  plain runs, escapes, code points, a whole string
//   Numbers                  the grammar, the integer it holds, its double
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "host/core/Text.h"

namespace liftoff::host::json_scan {

// --- Eight bytes at a time -----------------------------------------------------------------------
//
// Tests over the eight bytes of a word: each is non-zero when some byte qualifies, and its lowest marked
// byte (the first in the text) is the first byte that qualifies.

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

/// The eight bytes at `p`, the first in the lowest bits.
inline std::uint64_t LoadWord(const char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    return x;
}
/// The `n` (below 8) bytes at `p`, the rest of the word filled with `fill`.
inline std::uint64_t LoadPart(const char* p, std::size_t n, char fill) {
    char bytes[8];
    std::memset(bytes, fill, 8);
    std::memcpy(bytes, p, n);
    return LoadWord(bytes);
}
/// The bytes that are 0.
constexpr std::uint64_t ZeroBytes(std::uint64_t x) { return (x - kOnes) & ~x & kHighs; }
/// The bytes equal to `b`.
constexpr std::uint64_t BytesEqual(std::uint64_t x, unsigned char b) { return ZeroBytes(x ^ (kOnes * b)); }
/// The bytes below `n` (n at most 0x80).
constexpr std::uint64_t BytesBelow(std::uint64_t x, unsigned char n) { return (x - kOnes * n) & ~x & kHighs; }
/// The bytes from 0x80 on.
constexpr std::uint64_t HighBytes(std::uint64_t x) { return x & kHighs; }
/// The index of the first marked byte of a non-zero mark.
inline int FirstMarked(std::uint64_t marks) { return std::countr_zero(marks) / 8; }

// --- Problems ------------------------------------------------------------------------------------

/// The first problem a scan met, or None.
enum class Problem : std::uint8_t {
    None,
    Unterminated,    // the text ends inside a string
    Control,         // a raw control character inside a string
    Utf8,            // a string byte that begins no well-formed code point
    UnknownEscape,   // a backslash before a letter that escapes nothing
    Hex,             // "\u" without four hexadecimal digits
    LowSurrogate,    // "\uDC00" to "\uDFFF" without a high surrogate before it
    HighAlone,       // a high surrogate with no "\u" after it
    HighWithoutLow,  // a high surrogate followed by something but a low one
    Digit,           // a number without a digit where its integer part begins
    FractionDigit,   // no digit after a number's "."
    ExponentDigit,   // no digit in a number's exponent
    TooLarge,        // a number past the double range
};

// --- Strings -------------------------------------------------------------------------------------

/// The bytes that may stand for themselves inside a string: printable ASCII but the quote and the
/// backslash.
inline constexpr auto kPlainStringBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

/// The first byte from `p` on that does not stand for itself in a string (a quote, a backslash, a control
/// character or a byte from 0x80 on), or `end`. The first two bytes one by one (a short string costs no
/// word), then eight bytes at a time while eight remain.
[[gnu::always_inline]] inline const char* SkipPlain(const char* p, const char* end) {
    for (int i = 0; i < 2; ++i, ++p)
        if (p == end || !kPlainStringBytes[static_cast<unsigned char>(*p)]) return p;
    for (; end - p >= 8; p += 8) {
        const std::uint64_t x = LoadWord(p);
        const std::uint64_t special = BytesEqual(x, '"') | BytesEqual(x, '\\') | BytesBelow(x, 0x20) | HighBytes(x);
        if (special != 0) return p + FirstMarked(special);
    }
    while (p < end && kPlainStringBytes[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

/// Four hexadecimal digits at `p` into `value`, `p` moved past them; Hex (with `p` at the byte that is not
/// a digit, or where the four would begin when fewer bytes remain) otherwise.
inline Problem ScanHex4(const char*& p, const char* end, std::uint32_t& value) {
    if (end - p < 4) return Problem::Hex;
    value = 0;
    for (int i = 0; i < 4; ++i, ++p) {
        const char c = *p;
        std::uint32_t d = 0;
        if (c >= '0' && c <= '9') d = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = static_cast<std::uint32_t>(c - 'A' + 10);
        else return Problem::Hex;
        value = value * 16 + d;
    }
    return Problem::None;
}

/// The escape at `p` (its backslash), its text appended to `out` when given; `p` is left after it, or at
/// the problem: the end (Unterminated), the letter (UnknownEscape), a digit (Hex), after the last
/// escape read (the surrogates).
inline Problem ScanEscape(const char*& p, const char* end, std::string* out) {
    if (++p == end) return Problem::Unterminated;
    const char e = *p++;
    char plain = 0;
    switch (e) {
        case '"':
        case '\\':
        case '/': plain = e; break;
        case 'b': plain = '\b'; break;
        case 'f': plain = '\f'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'u': {
            std::uint32_t cp = 0;
            if (const Problem h = ScanHex4(p, end, cp); h != Problem::None) return h;
            if (cp >= 0xDC00 && cp <= 0xDFFF) return Problem::LowSurrogate;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return Problem::HighAlone;
                p += 2;
                std::uint32_t low = 0;
                if (const Problem h = ScanHex4(p, end, low); h != Problem::None) return h;
                if (low < 0xDC00 || low > 0xDFFF) return Problem::HighWithoutLow;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            if (out != nullptr) text::AppendCodePoint(*out, cp);
            return Problem::None;
        }
        default: --p; return Problem::UnknownEscape;
    }
    if (out != nullptr) out->push_back(plain);
    return Problem::None;
}

/// The byte at `p` (not plain, not a quote or backslash) as part of a string: a control character is
/// refused (Control), a byte from 0x80 on must begin one whole, well-formed code point, which `p` is moved
/// past (Utf8 otherwise). `p` stays at a refused byte.
inline Problem ScanCodePoint(const char*& p, const char* end) {
    if (static_cast<unsigned char>(*p) < 0x20) return Problem::Control;
    const text::Decoded d = text::Decode(std::string_view(p, static_cast<std::size_t>(end - p)), 0);
    if (!d.valid) return Problem::Utf8;
    p += d.length;
    return Problem::None;
}

/// What ScanString found.
struct StringScan {
    Problem problem = Problem::None;
    /// Whether the string held an escape, and so was decoded into the caller's string (else its text is
    /// the bytes between its quotes, and the caller's string is untouched).
    bool decoded = false;
};

/// The rest of a string whose opening quote is just before `p`: `p` is moved past the closing quote, or
/// to the problem. From the first escape on, the whole decoded text is written into `decoded` (when
/// given; it is replaced, not appended to); a string without escapes is left in place.
[[gnu::always_inline]] inline StringScan ScanString(const char*& p, const char* end, std::string* decoded) {
    const char* q = p;  // a local, so that writes into `decoded` do not make the compiler reload it
    const char* const start = q;
    const char* run = q;  // where the bytes not yet copied into `decoded` begin
    StringScan result;
    for (;;) {
        q = SkipPlain(q, end);
        if (q == end) {
            result.problem = Problem::Unterminated;
            break;
        }
        const char c = *q;
        if (c == '"') {
            if (result.decoded && decoded != nullptr) decoded->append(run, q);
            ++q;
            break;
        }
        if (c == '\\') {
            if (decoded != nullptr) {
                if (result.decoded) decoded->append(run, q);
                else decoded->assign(start, q);
            }
            result.decoded = true;
            result.problem = ScanEscape(q, end, decoded);
            if (result.problem != Problem::None) break;
            run = q;
        } else if ((result.problem = ScanCodePoint(q, end)) != Problem::None) {
            break;
        }
    }
    p = q;
    return result;
}

// --- Numbers -------------------------------------------------------------------------------------

/// What ScanNumber found.
struct NumberScan {
    Problem problem = Problem::None;
    bool negative = false;
    /// Written without fraction or exponent.
    bool integer = true;
    /// Whether the integer part's magnitude fits 64 bits (then it is `magnitude`).
    bool fits = true;
    std::uint64_t magnitude = 0;
    /// The power of ten of the number's first significant digit, plus one (0 for a number that is zero),
    /// up to the exponent's limit: positive for a number of at least 1.
    std::int64_t scale = 0;
};

/// A number at `p` ('-' or a digit): "-"? ("0" | [1-9][0-9]*) ("." [0-9]+)? ([eE] [+-]? [0-9]+)?. `p` is
/// moved past it, or to the byte where a digit is missing.
[[gnu::always_inline]] inline NumberScan ScanNumber(const char*& p, const char* end) {
    // An exponent is counted up to this; past it only its sign matters, whatever a text's length.
    constexpr std::int64_t kExponentLimit = std::int64_t{1} << 50;
    const char* q = p;
    NumberScan n;
    const auto isDigit = [&q, end] { return q < end && *q >= '0' && *q <= '9'; };
    const auto stop = [&](Problem problem) {
        n.problem = problem;
        p = q;
        return n;
    };
    n.negative = *q == '-';
    if (n.negative) ++q;
    if (!isDigit()) return stop(Problem::Digit);
    std::int64_t integerDigits = 0;
    if (*q == '0') {
        ++q;
    } else {
        for (; isDigit(); ++q, ++integerDigits) {
            const auto d = static_cast<std::uint64_t>(*q - '0');
            if (integerDigits < 19) n.magnitude = n.magnitude * 10 + d;
            else if (n.fits)
                n.fits = !__builtin_mul_overflow(n.magnitude, 10, &n.magnitude) &&
                         !__builtin_add_overflow(n.magnitude, d, &n.magnitude);
        }
    }
    n.scale = integerDigits;
    if (q == end || (*q != '.' && *q != 'e' && *q != 'E')) return stop(Problem::None);
    n.integer = false;
    bool significant = integerDigits > 0;
    std::int64_t leadingFractionZeros = 0;
    if (*q == '.') {
        ++q;
        if (!isDigit()) return stop(Problem::FractionDigit);
        for (; isDigit(); ++q)
            if (!significant && *q == '0') ++leadingFractionZeros;
            else significant = true;
    }
    std::int64_t exponent = 0;
    if (q < end && (*q == 'e' || *q == 'E')) {
        ++q;
        bool negativeExponent = false;
        if (q < end && (*q == '+' || *q == '-')) negativeExponent = *q++ == '-';
        if (!isDigit()) return stop(Problem::ExponentDigit);
        for (; isDigit(); ++q) exponent = std::min(exponent * 10 + (*q - '0'), kExponentLimit);
        if (negativeExponent) exponent = -exponent;
    }
    n.scale = significant ? (integerDigits > 0 ? integerDigits : -leadingFractionZeros) + exponent : 0;
    return stop(Problem::None);
}

/// The double nearest the number `start` to `end` that ScanNumber read as `n` without a problem: TooLarge
/// past the double range; a number below the smallest subnormal is zero with its sign.
inline Problem ToDouble(const char* start, const char* end, const NumberScan& n, double& value) {
    const auto result = std::from_chars(start, end, value);
    if (result.ec == std::errc::result_out_of_range) {
        if (n.scale > 0) return Problem::TooLarge;
        value = n.negative ? -0.0 : 0.0;
    }
    return Problem::None;
}

}  // namespace liftoff::host::json_scan
