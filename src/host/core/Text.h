// UTF-8 / UTF-16 helpers. Strings are UTF-8 everywhere; where a length, index or count is given in
// text units it is counted in UTF-16 code units, and no cut ever splits a code point.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace liftoff::host::text {

/// Decodes UTF-8 into UTF-16; invalid sequences become U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
/// Encodes UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view utf16);
/// Encodes one code point (U+FFFD for a surrogate or a value past U+10FFFF) and appends it.
void AppendCodePoint(std::string& out, char32_t cp);
/// Replaces every invalid UTF-8 sequence by U+FFFD; valid text is returned unchanged.
std::string Sanitize(std::string_view utf8);
/// Whether `utf8` is well-formed UTF-8.
bool IsValidUtf8(std::string_view utf8);

/// Number of UTF-16 code units `utf8` occupies.
std::size_t Utf16Length(std::string_view utf8);
/// Byte offset in `utf8` of the code point that begins at UTF-16 unit `units`. When `units` falls
/// inside a surrogate pair the offset of that code point's end is returned, so a cut never splits it.
/// Past the end: utf8.size().
std::size_t ByteOffsetOfUnit(std::string_view utf8, std::size_t units);

/// Decodes the code point at byte `pos`, advancing `pos`; U+FFFD for an invalid sequence (one byte).
char32_t DecodeAt(std::string_view utf8, std::size_t& pos);

/// The managed platform's white-space test for one code point (Unicode White_Space, plus the
/// control characters U+0009..U+000D, U+0085).
bool IsWhiteSpace(char32_t cp);
/// `s` without white space at both ends.
std::string_view Trim(std::string_view s);

}  // namespace liftoff::host::text
