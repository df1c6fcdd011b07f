#include "enginetools/FreeCamera.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "host/runtime/SceneObject.h"
#include "host/runtime/Transform.h"
#include "host/input/Input.h"
#include "host/input/Mouse.h"
#include "host/render/Camera.h"
#include "host/render/RenderTexture.h"  // Camera.h needs the complete type
#include "support/EngineFixture.h"

namespace liftoff {
namespace {

using host::Cursor;
using host::CursorLockMode;
using host::Input;
using host::KeyCode;
using host::Mouse;
using host::Vector3;

constexpr KeyCode kRightShift = KeyCode::RightShift;
constexpr KeyCode kPageUp = KeyCode::PageUp;
constexpr KeyCode kPageDown = KeyCode::PageDown;

class FreeCameraTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::ResetForTests();
        Mouse::ResetForTests();
        object = &host::Engine::CreateScene("S").CreateObject("camera");
        transform = &host::Transform::Of(*object);
        camera = &object->AddComponent<host::Camera>();
        freeCamera = &object->AddComponent<FreeCamera>();
        Frame();  // the engine's first frame has no time step
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Input::ResetForTests();
        Mouse::ResetForTests();
    }
    void Hold(std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) Input::PressKey(k);
    }
    void Release(std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) Input::ReleaseKey(k);
    }

    host::SceneObject* object = nullptr;
    host::Transform* transform = nullptr;
    host::Camera* camera = nullptr;
    FreeCamera* freeCamera = nullptr;
};

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST_F(FreeCameraTest, EachKeyMovesAlongItsAxisAtTheNormalSpeed) {
    // Rolled 90 degrees, then turned 90 degrees: right = world y, up = world z, forward = world x, so
    // every own axis differs from the world axis of the same name.
    transform->SetLocalEulerAngles({0, 90, 90});
    struct Case {
        KeyCode key;
        Vector3 direction;
        const char* name;
    };
    const Case cases[] = {
        {KeyCode::A, {0, -1, 0}, "A"}, {KeyCode::LeftArrow, {0, -1, 0}, "Left"},
        {KeyCode::D, {0, 1, 0}, "D"},  {KeyCode::RightArrow, {0, 1, 0}, "Right"},
        {KeyCode::W, {1, 0, 0}, "W"},  {KeyCode::UpArrow, {1, 0, 0}, "Up"},
        {KeyCode::S, {-1, 0, 0}, "S"}, {KeyCode::DownArrow, {-1, 0, 0}, "Down"},
        {KeyCode::Q, {0, 0, 1}, "Q"},  {KeyCode::E, {0, 0, -1}, "E"},
        {KeyCode::R, {0, 1, 0}, "R"},  {kPageUp, {0, 1, 0}, "PageUp"},
        {KeyCode::F, {0, -1, 0}, "F"}, {kPageDown, {0, -1, 0}, "PageDown"},
    };
    for (const Case& c : cases) {
        transform->SetLocalPosition({0, 0, 0});
        Hold({c.key});
        Frames(4);  // 4 frames of 1/64 s at 10 units per second
        Release({c.key});
        Frame();
        ExpectNear(transform->Position(), c.direction * 0.625f, c.name);
    }
}

TEST_F(FreeCameraTest, OpposingKeysHeldTogetherCancelOutButBothApply) {
    Hold({KeyCode::W, KeyCode::S, KeyCode::D});
    Frames(8);
    const Vector3 p = transform->Position();
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(p.x, 1.25f) << "the other keys still move";
    Hold({KeyCode::UpArrow});  // W and Up are one test: still one forward step per frame
    Frame();
    EXPECT_EQ(transform->Position().z, 0.0f);
}

TEST_F(FreeCameraTest, ShiftWithWForHalfASecondMovesFiftyUnits) {
    for (KeyCode shift : {KeyCode::LeftShift, kRightShift}) {
        transform->SetLocalPosition({0, 0, 0});
        Hold({shift, KeyCode::W});
        Frames(32);
        Release({shift, KeyCode::W});
        Frame();
        EXPECT_EQ(transform->Position(), Vector3(0, 0, 50)) << static_cast<int>(shift);
    }
}

TEST_F(FreeCameraTest, SpeedsAreTheSceneSettingsTimesTheFrameStep) {
    freeCamera->movementSpeed = 2;
    freeCamera->fastMovementSpeed = 6;
    Hold({KeyCode::D});
    Frame(0.25);
    EXPECT_EQ(transform->Position(), Vector3(0.5f, 0, 0));
    Hold({KeyCode::LeftShift});
    Frame(0.5);
    EXPECT_EQ(transform->Position(), Vector3(3.5f, 0, 0));
}

TEST_F(FreeCameraTest, RightButtonHeldTurnsOnMouseLookAndLocksTheCursor) {
    EXPECT_FALSE(freeCamera->IsLooking());
    Mouse::Move(5, 5);
    Frame();
    EXPECT_EQ(transform->LocalEulerAngles(), Vector3(0, 0, 0)) << "no look before the button";

    Mouse::PressButton(1);
    Mouse::Move(5, 5);
    Frame();
    EXPECT_TRUE(freeCamera->IsLooking());
    EXPECT_FALSE(Cursor::Visible());
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::Locked);
    EXPECT_EQ(transform->LocalEulerAngles(), Vector3(0, 0, 0)) << "look starts after the frame the button went down";

    Mouse::Move(2, -1);  // right and down
    Frame();
    const Vector3 e = transform->LocalEulerAngles();
    EXPECT_NEAR(e.x, 3, 1e-3f);
    EXPECT_NEAR(e.y, 6, 1e-3f);
    EXPECT_EQ(e.z, 0.0f);

    Frame();  // the mouse rests: the view stays
    EXPECT_NEAR(transform->LocalEulerAngles().y, 6, 1e-3f);

    Mouse::ReleaseButton(1);
    Frame();
    EXPECT_FALSE(freeCamera->IsLooking());
    EXPECT_TRUE(Cursor::Visible());
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::None);
    Mouse::Move(4, 4);
    Frame();
    EXPECT_NEAR(transform->LocalEulerAngles().y, 6, 1e-3f);
}

TEST_F(FreeCameraTest, LookUsesTheSensitivityAndDropsTheRoll) {
    transform->SetLocalEulerAngles({10, 20, 30});
    freeCamera->freeLookSensitivity = 0.5f;
    freeCamera->StartLooking();
    Mouse::Move(-4, 2);
    Frame();
    const Vector3 e = transform->LocalEulerAngles();
    EXPECT_NEAR(e.x, 9, 1e-3f);
    EXPECT_NEAR(e.y, 18, 1e-3f);
    EXPECT_EQ(e.z, 0.0f);
}

TEST_F(FreeCameraTest, DisablingTheComponentReleasesTheCursor) {
    freeCamera->StartLooking();
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::Locked);
    freeCamera->SetEnabled(false);
    EXPECT_FALSE(freeCamera->IsLooking());
    EXPECT_TRUE(Cursor::Visible());
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::None);
}

TEST_F(FreeCameraTest, TheWheelZoomsOneDegreePerFrameWhateverTheAmount) {
    const std::pair<float, float> steps[] = {{0.1f, 59}, {25, 58}, {0, 58}, {-0.01f, 59}, {-40, 60}};
    for (const auto& [wheel, fov] : steps) {
        if (wheel != 0) Mouse::Scroll(wheel);
        Frame();
        EXPECT_EQ(camera->FieldOfView(), fov) << wheel;
    }
    Mouse::Scroll(1);
    Mouse::Scroll(-1);  // turns fed for one frame add up: no move
    Frame();
    EXPECT_EQ(camera->FieldOfView(), 60.0f);
}

TEST_F(FreeCameraTest, TheWheelKeepsTheViewAPerspective) {
    camera->SetFieldOfView(1.5f);
    Mouse::Scroll(1);
    Frame();
    EXPECT_EQ(camera->FieldOfView(), 1.5f) << "would go below 1 degree";
    camera->SetFieldOfView(2);
    Mouse::Scroll(1);
    Frame();
    EXPECT_EQ(camera->FieldOfView(), 1.0f);
    camera->SetFieldOfView(179);
    Mouse::Scroll(-1);
    Frame();
    EXPECT_EQ(camera->FieldOfView(), 179.0f);
    camera->SetFieldOfView(178);
    Mouse::Scroll(-1);
    Frame();
    EXPECT_EQ(camera->FieldOfView(), 179.0f);
}

TEST_F(FreeCameraTest, WithoutACameraTheWheelDoesNothingAndMovingStillWorks) {
    host::SceneObject& bare = host::Engine::CreateScene("T").CreateObject("bare");
    bare.AddComponent<FreeCamera>();
    Mouse::Scroll(1);
    Input::PressKey(KeyCode::W);
    Frame();
    EXPECT_EQ(host::Transform::Of(bare).Position(), Vector3(0, 0, 0.15625f));
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace liftoff
