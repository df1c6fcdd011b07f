// Packing of two 32-bit integers into one 64-bit integer, and the build-target flags. The flags follow
// host::Application::Platform(): the editor, the desktop build, Android and the Apple build.
#pragma once

#include <cstdint>
#include <utility>

namespace liftoff {

/// Static helpers; instances hold no state.
class ToolUtils {
public:
    ToolUtils() = default;

    /// high * 2^32 + low (low taken as signed), wrapping: a negative low lowers the high part by one.
    static std::int64_t MergeInt(std::int32_t high, std::int32_t low);
    /// (bits 32..63 as a signed 32-bit integer, bits 0..19 only). The low part keeps 20 bits, so this
    /// undoes MergeInt only for low parts from 0 to 1,048,575.
    static std::pair<std::int32_t, std::int32_t> ParseLong(std::int64_t longValue);

    /// Running inside the engine's editor.
    static bool IsVelmoEditor();
    /// The stand-alone desktop build.
    static bool IsStandWindow();
    /// The Android build.
    static bool IsAndroid();
    /// An Apple platform build.
    static bool IsApple();
};

}  // namespace liftoff
