// The drawing layer of each scene object (0 to 31 by convention; any value is kept as given).
// Kept beside the scene tree: an object that was never given a layer, or that has been destroyed,
// reads as layer 0.
#pragma once

#include <cstdint>

namespace liftoff::host {

class SceneObject;

/// Static layer table. Main thread only.
class ObjectLayer {
public:
    static std::int32_t Get(const SceneObject& object);
    static void Set(const SceneObject& object, std::int32_t layer);
    /// Forgets every layer (tests).
    static void Clear();
};

}  // namespace liftoff::host
