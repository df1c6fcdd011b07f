// The constants shared by the package builder and the game's decryption hook: the one-byte scramble
// key of bundles stored scrambled, and the length of the header that precedes a bundle stored behind
// a header. Both sides include this header, so they cannot drift apart.
#pragma once

#include <cstdint>

namespace liftoff::host {

/// Every stored byte of a scrambled bundle is its plain byte XOR this key, whatever its position.
inline constexpr std::uint8_t kBundleScrambleKey = 0x5A;
/// The number of bytes written before the bundle data of a bundle stored behind a header.
inline constexpr std::uint64_t kBundleHeaderLength = 32;

}  // namespace liftoff::host
