#include "engine/ScreenTool.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "host/core/Errors.h"
#include "host/core/Format.h"
#include "host/core/Log.h"
#include "host/engine/SceneObject.h"
#include "host/io/FileStream.h"
#include "host/render/Camera.h"
#include "host/render/RenderTexture.h"
#include "host/math/FloatToInt.h"
#include "host/render/ScreenCapture.h"
#include "host/render/Texture2D.h"

namespace liftoff {

namespace {

// Whole pixels of a size, truncated toward zero; NaN reads 0 and values past the int range clamp.
int WholePixels(float v) { return host::TruncateToInt(v); }

// Creates the file or replaces its contents; a missing folder or denied access throws.
void WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    host::FileStream file(path, host::FileMode::Create, host::FileAccess::Write, host::FileShare::None);
    file.Write(bytes, 0, static_cast<int>(bytes.size()));
    file.Close();
}

}  // namespace

ScreenTool& ScreenTool::Instance() {
    static ScreenTool* instance = nullptr;
    if (instance == nullptr) instance = new ScreenTool();
    return *instance;
}

void ScreenTool::LogCaptured(const std::string& fileName) { host::Log::Info(host::Format("截取了一张图片: {0}", fileName)); }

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
    co_await host::WaitForEndOfFrame{};
    host::Texture2D texture(WholePixels(rect.width), WholePixels(rect.height), host::TextureFormat::ARGB32, false);
    texture.ReadPixels(rect, 0, 0);
    texture.Apply();
    WriteAllBytes(fileName, texture.EncodeToPNG());
    LogCaptured(fileName);
    if (callBack) callBack();
}

std::shared_ptr<host::Texture2D> ScreenTool::CameraCapture(host::Camera* camera, host::Rect rect, const std::string& fileName) {
    if (camera == nullptr) throw host::NullReferenceException();
    const int width = WholePixels(rect.width), height = WholePixels(rect.height);
    auto target = std::make_unique<host::RenderTexture>(width, height, -1);
    camera->GetSceneObject().SetActive(true);
    camera->SetTargetTexture(target.get());
    camera->Render();
    host::RenderTexture::SetActive(target.get());
    auto texture = std::make_shared<host::Texture2D>(width, height, host::TextureFormat::ARGB32, false);
    texture->ReadPixels(rect, 0, 0);
    texture->Apply();
    camera->SetTargetTexture(nullptr);
    host::RenderTexture::SetActive(nullptr);
    target.reset();
    WriteAllBytes(fileName, texture->EncodeToPNG());
    LogCaptured(fileName);
    return texture;
}

}  // namespace liftoff
