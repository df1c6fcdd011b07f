// Hit-test filters: components that narrow where a UI graphic counts as hit by a pointer.
#pragma once

#include "host/math/Vector.h"

namespace liftoff::host {

class Camera;

/// A hit-test filter. A graphic is hit at a screen point only when every filter on its object agrees.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    /// Whether `screenPoint` (seen through `eventCamera`, null for screen space) hits.
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) = 0;
};

}  // namespace liftoff::host
