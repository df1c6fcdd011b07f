// Animation clips with their events, and the controller that lists the clips an animator uses.
// Clips and controllers are shared assets held through std::shared_ptr.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/core/Object.h"

namespace liftoff::host {

/// A call made when a clip's playback passes `time`. A value type; unset fields keep these defaults.
struct AnimationEvent {
    std::string functionName;
    float time = 0;
    std::string stringParameter;
    float floatParameter = 0;
    std::int32_t intParameter = 0;
    friend bool operator==(const AnimationEvent&, const AnimationEvent&) = default;
};

/// A named clip with a length in seconds and its events, in time order.
class AnimationClip : public Object {
public:
    AnimationClip(std::string name, float length) : name_(std::move(name)), length_(length) {}

    const std::string& Name() const { return name_; }
    float Length() const { return length_; }
    void SetLength(float seconds) { length_ = seconds; }

    /// The clip's events, sorted by time (stable for equal times).
    const std::vector<AnimationEvent>& Events() const { return events_; }
    /// Replaces the events (an empty list clears them).
    void SetEvents(std::vector<AnimationEvent> events);
    /// Adds one event, keeping the list sorted by time; equal events may repeat.
    void AddEvent(AnimationEvent event);

private:
    std::string name_;
    float length_;
    std::vector<AnimationEvent> events_;
};

/// The clips an animator's state machine uses, in the controller's order (a clip may repeat).
class RuntimeAnimatorController : public Object {
public:
    std::vector<std::shared_ptr<AnimationClip>> animationClips;
};

}  // namespace liftoff::host
