// A camera component. Headless: rendering clears its target (a render target, or the screen's frame
// buffer without one) to the clear colour, then runs the camera's draw hook, if any, on the pixels.
#pragma once

#include <functional>

#include "host/core/Object.h"
#include "host/runtime/Component.h"
#include "host/math/Color.h"
#include "host/render/PixelSurface.h"
#include "host/render/RenderTexture.h"

namespace liftoff::host {

/// A camera on a scene object. Owned by its scene object.
class Camera : public Component {
public:
    /// Draws the scene's content onto the cleared surface (tests paint what the camera "sees").
    using DrawHook = std::function<void(Camera&, PixelSurface&)>;

    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    Color BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color c) { backgroundColor_ = c; }

    /// The render target the camera draws into, or null for the screen. Held weakly.
    RenderTexture* TargetTexture() const { return target_.Get(); }
    void SetTargetTexture(RenderTexture* target) { target_ = WeakRef<RenderTexture>(target); }

    void SetDrawHook(DrawHook hook) { hook_ = std::move(hook); }
    /// Renders once: clears the target to the background colour and runs the draw hook.
    void Render();
    /// How many times the camera has rendered.
    int RenderCount() const { return renderCount_; }

private:
    float fieldOfView_ = 60.0f;
    Color backgroundColor_{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    WeakRef<RenderTexture> target_;
    DrawHook hook_;
    int renderCount_ = 0;
};

}  // namespace liftoff::host
