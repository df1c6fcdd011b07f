#include "host/assets/BundleArchive.h"

#include <cstring>

namespace liftoff::host {

namespace {

constexpr char kMagic[8] = {'L', 'F', 'T', 'B', 'N', 'D', 'L', '1'};
constexpr std::uint32_t kMaxEntries = 1u << 20;
constexpr std::uint32_t kMaxLocation = 4096;

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint64_t GetLE(const std::uint8_t* p, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

std::vector<std::uint8_t> BundleArchive::Write(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& assets) {
    std::uint64_t indexSize = 8 + 4;
    for (const auto& [loc, bytes] : assets) indexSize += 4 + loc.size() + 16;
    std::vector<std::uint8_t> out(kMagic, kMagic + 8);
    PutU32(out, static_cast<std::uint32_t>(assets.size()));
    std::uint64_t offset = indexSize;
    for (const auto& [loc, bytes] : assets) {
        PutU32(out, static_cast<std::uint32_t>(loc.size()));
        out.insert(out.end(), loc.begin(), loc.end());
        PutU64(out, offset);
        PutU64(out, bytes.size());
        offset += bytes.size();
    }
    for (const auto& [loc, bytes] : assets) out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

std::optional<std::vector<BundleArchive::Entry>> BundleArchive::ReadIndex(const ReadAt& read, std::uint64_t length) {
    std::uint8_t head[12];
    if (length < 12 || !read(0, head, 12) || std::memcmp(head, kMagic, 8) != 0) return std::nullopt;
    const auto count = static_cast<std::uint32_t>(GetLE(head + 8, 4));
    if (count > kMaxEntries) return std::nullopt;
    std::vector<Entry> entries;
    entries.reserve(count);
    std::uint64_t pos = 12;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t n[4];
        if (pos + 4 > length || !read(pos, n, 4)) return std::nullopt;
        pos += 4;
        const auto len = static_cast<std::uint32_t>(GetLE(n, 4));
        if (len > kMaxLocation || pos + len + 16 > length) return std::nullopt;
        Entry e;
        e.Location.resize(len);
        if (len > 0 && !read(pos, reinterpret_cast<std::uint8_t*>(e.Location.data()), len)) return std::nullopt;
        pos += len;
        std::uint8_t v[16];
        if (!read(pos, v, 16)) return std::nullopt;
        pos += 16;
        e.Offset = GetLE(v, 8);
        e.Size = GetLE(v + 8, 8);
        if (e.Offset > length || e.Size > length - e.Offset) return std::nullopt;
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace liftoff::host
