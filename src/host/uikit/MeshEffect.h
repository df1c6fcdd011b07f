// Mesh effects: components that modify the geometry a UI graphic on the same object generates.
#pragma once

#include "host/runtime/Component.h"
#include "host/uikit/VertexHelper.h"

namespace liftoff::host {

class Graphic;

/// Something that modifies a graphic's generated vertices. A graphic calls ModifyMesh of every
/// component of its object that implements this, in attachment order, also of disabled ones: each
/// effect decides itself whether it is active.
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    /// Modifies the vertices in `vh`.
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

/// Base of the mesh-effect components. Owned by its scene object.
class BaseMeshEffect : public Component, public IMeshModifier {
public:
    /// Enabled, on an object active in the hierarchy.
    bool IsActive() const { return IsActiveAndEnabled(); }
    /// The graphic on the same object, or null.
    Graphic* graphic() const;

protected:
    /// Marks the graphic's vertices for rebuild as the effect appears or disappears.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace liftoff::host
