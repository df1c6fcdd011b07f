#include "host/input/Input.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace liftoff::host {
namespace {

class InputTest : public liftoff::testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::ResetForTests();
    }
    void TearDown() override {
        Input::ResetForTests();
        EngineFixture::TearDown();
    }
};

TEST_F(InputTest, APressTakesEffectInTheNextFrameAndIsDownForThatFrameOnly) {
    Input::PressKey(KeyCode::P);
    EXPECT_FALSE(Input::GetKey(KeyCode::P));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::P));
    EXPECT_TRUE(Input::GetKey(KeyCode::P));
    EXPECT_TRUE(Input::AnyKeyDown());
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::P));
    EXPECT_TRUE(Input::GetKey(KeyCode::P));
    Input::ReleaseKey(KeyCode::P);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::P));
    EXPECT_FALSE(Input::GetKey(KeyCode::P));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::P));
    EXPECT_FALSE(Input::AnyKey());
}

TEST_F(InputTest, AFrameWithoutQueriesDoesNotDelayThePress) {
    Input::PressKey(KeyCode::O);
    Frame();
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::O));
    EXPECT_TRUE(Input::GetKey(KeyCode::O));
}

TEST_F(InputTest, PressAndReleaseBeforeOneFrameGoDownAndUpInIt) {
    Input::PressKey(KeyCode::A);
    Input::ReleaseKey(KeyCode::A);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

}  // namespace
}  // namespace liftoff::host
