/*
 * Limits a scroll view's content to a circle around its anchored origin and publishes the drag
 * direction. Each handler lets the base scroll view act first, then adjusts or reports; Start must
 * have set the radius before drags are limited.
 */
#include "uiwidgets/ScrollCircle.h"

#include <cmath>

#include "host/core/Errors.h"
#include "host/uikit/RectTransform.h"

namespace liftoff {
namespace {

host::Vector2 Normalize(host::Vector2 v) {
    const float m = std::sqrt(v.x * v.x + v.y * v.y);
    if (!(m > 1e-5f)) return {};
    return {v.x / m, v.y / m};
}

}  // namespace

host::WeakRef<ScrollCircle>& ScrollCircle::InstanceRef() {
    static host::WeakRef<ScrollCircle> instance;
    return instance;
}

ScrollCircle* ScrollCircle::Instance() { return InstanceRef().Get(); }

void ScrollCircle::Awake() {
    // A later instance takes the slot only if the earlier one is gone.
    if (!InstanceRef()) InstanceRef() = this;
    ScrollRect::Awake();
}

void ScrollCircle::Start() {
    ScrollRect::Start();
    host::RectTransform* c = content();
    if (c == nullptr) throw host::NullReferenceException();
    _mRadius = c->sizeDelta.x * 0.5f;
}

void ScrollCircle::OnBeginDrag(host::PointerEventData& e) {
    ScrollRect::OnBeginDrag(e);
    if (OnScrollCorcleStatusChange) OnScrollCorcleStatusChange(true);
}

void ScrollCircle::OnDrag(host::PointerEventData& e) {
    ScrollRect::OnDrag(e);
    host::RectTransform* c = content();
    if (c == nullptr) throw host::NullReferenceException();
    const host::Vector2 pos = c->anchoredPosition;
    // With radius 50, a position of (60,80) has length 100 and is pulled back to (30,40); v2
    // becomes (0.6,0.8).
    if (std::sqrt(pos.x * pos.x + pos.y * pos.y) > _mRadius) SetContentAnchoredPosition(Normalize(pos) * _mRadius);
    v2 = Normalize(c->anchoredPosition);
}

void ScrollCircle::OnEndDrag(host::PointerEventData& e) {
    ScrollRect::OnEndDrag(e);
    // Cleared before the listener runs, so it already sees a zero direction.
    v2 = {};
    if (OnScrollCorcleStatusChange) OnScrollCorcleStatusChange(false);
}

}  // namespace liftoff
