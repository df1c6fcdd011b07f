#include "uiwidgets/EventTool.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/core/Errors.h"
#include "host/uikit/RectTransform.h"
#include "support/EngineFixture.h"
#include "uiwidgets/EventTriggerTool.h"

namespace liftoff {
namespace {

using Callback = host::Delegate<void(host::BaseEventData&)>;

class EventToolTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        object = &host::Engine::CreateScene("ui").CreateObject("o");
        rect = &object->AddComponent<host::RectTransform>();
    }
    host::SceneObject* object = nullptr;
    host::RectTransform* rect = nullptr;
    int calls = 0;
};

TEST_F(EventToolTest, AddEventTriggerAppendsTheCallbackItself) {
    auto& trigger = object->AddComponent<host::EventTrigger>();
    const Callback f = [this](host::BaseEventData&) { ++calls; };
    EventTool::AddEventTrigger(rect, host::EventTriggerType::PointerClick, f);
    ASSERT_EQ(trigger.triggers.size(), 1u);
    EXPECT_TRUE(trigger.triggers[0].callback.Contains(f));
    host::PointerEventData e;
    trigger.Send(host::EventTriggerType::PointerClick, e);
    EXPECT_EQ(calls, 1);
    EventTool::RemoveAllEventTrigger(rect);
    EXPECT_TRUE(trigger.triggers.empty());
}

TEST_F(EventToolTest, EventToolNeedsAnExistingTrigger) {
    EXPECT_THROW(EventTool::AddEventTrigger(rect, host::EventTriggerType::Drag, [](host::BaseEventData&) {}),
                 host::NullReferenceException);
    EXPECT_THROW(EventTool::RemoveAllEventTrigger(rect), host::NullReferenceException);
    EXPECT_EQ(object->GetComponent<host::EventTrigger>(), nullptr);
}

TEST_F(EventToolTest, AddTriggersListenerAddsATriggerAndOneEntryPerCall) {
    const Callback f = [this](host::BaseEventData&) { ++calls; };
    EventTriggerTool::AddTriggersListener(object, host::EventTriggerType::PointerDown, f);
    auto* trigger = object->GetComponent<host::EventTrigger>();
    ASSERT_NE(trigger, nullptr);
    EventTriggerTool::AddTriggersListener(object, host::EventTriggerType::PointerDown, f);
    ASSERT_EQ(trigger->triggers.size(), 2u);
    EXPECT_FALSE(trigger->triggers[0].callback.Contains(f));  // a wrapper, not f itself
    host::PointerEventData e;
    trigger->Send(host::EventTriggerType::PointerDown, e);
    EXPECT_EQ(calls, 2);
    EventTriggerTool::RemoveAllTriggersListener(object);
    EXPECT_TRUE(trigger->triggers.empty());
}

TEST_F(EventToolTest, RemoveAllTriggersListenerNeedsATrigger) {
    EXPECT_THROW(EventTriggerTool::RemoveAllTriggersListener(object), host::NullReferenceException);
}

}  // namespace
}  // namespace liftoff
