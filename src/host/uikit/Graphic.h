// UI graphics: components that generate UI geometry from their rectangle, then let the mesh effects
// of their object modify it.
#pragma once

#include <memory>
#include <vector>

#include "host/core/Delegate.h"
#include "host/runtime/Component.h"
#include "host/math/Color.h"
#include "host/uikit/UIVertex.h"
#include "host/uikit/VertexHelper.h"

namespace liftoff::host {

class Camera;
class Material;
class RectTransform;

/// Base of the UI graphics. Owned by its scene object.
///
/// Geometry is built on request: SetVerticesDirty marks it and calls the vertices-changed callbacks
/// at once (synchronously, in registration order); Rebuild (or RebuildIfDirty, which the canvas pass
/// calls) fills a mesh builder through OnPopulateMesh, hands it to the mesh effects of the object and
/// keeps the result as the drawn mesh.
class Graphic : public Component {
public:
    using DirtyCallback = Delegate<void()>;

    /// The graphic's colour; white by default. Setting a different colour marks the vertices dirty.
    Color GetColor() const { return color_; }
    void SetColor(Color color);

    /// The material drawn with; null means the default UI material.
    const std::shared_ptr<Material>& GetMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> material);

    /// The rectangle of the object, added when the object has none.
    RectTransform& rectTransform();

    /// Marks the geometry for rebuild and calls the vertices-changed callbacks.
    void SetVerticesDirty();
    /// Whether the geometry waits for a rebuild.
    bool VerticesDirty() const { return dirty_; }
    /// Adds / removes (the last equal one) a vertices-changed callback.
    void RegisterDirtyVerticesCallback(DirtyCallback callback) { dirtyCallbacks_.Add(std::move(callback)); }
    void UnregisterDirtyVerticesCallback(const DirtyCallback& callback) { dirtyCallbacks_.Remove(callback); }
    /// Number of registered vertices-changed callbacks.
    std::size_t DirtyVerticesCallbackCount() const { return dirtyCallbacks_.Count(); }

    /// Builds the geometry now and clears the dirty mark.
    void Rebuild();
    /// Rebuild when the geometry is marked dirty.
    void RebuildIfDirty();
    /// The drawn mesh of the last rebuild: vertices and triangle indices.
    const std::vector<UIVertex>& MeshVertices() const { return meshVertices_; }
    const std::vector<int>& MeshIndices() const { return meshIndices_; }
    /// How many rebuilds have run.
    int RebuildCount() const { return rebuildCount_; }

    /// Whether the graphic counts as hit at `screenPoint`: active, and every hit-test filter on its
    /// object agrees (filters on disabled components are skipped).
    bool Raycast(Vector2 screenPoint, const Camera* eventCamera);

protected:
    /// Fills `vh` with the graphic's geometry. Default: one quad over the rectangle in the colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    void OnEnable() override { SetVerticesDirty(); }

private:
    Color color_ = Color::White();
    std::shared_ptr<Material> material_;
    Event<void()> dirtyCallbacks_;
    bool dirty_ = true;
    int rebuildCount_ = 0;
    std::vector<UIVertex> meshVertices_;
    std::vector<int> meshIndices_;
};

}  // namespace liftoff::host
