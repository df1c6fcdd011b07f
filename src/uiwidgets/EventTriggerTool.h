// Adding listeners to an object's event trigger (adding the trigger when needed) and emptying it.
#pragma once

#include "host/core/Delegate.h"
#include "host/uikit/EventTrigger.h"

namespace liftoff {

/// Stateless helpers. A null object throws NullReferenceException.
class EventTriggerTool {
public:
    /// Appends an entry of `eventType` whose callback list holds a new callback that calls `action`
    /// (so removing `action` from it later finds nothing); adds an event trigger when there is none.
    static void AddTriggersListener(host::SceneObject* obj, host::EventTriggerType eventType,
                                    const host::Delegate<void(host::BaseEventData&)>& action);
    /// Empties the entry list of the trigger on `obj`; NullReferenceException without one.
    static void RemoveAllTriggersListener(host::SceneObject* obj);
};

}  // namespace liftoff
