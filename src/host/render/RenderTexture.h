// Off-screen render targets, the current render target, and the screen's frame buffer. A render
// target is owned by whoever made it (std::unique_ptr); the current target and cameras refer to it
// weakly, so destroying it leaves them without a target.
#pragma once

#include <memory>
#include <vector>

#include "host/core/Object.h"
#include "host/math/Color.h"
#include "host/render/PixelSurface.h"

namespace liftoff::host {

/// An off-screen drawing target. Main thread only.
class RenderTexture : public Object {
public:
    /// A target of `width` × `height` pixels (negative sizes count as 0) with a depth buffer of
    /// `depth` bits; the stand-in keeps the value as given (also -1) and draws no depth.
    RenderTexture(int width, int height, int depth);
    ~RenderTexture() override;

    int Width() const { return surface_.width; }
    int Height() const { return surface_.height; }
    int Depth() const { return depth_; }
    PixelSurface& Surface() { return surface_; }
    const PixelSurface& Surface() const { return surface_; }

    /// The current render target, or null when drawing and reading go to the screen.
    static RenderTexture* Active();
    /// Makes `target` current (null: the screen). The reference is weak.
    static void SetActive(RenderTexture* target);

    /// A pooled target of at least the given size, held by the pool until ReleaseTemporary.
    static RenderTexture* GetTemporary(int width, int height, int depth = 0);
    /// Returns a target from GetTemporary to the pool (destroys it). Other pointers are ignored.
    static void ReleaseTemporary(RenderTexture* target);

    /// Every live render target, in creation order.
    static std::vector<RenderTexture*> LiveTargets();

private:
    PixelSurface surface_;
    int depth_;
};

/// The screen's frame buffer: what has been drawn this frame. Tests paint it directly.
class FrameBuffer {
public:
    static int Width();
    static int Height();
    /// Resizes the screen (pixels become transparent black). The default screen is 1280 × 720.
    static void SetSize(int width, int height);
    static PixelSurface& Surface();
    /// Restores the default size and clears the pixels (tests).
    static void Reset();
};

}  // namespace liftoff::host
