// Event data of the UI event system: what the engine hands to the handlers of pointer, selection and
// drag events.
#pragma once

#include <cstdint>

#include "host/math/Vector.h"

namespace liftoff::host {

class Camera;
class SceneObject;

/// Data of any UI event. A value type, owned by whoever sends the event.
class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    /// The object the event is sent to (may be null).
    SceneObject* selectedObject = nullptr;
    /// Set by a handler that consumed the event.
    bool used = false;
    void Use() { used = true; }
};

/// Which pointer button.
enum class InputButton : std::int32_t { Left = 0, Right = 1, Middle = 2 };

/// Data of a pointer event (enter, exit, down, up, click, drag).
class PointerEventData : public BaseEventData {
public:
    /// Current screen position and its change since the last event.
    Vector2 position{};
    Vector2 delta{};
    /// Screen position where the press began.
    Vector2 pressPosition{};
    InputButton button = InputButton::Left;
    /// Touch or pointer id.
    int pointerId = -1;
    /// Number of clicks in a row.
    int clickCount = 0;
    /// Whether a drag is under way.
    bool dragging = false;
    /// The camera of the press (null for screen space).
    const Camera* pressEventCamera = nullptr;
    const Camera* enterEventCamera = nullptr;
};

}  // namespace liftoff::host
