#include "host/uikit/ScrollRect.h"

#include "host/core/Errors.h"
#include "host/uikit/RectTransform.h"

namespace liftoff::host {

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsActiveAndEnabled()) return;
    RectTransform* c = content();
    if (c == nullptr) throw NullReferenceException();
    pointerStart_ = e.position;
    contentStart_ = c->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != InputButton::Left || !IsActiveAndEnabled()) return;
    SetContentAnchoredPosition(contentStart_ + (e.position - pointerStart_));
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content();
    if (c == nullptr) throw NullReferenceException();
    c->anchoredPosition = position;
}

}  // namespace liftoff::host
