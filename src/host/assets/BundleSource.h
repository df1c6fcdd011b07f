// A bundle file opened for reading its container, in the way the manifest says the bundle was stored:
//   plain    the file itself
//   header   the file past the bytes the decryption hook says precede the container
//   stream   the stream the decryption hook opens, read in blocks of the size the hook gives
//   memory   the bytes the decryption hook returns
// The decryption hook is asked only what the bundle's way needs (BundleDecryption.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/assets/BundleDecryption.h"
#include "host/assets/PackageManifest.h"

namespace liftoff::host {

/// The bytes of one opened bundle container. Owns the stream it reads (closed when the source goes);
/// move-only; main thread (the hook is called on it).
class BundleSource {
public:
    /// Opens the bundle file at `path` the way `bundle` was stored. Throws InvalidOperationException when
    /// the bundle is stored protected and `decryption` is null; IOException when the file is shorter than
    /// its header, the hook gives no stream, or a buffer size of 0 or over 1 GiB; and whatever the file
    /// stream or the hook throws (a missing file, the memory way the game does not support).
    static BundleSource Open(const ManifestBundle& bundle, const std::string& path, IBundleDecryption* decryption);

    BundleSource(BundleSource&&) noexcept = default;
    BundleSource& operator=(BundleSource&&) noexcept = default;

    /// The container's length in bytes (the file's, less a header).
    std::uint64_t Length() const { return length_; }
    /// Reads `count` bytes at container offset `offset` into `out`; false when they are not all there.
    /// Throws what the stream's reads throw.
    bool Read(std::uint64_t offset, std::uint8_t* out, std::size_t count);
    /// The bytes of the asset at `location`, found through the container's index (BundleArchive). Throws
    /// IOException "The bundle <name> is damaged." when the index or
    /// the asset's bytes cannot be read, and "The bundle <name> does not hold <location>." when the index
    /// does not list it.
    std::vector<std::uint8_t> ReadAsset(const std::string& location);

private:
    explicit BundleSource(std::string name) : name_(std::move(name)) {}
    // Reads from the stream at base_ + offset through buffer_, one block of bufferSize_ bytes at a time.
    bool ReadStream(std::uint64_t offset, std::uint8_t* out, std::size_t count);

    std::string name_;  // the bundle's, for error texts
    std::unique_ptr<FileStream> stream_;
    std::vector<std::uint8_t> memory_;
    std::uint64_t base_ = 0;
    std::uint64_t length_ = 0;
    std::uint32_t bufferSize_ = 1u << 16;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace liftoff::host
