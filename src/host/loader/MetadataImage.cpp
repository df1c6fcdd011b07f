#include "host/loader/MetadataImage.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <unordered_set>

#include "host/core/Errors.h"
#include "host/core/Text.h"
#include "host/core/Type.h"

namespace liftoff::host {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'L', 'F', 'M', 'D'};
constexpr std::size_t kHeaderSize = 12;  // magic, version, reserved, total size
constexpr std::size_t kMinimumSize = kHeaderSize + 2 + 1 + 4 + 4;

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutU32At(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void PutName(std::vector<std::uint8_t>& out, std::string_view name) {
    PutU16(out, static_cast<std::uint16_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}

// Bounds-checked little-endian reader over the image.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool U16(std::uint16_t& v) {
        if (Remaining() < 2) return false;
        v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool U32(std::uint32_t& v) {
        if (Remaining() < 4) return false;
        v = 0;
        for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return true;
    }
    bool Name(std::string& out, std::size_t maxBytes) {
        std::uint16_t length = 0;
        if (!U16(length) || length > Remaining()) return false;
        out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return MetadataImageFormat::IsValidName(out, maxBytes);
    }
    std::size_t Remaining() const { return bytes_.size() - pos_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

bool MetadataImageFormat::IsValidName(std::string_view name, std::size_t maxBytes) {
    if (name.empty() || name.size() > maxBytes || !text::IsValidUtf8(name)) return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

std::uint32_t MetadataImageFormat::Crc32(std::span<const std::uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (!bytes.empty()) {
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(bytes.size(), 1u << 30));
        crc = crc32(crc, bytes.data(), chunk);
        bytes = bytes.subspan(chunk);
    }
    return static_cast<std::uint32_t>(crc);
}

std::vector<std::uint8_t> MetadataImageFormat::Encode(const MetadataImage& image) {
    if (!IsValidName(image.libraryName, kMaxLibraryName))
        throw ArgumentException("The library name of a metadata image is empty, too long or not plain text.");
    std::unordered_set<std::string_view> seen;
    for (const std::string& name : image.typeNames) {
        if (!IsValidName(name, kMaxTypeName))
            throw ArgumentException("A type name of a metadata image is empty, too long or not plain text.");
        if (!seen.insert(name).second) throw ArgumentException("The type name " + name + " appears twice.");
    }
    if (image.typeNames.size() > 0xFFFFFFFFu) throw ArgumentException("Too many types for a metadata image.");

    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    PutU16(out, kVersion);
    PutU16(out, 0);
    PutU32(out, 0);  // total size, filled in below
    PutName(out, image.libraryName);
    PutU32(out, static_cast<std::uint32_t>(image.typeNames.size()));
    for (const std::string& name : image.typeNames) PutName(out, name);
    const std::size_t total = out.size() + 4;
    if (total > 0xFFFFFFFFu) throw ArgumentException("A metadata image may not exceed 4 GiB.");
    PutU32At(out, 8, static_cast<std::uint32_t>(total));
    PutU32(out, Crc32(out));
    return out;
}

MetadataImage MetadataImageFormat::Describe(const CodeLibrary& library) {
    MetadataImage image;
    image.libraryName = library.Name();
    for (const Type* t : library.Types()) image.typeNames.push_back(t->FullName());
    return image;
}

MetadataDecodeStatus MetadataImageFormat::Decode(std::span<const std::uint8_t> bytes, MetadataImage& out) {
    if (bytes.size() < kHeaderSize) return MetadataDecodeStatus::BadFormat;
    for (std::size_t i = 0; i < kMagic.size(); ++i)
        if (bytes[i] != kMagic[i]) return MetadataDecodeStatus::BadFormat;
    Reader header(bytes.subspan(4, kHeaderSize - 4));
    std::uint16_t version = 0, reserved = 0;
    std::uint32_t total = 0;
    header.U16(version);
    header.U16(reserved);
    header.U32(total);
    if (version != kVersion) return MetadataDecodeStatus::UnsupportedVersion;
    if (reserved != 0 || total != bytes.size() || bytes.size() < kMinimumSize) return MetadataDecodeStatus::BadFormat;

    const auto body = bytes.first(bytes.size() - 4);
    Reader checksum(bytes.last(4));
    std::uint32_t stored = 0;
    checksum.U32(stored);
    if (stored != Crc32(body)) return MetadataDecodeStatus::ChecksumMismatch;

    Reader in(body.subspan(kHeaderSize));
    out = MetadataImage{};
    std::uint32_t count = 0;
    if (!in.Name(out.libraryName, kMaxLibraryName) || !in.U32(count)) return MetadataDecodeStatus::BadFormat;
    // Each name takes at least three bytes: no count larger than that can be honest.
    if (count > in.Remaining() / 3) return MetadataDecodeStatus::BadFormat;
    out.typeNames.reserve(count);
    std::unordered_set<std::string> seen;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name;
        if (!in.Name(name, kMaxTypeName) || !seen.insert(name).second) return MetadataDecodeStatus::BadFormat;
        out.typeNames.push_back(std::move(name));
    }
    if (in.Remaining() != 0) return MetadataDecodeStatus::BadFormat;
    return MetadataDecodeStatus::Ok;
}

}  // namespace liftoff::host
