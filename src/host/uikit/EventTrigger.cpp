#include "host/uikit/EventTrigger.h"

#include "host/core/Errors.h"

namespace liftoff::host {

void EventTrigger::Execute(EventTriggerType kind, BaseEventData& e) {
    // index loop: a callback may add entries
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        if (triggers[i].eventID != kind) continue;
        const TriggerEvent callbacks = triggers[i].callback;  // a callback may empty the list
        callbacks.Invoke(e);
    }
}

void EventTrigger::Send(EventTriggerType kind, BaseEventData& e) {
    auto pointer = [&]() -> PointerEventData& {
        auto* p = dynamic_cast<PointerEventData*>(&e);
        if (p == nullptr) throw InvalidCastException();
        return *p;
    };
    switch (kind) {
        case EventTriggerType::PointerEnter: return OnPointerEnter(pointer());
        case EventTriggerType::PointerExit: return OnPointerExit(pointer());
        case EventTriggerType::PointerDown: return OnPointerDown(pointer());
        case EventTriggerType::PointerUp: return OnPointerUp(pointer());
        case EventTriggerType::PointerClick: return OnPointerClick(pointer());
        case EventTriggerType::Drag: return OnDrag(pointer());
        case EventTriggerType::Drop: return OnDrop(pointer());
        case EventTriggerType::Scroll: return OnScroll(pointer());
        case EventTriggerType::UpdateSelected: return OnUpdateSelected(e);
        case EventTriggerType::Select: return OnSelect(e);
        case EventTriggerType::Deselect: return OnDeselect(e);
        case EventTriggerType::Move: return OnMove(e);
        case EventTriggerType::InitializePotentialDrag: return OnInitializePotentialDrag(pointer());
        case EventTriggerType::BeginDrag: return OnBeginDrag(pointer());
        case EventTriggerType::EndDrag: return OnEndDrag(pointer());
        case EventTriggerType::Submit: return OnSubmit(e);
        case EventTriggerType::Cancel: return OnCancel(e);
    }
    throw ArgumentOutOfRangeException("Unknown event kind.");
}

}  // namespace liftoff::host
