// The engine's screen capture: the screen's frame buffer saved as a PNG file or copied into a texture.
#pragma once

#include <memory>
#include <string>

namespace liftoff::host {

class Texture2D;

/// Static screen-capture facade. Main thread only.
class ScreenCapture {
public:
    /// Writes the frame buffer as a PNG file at `fileName`, created or replaced. A relative name is
    /// placed in the per-user data folder. A failed write throws the file system's error
    /// (DirectoryNotFoundException for a missing folder, ...).
    static void CaptureScreenshot(const std::string& fileName);
    /// A new 32-bit ARGB texture without mipmaps holding the frame buffer; it belongs to the caller.
    static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();
    /// How many screenshots to a file have been asked for (tests).
    static int ScreenshotRequests();
    static void ResetForTests();
};

}  // namespace liftoff::host
