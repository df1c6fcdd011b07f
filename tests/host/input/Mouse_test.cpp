#include "host/input/Mouse.h"

#include <gtest/gtest.h>

#include "host/core/Errors.h"
#include "support/EngineFixture.h"

namespace liftoff::host {
namespace {

class MouseTest : public liftoff::testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Mouse::ResetForTests();
    }
    void TearDown() override {
        Mouse::ResetForTests();
        EngineFixture::TearDown();
    }
};

TEST_F(MouseTest, MovementAndWheelCountForTheNextFrameOnlyAndAddUp) {
    Mouse::Move(1.5f, -2);
    Mouse::Move(0.5f, 1);
    Mouse::Scroll(0.1f);
    EXPECT_EQ(Mouse::GetAxis("Mouse X"), 0.0f) << "not before the frame";
    Frame();
    EXPECT_EQ(Mouse::GetAxis("Mouse X"), 2.0f);
    EXPECT_EQ(Mouse::GetAxis("Mouse Y"), -1.0f);
    EXPECT_EQ(Mouse::GetAxis("Mouse ScrollWheel"), 0.1f);
    Mouse::Scroll(-3);  // fed during the frame: for the next one
    EXPECT_EQ(Mouse::GetAxis("Mouse ScrollWheel"), 0.1f);
    Frame();
    EXPECT_EQ(Mouse::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Mouse::GetAxis("Mouse ScrollWheel"), -3.0f);
    Frame();
    EXPECT_EQ(Mouse::GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(MouseTest, AnUnknownAxisIsAnArgumentError) {
    EXPECT_THROW(Mouse::GetAxis("Horizontal"), ArgumentException);
    EXPECT_THROW(Mouse::GetAxis("mouse x"), ArgumentException);
}

TEST_F(MouseTest, ButtonsGoDownAndUpForOneFrameAndAreHeldBetween) {
    Mouse::PressButton(1);
    Frame();
    EXPECT_TRUE(Mouse::GetMouseButtonDown(1));
    EXPECT_TRUE(Mouse::GetMouseButton(1));
    EXPECT_FALSE(Mouse::GetMouseButtonDown(0));
    Frame();
    EXPECT_FALSE(Mouse::GetMouseButtonDown(1));
    EXPECT_TRUE(Mouse::GetMouseButton(1));
    Mouse::ReleaseButton(1);
    Frame();
    EXPECT_TRUE(Mouse::GetMouseButtonUp(1));
    EXPECT_FALSE(Mouse::GetMouseButton(1));
    Frame();
    EXPECT_FALSE(Mouse::GetMouseButtonUp(1));
    Mouse::ReleaseButton(2);  // never pressed: no release reported
    Frame();
    EXPECT_FALSE(Mouse::GetMouseButtonUp(2));
}

TEST_F(MouseTest, TheCursorStartsShownAndFreeAndResetRestoresThat) {
    EXPECT_TRUE(Cursor::Visible());
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::None);
    Cursor::SetVisible(false);
    Cursor::SetLockState(CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::Visible());
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::Locked);
    Mouse::ResetForTests();
    EXPECT_TRUE(Cursor::Visible());
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::None);
}

}  // namespace
}  // namespace liftoff::host
