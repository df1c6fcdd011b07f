// Immediate drawing requests. Headless: each request is recorded in the frame's draw list (the
// renderer's input), which tests read and the host clears when it wants.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "host/render/Material.h"
#include "host/render/Matrix4x4.h"
#include "host/render/Mesh.h"

namespace liftoff::host {

class RenderTexture;
class Texture2D;

/// One recorded draw request.
struct DrawCall {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    /// One matrix for a single draw, every instance's matrix for an instanced draw.
    std::vector<Matrix4x4> matrices;
    std::int32_t layer = 0;
    std::int32_t subMesh = 0;
    bool instanced = false;
};

/// Static drawing facade. Main thread only.
class Graphics {
public:
    /// Draws `mesh` once with `matrix` and `material` on drawing layer `layer`.
    static void DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                         std::int32_t layer);
    /// Draws `mesh`'s sub-mesh `subMesh` once per matrix with `material`.
    static void DrawMeshInstanced(std::shared_ptr<Mesh> mesh, std::int32_t subMesh, std::shared_ptr<Material> material,
                                  std::span<const Matrix4x4> matrices);
    /// Copies all pixels of `source` into `target` (sizes may differ: nearest pixel).
    static void Blit(const Texture2D& source, RenderTexture& target);
    /// Copies every pixel of `source` into `target` of the same size; throws ArgumentException otherwise.
    static void CopyTexture(const Texture2D& source, Texture2D& target);

    /// The requests recorded since the last clear.
    static const std::vector<DrawCall>& DrawCalls();
    static void ClearDrawCalls();
};

}  // namespace liftoff::host
