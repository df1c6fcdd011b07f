#include "boot/BundleStream.h"

namespace liftoff {

int BundleStream::Read(std::span<std::uint8_t> array, int offset, int count) {
    const int n = FileStream::Read(array, offset, count);
    for (int i = 0; i < n; ++i) array[static_cast<std::size_t>(offset) + static_cast<std::size_t>(i)] ^= KEY;
    return n;
}

}  // namespace liftoff
