// Anchor and pivot presets for UI rectangles.
#pragma once

#include <cstdint>

namespace liftoff::host {
class RectTransform;
}

namespace liftoff {

/// Named anchor placements.
enum class AnchorPresets : std::int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottonCenter = 7,
    BottomRight = 8,
    BottomStretch = 9,
    VertStretchLeft = 10,
    VertStretchRight = 11,
    VertStretchCenter = 12,
    HorStretchTop = 13,
    HorStretchMiddle = 14,
    HorStretchBottom = 15,
    StretchAll = 16,
};

/// Named pivots.
enum class PivotPresets : std::int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

/// Stateless operations on a UI rectangle.
class RectTransformExtensions {
public:
    /// Sets the anchored position to (offsetX, offsetY), then the anchors of `allign`; values outside
    /// the presets change only the position. `BottomStretch` stretches along the bottom edge, as
    /// `HorStretchBottom` does. A null rectangle: NullReferenceException.
    static void SetAnchor(host::RectTransform* source, AnchorPresets allign, int offsetX = 0, int offsetY = 0);
    /// Sets the pivot of `preset`; values outside the presets change nothing (and do not look at
    /// `source`). A null rectangle with a preset: NullReferenceException.
    static void SetPivot(host::RectTransform* source, PivotPresets preset);
};

}  // namespace liftoff
