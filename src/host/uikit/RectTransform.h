// UI rectangles: the placement of a UI element inside its parent's rectangle (anchors, pivot, size).
#pragma once

#include "host/runtime/Component.h"
#include "host/math/Rect.h"
#include "host/math/Vector.h"

namespace liftoff::host {

class Camera;

/// The rectangle of a UI element. Owned by its scene object.
///
/// The rectangle's size is `sizeDelta` plus the anchors' spread times the parent's rectangle size
/// (the parent's RectTransform; none counts as 0 × 0). Its local rectangle has the pivot at (0, 0).
/// Headless screen mapping: the element's pivot lies at the screen point `position` (x, y) and one
/// local unit is `localScale` screen pixels; the event camera plays no part.
class RectTransform : public Component {
public:
    /// Normalised anchor corners in the parent's rectangle (0..1); (0.5, 0.5) by default.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    /// Position of the pivot relative to the anchors' reference point.
    Vector2 anchoredPosition{};
    /// Size beyond the anchors' spread; 100 × 100 by default.
    Vector2 sizeDelta{100.0f, 100.0f};
    /// Normalised pivot inside the own rectangle; the centre by default.
    Vector2 pivot{0.5f, 0.5f};
    /// Scale relative to the parent.
    Vector3 localScale{1.0f, 1.0f, 1.0f};
    /// Screen position of the pivot (see the class comment).
    Vector3 position{};

    /// The rectangle in local coordinates: (-pivot × size, size).
    Rect rect() const;

    /// Converts `screenPoint` into the local coordinates of `rect`; false (and `local` unchanged) when
    /// the scale is 0 on an axis or a value is not a number.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector2& local);
};

}  // namespace liftoff::host
