/*
 * Looks up clips by name in the list of an animator's controller, then edits or measures them.
 * Both AddAnimationEvent overloads only fill in an event and pass it to the file-local AddEvent,
 * which does the search and the rebind. Every public method reaches the clips through
 * ControllerOf, and its changes land on the clip objects the controller lists, not on copies.
 */
#include "enginetools/AnimatorTool.h"

#include "host/anim/Animator.h"
#include "host/core/Errors.h"
#include "host/core/Log.h"

namespace liftoff {

namespace {

host::RuntimeAnimatorController& ControllerOf(host::Animator* animator) {
    if (animator == nullptr || animator->GetRuntimeAnimatorController() == nullptr)
        throw host::NullReferenceException();
    return *animator->GetRuntimeAnimatorController();
}

void AddEvent(host::Animator* animator, const std::string& clipName, host::AnimationEvent event) {
    auto& controller = ControllerOf(animator);
    // A copy of the list: the clips stay alive while they are walked.
    const auto clips = controller.animationClips;
    for (const auto& clip : clips) {
        if (clip != nullptr && clip->Name() == clipName) {
            // Moving the event inside the loop relies on the return below: a second match would
            // receive a moved-from event.
            clip->AddEvent(std::move(event));
            animator->Rebind();
            return;
        }
    }
    animator->Rebind();
    // The function name is still intact here, because the event is moved only in the branch that
    // returns.
    host::Log::Error("在" + clipName + "上添加动画事件" + event.functionName + "失败");
}

}  // namespace

void AnimatorTool::AddAnimationEvent(host::Animator* animator, const std::string& clipName,
                                     const std::string& eventFunctionName, float time) {
    host::AnimationEvent event;
    event.functionName = eventFunctionName;
    event.time = time;
    AddEvent(animator, clipName, std::move(event));
}

void AnimatorTool::AddAnimationEvent(host::Animator* animator, const std::string& clipName,
                                     const std::string& eventFunctionName, const std::string& stringParameter,
                                     float time) {
    host::AnimationEvent event;
    event.functionName = eventFunctionName;
    event.time = time;
    event.stringParameter = stringParameter;
    AddEvent(animator, clipName, std::move(event));
}

void AnimatorTool::ClearAllEvent(host::Animator* animator) {
    const auto clips = ControllerOf(animator).animationClips;
    for (const auto& clip : clips)
        if (clip != nullptr) clip->SetEvents({});
}

float AnimatorTool::GetClipLength(host::Animator* animator, const std::string& clipName) {
    const auto clips = ControllerOf(animator).animationClips;
    // Zero doubles as the "not found" mark. The loop doesn't stop at a match, so two clips of the
    // same name with lengths 1.5 and 2 give 2.
    float result = 0;
    for (const auto& clip : clips)
        if (clip != nullptr && clip->Name() == clipName) result = clip->Length();
    if (result == 0) host::Log::Error("当前动画状态机中没有名为:" + clipName + "的动画片段");
    return result;
}

}  // namespace liftoff
