// A file stream over a bundle stored scrambled byte by byte: every block read un-scrambles what it read.
// Since each stored byte is its plain byte XOR the same key whatever its position, the reader may seek
// and read in pieces of any size.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/assets/BundleProtection.h"
#include "host/io/FileStream.h"

namespace liftoff {

/// Owned by whoever opened it (the asset-package service, through the decryption hook).
class BundleStream : public host::FileStream {
public:
    /// The one-byte scramble key; the package builder scrambles with the same constant.
    static constexpr std::uint8_t KEY = host::kBundleScrambleKey;

    BundleStream(const std::string& path, host::FileMode mode, host::FileAccess access, host::FileShare share)
        : FileStream(path, mode, access, share) {}
    BundleStream(const std::string& path, host::FileMode mode) : FileStream(path, mode) {}

    /// Reads up to `count` bytes into array[offset..] and un-scrambles exactly the bytes read.
    int Read(std::span<std::uint8_t> array, int offset, int count) override;
};

}  // namespace liftoff
