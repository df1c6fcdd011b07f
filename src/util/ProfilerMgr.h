// Profiling hooks of the game logic. They mark named samples; this build records nothing.
#pragma once

#include <string_view>

namespace liftoff {

/// Static profiling hooks; instances hold no state.
class ProfilerMgr {
public:
    ProfilerMgr() = default;
    /// Marks the start of the sample `name`. No effect in this build.
    static void BeginSample(std::string_view name);
    /// Marks the end of the innermost sample. No effect in this build.
    static void EndSample();
};

}  // namespace liftoff
