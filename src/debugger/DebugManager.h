// The debug key chord: P going down while O is held shows or hides the scene's debug object and the
// in-game debugger's object, each flipped from its own state. The component's object survives scene
// loads from its start on.
#pragma once

#include "host/core/Object.h"
#include "host/runtime/Component.h"
#include "host/runtime/SceneObject.h"

namespace liftoff {

/// A scene component; placed in scenes, never created by the system.
class DebugManager final : public host::Component {
public:
    /// The debug object the chord shows and hides; set in the scene (nothing happens to it while unset).
    host::WeakRef<host::SceneObject> Debug;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace liftoff
