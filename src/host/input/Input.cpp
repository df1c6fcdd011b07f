#include "host/input/Input.h"

#include <deque>
#include <map>

#include "host/runtime/Time.h"

namespace liftoff::host {

namespace {

struct KeyState {
    bool held = false;
    std::int64_t downFrame = -1;
    std::int64_t upFrame = -1;
};

struct KeyEvent {
    KeyCode key;
    bool down;
    std::int64_t frame;  // the frame it takes effect in
};

struct InputState {
    std::map<KeyCode, KeyState> keys;
    std::deque<KeyEvent> events;
};

InputState& S() {
    static InputState s;
    return s;
}

// Applies the fed changes whose frame has come, and returns the current frame.
std::int64_t Current() {
    InputState& s = S();
    const std::int64_t frame = Time::FrameCount();
    while (!s.events.empty() && s.events.front().frame <= frame) {
        const KeyEvent e = s.events.front();
        s.events.pop_front();
        KeyState& k = s.keys[e.key];
        if (e.down) {
            if (!k.held) k.downFrame = e.frame;
            k.held = true;
        } else if (k.held) {
            k.held = false;
            k.upFrame = e.frame;
        }
    }
    return frame;
}

}  // namespace

bool Input::GetKeyDown(KeyCode key) {
    const std::int64_t frame = Current();
    auto it = S().keys.find(key);
    return it != S().keys.end() && it->second.downFrame == frame;
}

bool Input::GetKey(KeyCode key) {
    Current();
    auto it = S().keys.find(key);
    return it != S().keys.end() && it->second.held;
}

bool Input::GetKeyUp(KeyCode key) {
    const std::int64_t frame = Current();
    auto it = S().keys.find(key);
    return it != S().keys.end() && it->second.upFrame == frame;
}

bool Input::AnyKey() {
    Current();
    for (const auto& [key, state] : S().keys)
        if (state.held) return true;
    return false;
}

bool Input::AnyKeyDown() {
    const std::int64_t frame = Current();
    for (const auto& [key, state] : S().keys)
        if (state.downFrame == frame) return true;
    return false;
}

void Input::PressKey(KeyCode key) {
    S().events.push_back({key, true, static_cast<std::int64_t>(Time::FrameCount()) + 1});
}

void Input::ReleaseKey(KeyCode key) {
    S().events.push_back({key, false, static_cast<std::int64_t>(Time::FrameCount()) + 1});
}

void Input::ResetForTests() { S() = InputState(); }

}  // namespace liftoff::host
