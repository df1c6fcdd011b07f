// A vertical three-stop colour gradient for UI labels, as a mesh effect.
#pragma once

#include "host/math/Color.h"
#include "host/uikit/MeshEffect.h"

namespace liftoff {

/// Colours the vertices of the label on its object from `bottomColor` (lowest vertex) through the
/// middle colour at height fraction `center` to `topColor` (highest vertex). Requires a label: one is
/// added when the object has none. Owned by its scene object; keeps no state between rebuilds.
/// Listed among the UI effects as "UI/Effects/TextGradient" (kMenuPath).
class UICustomTextGradient : public host::BaseMeshEffect {
public:
    static constexpr const char* kMenuPath = "UI/Effects/TextGradient";

    host::Color32 topColor{255, 255, 255, 255};
    host::Color32 bottomColor{0, 0, 0, 255};
    /// Height fraction of the middle colour (edited in 0..1).
    float center = 0.5f;

    /// Recolours every vertex. When all vertices lie at one height they take the colour of the
    /// bottom (height fraction 0).
    void ModifyMesh(host::VertexHelper& vh) override;

    /// Per channel a + (b - a) × t, truncated toward zero, with t clamped to 0..1 (NaN counts as 0).
    static host::Color32 Lerp(host::Color32 a, host::Color32 b, float t);

protected:
    void Awake() override;

private:
    host::Color32 CenterColor(host::Color32 bc, host::Color32 tc, float time) const;
};

}  // namespace liftoff
