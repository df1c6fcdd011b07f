// Text encodings for the debugger's byte conversions: UTF-8 and UTF-16 (little endian).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace liftoff {

/// A text encoding. The two shared instances live for the whole process.
class TextEncoding {
public:
    virtual ~TextEncoding() = default;
    /// The encoding's name ("utf-8", "utf-16").
    virtual const char* Name() const = 0;
    /// The bytes of the UTF-8 text `text` in this encoding (invalid input becomes U+FFFD).
    virtual std::vector<std::uint8_t> GetBytes(std::string_view text) const = 0;
    /// The text of `bytes` (UTF-8); invalid sequences become U+FFFD.
    virtual std::string GetString(std::span<const std::uint8_t> bytes) const = 0;

    /// UTF-8 without a byte-order mark.
    static const TextEncoding& UTF8();
    /// UTF-16, least significant byte first, without a byte-order mark.
    static const TextEncoding& Unicode();
};

}  // namespace liftoff
