// Scroll views: a component that moves its content rectangle with pointer drags.
#pragma once

#include "host/core/Object.h"
#include "host/runtime/Component.h"
#include "host/math/Vector.h"
#include "host/uikit/EventData.h"
#include "host/uikit/RectTransform.h"

namespace liftoff::host {

/// A scroll view. Owned by its scene object; its content is a rectangle of another object (held weakly).
///
/// Drag handling: a left-button drag moves the content's anchored position by the pointer's travel
/// since the drag began (one screen pixel per local unit). Movement types, elasticity and inertia are
/// the scene's settings and are not simulated: the content stays where the last drag left it.
class ScrollRect : public Component {
public:
    /// The moved rectangle, or null.
    RectTransform* content() const { return content_.Get(); }
    void SetContent(RectTransform* content) { content_ = content; }

    virtual void OnBeginDrag(PointerEventData& e);
    virtual void OnDrag(PointerEventData& e);
    virtual void OnEndDrag(PointerEventData& e);

protected:
    /// Sets the content's anchored position (NullReferenceException without content).
    virtual void SetContentAnchoredPosition(Vector2 position);
    /// The creation and start steps of the scroll view.
    void Awake() override {}
    void Start() override {}

private:
    WeakRef<RectTransform> content_;
    Vector2 pointerStart_{};
    Vector2 contentStart_{};
    bool dragging_ = false;
};

}  // namespace liftoff::host
