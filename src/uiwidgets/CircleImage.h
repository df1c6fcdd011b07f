// A UI image drawn as a filled circle fan, with a coloured share of its rim and a circular hit area.
#pragma once

#include <vector>

#include "host/math/Color.h"
#include "host/math/Vector.h"
#include "host/uikit/CanvasRaycastFilter.h"
#include "host/uikit/Image.h"

namespace liftoff {

/// The circle image. Owned by its scene object. The circle's diameter is the rectangle's width; the
/// first `showPercent` of the rim (counted from angle 0, anticlockwise) takes the image's colour, the
/// rest `hideColor`. The texture coordinates map the circle onto the sprite's area, its centre on
/// that area's midpoint. Rebuilt every frame. Pointer hits count inside the rim of the last mesh fill;
/// before the first fill nothing hits.
class CircleImage : public host::Image, public host::ICanvasRaycastFilter {
public:
    /// Number of rim segments.
    int segements = 100;
    /// Share of the rim in the image's colour, 0..1.
    float showPercent = 1.0f;

    /// The colour of the hidden rim.
    host::Color32 HideColor() const { return hideColor; }
    void SetHideColor(host::Color32 c) { hideColor = c; }
    /// The rim positions of the last mesh fill.
    const std::vector<host::Vector3>& VertexList() const { return _vertexList; }

    /// Whether `screenPoint` lies inside the rim: an odd number of rim edges cross the ray towards +x,
    /// each edge holding the height of its lower end but not of its upper one.
    bool IsRaycastLocationValid(host::Vector2 screenPoint, const host::Camera* eventCamera) override;

protected:
    /// Marks the vertices dirty every frame.
    void Update() override { SetVerticesDirty(); }
    void OnPopulateMesh(host::VertexHelper& vh) override;

private:
    void AddVertex(host::VertexHelper& vh, int segements);
    void AddTriangle(host::VertexHelper& vh, int realSegements);
    host::Color32 GetOriginColor() const;
    static host::UIVertex GetUIVertex(host::Color32 col, host::Vector3 pos, host::Vector2 uvPos, host::Vector2 uvCenter,
                                      host::Vector2 uvScale);
    static int GetCrossPointNum(host::Vector2 localPoint, const std::vector<host::Vector3>& vertexList);
    static bool IsYInRang(host::Vector2 localPoint, host::Vector3 vert1, host::Vector3 vert2);
    static float GetX(host::Vector3 vert1, host::Vector3 vert2, float y);

    host::Color32 hideColor{60, 60, 60, 255};
    std::vector<host::Vector3> _vertexList;
};

}  // namespace liftoff
