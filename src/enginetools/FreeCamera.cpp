/*
 * Turns one frame of input into movement, look and zoom, in that order, so movement uses the
 * orientation from before this frame's mouse look. The right button is handled last and only flips
 * the shared looking state through StartLooking and StopLooking, so a press first turns the view
 * on the next Update.
 */
#include "enginetools/FreeCamera.h"

#include "host/runtime/SceneObject.h"
#include "host/runtime/Time.h"
#include "host/runtime/Transform.h"
#include "host/input/Input.h"
#include "host/input/Mouse.h"
#include "host/render/Camera.h"
#include "host/render/RenderTexture.h"  // Camera.h needs the complete type

namespace liftoff {

namespace {

using host::Input;
using host::KeyCode;

// Keys the keyboard layer has no named value for yet; the engine's codes.
constexpr KeyCode kRightShift = KeyCode::RightShift;
constexpr KeyCode kPageUp = KeyCode::PageUp;
constexpr KeyCode kPageDown = KeyCode::PageDown;

host::Vector3 Minus(host::Vector3 v) { return {-v.x, -v.y, -v.z}; }

bool Held(KeyCode key) { return Input::GetKey(key); }
bool Held(KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b); }

// The wheel zooms by whole degrees; the view stays a real perspective (1 to 179 degrees).
constexpr float kMinFieldOfView = 1;
constexpr float kMaxFieldOfView = 179;

}  // namespace

void FreeCamera::Update() {
    host::SceneObject& object = GetSceneObject();
    host::Transform& transform = host::Transform::Of(object);

    const bool fast = Held(KeyCode::LeftShift, kRightShift);
    // Scaling by the frame time keeps the speed independent of the frame rate: at 10 units per
    // second, a 0.02 s frame moves 0.2 units.
    const float movement = (fast ? fastMovementSpeed : movementSpeed) * host::Time::DeltaTime();
    const host::Vector3 worldUp{0, 1, 0};
    // Each held key adds its own full step. Opposite keys cancel out, and two perpendicular ones
    // together move about 1.41 times as far.
    auto move = [&](host::Vector3 direction) { transform.SetPosition(transform.Position() + direction * movement); };

    if (Held(KeyCode::A, KeyCode::LeftArrow)) move(Minus(transform.Right()));
    if (Held(KeyCode::D, KeyCode::RightArrow)) move(transform.Right());
    if (Held(KeyCode::W, KeyCode::UpArrow)) move(transform.Forward());
    if (Held(KeyCode::S, KeyCode::DownArrow)) move(Minus(transform.Forward()));
    if (Held(KeyCode::Q)) move(transform.Up());
    if (Held(KeyCode::E)) move(Minus(transform.Up()));
    if (Held(KeyCode::R, kPageUp)) move(worldUp);
    if (Held(KeyCode::F, kPageDown)) move(Minus(worldUp));

    if (looking) {
        const host::Vector3 euler = transform.LocalEulerAngles();
        const float x = euler.x - host::Mouse::GetAxis("Mouse Y") * freeLookSensitivity;
        const float y = euler.y + host::Mouse::GetAxis("Mouse X") * freeLookSensitivity;
        // Roll is written as 0, so any tilt the object had is lost once mouse look runs.
        transform.SetLocalEulerAngles({x, y, 0});
    }

    const float wheel = host::Mouse::GetAxis("Mouse ScrollWheel");
    if (wheel != 0) {
        if (host::Camera* camera = object.GetComponent<host::Camera>()) {
            const float fov = camera->FieldOfView();
            // Only the wheel's sign counts, not its amount. A step that would cross a limit is
            // skipped rather than clamped: 60 becomes 59, but 1.5 stays 1.5.
            if (wheel > 0 && fov - 1 >= kMinFieldOfView) camera->SetFieldOfView(fov - 1);
            if (wheel < 0 && fov + 1 <= kMaxFieldOfView) camera->SetFieldOfView(fov + 1);
        }
    }

    if (host::Mouse::GetMouseButtonDown(1)) StartLooking();
    else if (host::Mouse::GetMouseButtonUp(1)) StopLooking();
}

void FreeCamera::StartLooking() {
    looking = true;
    host::Cursor::SetVisible(false);
    host::Cursor::SetLockState(host::CursorLockMode::Locked);
}

// Also runs from OnDisable, so disabling the component during mouse look doesn't leave the cursor
// hidden and locked.
void FreeCamera::StopLooking() {
    looking = false;
    host::Cursor::SetVisible(true);
    host::Cursor::SetLockState(host::CursorLockMode::None);
}

}  // namespace liftoff
