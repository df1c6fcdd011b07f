/*
 * Edits the entry list of a trigger found through a rectangle's scene object; both operations
 * share one lookup that either yields a trigger or throws.
 */
#include "uiwidgets/EventTool.h"

#include "host/core/Errors.h"
#include "host/runtime/SceneObject.h"
#include "host/uikit/RectTransform.h"

namespace liftoff {
namespace {

host::EventTrigger& TriggerOf(host::RectTransform* t) {
    if (t == nullptr) throw host::NullReferenceException();
    auto* trigger = t->GetSceneObject().GetComponent<host::EventTrigger>();
    if (trigger == nullptr) throw host::NullReferenceException();
    return *trigger;
}

}  // namespace

void EventTool::AddEventTrigger(host::RectTransform* insObject, host::EventTriggerType eventType,
                                host::Delegate<void(host::BaseEventData&)> myFunction) {
    // Looked up before the entry is built, so a failed lookup leaves no partial change.
    host::EventTrigger& trigger = TriggerOf(insObject);
    host::EventTrigger::Entry entry;
    entry.eventID = eventType;
    entry.callback.Add(std::move(myFunction));
    trigger.triggers.push_back(std::move(entry));
}

// Drops entries of every event type, whoever added them.
void EventTool::RemoveAllEventTrigger(host::RectTransform* tran) { TriggerOf(tran).triggers.clear(); }

}  // namespace liftoff
