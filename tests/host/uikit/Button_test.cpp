#include "host/uikit/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/runtime/Engine.h"
#include "support/EngineFixture.h"

namespace liftoff::host {
namespace {

class ButtonTest : public liftoff::testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        object = &Engine::CreateScene("ui").CreateObject("ok");
        button = &object->AddComponent<Button>();
    }
    SceneObject* object = nullptr;
    Button* button = nullptr;
    std::vector<std::string> calls;
};

TEST_F(ButtonTest, ClickRunsTheListenersInTheOrderAdded) {
    button->onClick.Add([this] { calls.push_back("a"); });
    button->onClick.Add([this] { calls.push_back("b"); });
    EXPECT_TRUE(button->Click());
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a", "b"}));
}

TEST_F(ButtonTest, HiddenOrDisabledButtonIgnoresTheClick) {
    button->onClick.Add([this] { calls.push_back("a"); });
    object->SetActive(false);
    EXPECT_FALSE(button->Click());
    object->SetActive(true);
    button->SetEnabled(false);
    EXPECT_FALSE(button->Click());
    EXPECT_TRUE(calls.empty());
    button->SetEnabled(true);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ButtonTest, ButtonBelowAHiddenParentIgnoresTheClick) {
    SceneObject& child = object->CreateChild("inner");
    Button& inner = child.AddComponent<Button>();
    inner.onClick.Add([this] { calls.push_back("inner"); });
    object->SetActive(false);
    EXPECT_FALSE(inner.Click());
    EXPECT_TRUE(calls.empty());
}

TEST_F(ButtonTest, ListenerErrorEndsTheClickAndReachesTheCaller) {
    button->onClick.Add([] { throw InvalidOperationException("no"); });
    button->onClick.Add([this] { calls.push_back("after"); });
    EXPECT_THROW(button->Click(), InvalidOperationException);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace liftoff::host
