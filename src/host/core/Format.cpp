#include "host/core/Format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "host/core/Errors.h"
#include "host/core/Text.h"

namespace liftoff::host {

namespace {

constexpr const char* kInvalidString = "Input string was not in a correct format.";
constexpr const char* kIndexOutOfRange =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
constexpr const char* kBadSpecifier = "Format specifier was invalid.";
constexpr const char* kBadEnumFormat = "Format String can be only 'G', 'g', 'X', 'x', 'F', 'f', 'D' or 'd'.";
constexpr const char* kBadQuote = "Cannot find a matching quote character.";

// Composite items: an index or an alignment must stay below this.
constexpr std::size_t kItemLimit = 1'000'000;
// Largest precision of a standard numeric format.
constexpr int kMaxPrecision = 999'999'999;

constexpr std::string_view kCurrencySymbol = "\xC2\xA4";  // U+00A4
constexpr std::string_view kPerMille = "\xE2\x80\xB0";     // U+2030

[[noreturn]] void Fail(const char* message) { throw FormatException(message); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Byte length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t SequenceLength(char lead) {
    const auto b = static_cast<unsigned char>(lead);
    if (b >= 0xF0 && b < 0xF8) return 4;
    if (b >= 0xE0) return b < 0xF0 ? 3 : 1;
    if (b >= 0xC0) return 2;
    return 1;
}

// Length of the code point at `pos`, clipped to the end of `s`.
std::size_t CodePointAt(std::string_view s, std::size_t pos) {
    return std::min(SequenceLength(s[pos]), s.size() - pos);
}

void AppendSigned(std::string& out, std::int64_t value) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void AppendUnsigned(std::string& out, std::uint64_t value, int minDigits) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    const auto len = static_cast<int>(r.ptr - buf);
    if (minDigits > len) out.append(static_cast<std::size_t>(minDigits - len), '0');
    out.append(buf, static_cast<std::size_t>(len));
}

// ---------------------------------------------------------------------------------------------
// Decimal digits of a number: value = 0.d1 d2 d3 ... x 10^scale, no trailing zeros, none for zero.

// The exact decimal expansion of a double has at most 767 significant digits.
constexpr int kMaxDigits = 800;

struct Digits {
    char d[kMaxDigits];
    int count = 0;
    int scale = 0;
    bool negative = false;
    // A floating-point zero keeps its sign; an integer zero has none.
    bool floating = false;
};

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
    const auto r = std::to_chars(num.d, num.d + kMaxDigits, magnitude);
    num.count = static_cast<int>(r.ptr - num.d);
    num.scale = num.count;
    TrimTrailingZeros(num);
}

// Reads "d.ddde+XX" as written by std::to_chars in scientific form.
void DigitsFromScientific(Digits& num, const char* begin, const char* end) {
    int count = 0;
    const char* p = begin;
    while (p < end && *p != 'e') {
        if (*p != '.' && count < kMaxDigits) num.d[count++] = *p;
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

// All digits of the exact binary value of a finite double.
void DigitsExact(Digits& num, double value) {
    num.negative = std::signbit(value);
    num.floating = true;
    const double a = std::fabs(value);
    if (a == 0) {
        num.count = 0;
        num.scale = 0;
        return;
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const int biased = static_cast<int>(bits >> 52);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = 0;
    if (biased == 0) {
        exponent = -1074;
    } else {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    exponent += zeros;
    // value = mantissa * 2^exponent; a bound on its count of significant decimal digits (with margin):
    // an integer has as many as its magnitude, a fraction as many as mantissa * 5^-exponent.
    int significant = 0;
    if (exponent >= 0) significant = static_cast<int>(std::log10(a)) + 2;
    else significant = static_cast<int>(std::log10(static_cast<double>(mantissa)) + -exponent * 0.69897000433601886) + 2;
    significant = std::clamp(significant, 1, kMaxDigits - 20);
    char buf[kMaxDigits + 32];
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

// Keeps the first `pos` digits; the digit after them rounds up from 5, so an exact tie goes away
// from zero. Zero loses its sign unless it is floating-point.
void RoundDigits(Digits& num, int pos) {
    int i = std::clamp(pos, 0, num.count);
    if (i == pos && i < num.count && num.d[i] >= '5') {
        while (i > 0 && num.d[i - 1] == '9') --i;
        if (i > 0) {
            ++num.d[i - 1];
        } else {
            ++num.scale;
            num.d[0] = '1';
            i = 1;
        }
    } else {
        while (i > 0 && num.d[i - 1] == '0') --i;
    }
    if (i == 0) {
        if (!num.floating) num.negative = false;
        num.scale = 0;
    }
    num.count = i;
}

void AppendExponent(std::string& out, int value, char expChar, int minDigits, bool positiveSign) {
    out += expChar;
    if (value < 0) {
        out += '-';
        value = -value;
    } else if (positiveSign) {
        out += '+';
    }
    AppendUnsigned(out, static_cast<std::uint64_t>(value), minDigits);
}

// Integer part (grouped by three with `group`), then `decimals` fraction digits.
void AppendFixed(std::string& out, const Digits& num, int decimals, bool group) {
    const int digPos = num.scale;
    int idx = 0;
    if (digPos > 0) {
        if (group) {
            for (int i = 0; i < digPos; ++i) {
                if (i > 0 && (digPos - i) % 3 == 0) out += ',';
                out += idx < num.count ? num.d[idx++] : '0';
            }
        } else {
            idx = std::min(digPos, num.count);
            out.append(num.d, static_cast<std::size_t>(idx));
            if (digPos > idx) out.append(static_cast<std::size_t>(digPos - idx), '0');
        }
    } else {
        out += '0';
    }
    if (decimals > 0) {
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

// The standard numeric formats C E F G N P on a digit string (`precision` -1: the default).
void AppendStandardNumber(std::string& out, Digits& num, char fmt, int precision) {
    switch (fmt) {
        case 'C':
        case 'c': {
            if (precision < 0) precision = 2;
            RoundDigits(num, num.scale + precision);
            // Invariant currency: "¤n" and "(¤n)".
            if (num.negative) out += '(';
            out += kCurrencySymbol;
            AppendFixed(out, num, precision, true);
            if (num.negative) out += ')';
            return;
        }
        case 'F':
        case 'f':
        case 'N':
        case 'n': {
            if (precision < 0) precision = 2;
            RoundDigits(num, num.scale + precision);
            if (num.negative) out += '-';
            AppendFixed(out, num, precision, fmt == 'N' || fmt == 'n');
            return;
        }
        case 'E':
        case 'e': {
            if (precision < 0) precision = 6;
            ++precision;
            RoundDigits(num, precision);
            if (num.negative) out += '-';
            AppendScientific(out, num, precision, fmt);
            return;
        }
        case 'G':
        case 'g': {
            if (precision < 1) precision = num.count;
            RoundDigits(num, precision);
            if (num.negative) out += '-';
            AppendGeneral(out, num, precision, fmt == 'G' ? 'E' : 'e');
            return;
        }
        case 'P':
        case 'p': {
            if (precision < 0) precision = 2;
            num.scale += 2;
            RoundDigits(num, num.scale + precision);
            // Invariant percent: "n %" and "-n %".
            if (num.negative) out += '-';
            AppendFixed(out, num, precision, true);
            out += " %";
            return;
        }
        default:
            Fail(kBadSpecifier);
    }
}

// Reads a standard numeric format "Axx" (a letter, then an optional precision). False for a custom
// format. An empty format is "G".
bool ParseStandard(std::string_view spec, char& letter, int& precision) {
    letter = 'G';
    precision = -1;
    if (spec.empty()) return true;
    if (!IsAsciiLetter(spec[0])) return false;
    int n = 0;
    for (std::size_t i = 1; i < spec.size(); ++i) {
        if (!IsDigit(spec[i])) return false;
        if (n > (kMaxPrecision - 9) / 10) Fail(kBadSpecifier);
        n = n * 10 + (spec[i] - '0');
    }
    letter = spec[0];
    if (spec.size() > 1) precision = n;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Custom numeric formats: "0", "#", ".", ",", "%", "‰", "E+0", quotes, "\" and up to three sections.

bool IsPerMilleAt(std::string_view f, std::size_t i) { return f.substr(i, kPerMille.size()) == kPerMille; }

// Start of section `which` (1 negative, 2 zero); 0, the first section, when it is missing or empty.
std::size_t FindSection(std::string_view f, int which) {
    if (which == 0) return 0;
    std::size_t i = 0;
    while (i < f.size()) {
        const char c = f[i++];
        if (c == '\'' || c == '"') {
            while (i < f.size() && f[i++] != c) {
            }
        } else if (c == '\\') {
            if (i < f.size()) ++i;
        } else if (c == ';') {
            if (--which != 0) continue;
            if (i < f.size() && f[i] != ';') return i;
            return 0;
        }
    }
    return 0;
}

void AppendCustomNumber(std::string& out, Digits& num, std::string_view f) {
    const std::size_t start = out.size();
    std::size_t section = FindSection(f, num.count == 0 ? 2 : num.negative ? 1 : 0);
    int digitCount = 0, decimalPos = 0, firstDigit = 0, lastDigit = 0;
    int thousandPos = 0, thousandCount = 0, scaleAdjust = 0;
    bool scientific = false, thousandSeps = false;
    for (;;) {
        digitCount = 0;
        decimalPos = -1;
        firstDigit = INT_MAX;
        lastDigit = 0;
        scientific = false;
        thousandPos = -1;
        thousandCount = 0;
        thousandSeps = false;
        scaleAdjust = 0;
        std::size_t i = section;
        while (i < f.size() && f[i] != ';') {
            const char c = f[i++];
            switch (c) {
                case '#':
                    ++digitCount;
                    break;
                case '0':
                    if (firstDigit == INT_MAX) firstDigit = digitCount;
                    ++digitCount;
                    lastDigit = digitCount;
                    break;
                case '.':
                    if (decimalPos < 0) decimalPos = digitCount;
                    break;
                case ',':
                    // A comma between digit placeholders groups; commas right before the decimal point
                    // divide by 1000 each.
                    if (digitCount > 0 && decimalPos < 0) {
                        if (thousandPos >= 0) {
                            if (thousandPos == digitCount) {
                                ++thousandCount;
                                break;
                            }
                            thousandSeps = true;
                        }
                        thousandPos = digitCount;
                        thousandCount = 1;
                    }
                    break;
                case '%':
                    scaleAdjust += 2;
                    break;
                case '\'':
                case '"':
                    while (i < f.size() && f[i++] != c) {
                    }
                    break;
                case '\\':
                    if (i < f.size()) ++i;
                    break;
                case 'E':
                case 'e':
                    if ((i < f.size() && f[i] == '0') ||
                        (i + 1 < f.size() && (f[i] == '+' || f[i] == '-') && f[i + 1] == '0')) {
                        while (++i < f.size() && f[i] == '0') {
                        }
                        scientific = true;
                    }
                    break;
                default:
                    if (IsPerMilleAt(f, i - 1)) {
                        scaleAdjust += 3;
                        i += kPerMille.size() - 1;
                    }
                    break;
            }
        }
        if (decimalPos < 0) decimalPos = digitCount;
        if (thousandPos >= 0) {
            if (thousandPos == decimalPos) scaleAdjust -= thousandCount * 3;
            else thousandSeps = true;
        }
        if (num.count != 0) {
            num.scale += scaleAdjust;
            RoundDigits(num, scientific ? digitCount : num.scale + digitCount - decimalPos);
            if (num.count == 0) {
                // Rounded to zero: the zero section applies, if there is one.
                const std::size_t zero = FindSection(f, 2);
                if (zero != section) {
                    section = zero;
                    continue;
                }
            }
        } else {
            if (!num.floating) num.negative = false;
            num.scale = 0;
        }
        break;
    }

    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;  // mandatory integer digits
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;     // minus mandatory fraction digits
    int digPos = 0;  // position of the next placeholder: > 0 integer digits, <= 0 fraction digits
    int adjust = 0;  // integer digits beyond the placeholders (> 0) or placeholders without digit (< 0)
    if (scientific) {
        digPos = decimalPos;
    } else {
        digPos = std::max(num.scale, decimalPos);
        adjust = num.scale - decimalPos;
    }

    // Only the first section shows a minus sign; a value below 1 gets it once its text is known.
    bool signPending = false;
    if (num.negative && section == 0) {
        if (num.scale != 0) out += '-';
        else signPending = true;
    }

    int idx = 0;
    bool decimalWritten = false;
    const auto emitDigit = [&](char ch) {
        out += ch;
        if (thousandSeps && digPos > 1 && (digPos - 1) % 3 == 0) out += ',';
    };
    std::size_t i = section;
    while (i < f.size() && f[i] != ';') {
        const char c = f[i++];
        if (adjust > 0 && (c == '#' || c == '0' || c == '.')) {
            // The digits that have no placeholder of their own go before the first one.
            while (adjust > 0) {
                emitDigit(idx < num.count ? num.d[idx++] : '0');
                --digPos;
                --adjust;
            }
        }
        switch (c) {
            case '#':
            case '0': {
                char ch = 0;
                if (adjust < 0) {
                    ++adjust;
                    ch = digPos <= firstDigit ? '0' : 0;
                } else {
                    ch = idx < num.count ? num.d[idx++] : digPos > lastDigit ? '0' : 0;
                }
                if (ch != 0) emitDigit(ch);
                --digPos;
                break;
            }
            case '.':
                if (digPos != 0 || decimalWritten) break;
                if (lastDigit < 0 || (decimalPos < digitCount && idx < num.count)) {
                    out += '.';
                    decimalWritten = true;
                }
                break;
            case '%':
                out += '%';
                break;
            case ',':
                break;
            case '\'':
            case '"':
                while (i < f.size() && f[i] != c) out += f[i++];
                if (i < f.size()) ++i;
                break;
            case '\\':
                if (i < f.size()) {
                    const std::size_t n = CodePointAt(f, i);
                    out.append(f.substr(i, n));
                    i += n;
                }
                break;
            case 'E':
            case 'e': {
                if (!scientific) {
                    out += c;
                    if (i < f.size() && (f[i] == '+' || f[i] == '-')) out += f[i++];
                    while (i < f.size() && f[i] == '0') out += f[i++];
                    break;
                }
                bool positiveSign = false;
                int zeros = 0;
                if (i < f.size() && f[i] == '0') {
                    ++zeros;
                } else if (i + 1 < f.size() && f[i] == '+' && f[i + 1] == '0') {
                    positiveSign = true;
                } else if (!(i + 1 < f.size() && f[i] == '-' && f[i + 1] == '0')) {
                    out += c;
                    break;
                }
                while (++i < f.size() && f[i] == '0') ++zeros;
                zeros = std::min(zeros, 10);
                AppendExponent(out, num.count == 0 ? 0 : num.scale - decimalPos, c, zeros, positiveSign);
                scientific = false;
                break;
            }
            default:
                if (IsPerMilleAt(f, i - 1)) {
                    out += kPerMille;
                    i += kPerMille.size() - 1;
                } else {
                    out += c;
                }
                break;
        }
    }
    if (signPending && out.size() > start) out.insert(start, 1, '-');
}

// ---------------------------------------------------------------------------------------------
// Integers and floating-point values.

void AppendInteger(std::string& out, bool negative, std::uint64_t magnitude, std::uint64_t hexBits,
                   std::string_view spec) {
    if (spec.empty()) {
        if (negative) out += '-';
        AppendUnsigned(out, magnitude, 0);
        return;
    }
    char fmt = 'G';
    int precision = -1;
    Digits num;
    if (!ParseStandard(spec, fmt, precision)) {
        DigitsFromMagnitude(num, magnitude, negative);
        AppendCustomNumber(out, num, spec);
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
        case 'X':
        case 'x': {
            const char* digits = fmt == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
            char buf[16];
            int len = 0;
            do {
                buf[15 - len++] = digits[hexBits & 0xF];
                hexBits >>= 4;
            } while (hexBits != 0);
            if (precision > len) out.append(static_cast<std::size_t>(precision - len), '0');
            out.append(buf + 16 - len, static_cast<std::size_t>(len));
            return;
        }
        case 'C':
        case 'c':
        case 'E':
        case 'e':
        case 'F':
        case 'f':
        case 'N':
        case 'n':
        case 'P':
        case 'p':
            break;
        default:
            Fail(kBadSpecifier);
    }
    DigitsFromMagnitude(num, magnitude, negative);
    AppendStandardNumber(out, num, fmt, precision);
}

// Shortest round-trip text in the general form; the exponent appears once the value needs more
// places than the type's usual precision (15 for double, 7 for float) or lies below 1E-05.
void AppendShortest(std::string& out, double value, bool single, char expChar) {
    Digits num;
    DigitsShortest(num, value, single);
    if (num.negative) out += '-';
    AppendGeneral(out, num, std::max(num.count, single ? 7 : 15), expChar);
}

void AppendFloating(std::string& out, double value, bool single, std::string_view spec) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    char fmt = 'G';
    int precision = -1;
    Digits num;
    if (!ParseStandard(spec, fmt, precision)) {
        // Custom formats see the value with the type's usual precision.
        DigitsExact(num, value);
        RoundDigits(num, single ? 7 : 15);
        AppendCustomNumber(out, num, spec);
        return;
    }
    switch (fmt) {
        case 'R':
        case 'r':
            AppendShortest(out, value, single, fmt == 'R' ? 'E' : 'e');
            return;
        case 'G':
        case 'g':
            if (precision <= 0) {
                AppendShortest(out, value, single, fmt == 'G' ? 'E' : 'e');
                return;
            }
            break;
        case 'C':
        case 'c':
        case 'E':
        case 'e':
        case 'F':
        case 'f':
        case 'N':
        case 'n':
        case 'P':
        case 'p':
            break;
        default:
            Fail(kBadSpecifier);
    }
    DigitsExact(num, value);
    AppendStandardNumber(out, num, fmt, precision);
}

// ---------------------------------------------------------------------------------------------
// Enumerations.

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
            std::uint64_t bits = v.AsUInt();
            char buf[16];
            for (int i = width * 2 - 1; i >= 0; --i) {
                buf[i] = "0123456789ABCDEF"[bits & 0xF];
                bits >>= 4;
            }
            out.append(buf, static_cast<std::size_t>(width * 2));
            return;
        }
        default:
            Fail(kBadEnumFormat);
    }
}

// ---------------------------------------------------------------------------------------------
// Dates, invariant culture.

constexpr std::string_view kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::string_view kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};

struct DateFields {
    DateTime value;
    int year, month, day, hour, minute, second, fraction, dayOfWeek;
};

DateFields FieldsOf(const DateTime& v) {
    return DateFields{v,        v.Year(),   v.Month(),        v.Day(),      v.Hour(),
                      v.Minute(), v.Second(), v.TickOfSecond(), v.DayOfWeek()};
}

void AppendOffset(std::string& out, std::int64_t offsetTicks, int tokenLen) {
    if (offsetTicks < 0) {
        out += '-';
        offsetTicks = -offsetTicks;
    } else {
        out += '+';
    }
    const auto hours = static_cast<std::uint64_t>(offsetTicks / DateTime::kTicksPerHour);
    const auto minutes = static_cast<std::uint64_t>(offsetTicks / DateTime::kTicksPerMinute % 60);
    AppendUnsigned(out, hours, tokenLen >= 2 ? 2 : 1);
    if (tokenLen >= 3) {
        out += ':';
        AppendUnsigned(out, minutes, 2);
    }
}

std::size_t RepeatCount(std::string_view f, std::size_t i) {
    std::size_t j = i + 1;
    while (j < f.size() && f[j] == f[i]) ++j;
    return j - i;
}

// `start` is where this value's text begins in `out` (an empty "F" fraction removes a '.' before it).
void AppendDateCustom(std::string& out, const DateFields& t, std::string_view f, std::size_t start) {
    std::size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        std::size_t len = 1;
        switch (c) {
            case 'g':
                len = RepeatCount(f, i);
                out += "A.D.";
                break;
            case 'h': {
                len = RepeatCount(f, i);
                const int h = t.hour % 12 == 0 ? 12 : t.hour % 12;
                AppendUnsigned(out, static_cast<std::uint64_t>(h), len >= 2 ? 2 : 1);
                break;
            }
            case 'H':
                len = RepeatCount(f, i);
                AppendUnsigned(out, static_cast<std::uint64_t>(t.hour), len >= 2 ? 2 : 1);
                break;
            case 'm':
                len = RepeatCount(f, i);
                AppendUnsigned(out, static_cast<std::uint64_t>(t.minute), len >= 2 ? 2 : 1);
                break;
            case 's':
                len = RepeatCount(f, i);
                AppendUnsigned(out, static_cast<std::uint64_t>(t.second), len >= 2 ? 2 : 1);
                break;
            case 'f':
            case 'F': {
                len = RepeatCount(f, i);
                if (len > 7) Fail(kInvalidString);
                std::uint64_t fraction = static_cast<std::uint64_t>(t.fraction);
                for (std::size_t k = len; k < 7; ++k) fraction /= 10;
                int digits = static_cast<int>(len);
                if (c == 'F') {
                    while (digits > 0 && fraction % 10 == 0) {
                        fraction /= 10;
                        --digits;
                    }
                    if (digits == 0) {
                        if (out.size() > start && out.back() == '.') out.pop_back();
                        break;
                    }
                }
                AppendUnsigned(out, fraction, digits);
                break;
            }
            case 't': {
                len = RepeatCount(f, i);
                const std::string_view designator = t.hour < 12 ? "AM" : "PM";
                out += len == 1 ? designator.substr(0, 1) : designator;
                break;
            }
            case 'd':
                len = RepeatCount(f, i);
                if (len <= 2) AppendUnsigned(out, static_cast<std::uint64_t>(t.day), static_cast<int>(len));
                else if (len == 3) out += kDayNames[t.dayOfWeek].substr(0, 3);
                else out += kDayNames[t.dayOfWeek];
                break;
            case 'M':
                len = RepeatCount(f, i);
                if (len <= 2) AppendUnsigned(out, static_cast<std::uint64_t>(t.month), static_cast<int>(len));
                else if (len == 3) out += kMonthNames[t.month - 1].substr(0, 3);
                else out += kMonthNames[t.month - 1];
                break;
            case 'y':
                len = RepeatCount(f, i);
                if (len <= 2) AppendUnsigned(out, static_cast<std::uint64_t>(t.year % 100), static_cast<int>(len));
                else AppendUnsigned(out, static_cast<std::uint64_t>(t.year), static_cast<int>(std::min<std::size_t>(len, 64)));
                break;
            case 'z':
                len = RepeatCount(f, i);
                AppendOffset(out, t.value.UtcOffsetTicks(), static_cast<int>(len));
                break;
            case 'K':
                if (t.value.GetKind() == DateTime::Kind::Utc) out += 'Z';
                else if (t.value.GetKind() == DateTime::Kind::Local) AppendOffset(out, t.value.UtcOffsetTicks(), 3);
                break;
            case ':':
                out += ':';
                break;
            case '/':
                out += '/';
                break;
            case '\'':
            case '"': {
                std::size_t j = i + 1;
                for (;;) {
                    if (j >= f.size()) Fail(kBadQuote);
                    if (f[j] == c) break;
                    if (f[j] == '\\') {
                        if (++j >= f.size()) Fail(kInvalidString);
                    }
                    const std::size_t n = CodePointAt(f, j);
                    out.append(f.substr(j, n));
                    j += n;
                }
                len = j + 1 - i;
                break;
            }
            case '%':
                // "%c": the single custom specifier c.
                if (i + 1 >= f.size() || f[i + 1] == '%') Fail(kInvalidString);
                len = 1 + CodePointAt(f, i + 1);
                AppendDateCustom(out, t, f.substr(i + 1, len - 1), start);
                break;
            case '\\':
                if (i + 1 >= f.size()) Fail(kInvalidString);
                len = 1 + CodePointAt(f, i + 1);
                out.append(f.substr(i + 1, len - 1));
                break;
            default:
                out += c;
                break;
        }
        i += len;
    }
}

void AppendDate(std::string& out, DateTime value, std::string_view spec) {
    const std::size_t start = out.size();
    std::string_view pattern = spec;
    if (spec.empty()) pattern = "MM/dd/yyyy HH:mm:ss";
    if (spec.size() == 1) {
        switch (spec[0]) {
            case 'd': pattern = "MM/dd/yyyy"; break;
            case 'D': pattern = "dddd, dd MMMM yyyy"; break;
            case 'f': pattern = "dddd, dd MMMM yyyy HH:mm"; break;
            case 'F': pattern = "dddd, dd MMMM yyyy HH:mm:ss"; break;
            case 'g': pattern = "MM/dd/yyyy HH:mm"; break;
            case 'G': pattern = "MM/dd/yyyy HH:mm:ss"; break;
            case 'm':
            case 'M': pattern = "MMMM dd"; break;
            case 'o':
            case 'O': pattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK"; break;
            case 'r':
            case 'R': pattern = "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'"; break;
            case 's': pattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss"; break;
            case 't': pattern = "HH:mm"; break;
            case 'T': pattern = "HH:mm:ss"; break;
            case 'u': pattern = "yyyy'-'MM'-'dd HH':'mm':'ss'Z'"; break;
            case 'U':
                value = value.ToUniversalTime();
                pattern = "dddd, dd MMMM yyyy HH:mm:ss";
                break;
            case 'y':
            case 'Y': pattern = "yyyy MMMM"; break;
            default: Fail(kInvalidString);
        }
    }
    AppendDateCustom(out, FieldsOf(value), pattern, start);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void AppendValue(std::string& out, const FormatArg& value, std::string_view spec) {
    switch (value.GetKind()) {
        case FormatArg::Kind::Null:
            return;
        case FormatArg::Kind::Bool:
            out += value.AsInt() != 0 ? "True" : "False";
            return;
        case FormatArg::Kind::Int: {
            const std::int64_t v = value.AsInt();
            const int width = value.Width();
            const std::uint64_t mask = width > 0 && width < 8 ? (std::uint64_t{1} << (width * 8)) - 1 : ~std::uint64_t{0};
            const auto bits = static_cast<std::uint64_t>(v);
            AppendInteger(out, v < 0, v < 0 ? 0 - bits : bits, bits & mask, spec);
            return;
        }
        case FormatArg::Kind::UInt:
            AppendInteger(out, false, value.AsUInt(), value.AsUInt(), spec);
            return;
        case FormatArg::Kind::Single:
            AppendFloating(out, static_cast<double>(value.AsSingle()), true, spec);
            return;
        case FormatArg::Kind::Double:
            AppendFloating(out, value.AsDouble(), false, spec);
            return;
        case FormatArg::Kind::String:
            out += value.AsString();
            return;
        case FormatArg::Kind::Char:
            text::AppendCodePoint(out, static_cast<char32_t>(value.AsUInt()));
            return;
        case FormatArg::Kind::Date:
            AppendDate(out, value.AsDate(), spec);
            return;
        case FormatArg::Kind::Enum:
            AppendEnum(out, value, spec);
            return;
        case FormatArg::Kind::Custom:
            if (value.Writer() != nullptr) value.Writer()(value.CustomValue(), spec, out);
            return;
    }
}

void AppendFormat(std::string& out, std::string_view format, std::span<const FormatArg> args) {
    const char* p = format.data();
    const char* const end = p + format.size();
    for (;;) {
        // Literal text up to the next brace.
        const char* text = p;
        while (p < end && *p != '{' && *p != '}') ++p;
        out.append(text, static_cast<std::size_t>(p - text));
        if (p == end) return;
        if (*p == '}') {
            if (p + 1 < end && p[1] == '}') {
                out += '}';
                p += 2;
                continue;
            }
            Fail(kInvalidString);
        }
        if (p + 1 < end && p[1] == '{') {
            out += '{';
            p += 2;
            continue;
        }
        ++p;

        // {index[,alignment][:formatString]}
        if (p == end || !IsDigit(*p)) Fail(kInvalidString);
        std::size_t index = 0;
        do {
            index = index * 10 + static_cast<std::size_t>(*p - '0');
            if (++p == end) Fail(kInvalidString);
        } while (IsDigit(*p) && index < kItemLimit);
        if (index >= args.size()) Fail(kIndexOutOfRange);

        if (*p == '}') {
            // The common item "{n}": strings and integers are written in place, without a detour.
            ++p;
            const FormatArg& arg = args[index];
            switch (arg.GetKind()) {
                case FormatArg::Kind::String:
                    out.append(arg.AsString());
                    continue;
                case FormatArg::Kind::Int:
                    AppendSigned(out, arg.AsInt());
                    continue;
                case FormatArg::Kind::UInt:
                    AppendUnsigned(out, arg.AsUInt(), 0);
                    continue;
                default: {
                    const std::size_t mark = out.size();
                    try {
                        AppendValue(out, arg, {});
                    } catch (...) {
                        out.resize(mark);
                        throw;
                    }
                    continue;
                }
            }
        }
        while (p < end && *p == ' ') ++p;

        bool leftAlign = false;
        std::size_t width = 0;
        if (p < end && *p == ',') {
            ++p;
            while (p < end && *p == ' ') ++p;
            if (p == end) Fail(kInvalidString);
            if (*p == '-') {
                leftAlign = true;
                if (++p == end) Fail(kInvalidString);
            }
            if (!IsDigit(*p)) Fail(kInvalidString);
            do {
                width = width * 10 + static_cast<std::size_t>(*p - '0');
                if (++p == end) Fail(kInvalidString);
            } while (IsDigit(*p) && width < kItemLimit);
            if (width >= kItemLimit) Fail(kInvalidString);
            while (p < end && *p == ' ') ++p;
        }
        if (p == end) Fail(kInvalidString);

        std::string_view spec;
        if (*p == ':') {
            const char* s = ++p;
            for (;;) {
                if (p == end || *p == '{') Fail(kInvalidString);
                if (*p == '}') break;
                ++p;
            }
            spec = std::string_view(s, static_cast<std::size_t>(p - s));
        } else if (*p != '}') {
            Fail(kInvalidString);
        }
        ++p;

        const std::size_t mark = out.size();
        try {
            AppendValue(out, args[index], spec);
        } catch (...) {
            out.resize(mark);
            throw;
        }
        if (width > 0) {
            const std::size_t length = text::Utf16Length(std::string_view(out).substr(mark));
            if (length < width) {
                if (leftAlign) out.append(width - length, ' ');
                else out.insert(mark, width - length, ' ');
            }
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
