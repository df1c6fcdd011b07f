#include "bus/EventGroup.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace liftoff {
namespace {

struct M1 : IEventMessage {};
struct M2 : IEventMessage {};
struct M3 : IEventMessage {};
struct M4 : IEventMessage {};
struct M5 : IEventMessage {};
struct M6 : IEventMessage {};

struct Screen {
    int calls = 0;
    void OnHandleEvent(const std::shared_ptr<IEventMessage>&) { ++calls; }
    EventListener Listener() { return EventListener::Bind<&Screen::OnHandleEvent>(this); }
};

class EventGroupTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        EventManager::ResetForTests();
    }
    void TearDown() override {
        EventManager::ResetForTests();
        EngineFixture::TearDown();
    }
};

TEST_F(EventGroupTest, SecondAddOfAnEqualListenerWarnsWithTheTypesFullName) {
    Screen screen;
    EventGroup group;
    group.AddListener<M1>(screen.Listener());
    group.AddListener<M1>(screen.Listener());
    EXPECT_EQ(log.Messages(host::LogType::Warning),
              (std::vector<std::string>{"Event listener is exist : " + host::TypeOf<M1>().FullName()}));
    EXPECT_EQ(EventManager::ListenerCount(host::TypeOf<M1>().Id()), 1u);
    EXPECT_EQ(group.Count(), 1u);
}

TEST_F(EventGroupTest, RemoveAllListenerTakesEveryKindOffTheBusAndEmptiesTheGroup) {
    Screen screen;
    EventGroup group;
    group.AddListener<M1>(screen.Listener());
    group.AddListener<M2>(screen.Listener());
    group.AddListener<M3>(screen.Listener());
    group.AddListener<M4>(screen.Listener());
    group.AddListener<M5>(screen.Listener());
    group.AddListener<M6>(screen.Listener());
    EventManager::SendMessage(std::make_shared<M4>());
    EXPECT_EQ(screen.calls, 1);
    group.RemoveAllListener();
    EXPECT_EQ(group.Count(), 0u);
    EventManager::SendMessage(std::make_shared<M1>());
    EventManager::SendMessage(std::make_shared<M2>());
    EventManager::SendMessage(std::make_shared<M3>());
    EventManager::SendMessage(std::make_shared<M4>());
    EventManager::SendMessage(std::make_shared<M5>());
    EventManager::SendMessage(std::make_shared<M6>());
    EXPECT_EQ(screen.calls, 1);
    group.AddListener<M1>(screen.Listener());  // usable again
    EventManager::SendMessage(std::make_shared<M1>());
    EXPECT_EQ(screen.calls, 2);
}

TEST_F(EventGroupTest, RemovalTakesTheFirstEqualListenerWhoeverRegisteredIt) {
    Screen screen;
    EventManager::AddListener<M1>(screen.Listener());  // registered directly
    EventGroup group;
    group.AddListener<M1>(screen.Listener());  // the bus ignores the equal one
    group.RemoveAllListener();
    EventManager::SendMessage(std::make_shared<M1>());
    EXPECT_EQ(screen.calls, 0);
}

TEST_F(EventGroupTest, AfterClearListenersRemoveAllListenerOnlyEmptiesTheRecord) {
    Screen screen;
    EventGroup group;
    group.AddListener<M1>(screen.Listener());
    EventManager::ClearListeners();
    group.RemoveAllListener();
    EXPECT_EQ(group.Count(), 0u);
    EXPECT_EQ(EventManager::ListenerCount(host::TypeOf<M1>().Id()), 0u);
}

}  // namespace
}  // namespace liftoff
