// Scene-object helpers for the game logic: get-or-add a component, set a layer down a whole subtree.
#pragma once

#include <cstdint>
#include <type_traits>

#include "host/core/Errors.h"
#include "host/runtime/SceneObject.h"

namespace liftoff {

/// Static scene-object helpers. Main thread only.
class VelmoAPITool {
public:
    VelmoAPITool() = delete;

    /// The object's component of kind T, or a new one added to it when it has none (a component
    /// being destroyed counts as missing). A null object throws NullReferenceException.
    template <typename T>
        requires std::is_base_of_v<host::Component, T>
    static T& GetOrAddComponentVelmo(host::SceneObject* object) {
        if (object == nullptr) throw host::NullReferenceException();
        if (T* existing = object->GetComponent<T>()) return *existing;
        return object->AddComponent<T>();
    }

    /// Sets the layer of `object` and of every descendant, parents before children, inactive ones
    /// included. A null object throws NullReferenceException.
    static void SetLayerRecursively(host::SceneObject* object, std::int32_t _layer);
};

}  // namespace liftoff
