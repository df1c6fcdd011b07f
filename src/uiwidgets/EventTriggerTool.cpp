/*
 * Registers callbacks on a scene object's event trigger and clears them again; adding creates a
 * missing trigger, whereas clearing treats one as an error.
 */
#include "uiwidgets/EventTriggerTool.h"

#include "host/core/Errors.h"
#include "host/runtime/SceneObject.h"

namespace liftoff {

void EventTriggerTool::AddTriggersListener(host::SceneObject* obj, host::EventTriggerType eventType,
                                           const host::Delegate<void(host::BaseEventData&)>& action) {
    if (obj == nullptr) throw host::NullReferenceException();
    auto* trigger = obj->GetComponent<host::EventTrigger>();
    if (trigger == nullptr) trigger = &obj->AddComponent<host::EventTrigger>();
    host::EventTrigger::Entry entry;
    entry.eventID = eventType;
    // The lambda captures a copy of the delegate, because the entry outlives this call and the
    // caller's reference may not.
    entry.callback.Add([action](host::BaseEventData& e) { action(e); });
    trigger->triggers.push_back(std::move(entry));
}

void EventTriggerTool::RemoveAllTriggersListener(host::SceneObject* obj) {
    if (obj == nullptr) throw host::NullReferenceException();
    auto* trigger = obj->GetComponent<host::EventTrigger>();
    if (trigger == nullptr) throw host::NullReferenceException();
    // The trigger component itself stays on the object.
    trigger->triggers.clear();
}

}  // namespace liftoff
