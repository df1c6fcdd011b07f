#include "host/core/Text.h"

#include <unicode/uchar.h>

namespace liftoff::host::text {

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// What a lead byte starts: how many continuation bytes follow, the payload bits of the lead, and the
// range the first continuation byte must lie in (narrower after E0, ED, F0 and F4, which rules out
// overlong forms, surrogates and values past U+10FFFF).
struct Lead {
    std::size_t continuations = 0;
    char32_t bits = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

bool ReadLead(unsigned char b, Lead& lead) {
    if (b >= 0xC2 && b <= 0xDF) {
        lead = {1, static_cast<char32_t>(b & 0x1F)};
    } else if (b >= 0xE0 && b <= 0xEF) {
        lead = {2, static_cast<char32_t>(b & 0x0F)};
        if (b == 0xE0) lead.low = 0xA0;
        if (b == 0xED) lead.high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        lead = {3, static_cast<char32_t>(b & 0x07)};
        if (b == 0xF0) lead.low = 0x90;
        if (b == 0xF4) lead.high = 0x8F;
    } else {
        return false;
    }
    return true;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (Utf16Units(cp) == 2) {
        const char32_t v = cp - 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

}  // namespace

Decoded Decode(std::string_view s, std::size_t pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) return {b0, 1, true};
    Lead lead;
    if (!ReadLead(b0, lead)) return {kReplacement, 1, false};
    char32_t cp = lead.bits;
    unsigned char low = lead.low;
    unsigned char high = lead.high;
    for (std::size_t i = 1; i <= lead.continuations; ++i) {
        if (pos + i >= s.size()) return {kReplacement, i, false};
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if (b < low || b > high) return {kReplacement, i, false};
        cp = (cp << 6) | (b & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {cp, lead.continuations + 1, true};
}

char32_t DecodeAt(std::string_view s, std::size_t& pos) {
    const Decoded d = Decode(s, pos);
    pos += d.length;
    return d.codePoint;
}

char32_t DecodeBefore(std::string_view s, std::size_t& pos) {
    // A lead byte and its continuation bytes form one step only when decoding from the lead ends
    // exactly at `pos`; otherwise the last byte is a stray continuation byte, a step of its own.
    const std::size_t earliest = pos >= 4 ? pos - 4 : 0;
    std::size_t start = pos - 1;
    while (start > earliest && IsContinuation(s[start])) --start;
    Decoded d = Decode(s, start);
    if (start + d.length != pos) {
        start = pos - 1;
        d = Decode(s, start);
    }
    pos = start;
    return d.codePoint;
}

void AppendCodePoint(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::u16string ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();) AppendUtf16(out, DecodeAt(s, pos));
    return out;
}

std::string ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t u = s[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            AppendCodePoint(out, cp);
            ++i;
        } else {
            AppendCodePoint(out, u);  // an unpaired surrogate becomes U+FFFD
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view s) {
    for (std::size_t pos = 0; pos < s.size();) {
        const Decoded d = Decode(s, pos);
        if (!d.valid) return false;
        pos += d.length;
    }
    return true;
}

std::string Sanitize(std::string_view s) {
    if (IsValidUtf8(s)) return std::string(s);
    std::string out;
    out.reserve(s.size() + 2);
    for (std::size_t pos = 0; pos < s.size();) {
        const Decoded d = Decode(s, pos);
        if (d.valid) out.append(s.substr(pos, d.length));
        else AppendCodePoint(out, kReplacement);
        pos += d.length;
    }
    return out;
}

std::size_t Utf16Length(std::string_view s) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < s.size();) units += Utf16Units(DecodeAt(s, pos));
    return units;
}

std::size_t ByteOffsetOfUnit(std::string_view s, std::size_t units) {
    std::size_t pos = 0;
    std::size_t seen = 0;
    while (pos < s.size() && seen < units) seen += Utf16Units(DecodeAt(s, pos));
    return pos;
}

bool IsWhiteSpace(char32_t c) {
    if (c >= 0x09 && c <= 0x0D) return true;
    switch (c) {
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000: return true;
        default: return c >= 0x2000 && c <= 0x200A;
    }
}

std::string_view Trim(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t next = begin;
        if (!IsWhiteSpace(DecodeAt(s, next))) break;
        begin = next;
    }
    const std::string_view rest = s.substr(begin);
    std::size_t end = rest.size();
    while (end > 0) {
        std::size_t start = end;
        if (!IsWhiteSpace(DecodeBefore(rest, start))) break;
        end = start;
    }
    return rest.substr(0, end);
}

char32_t FoldCase(char32_t cp) {
    if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + ('a' - 'A') : cp;
    if (cp > 0x10FFFF) return cp;
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(cp), U_FOLD_CASE_DEFAULT));
}

std::string FoldCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            out += static_cast<char>(FoldCase(static_cast<char32_t>(byte)));
            ++i;
            continue;
        }
        const Decoded d = Decode(utf8, i);
        if (d.valid) AppendCodePoint(out, FoldCase(d.codePoint));
        else out.append(utf8.substr(i, d.length));
        i += d.length;
    }
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const Decoded x = Decode(a, i);
        const Decoded y = Decode(b, j);
        if (x.valid != y.valid) return false;
        if (x.valid ? FoldCase(x.codePoint) != FoldCase(y.codePoint) : a.substr(i, x.length) != b.substr(j, y.length))
            return false;
        i += x.length;
        j += y.length;
    }
    return i == a.size() && j == b.size();
}

}  // namespace liftoff::host::text
