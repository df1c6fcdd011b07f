#include "host/input/Mouse.h"

#include <deque>
#include <map>
#include <string>

#include "host/core/Errors.h"
#include "host/runtime/Time.h"

namespace liftoff::host {

namespace {

struct ButtonState {
    bool held = false;
    std::int64_t downFrame = -1;
    std::int64_t upFrame = -1;
};

struct ButtonEvent {
    int button;
    bool down;
    std::int64_t frame;  // the frame it takes effect in
};

struct Motion {
    float x = 0;
    float y = 0;
    float wheel = 0;
};

struct MouseState {
    std::map<int, ButtonState> buttons;
    std::deque<ButtonEvent> events;
    std::map<std::int64_t, Motion> motion;  // by the frame it is reported in
    bool cursorVisible = true;
    CursorLockMode lockState = CursorLockMode::None;
};

MouseState& S() {
    static MouseState s;
    return s;
}

std::int64_t NextFrame() { return static_cast<std::int64_t>(Time::FrameCount()) + 1; }

// Applies the fed changes whose frame has come, drops motion of past frames, returns the current frame.
std::int64_t Current() {
    MouseState& s = S();
    const std::int64_t frame = Time::FrameCount();
    while (!s.events.empty() && s.events.front().frame <= frame) {
        const ButtonEvent e = s.events.front();
        s.events.pop_front();
        ButtonState& b = s.buttons[e.button];
        if (e.down) {
            if (!b.held) b.downFrame = e.frame;
            b.held = true;
        } else if (b.held) {
            b.held = false;
            b.upFrame = e.frame;
        }
    }
    s.motion.erase(s.motion.begin(), s.motion.lower_bound(frame));
    return frame;
}

Motion CurrentMotion() {
    const std::int64_t frame = Current();
    auto it = S().motion.find(frame);
    return it == S().motion.end() ? Motion{} : it->second;
}

const ButtonState* Button(int button) {
    Current();
    auto it = S().buttons.find(button);
    return it == S().buttons.end() ? nullptr : &it->second;
}

}  // namespace

float Mouse::GetAxis(std::string_view name) {
    const Motion m = CurrentMotion();
    if (name == "Mouse X") return m.x;
    if (name == "Mouse Y") return m.y;
    if (name == "Mouse ScrollWheel") return m.wheel;
    throw ArgumentException("Input Axis " + std::string(name) + " is not setup.");
}

bool Mouse::GetMouseButton(int button) {
    const ButtonState* b = Button(button);
    return b != nullptr && b->held;
}

bool Mouse::GetMouseButtonDown(int button) {
    const ButtonState* b = Button(button);
    return b != nullptr && b->downFrame == Time::FrameCount();
}

bool Mouse::GetMouseButtonUp(int button) {
    const ButtonState* b = Button(button);
    return b != nullptr && b->upFrame == Time::FrameCount();
}

void Mouse::Move(float deltaX, float deltaY) {
    Current();
    Motion& m = S().motion[NextFrame()];
    m.x += deltaX;
    m.y += deltaY;
}

void Mouse::Scroll(float delta) {
    Current();
    S().motion[NextFrame()].wheel += delta;
}

void Mouse::PressButton(int button) { S().events.push_back({button, true, NextFrame()}); }

void Mouse::ReleaseButton(int button) { S().events.push_back({button, false, NextFrame()}); }

void Mouse::ResetForTests() { S() = MouseState(); }

bool Cursor::Visible() { return S().cursorVisible; }

void Cursor::SetVisible(bool visible) { S().cursorVisible = visible; }

CursorLockMode Cursor::LockState() { return S().lockState; }

void Cursor::SetLockState(CursorLockMode mode) { S().lockState = mode; }

}  // namespace liftoff::host
