// The platform's integer parsing: optional white space at both ends, an optional leading sign, then
// decimal digits. White space here is the number parser's set only: U+0009..U+000D and U+0020;
// trailing NUL characters are accepted as well. Anything else is a FormatException, a number outside
// the target type's range an OverflowException (the format is checked before the range).
#pragma once

#include <cstdint>
#include <string_view>

namespace liftoff::host {

/// Parses a 32-bit signed integer. Throws FormatException ("Input string was not in a correct format.")
/// or OverflowException ("Value was either too large or too small for an Int32.").
std::int32_t ParseInt32(std::string_view text);

/// Parses a 64-bit signed integer; same rules, with "Int64" in the overflow message.
std::int64_t ParseInt64(std::string_view text);

/// Like ParseInt32 without throwing: false for a malformed or out-of-range text (`value` is then 0).
bool TryParseInt32(std::string_view text, std::int32_t& value);

}  // namespace liftoff::host
