#include "host/core/NumberFormat.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "host/core/FormatDigits.h"

namespace liftoff::host::format {

namespace {

constexpr std::string_view kCurrencySymbol = "\xC2\xA4";  // U+00A4

// ---------------------------------------------------------------------------------------------
// Digit strings for the general path.

void TrimTrailingZeros(Digits& num) {
    while (num.count > 0 && num.d[num.count - 1] == '0') --num.count;
    if (num.count == 0) num.scale = 0;
}

void DigitsFromMagnitude(Digits& num, std::uint64_t magnitude, bool negative) {
    num.negative = negative && magnitude != 0;
    num.floating = false;
    if (magnitude == 0) {
        num.count = 0;
        num.scale = 0;
        return;
    }
    const auto r = std::to_chars(num.d, num.d + Digits::kMax, magnitude);
    num.count = static_cast<int>(r.ptr - num.d);
    num.scale = num.count;
    TrimTrailingZeros(num);
}

// Reads "d.ddde+XX" as written by std::to_chars in scientific form.
void DigitsFromScientific(Digits& num, const char* begin, const char* end) {
    int count = 0;
    const char* p = begin;
    while (p < end && *p != 'e') {
        if (*p != '.' && count < Digits::kMax) num.d[count++] = *p;
        ++p;
    }
    int exponent = 0;
    bool negativeExponent = false;
    if (p < end) {
        ++p;
        if (p < end && (*p == '-' || *p == '+')) negativeExponent = *p++ == '-';
        while (p < end) exponent = exponent * 10 + (*p++ - '0');
    }
    num.count = count;
    num.scale = (negativeExponent ? -exponent : exponent) + 1;
    TrimTrailingZeros(num);
}

// A finite double as mantissa * 2^exponent with an odd mantissa (0 for zero).
struct Binary {
    std::uint64_t mantissa;
    int exponent;
};

Binary BinaryOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074;
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    if (mantissa == 0) return {0, 0};
    const int zeros = std::countr_zero(mantissa);
    return {mantissa >> zeros, exponent + zeros};
}

// All digits of the exact binary value of a finite double.
void DigitsExact(Digits& num, double value) {
    num.negative = std::signbit(value);
    num.floating = true;
    const double a = std::fabs(value);
    const Binary b = BinaryOf(a);
    if (b.mantissa == 0) {
        num.count = 0;
        num.scale = 0;
        return;
    }
    // value = mantissa * 2^exponent; a bound on its count of significant decimal digits (with margin):
    // an integer has as many as its magnitude, a fraction as many as mantissa * 5^-exponent.
    int significant = 0;
    if (b.exponent >= 0) significant = static_cast<int>(std::log10(a)) + 2;
    else
        significant =
            static_cast<int>(std::log10(static_cast<double>(b.mantissa)) + -b.exponent * 0.69897000433601886) + 2;
    significant = std::clamp(significant, 1, Digits::kMax - 20);
    char buf[Digits::kMax + 32];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, significant - 1);
    DigitsFromScientific(num, buf, r.ptr);
}

// The shortest digits that read back as the same value (float digits for a float).
void DigitsShortest(Digits& num, double value, bool single) {
    num.negative = std::signbit(value);
    num.floating = true;
    if (value == 0) {
        num.count = 0;
        num.scale = 0;
        return;
    }
    char buf[64];
    const auto r = single ? std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<float>(value)),
                                          std::chars_format::scientific)
                          : std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    DigitsFromScientific(num, buf, r.ptr);
}

// ---------------------------------------------------------------------------------------------
// Laying out a digit string.

// Writes `digits` to `dst` with a ',' between groups of three when `group`; returns the end.
char* PutIntegerDigits(char* dst, std::string_view digits, bool group) {
    std::size_t head = digits.size();
    if (group && head > 3) head = head % 3 == 0 ? 3 : head % 3;
    std::memcpy(dst, digits.data(), head);
    dst += head;
    for (std::size_t i = head; i < digits.size(); i += 3) {
        *dst++ = ',';
        std::memcpy(dst, digits.data() + i, 3);
        dst += 3;
    }
    return dst;
}

// Integer digits, with a ',' between groups of three when `group`. A number has at most 311 integer
// digits (the largest double times 100).
void AppendIntegerDigits(std::string& out, std::string_view digits, bool group) {
    char line[Digits::kMax + Digits::kMax / 3 + 1];
    if (digits.size() > Digits::kMax) throw std::length_error("integer digits");
    out.append(line, static_cast<std::size_t>(PutIntegerDigits(line, digits, group) - line));
}

// Integer part (grouped by three with `group`), then `decimals` fraction digits.
void AppendFixed(std::string& out, const Digits& num, int decimals, bool group) {
    const int digPos = num.scale;
    int idx = 0;
    if (digPos > 0) {
        idx = std::min(digPos, num.count);
        if (digPos > idx) {
            std::string digits(num.d, static_cast<std::size_t>(idx));
            digits.append(static_cast<std::size_t>(digPos - idx), '0');
            AppendIntegerDigits(out, digits, group);
        } else {
            AppendIntegerDigits(out, std::string_view(num.d, static_cast<std::size_t>(idx)), group);
        }
    } else {
        out += '0';
    }
    if (decimals <= 0) return;
    out += '.';
    if (digPos < 0) {
        const int z = std::min(-digPos, decimals);
        out.append(static_cast<std::size_t>(z), '0');
        decimals -= z;
    }
    const int take = std::min(decimals, num.count - idx);
    if (take > 0) {
        out.append(num.d + idx, static_cast<std::size_t>(take));
        decimals -= take;
    }
    if (decimals > 0) out.append(static_cast<std::size_t>(decimals), '0');
}

// d.ddd...E+ddd with `significant` digits in all.
void AppendScientific(std::string& out, const Digits& num, int significant, char expChar) {
    int idx = 0;
    out += num.count > 0 ? num.d[idx++] : '0';
    if (significant != 1) {
        out += '.';
        int rest = significant - 1;
        const int take = std::min(rest, num.count - idx);
        if (take > 0) {
            out.append(num.d + idx, static_cast<std::size_t>(take));
            rest -= take;
        }
        if (rest > 0) out.append(static_cast<std::size_t>(rest), '0');
    }
    AppendExponent(out, num.count == 0 ? 0 : num.scale - 1, expChar, 3, true);
}

// Fixed notation while the exponent lies in -5 < exponent < maxDigits, scientific otherwise.
void AppendGeneral(std::string& out, const Digits& num, int maxDigits, char expChar) {
    int digPos = num.scale;
    bool scientific = false;
    if (digPos > maxDigits || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    int idx = 0;
    if (digPos > 0) {
        idx = std::min(digPos, num.count);
        out.append(num.d, static_cast<std::size_t>(idx));
        if (digPos > idx) out.append(static_cast<std::size_t>(digPos - idx), '0');
    } else {
        out += '0';
    }
    if (idx < num.count || digPos < 0) {
        out += '.';
        if (digPos < 0) out.append(static_cast<std::size_t>(-digPos), '0');
        out.append(num.d + idx, static_cast<std::size_t>(num.count - idx));
    }
    if (scientific) AppendExponent(out, num.scale - 1, expChar, 2, true);
}

// ---------------------------------------------------------------------------------------------
// Fixed-point layouts: F, N, P and C share them; they differ in grouping, scale and decoration.

struct FixedStyle {
    bool group;     // N, P, C
    bool percent;   // P: the value times 100, then " %"
    bool currency;  // C: "¤n", "(¤n)" when negative
};

// The style of one of the letters F N P C, either case.
FixedStyle StyleOf(char fmt) {
    const char lower = static_cast<char>(fmt | 0x20);
    return {lower == 'n' || lower == 'p' || lower == 'c', lower == 'p', lower == 'c'};
}

// What comes before the digits: "-", or "¤" and "(¤" for currency; at most 3 bytes. Returns the end.
char* PutSignOpen(char* dst, bool negative, const FixedStyle& style) {
    if (style.currency) {
        if (negative) *dst++ = '(';
        std::memcpy(dst, kCurrencySymbol.data(), kCurrencySymbol.size());
        return dst + kCurrencySymbol.size();
    }
    if (negative) *dst++ = '-';
    return dst;
}

// What comes after the digits: ")" for negative currency, " %" for percent; at most 3 bytes.
char* PutSignClose(char* dst, bool negative, const FixedStyle& style) {
    if (style.currency && negative) *dst++ = ')';
    if (style.percent) {
        *dst++ = ' ';
        *dst++ = '%';
    }
    return dst;
}

void AppendSignOpen(std::string& out, bool negative, const FixedStyle& style) {
    char text[4];
    out.append(text, static_cast<std::size_t>(PutSignOpen(text, negative, style) - text));
}

void AppendSignClose(std::string& out, bool negative, const FixedStyle& style) {
    char text[4];
    out.append(text, static_cast<std::size_t>(PutSignClose(text, negative, style) - text));
}

void AppendFixedStyle(std::string& out, Digits& num, int precision, const FixedStyle& style) {
    if (precision < 0) precision = 2;
    if (style.percent) num.scale += 2;
    RoundDigits(num, num.scale + precision);
    AppendSignOpen(out, num.negative, style);
    AppendFixed(out, num, precision, style.group);
    AppendSignClose(out, num.negative, style);
}

void AppendScientificFormat(std::string& out, Digits& num, char fmt, int precision) {
    if (precision < 0) precision = 6;
    ++precision;
    RoundDigits(num, precision);
    if (num.negative) out += '-';
    AppendScientific(out, num, precision, fmt);
}

void AppendGeneralFormat(std::string& out, Digits& num, char fmt, int precision) {
    if (precision < 1) precision = num.count;
    RoundDigits(num, precision);
    if (num.negative) out += '-';
    AppendGeneral(out, num, precision, fmt == 'G' ? 'E' : 'e');
}

// The standard numeric formats C E F G N P on a digit string (`precision` -1: the default).
void AppendStandardNumber(std::string& out, Digits& num, char fmt, int precision) {
    switch (fmt) {
        case 'C':
        case 'c':
        case 'F':
        case 'f':
        case 'N':
        case 'n':
        case 'P':
        case 'p': AppendFixedStyle(out, num, precision, StyleOf(fmt)); return;
        case 'E':
        case 'e': AppendScientificFormat(out, num, fmt, precision); return;
        case 'G':
        case 'g': AppendGeneralFormat(out, num, fmt, precision); return;
        default: Fail(kBadSpecifier);
    }
}

// ---------------------------------------------------------------------------------------------
// Fixed-point formats of doubles without the full expansion.
//
// Most values take integer arithmetic: the 53-bit mantissa times 10^fraction is exact in 128 bits,
// so shifting it by the binary exponent gives |value| x 10^fraction with its exact remainder, which
// decides the rounding (an exact tie goes away from zero). Where the result does not fit in 64 bits,
// std::to_chars with a precision rounds the exact binary value correctly, but sends an exact tie to
// the even digit. A tie is exact only when the value's decimal expansion ends exactly one digit after
// the last one kept, and the binary form tells where it ends: m x 2^-k with m odd has exactly k
// fraction digits, the last of them a 5.

// Fraction digits the fast path handles; larger precisions take the general path.
constexpr int kFastMaxFraction = 66;
// The largest double has 309 integer digits.
constexpr std::size_t kFastBuffer = 309 + 1 + kFastMaxFraction + 8;
// The same text with a ',' between groups of three integer digits, a sign and decorations.
constexpr std::size_t kFastLine = kFastBuffer + 309 / 3 + 8;

__extension__ using u128 = unsigned __int128;

// The powers of ten that fit in 64 bits: the fractions the integer arithmetic takes.
constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1'000,
                                          10'000,
                                          100'000,
                                          1'000'000,
                                          10'000'000,
                                          100'000'000,
                                          1'000'000'000,
                                          10'000'000'000,
                                          100'000'000'000,
                                          1'000'000'000'000,
                                          10'000'000'000'000,
                                          100'000'000'000'000,
                                          1'000'000'000'000'000,
                                          10'000'000'000'000'000,
                                          100'000'000'000'000'000,
                                          1'000'000'000'000'000'000,
                                          10'000'000'000'000'000'000u};
constexpr int kMaxScaleFraction = static_cast<int>(std::size(kPowersOfTen)) - 1;

// |value| x 10^fraction rounded to an integer, an exact tie away from zero, in `scaled`; false when
// the fraction or the result is too large for 64 bits. The mantissa (below 2^53) times the power of
// ten (below 2^64) is below 2^117, exact in 128 bits.
bool ScaleToInteger(double magnitude, int fraction, std::uint64_t& scaled) {
    if (fraction > kMaxScaleFraction) return false;
    const Binary b = BinaryOf(magnitude);
    const u128 product = static_cast<u128>(b.mantissa) * kPowersOfTen[fraction];
    if (b.exponent >= 0) {
        if (b.mantissa != 0 && (b.exponent >= 64 || (product >> (64 - b.exponent)) != 0)) return false;
        scaled = static_cast<std::uint64_t>(product << b.exponent);
        return true;
    }
    const int shift = -b.exponent;
    if (shift >= 128) {  // below 2^117 / 2^128: rounds to zero
        scaled = 0;
        return true;
    }
    const u128 whole = product >> shift;
    const u128 rest = product - (whole << shift);
    const u128 rounded = whole + (rest >= u128{1} << (shift - 1) ? 1 : 0);
    if ((rounded >> 64) != 0) return false;
    scaled = static_cast<std::uint64_t>(rounded);
    return true;
}

// Adds one unit in the last place to the decimal text [buf, end); returns the new end (a carry out
// of the first digit puts a '1' in front).
char* RoundUpLastDigit(char* buf, char* end) {
    for (char* p = end; p > buf;) {
        --p;
        if (*p == '.') continue;
        if (*p != '9') {
            ++*p;
            return end;
        }
        *p = '0';
    }
    std::memmove(buf + 1, buf, static_cast<std::size_t>(end - buf));
    *buf = '1';
    return end + 1;
}

// Writes |value| with `fraction` digits after the point ("ddd.fff", or "ddd" for none), an exact tie
// rounded away from zero. Returns the end of the text in `buf` (kFastBuffer bytes).
char* FixedText(double magnitude, int fraction, char* buf) {
    const Binary b = BinaryOf(magnitude);
    if (b.mantissa == 0 || b.exponent != -(fraction + 1))
        return std::to_chars(buf, buf + kFastBuffer, magnitude, std::chars_format::fixed, fraction).ptr;
    // The text one digit further is exact and ends in the tie's 5: drop it (and a bare '.'), round up.
    char* end = std::to_chars(buf, buf + kFastBuffer, magnitude, std::chars_format::fixed, fraction + 1).ptr - 1;
    if (fraction == 0) --end;
    return RoundUpLastDigit(buf, end);
}

// Writes the fixed-point text `text` ("iii.fff" with `decimals` digits after the point, or "iii") with
// its point moved `shift` places to the right and its integer digits grouped when `group`; returns
// the end. `dst` holds kFastLine bytes.
char* PutShiftedFixed(char* dst, std::string_view text, std::size_t decimals, std::size_t shift, bool group) {
    const std::size_t dot = decimals > 0 ? text.size() - decimals - 1 : text.size();
    std::string_view whole = text.substr(0, dot);
    std::string_view fraction = decimals > 0 ? text.substr(dot + 1) : std::string_view();
    char digits[kFastBuffer];
    if (shift > 0) {
        whole.copy(digits, whole.size());
        fraction.copy(digits + whole.size(), shift);
        whole = std::string_view(digits, whole.size() + shift);
        fraction.remove_prefix(shift);
    }
    std::size_t first = 0;
    while (first + 1 < whole.size() && whole[first] == '0') ++first;
    dst = PutIntegerDigits(dst, whole.substr(first), group);
    if (!fraction.empty()) {
        *dst++ = '.';
        std::memcpy(dst, fraction.data(), fraction.size());
        dst += fraction.size();
    }
    return dst;
}

// Appends `scaled` / 10^decimals laid out in `style` ("-", grouping, "¤", " %"): the whole text is
// built in one small buffer from the integer's digits. Digit runs and zeros are copied at a fixed
// size of kRun bytes (more than the 20 digits of a 64-bit integer), which the buffers leave room for.
void AppendScaled(std::string& out, std::uint64_t scaled, int decimals, bool negative, const FixedStyle& style) {
    constexpr std::size_t kRun = 20;
    char digits[2 * kRun + 4] = {};
    const auto count = static_cast<int>(std::to_chars(digits, digits + kRun, scaled).ptr - digits);
    const int whole = count - decimals;
    // Sign and decorations 6, "0." 2, zeros below 20, digits and groups below 27, and a run's slack.
    char line[6 + 2 + 20 + 27 + kRun];
    char* p = PutSignOpen(line, negative, style);
    if (whole <= 0) {
        *p++ = '0';
    } else if (style.group) {
        p = PutIntegerDigits(p, std::string_view(digits, static_cast<std::size_t>(whole)), true);
    } else {
        std::memcpy(p, digits, kRun);
        p += whole;
    }
    if (decimals > 0) {
        *p++ = '.';
        if (whole < 0) {
            std::memset(p, '0', kRun);
            p += -whole;
        }
        const int shown = std::min(count, decimals);
        std::memcpy(p, digits + count - shown, kRun);
        p += shown;
    }
    p = PutSignClose(p, negative, style);
    out.append(line, static_cast<std::size_t>(p - line));
}

// F, N, P and C of a finite double; false when the precision is beyond the fast path. "P" scales
// the value by 10^(decimals + 2), which is the value times 100 with its decimals.
bool AppendFixedFast(std::string& out, double value, char fmt, int precision) {
    if (precision < 0) precision = 2;
    const FixedStyle style = StyleOf(fmt);
    const int shift = style.percent ? 2 : 0;
    if (precision + shift > kFastMaxFraction) return false;
    const bool negative = std::signbit(value);
    std::uint64_t scaled = 0;
    if (ScaleToInteger(std::fabs(value), precision + shift, scaled)) {
        AppendScaled(out, scaled, precision, negative, style);
        return true;
    }
    char buf[kFastBuffer];
    const char* end = FixedText(std::fabs(value), precision + shift, buf);
    const std::string_view text(buf, static_cast<std::size_t>(end - buf));
    if (!style.group && shift == 0 && !negative) {
        out.append(text);  // "F" of a positive value: the text is already laid out
        return true;
    }
    char line[kFastLine];
    char* p = PutSignOpen(line, negative, style);
    p = PutShiftedFixed(p, text, static_cast<std::size_t>(precision) + static_cast<std::size_t>(shift),
                        static_cast<std::size_t>(shift), style.group);
    p = PutSignClose(p, negative, style);
    out.append(line, static_cast<std::size_t>(p - line));
    return true;
}

// F, N, P and C of an integer: its digits (times 100 for P), then `precision` zeros.
void AppendFixedInteger(std::string& out, bool negative, std::uint64_t magnitude, char fmt, int precision) {
    if (precision < 0) precision = 2;
    const FixedStyle style = StyleOf(fmt);
    char buf[24];
    std::size_t len = static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, magnitude).ptr - buf);
    if (style.percent && magnitude != 0) {
        buf[len++] = '0';
        buf[len++] = '0';
    }
    AppendSignOpen(out, negative, style);
    AppendIntegerDigits(out, std::string_view(buf, len), style.group);
    if (precision > 0) {
        out += '.';
        out.append(static_cast<std::size_t>(precision), '0');
    }
    AppendSignClose(out, negative, style);
}

// ---------------------------------------------------------------------------------------------
// Integers and floating-point values.

// Shortest round-trip text in the general form; the exponent appears once the value needs more
// places than the type's usual precision (15 for double, 7 for float) or lies below 1E-05.
void AppendShortest(std::string& out, double value, bool single, char expChar) {
    Digits num;
    DigitsShortest(num, value, single);
    if (num.negative) out += '-';
    AppendGeneral(out, num, std::max(num.count, single ? 7 : 15), expChar);
}

// The general paths: the value's digit string, laid out by the custom pattern `spec` or by the standard
// format `f`. Kept apart so that the common formats need no digit buffer.
void AppendIntegerByDigits(std::string& out, bool negative, std::uint64_t magnitude, const Standard& f,
                           std::string_view spec) {
    Digits num;
    DigitsFromMagnitude(num, magnitude, negative);
    if (f.letter != 0) AppendStandardNumber(out, num, f.letter, f.precision);
    else AppendCustomNumber(out, num, spec);
}

void AppendFloatingByDigits(std::string& out, double value, bool single, const Standard& f, std::string_view spec) {
    Digits num;
    DigitsExact(num, value);
    if (f.letter != 0) {
        AppendStandardNumber(out, num, f.letter, f.precision);
        return;
    }
    RoundDigits(num, single ? 7 : 15);  // custom patterns see the value with the type's usual precision
    AppendCustomNumber(out, num, spec);
}

bool AppendNonFinite(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
        return true;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return true;
    }
    return false;
}

}  // namespace

Standard ParseLongStandard(std::string_view spec) {
    if (!IsAsciiLetter(spec[0])) return {0, -1};
    int n = 0;
    for (std::size_t i = 1; i < spec.size(); ++i) {
        if (!IsDigit(spec[i])) return {0, -1};
        n = n * 10 + (spec[i] - '0');
        if (static_cast<std::size_t>(n) >= kItemLimit) Fail(kBadSpecifier);
    }
    return {spec[0], spec.size() > 1 ? n : -1};
}

void AppendLongHex(std::string& out, std::uint64_t bits, bool upper, int count) {
    if (count > 16) {
        out.append(static_cast<std::size_t>(count - 16), '0');
        count = 16;
    }
    const std::uint64_t words[2] = {HexWord(static_cast<std::uint32_t>(bits >> 32), upper),
                                    HexWord(static_cast<std::uint32_t>(bits), upper)};
    char text[16];
    std::memcpy(text, words, sizeof text);
    out.append(text + 16 - count, static_cast<std::size_t>(count));
}

void AppendIntegerOther(std::string& out, const FormatArg& value, char fmt, int precision, std::string_view spec) {
    const Standard f{fmt, precision};
    const bool negative = value.GetKind() == FormatArg::Kind::Int && value.AsInt() < 0;
    const std::uint64_t magnitude = negative ? 0 - value.AsUInt() : value.AsUInt();
    if (fmt == 0) {
        AppendIntegerByDigits(out, negative, magnitude, f, spec);
        return;
    }
    switch (fmt) {
        case 'G':
        case 'g':
            if (precision >= 1) break;
            [[fallthrough]];
        case 'D':
        case 'd':
            if (negative) out += '-';
            AppendUnsigned(out, magnitude, precision);
            return;
        case 'C':
        case 'c':
        case 'F':
        case 'f':
        case 'N':
        case 'n':
        case 'P':
        case 'p': AppendFixedInteger(out, negative, magnitude, fmt, precision); return;
        case 'E':
        case 'e': break;
        default: Fail(kBadSpecifier);
    }
    AppendIntegerByDigits(out, negative, magnitude, f, spec);
}

void AppendFloating(std::string& out, double value, bool single, std::string_view spec) {
    if (AppendNonFinite(out, value)) return;
    const Standard f = ParseStandard(spec);
    const char fmt = f.letter;
    const int precision = f.precision;
    if (f.letter == 0) {
        AppendFloatingByDigits(out, value, single, f, spec);
        return;
    }
    switch (fmt) {
        case 'R':
        case 'r': AppendShortest(out, value, single, fmt == 'R' ? 'E' : 'e'); return;
        case 'G':
        case 'g':
            if (precision <= 0) {
                AppendShortest(out, value, single, fmt == 'G' ? 'E' : 'e');
                return;
            }
            break;
        case 'C':
        case 'c':
        case 'F':
        case 'f':
        case 'N':
        case 'n':
        case 'P':
        case 'p':
            if (AppendFixedFast(out, value, fmt, precision)) return;
            break;
        case 'E':
        case 'e': break;
        default: Fail(kBadSpecifier);
    }
    AppendFloatingByDigits(out, value, single, f, spec);
}

void AppendEnum(std::string& out, const FormatArg& v, std::string_view spec) {
    if (spec.size() > 1) Fail(kBadEnumFormat);
    const char fmt = spec.empty() ? 'G' : spec[0];
    const bool negative = !v.IsUnsigned() && v.AsInt() < 0;
    const std::uint64_t magnitude = negative ? 0 - v.AsUInt() : v.AsUInt();
    switch (fmt) {
        case 'G':
        case 'g':
        case 'F':
        case 'f':
            if (v.HasName()) {
                out += v.AsString();
                return;
            }
            [[fallthrough]];
        case 'D':
        case 'd':
            if (negative) out += '-';
            AppendUnsigned(out, magnitude, 0);
            return;
        case 'X':
        case 'x': {
            // All the digits of the underlying type, in two's complement.
            const int width = v.Width() > 0 && v.Width() < 8 ? v.Width() : 8;
            AppendHex(out, HexBits(v), true, width * 2);
            return;
        }
        default: Fail(kBadEnumFormat);
    }
}

}  // namespace liftoff::host::format
