// Event triggers: a component that runs listeners for UI events of its object, per event kind.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/Delegate.h"
#include "host/runtime/Component.h"
#include "host/uikit/EventData.h"

namespace liftoff::host {

/// The event kinds of an event trigger.
enum class EventTriggerType : std::int32_t {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

/// Runs the entries of its list for the events its object receives. Owned by its scene object.
///
/// The engine (or a test, standing in for the event system) calls the handler of the event's kind;
/// each handler runs, in list order, the callbacks of every entry of that kind. Subclasses replace
/// handlers to react differently.
class EventTrigger : public Component {
public:
    /// A multicast callback taking the event data.
    using TriggerEvent = Event<void(BaseEventData&)>;

    /// One entry: an event kind and its callbacks.
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        TriggerEvent callback;
    };

    /// The entries, run in order.
    std::vector<Entry> triggers;

    virtual void OnPointerEnter(PointerEventData& e) { Execute(EventTriggerType::PointerEnter, e); }
    virtual void OnPointerExit(PointerEventData& e) { Execute(EventTriggerType::PointerExit, e); }
    virtual void OnPointerDown(PointerEventData& e) { Execute(EventTriggerType::PointerDown, e); }
    virtual void OnPointerUp(PointerEventData& e) { Execute(EventTriggerType::PointerUp, e); }
    virtual void OnPointerClick(PointerEventData& e) { Execute(EventTriggerType::PointerClick, e); }
    virtual void OnDrag(PointerEventData& e) { Execute(EventTriggerType::Drag, e); }
    virtual void OnDrop(PointerEventData& e) { Execute(EventTriggerType::Drop, e); }
    virtual void OnScroll(PointerEventData& e) { Execute(EventTriggerType::Scroll, e); }
    virtual void OnUpdateSelected(BaseEventData& e) { Execute(EventTriggerType::UpdateSelected, e); }
    virtual void OnSelect(BaseEventData& e) { Execute(EventTriggerType::Select, e); }
    virtual void OnDeselect(BaseEventData& e) { Execute(EventTriggerType::Deselect, e); }
    virtual void OnMove(BaseEventData& e) { Execute(EventTriggerType::Move, e); }
    virtual void OnInitializePotentialDrag(PointerEventData& e) {
        Execute(EventTriggerType::InitializePotentialDrag, e);
    }
    virtual void OnBeginDrag(PointerEventData& e) { Execute(EventTriggerType::BeginDrag, e); }
    virtual void OnEndDrag(PointerEventData& e) { Execute(EventTriggerType::EndDrag, e); }
    virtual void OnSubmit(BaseEventData& e) { Execute(EventTriggerType::Submit, e); }
    virtual void OnCancel(BaseEventData& e) { Execute(EventTriggerType::Cancel, e); }

    /// Sends an event of `kind` to the matching handler of this trigger (the event system's dispatch).
    /// Pointer kinds need PointerEventData; other data gives InvalidCastException.
    void Send(EventTriggerType kind, BaseEventData& e);

private:
    void Execute(EventTriggerType kind, BaseEventData& e);
};

}  // namespace liftoff::host
