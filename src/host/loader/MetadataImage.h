// The metadata image: the file that supplements a precompiled code library. It names the library and
// lists the full names of its types, and carries a checksum over everything before it.
//
// Layout (all integers little-endian):
//   0   4 bytes  magic "LFMD"
//   4   u16      format version (1)
//   6   u16      reserved, 0
//   8   u32      total size of the image in bytes, checksum included
//   12  u16      length of the library name, then its UTF-8 bytes (1..255 bytes)
//       u32      number of type names, then for each: u16 length and UTF-8 bytes (1..1024 bytes)
//       u32      CRC-32 (IEEE 802.3, as zlib computes it) of every byte before it
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace liftoff::host {

class CodeLibrary;

/// The decoded content of a metadata image.
struct MetadataImage {
    /// The name of the precompiled library it describes ("mscorlib").
    std::string libraryName;
    /// Full names of the types, in the order the image lists them; no duplicates.
    std::vector<std::string> typeNames;
};

/// Outcome of decoding a metadata image.
enum class MetadataDecodeStatus : std::int32_t {
    Ok = 0,
    /// Not a metadata image: too short, wrong magic, wrong size, or a malformed body.
    BadFormat = 1,
    /// A metadata image of a format version this host does not read.
    UnsupportedVersion = 2,
    /// The checksum does not match the bytes: the image was altered or damaged.
    ChecksumMismatch = 3,
};

/// Reads and checks metadata images. Stateless.
class MetadataImageFormat {
public:
    static constexpr std::uint16_t kVersion = 1;
    static constexpr std::size_t kMaxLibraryName = 255;
    static constexpr std::size_t kMaxTypeName = 1024;

    /// The image bytes of `image`. Throws ArgumentException when a name is empty, too long, not valid
    /// UTF-8 or holds a control character, or when a type name repeats.
    static std::vector<std::uint8_t> Encode(const MetadataImage& image);
    /// The image that describes `library`: its name and the full names of its types in order.
    static MetadataImage Describe(const CodeLibrary& library);
    /// Decodes `bytes` into `out` (left unspecified unless Ok). Never reads outside `bytes`.
    static MetadataDecodeStatus Decode(std::span<const std::uint8_t> bytes, MetadataImage& out);
    /// CRC-32 (IEEE 802.3, reflected, initial and final value 0xFFFFFFFF) of `bytes`.
    static std::uint32_t Crc32(std::span<const std::uint8_t> bytes);
    /// Whether `name` may appear in an image as a library or type name of at most `maxBytes` bytes.
    static bool IsValidName(std::string_view name, std::size_t maxBytes);
};

}  // namespace liftoff::host
