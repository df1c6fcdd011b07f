// Animation helpers for the game logic: add events to a named clip of an animator's controller, clear
// all events, read a clip's length. Clip names are compared exactly. Bad input is reported in an error
// log line; a null animator or an animator without a controller throws NullReferenceException before
// anything changes.
#pragma once

#include <string>

namespace liftoff::host {
class Animator;
}

namespace liftoff {

/// Static animator helpers. Main thread only.
class AnimatorTool {
public:
    AnimatorTool() = delete;

    /// Adds an event (`eventFunctionName` at `time`) to the first clip named `clipName`, then
    /// rebinds the animator. Without such a clip: rebinds, then logs
    /// "在<clip>上添加动画事件<function>失败" at error level.
    static void AddAnimationEvent(host::Animator* animator, const std::string& clipName,
                                  const std::string& eventFunctionName, float time);
    /// As above, with the event's string parameter `stringParameter`.
    static void AddAnimationEvent(host::Animator* animator, const std::string& clipName,
                                  const std::string& eventFunctionName, const std::string& stringParameter, float time);
    /// Removes the events of every clip of the controller. No rebind, no log line.
    static void ClearAllEvent(host::Animator* animator);
    /// The length of the last clip named `clipName`; 0 (with the error line
    /// "当前动画状态机中没有名为:<clip>的动画片段") when there is none or its length is 0.
    static float GetClipLength(host::Animator* animator, const std::string& clipName);
};

}  // namespace liftoff
