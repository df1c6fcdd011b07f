// An empty marker class kept for the game logic's scene-icon code.
#pragma once

namespace liftoff {

/// Has no members.
class SceneIconUtils {
public:
    SceneIconUtils() = default;
};

}  // namespace liftoff
