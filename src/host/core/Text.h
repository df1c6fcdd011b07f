// UTF-8 / UTF-16 helpers, and the one place where UTF-8 is decoded, validated and counted. Strings are
// UTF-8 everywhere; where a length, index or count is given in text units it is counted in UTF-16 code
// units, and no cut ever splits a code point.
//
// Ill-formed UTF-8 reads as U+FFFD, one for each maximal ill-formed subpart: a lead byte with the
// continuation bytes that can still follow it (so the truncated sequence F0 9F 98 is one U+FFFD), or
// else a single byte (a stray continuation byte, C0, C1, F5..FF, or a lead byte whose next byte cannot
// continue it: ED A0 80, an encoded surrogate, is three). Every function below decodes by this rule, so
// lengths, offsets, cuts and conversions agree on every input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace liftoff::host::text {

/// The replacement character, U+FFFD.
inline constexpr char32_t kReplacement = 0xFFFD;

/// One step of decoding: a code point, or one maximal ill-formed subpart read as U+FFFD.
struct Decoded {
    char32_t codePoint;
    /// Bytes read: 1 to 4 for a code point, 1 to 3 for an ill-formed subpart.
    std::size_t length;
    /// False for an ill-formed subpart (a well-formed U+FFFD is valid).
    bool valid;
};

/// Decodes the code point or ill-formed subpart that begins at byte `pos` (pos < utf8.size()).
Decoded Decode(std::string_view utf8, std::size_t pos);
/// Decodes the code point at byte `pos` (pos < utf8.size()), advancing `pos` past it; U+FFFD for an
/// ill-formed subpart, which `pos` then skips as a whole.
char32_t DecodeAt(std::string_view utf8, std::size_t& pos);
/// Decodes the code point that ends at byte `pos` (0 < pos <= utf8.size(), `pos` a boundary found by
/// decoding from the start), moving `pos` back to its first byte; U+FFFD for an ill-formed subpart.
char32_t DecodeBefore(std::string_view utf8, std::size_t& pos);

/// UTF-16 code units that `cp` takes: 2 from U+10000 on, else 1.
constexpr std::size_t Utf16Units(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

/// Decodes UTF-8 into UTF-16; each ill-formed subpart becomes U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
/// Encodes UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view utf16);
/// Encodes one code point (U+FFFD for a surrogate or a value past U+10FFFF) and appends it.
void AppendCodePoint(std::string& out, char32_t cp);
/// Replaces each maximal ill-formed subpart by U+FFFD; valid text is returned unchanged.
std::string Sanitize(std::string_view utf8);
/// Whether `utf8` is well-formed UTF-8.
bool IsValidUtf8(std::string_view utf8);

/// Number of UTF-16 code units `utf8` occupies.
std::size_t Utf16Length(std::string_view utf8);
/// Byte offset in `utf8` of the code point that begins at UTF-16 unit `units`. When `units` falls
/// inside a surrogate pair the offset of that code point's end is returned, so a cut never splits it.
/// Past the end: utf8.size().
std::size_t ByteOffsetOfUnit(std::string_view utf8, std::size_t units);

/// The white-space test for one code point (Unicode White_Space, plus the control characters
/// U+0009..U+000D, U+0085).
bool IsWhiteSpace(char32_t cp);
/// `s` without white space at both ends.
std::string_view Trim(std::string_view s);

/// The simple case folding of `cp` (Unicode's one-to-one mapping, without the Turkic special cases):
/// 'A' and 'a' both fold to 'a', 'Ä' to 'ä', 'Σ' and 'ς' to 'σ', the Kelvin sign to 'k'.
char32_t FoldCase(char32_t cp);
/// `utf8` with each code point case-folded by FoldCase; ill-formed subparts are kept byte for byte. Two
/// texts that differ only in case fold to the same text, so a search that ignores case folds both the
/// text and what it looks for.
std::string FoldCase(std::string_view utf8);
/// Whether `a` and `b` are the same text once each code point is case-folded. Ill-formed subparts
/// compare by their bytes, so two different invalid names never match.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace liftoff::host::text
