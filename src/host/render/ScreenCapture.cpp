#include "host/render/ScreenCapture.h"

#include <filesystem>
#include <vector>

#include "host/runtime/Application.h"
#include "host/io/FileStream.h"
#include "host/render/RenderTexture.h"
#include "host/render/Texture2D.h"

namespace liftoff::host {

namespace {
int& Requests() {
    static int requests = 0;
    return requests;
}
}  // namespace

void ScreenCapture::CaptureScreenshot(const std::string& fileName) {
    ++Requests();
    std::string path = fileName;
    if (!path.empty() && !std::filesystem::path(path).is_absolute() && !Application::PersistentDataPath().empty())
        path = Application::PersistentDataPath() + "/" + path;
    std::vector<std::uint8_t> png = CaptureScreenshotAsTexture()->EncodeToPNG();
    FileStream file(path, FileMode::Create, FileAccess::Write, FileShare::None);
    file.Write(png, 0, static_cast<int>(png.size()));
    file.Close();
}

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
    const PixelSurface& screen = FrameBuffer::Surface();
    auto texture = std::make_shared<Texture2D>(screen.width, screen.height, TextureFormat::ARGB32, false);
    texture->SetPixels32(screen.pixels);
    texture->Apply();
    return texture;
}

int ScreenCapture::ScreenshotRequests() { return Requests(); }
void ScreenCapture::ResetForTests() { Requests() = 0; }

}  // namespace liftoff::host
