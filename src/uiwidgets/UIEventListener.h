// An event trigger that turns the pointer, selection and drag events of its object into public
// callback fields.
#pragma once

#include "host/core/Delegate.h"
#include "host/uikit/EventTrigger.h"

namespace liftoff::host {
class Toggle;
}

namespace liftoff {

/// Callback fields for the events of its object (null fields are skipped). Owned by its scene object.
/// Its ten handled events replace the trigger's entry list for them; the other events run the entry
/// list as the base trigger does.
class UIEventListener : public host::EventTrigger {
public:
    /// Takes the listener's own object.
    using VoidDelegate = host::Delegate<void(host::SceneObject* go)>;
    /// Takes the toggle on the listener's own object, or null.
    using ToggleDelegate = host::Delegate<void(host::Toggle* toggle)>;
    /// Takes the pointer event as delivered.
    using EventDelegate = host::Delegate<void(host::PointerEventData& eventData)>;

    VoidDelegate onClick;
    VoidDelegate onDown;
    VoidDelegate onEnter;
    VoidDelegate onExit;
    VoidDelegate onUp;
    VoidDelegate onSelect;
    VoidDelegate onUpdateSelect;
    VoidDelegate onDrag;
    VoidDelegate onEndDrag;
    VoidDelegate onBeginDrag;
    ToggleDelegate onToggleChange;
    EventDelegate onPointerDown;
    EventDelegate onPointerUp;
    EventDelegate onDraging;

    /// The listener on `go`, added when there is none.
    static UIEventListener& Get(host::SceneObject& go);
    /// The listener on the object of `ui`, added when there is none.
    static UIEventListener& Get(host::Component& ui);

    void OnPointerClick(host::PointerEventData& e) override;
    void OnPointerDown(host::PointerEventData& e) override;
    void OnPointerEnter(host::PointerEventData& e) override;
    void OnPointerExit(host::PointerEventData& e) override;
    void OnPointerUp(host::PointerEventData& e) override;
    void OnSelect(host::BaseEventData& e) override;
    void OnUpdateSelected(host::BaseEventData& e) override;
    void OnDrag(host::PointerEventData& e) override;
    void OnEndDrag(host::PointerEventData& e) override;
    void OnBeginDrag(host::PointerEventData& e) override;

private:
    void Call(const VoidDelegate& d) {
        if (d) d(&GetSceneObject());
    }
    void CallToggle();
};

}  // namespace liftoff
