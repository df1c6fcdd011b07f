#include "enginetools/ScreenTool.h"

#include <vector>

#include "host/core/Errors.h"
#include "host/core/Format.h"
#include "host/core/Log.h"
#include "host/runtime/SceneObject.h"
#include "host/io/FileStream.h"
#include "host/render/Camera.h"
#include "host/render/RenderTexture.h"
#include "host/math/FloatToInt.h"
#include "host/render/ScreenCapture.h"
#include "host/render/Texture2D.h"

namespace liftoff {

namespace {

// Whole pixels of a capture rectangle's size, truncated toward zero. A capture needs at least one
// pixel each way: a smaller (or NaN) size is an argument error, thrown before anything is changed.
struct CaptureSize {
    int width;
    int height;
};

CaptureSize SizeOf(host::Rect rect) {
    const CaptureSize size{host::TruncateToInt(rect.width), host::TruncateToInt(rect.height)};
    if (size.width < 1 || size.height < 1)
        throw host::ArgumentException("A capture must be at least one pixel wide and one pixel high.");
    return size;
}

// Creates the file or replaces its contents; a missing folder or denied access throws.
void WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    host::FileStream file(path, host::FileMode::Create, host::FileAccess::Write, host::FileShare::None);
    file.Write(bytes, 0, static_cast<int>(bytes.size()));
    file.Close();
}

// Puts a camera's target and the current render target back as they were when it was made.
class TargetsRestore {
public:
    explicit TargetsRestore(host::Camera& camera)
        : camera_(&camera),
          cameraTarget_(camera.TargetTexture()),
          active_(host::RenderTexture::Active()) {}
    ~TargetsRestore() {
        if (host::Camera* camera = camera_.Get()) camera->SetTargetTexture(cameraTarget_.Get());
        host::RenderTexture::SetActive(active_.Get());
    }
    TargetsRestore(const TargetsRestore&) = delete;
    TargetsRestore& operator=(const TargetsRestore&) = delete;

private:
    host::WeakRef<host::Camera> camera_;
    host::WeakRef<host::RenderTexture> cameraTarget_;
    host::WeakRef<host::RenderTexture> active_;
};

// Renders `camera` once into a render target of `size` and reads all of that target into a new
// texture. On every path, an error included, the targets are restored and the render target released.
std::shared_ptr<host::Texture2D> RenderToTexture(host::Camera& camera, CaptureSize size) {
    const auto target = std::make_unique<host::RenderTexture>(size.width, size.height, -1);
    const TargetsRestore restore(camera);  // runs before the target is released
    camera.GetSceneObject().SetActive(true);
    camera.SetTargetTexture(target.get());
    camera.Render();
    host::RenderTexture::SetActive(target.get());
    auto texture = std::make_shared<host::Texture2D>(size.width, size.height, host::TextureFormat::ARGB32, false);
    texture->ReadPixels(host::Rect(0, 0, static_cast<float>(size.width), static_cast<float>(size.height)), 0, 0);
    texture->Apply();
    return texture;
}

}  // namespace

ScreenTool& ScreenTool::Instance() {
    static ScreenTool* instance = nullptr;
    if (instance == nullptr) instance = new ScreenTool();
    return *instance;
}

void ScreenTool::LogCaptured(const std::string& fileName) {
    host::Log::Info(host::Format("截取了一张图片: {0}", fileName));
}

void ScreenTool::ScreenShotFile(const std::string& fileName) {
    host::ScreenCapture::CaptureScreenshot(fileName);
    LogCaptured(fileName);
}

host::Routine ScreenTool::ScreenShotTex(std::string fileName, CallBack callBack) {
    co_await host::WaitForEndOfFrame{};
    std::vector<std::uint8_t> png = host::ScreenCapture::CaptureScreenshotAsTexture()->EncodeToPNG();
    WriteAllBytes(fileName, png);
    LogCaptured(fileName);
    if (callBack) callBack();
}

host::Routine ScreenTool::ScreenCapture(host::Rect rect, std::string fileName, CallBack callBack) {
    const CaptureSize size = SizeOf(rect);
    return CaptureRegion(rect, size.width, size.height, std::move(fileName), std::move(callBack));
}

host::Routine ScreenTool::CaptureRegion(host::Rect rect, int width, int height, std::string fileName,
                                        CallBack callBack) {
    co_await host::WaitForEndOfFrame{};
    host::Texture2D texture(width, height, host::TextureFormat::ARGB32, false);
    texture.ReadPixels(rect, 0, 0);
    texture.Apply();
    WriteAllBytes(fileName, texture.EncodeToPNG());
    LogCaptured(fileName);
    if (callBack) callBack();
}

std::shared_ptr<host::Texture2D> ScreenTool::CameraCapture(host::Camera* camera, host::Rect rect,
                                                           const std::string& fileName) {
    if (camera == nullptr) throw host::NullReferenceException();
    std::shared_ptr<host::Texture2D> texture = RenderToTexture(*camera, SizeOf(rect));
    WriteAllBytes(fileName, texture->EncodeToPNG());
    LogCaptured(fileName);
    return texture;
}

}  // namespace liftoff
