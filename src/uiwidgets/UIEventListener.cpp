#include "uiwidgets/UIEventListener.h"

#include "host/runtime/SceneObject.h"
#include "host/uikit/Toggle.h"

namespace liftoff {

UIEventListener& UIEventListener::Get(host::SceneObject& go) {
    if (auto* existing = go.GetComponent<UIEventListener>()) return *existing;
    return go.AddComponent<UIEventListener>();
}

UIEventListener& UIEventListener::Get(host::Component& ui) { return Get(ui.GetSceneObject()); }

void UIEventListener::CallToggle() {
    if (onToggleChange) onToggleChange(GetSceneObject().GetComponent<host::Toggle>());
}

void UIEventListener::OnPointerClick(host::PointerEventData&) { Call(onClick); }
void UIEventListener::OnPointerDown(host::PointerEventData& e) {
    Call(onDown);
    if (onPointerDown) onPointerDown(e);
}
void UIEventListener::OnPointerEnter(host::PointerEventData&) { Call(onEnter); }
void UIEventListener::OnPointerExit(host::PointerEventData&) { Call(onExit); }
void UIEventListener::OnPointerUp(host::PointerEventData& e) {
    Call(onUp);
    if (onPointerUp) onPointerUp(e);
}
void UIEventListener::OnSelect(host::BaseEventData&) {
    Call(onSelect);
    CallToggle();
}
void UIEventListener::OnUpdateSelected(host::BaseEventData&) {
    Call(onUpdateSelect);
    CallToggle();
}
void UIEventListener::OnDrag(host::PointerEventData& e) {
    Call(onDrag);
    if (onDraging) onDraging(e);
}
void UIEventListener::OnEndDrag(host::PointerEventData&) { Call(onEndDrag); }
void UIEventListener::OnBeginDrag(host::PointerEventData&) { Call(onBeginDrag); }

}  // namespace liftoff
