// Numbers as text: integers, floating-point values and enumerations, with the standard numeric
// formats and custom patterns (the rules are listed in Format.h). Internal to the formatter; integer
// "X" is inline here, so that the composite item reader writes it without a call.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "host/core/Format.h"
#include "host/core/FormatDigits.h"

namespace liftoff::host::format {

/// A standard numeric format "Axx": a letter, then an optional precision (-1 when left out).
struct Standard {
    char letter;    // 0: a custom pattern
    int precision;  // -1: none given
};

/// Reads a format string of any length; throws FormatException for a precision of 1,000,000 or more
/// (kItemLimit, the limit of an alignment).
Standard ParseLongStandard(std::string_view spec);

/// Reads a format string; an empty one is "G". A letter alone or with one digit is read in place.
inline Standard ParseStandard(std::string_view spec) {
    if (spec.empty()) return {'G', -1};
    if (spec.size() <= 2 && IsAsciiLetter(spec[0])) {
        if (spec.size() == 1) return {spec[0], -1};
        if (IsDigit(spec[1])) return {spec[0], spec[1] - '0'};
    }
    return ParseLongStandard(spec);
}

/// The eight hexadecimal digits of `value` as the bytes of a word in text order: each nibble is
/// spread to a byte of its own and turned into its character in one step.
[[gnu::always_inline]] inline std::uint64_t HexWord(std::uint32_t value, bool upper) {
    std::uint64_t x = value;
    x = (x | x << 16) & 0x0000'FFFF'0000'FFFF;
    x = (x | x << 8) & 0x00FF'00FF'00FF'00FF;
    x = (x | x << 4) & 0x0F0F'0F0F'0F0F'0F0F;  // byte i holds nibble i
    const std::uint64_t letters = ((x + 0x0606'0606'0606'0606) >> 4) & 0x0101'0101'0101'0101;
    x += 0x3030'3030'3030'3030 + letters * (upper ? 'A' - '9' - 1 : 'a' - '9' - 1);
    if constexpr (std::endian::native == std::endian::little) x = __builtin_bswap64(x);
    return x;
}

/// "X" with more than eight digits: `count` of them, the zeros beyond sixteen appended first.
void AppendLongHex(std::string& out, std::uint64_t bits, bool upper, int count);

/// The two hexadecimal digits of each byte value, at twice the value; upper case from 512 on.
inline constexpr std::array<char, 1024> kHexPairs = [] {
    std::array<char, 1024> pairs{};
    for (std::size_t i = 0; i < 512; ++i) {
        const char* const digits = i < 256 ? "0123456789abcdef" : "0123456789ABCDEF";
        pairs[2 * i] = digits[(i & 255) >> 4];
        pairs[2 * i + 1] = digits[i & 15];
    }
    return pairs;
}();

/// "X": hexadecimal digits of `bits`, at least `precision` of them. One or two digits come from a
/// table of digit pairs; up to eight are one word, whose leading zeros are the digits of the value's
/// unused high nibbles.
[[gnu::always_inline]] inline void AppendHex(std::string& out, std::uint64_t bits, bool upper, int precision) {
    const int count = std::max({1, static_cast<int>(std::bit_width(bits) + 3) / 4, precision});
    if (count <= 2) {
        const char* const pair = &kHexPairs[2 * (bits + (upper ? 256 : 0))];
        if (count == 2) out.append(pair, 2);
        else out.push_back(pair[1]);
        return;
    }
    if (count > 8) {
        AppendLongHex(out, bits, upper, count);
        return;
    }
    // The last `count` of the eight digits, moved to the front of the word.
    const int dropped = (8 - count) * 8;
    std::uint64_t word = HexWord(static_cast<std::uint32_t>(bits), upper);
    word = std::endian::native == std::endian::little ? word >> dropped : word << dropped;
    char text[8];
    std::memcpy(text, &word, sizeof word);
    AppendWord(out, text, static_cast<std::size_t>(count));
}

/// An integer argument (Int or UInt) in every format but "X" (see AppendInteger).
void AppendIntegerOther(std::string& out, const FormatArg& value, char letter, int precision, std::string_view spec);

/// The two's-complement bits of an integer or enumeration argument in the width of its type (1 to 8
/// bytes), for "X".
inline std::uint64_t HexBits(const FormatArg& value) {
    const unsigned unused = (64u - 8u * static_cast<unsigned>(value.Width())) & 63u;
    return value.AsUInt() << unused >> unused;
}

/// An integer argument (Int or UInt). Throws FormatException for an unknown standard format. "X" is
/// written in place.
[[gnu::always_inline]] inline void AppendInteger(std::string& out, const FormatArg& value, std::string_view spec) {
    const Standard f = ParseStandard(spec);
    if (f.letter == 'X' || f.letter == 'x') {
        AppendHex(out, HexBits(value), f.letter == 'X', f.precision);
        return;
    }
    AppendIntegerOther(out, value, f.letter, f.precision, spec);
}

/// A double, or a float (`single`) widened to double exactly. Throws FormatException for an unknown
/// standard format.
void AppendFloating(std::string& out, double value, bool single, std::string_view spec);
/// An enumeration value ("G"/"F" name or digits, "D" digits, "X" hexadecimal in the type's width).
void AppendEnum(std::string& out, const FormatArg& value, std::string_view spec);

}  // namespace liftoff::host::format
