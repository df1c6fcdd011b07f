#include "host/render/Camera.h"

#include "host/render/RenderTexture.h"

namespace liftoff::host {

void Camera::Render() {
    ++renderCount_;
    PixelSurface& surface = target_ ? target_->Surface() : FrameBuffer::Surface();
    surface.Fill(Color32::From(backgroundColor_));
    if (hook_) {
        DrawHook hook = hook_;  // the hook may replace itself
        hook(*this, surface);
    }
}

}  // namespace liftoff::host
