// Adding entries to, and emptying, the entry list of an object's existing event trigger.
#pragma once

#include "host/core/Delegate.h"
#include "host/uikit/EventTrigger.h"

namespace liftoff::host {
class RectTransform;
}

namespace liftoff {

/// Stateless helpers. The object must already carry an event trigger: without one (or with a null
/// transform) they throw NullReferenceException and change nothing.
class EventTool {
public:
    /// Appends an entry of `eventType` whose callback list holds `myFunction` itself.
    static void AddEventTrigger(host::RectTransform* insObject, host::EventTriggerType eventType,
                                host::Delegate<void(host::BaseEventData&)> myFunction);
    /// Empties the trigger's entry list.
    static void RemoveAllEventTrigger(host::RectTransform* tran);
};

}  // namespace liftoff
