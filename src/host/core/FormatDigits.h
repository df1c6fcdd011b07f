// The pieces the number and date formatters share: the error texts, integer digits with leading
// zeros, digit pairs, short appends of fixed size, and the decimal digit string that the general
// number path rounds and lays out. Internal to the formatter (Format.cpp, NumberFormat.cpp,
// CustomNumberFormat.cpp, DateFormat.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace liftoff::host::format {

inline constexpr const char* kInvalidString = "Input string was not in a correct format.";
inline constexpr const char* kIndexOutOfRange =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
inline constexpr const char* kBadSpecifier = "Format specifier was invalid.";
inline constexpr const char* kBadEnumFormat = "Format String can be only 'G', 'g', 'X', 'x', 'F', 'f', 'D' or 'd'.";
inline constexpr const char* kBadQuote = "Cannot find a matching quote character.";

/// Indexes, alignments and precisions of composite items and numeric formats stay below this, so
/// that a short format string never asks for more than about a million characters of text.
inline constexpr std::size_t kItemLimit = 1'000'000;

/// Throws FormatException with `message`.
[[noreturn]] void Fail(const char* message);

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

/// Appends the first `n` bytes (1 to 8) of `word`. Each length is its own fixed-size copy, where a
/// copy of variable length costs a library call.
[[gnu::always_inline]] inline void AppendWord(std::string& out, const char (&word)[8], std::size_t n) {
    switch (n) {
        case 1: out.append(word, 1); return;
        case 2: out.append(word, 2); return;
        case 3: out.append(word, 3); return;
        case 4: out.append(word, 4); return;
        case 5: out.append(word, 5); return;
        case 6: out.append(word, 6); return;
        case 7: out.append(word, 7); return;
        default: out.append(word, 8); return;
    }
}

/// "00" to "99": the two digits of each number below 100, at twice the number.
inline constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

/// The two digits of `value` (below 100) in kDigitPairs.
inline const char* DigitPair(unsigned value) { return &kDigitPairs[std::size_t{2} * value]; }

/// Appends the decimal digits of `value`, with leading zeros up to `minDigits`.
void AppendUnsigned(std::string& out, std::uint64_t value, int minDigits);

/// Byte length of the code point at `pos` of `s` (1 for a byte that starts no valid sequence).
std::size_t CodePointLength(std::string_view s, std::size_t pos);

/// The decimal digits of a number: value = 0.d1 d2 d3 ... x 10^scale, without trailing zeros; a zero
/// has no digits. The exact expansion of a double has at most 767 significant digits.
struct Digits {
    static constexpr int kMax = 800;
    char d[kMax];
    int count = 0;
    int scale = 0;
    bool negative = false;
    /// A floating-point zero keeps its sign; an integer zero has none.
    bool floating = false;
};

/// Keeps the first `pos` digits; the digit after them rounds up from 5, so an exact tie goes away
/// from zero. Zero loses its sign unless it is floating-point.
void RoundDigits(Digits& num, int pos);

/// Appends "E+ddd"-style exponents: `expChar`, a sign ('+' only with `positiveSign`), `minDigits` digits.
void AppendExponent(std::string& out, int value, char expChar, int minDigits, bool positiveSign);

/// A custom numeric pattern ("0.00", "#,##0", "0.0E+00", sections split by ';') applied to `num`.
void AppendCustomNumber(std::string& out, Digits& num, std::string_view pattern);

}  // namespace liftoff::host::format
