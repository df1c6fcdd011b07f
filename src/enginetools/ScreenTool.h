// Screen and camera capture for the game logic: the engine's screenshot to a file, full-screen and
// region captures that wait for the end of the frame, and a camera rendered into an off-screen target.
// Every capture writes the PNG file and then the log line "截取了一张图片: <file name>".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/math/Rect.h"
#include "host/runtime/Routine.h"

namespace liftoff::host {
class Camera;
class Texture2D;
}  // namespace liftoff::host

namespace liftoff {

/// Capture operations; normally used through the shared Instance(). Keeps no state. Main thread only.
class ScreenTool {
public:
    /// Called by the waiting captures after the file and the log line have been written.
    using CallBack = std::function<void()>;

    ScreenTool() = default;

    /// The shared instance, created on first use (no lock).
    static ScreenTool& Instance();

    /// Asks the engine to save a screenshot to `fileName`, then logs.
    void ScreenShotFile(const std::string& fileName);
    /// A routine that waits for the end of the frame, then saves the whole screen as a PNG file at
    /// `fileName`, logs and calls `callBack`. Nothing happens until the caller starts it.
    host::Routine ScreenShotTex(std::string fileName, CallBack callBack = nullptr);
    /// As ScreenShotTex for the screen region `rect` (size truncated toward zero to whole pixels).
    /// Throws ArgumentException at once when the size is below one pixel either way.
    host::Routine ScreenCapture(host::Rect rect, std::string fileName, CallBack callBack = nullptr);
    /// Renders `camera` once into an off-screen target of the rect's size, reads the whole target
    /// (whatever the rect's position) into a new texture, saves that as a PNG file at `fileName`, logs
    /// and returns the texture (the caller's). The camera's object is left active; the camera's target
    /// and the current render target are put back as they were and the off-screen target released on
    /// every path, a failed write included. A null camera throws NullReferenceException, a size below
    /// one pixel either way ArgumentException, a failed write the file system's error.
    std::shared_ptr<host::Texture2D> CameraCapture(host::Camera* camera, host::Rect rect, const std::string& fileName);

private:
    static void LogCaptured(const std::string& fileName);
    static host::Routine CaptureRegion(host::Rect rect, int width, int height, std::string fileName, CallBack callBack);
};

}  // namespace liftoff
