#include "host/render/RenderTexture.h"

#include <algorithm>

namespace liftoff::host {

namespace {

std::vector<RenderTexture*>& Live() {
    static std::vector<RenderTexture*> live;
    return live;
}

WeakRef<RenderTexture>& ActiveRef() {
    static WeakRef<RenderTexture> active;
    return active;
}

std::vector<std::unique_ptr<RenderTexture>>& Temporaries() {
    static std::vector<std::unique_ptr<RenderTexture>> pool;
    return pool;
}

constexpr int kDefaultScreenWidth = 1280;
constexpr int kDefaultScreenHeight = 720;

PixelSurface& Screen() {
    static PixelSurface screen(kDefaultScreenWidth, kDefaultScreenHeight);
    return screen;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth) : surface_(width, height), depth_(depth) {
    Live().push_back(this);
}

RenderTexture::~RenderTexture() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

RenderTexture* RenderTexture::Active() { return ActiveRef().Get(); }

void RenderTexture::SetActive(RenderTexture* target) { ActiveRef() = WeakRef<RenderTexture>(target); }

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depth) {
    auto& pool = Temporaries();
    pool.push_back(std::make_unique<RenderTexture>(width, height, depth));
    return pool.back().get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* target) {
    auto& pool = Temporaries();
    auto it = std::find_if(pool.begin(), pool.end(), [&](const auto& p) { return p.get() == target; });
    if (it != pool.end()) pool.erase(it);
}

std::vector<RenderTexture*> RenderTexture::LiveTargets() { return Live(); }

int FrameBuffer::Width() { return Screen().width; }
int FrameBuffer::Height() { return Screen().height; }
void FrameBuffer::SetSize(int width, int height) { Screen() = PixelSurface(width, height); }
PixelSurface& FrameBuffer::Surface() { return Screen(); }
void FrameBuffer::Reset() {
    Screen() = PixelSurface(kDefaultScreenWidth, kDefaultScreenHeight);
    RenderTexture::SetActive(nullptr);
}

}  // namespace liftoff::host
