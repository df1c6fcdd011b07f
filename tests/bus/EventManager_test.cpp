#include "bus/EventManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/EngineFixture.h"

namespace liftoff {
namespace {

struct Ping : IEventMessage {
    int value = 0;
};
struct Pong : IEventMessage {};
struct DerivedPing : Ping {};
template <int I>
struct Numbered : IEventMessage {};

// A listener object that records calls into a shared journal.
struct Recorder {
    std::string name;
    std::vector<std::string>* journal;
    void On(const std::shared_ptr<IEventMessage>&) { journal->push_back(name); }
    EventListener Listener() { return EventListener::Bind<&Recorder::On>(this); }
};

class EventManagerTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        EventManager::ResetForTests();
    }
    void TearDown() override {
        EventManager::ResetForTests();
        EngineFixture::TearDown();
    }
    static std::shared_ptr<Ping> MakePing() { return std::make_shared<Ping>(); }
    std::vector<std::string> journal;
};

TEST_F(EventManagerTest, SendCallsListenersFromLastRegisteredToFirst) {
    Recorder a{"A", &journal}, b{"B", &journal}, c{"C", &journal};
    EventManager::AddListener<Ping>(a.Listener());
    EventManager::AddListener<Ping>(b.Listener());
    EventManager::AddListener<Ping>(c.Listener());
    EventManager::SendMessage(MakePing());
    EXPECT_EQ(journal, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(EventManagerTest, EqualListenerIsHeldOnceAndOneRemovalTakesItOff) {
    Recorder a{"A", &journal};
    EventManager::AddListener<Ping>(a.Listener());
    EventManager::AddListener<Ping>(EventListener::Bind<&Recorder::On>(&a));  // made separately, still equal
    EventManager::SendMessage(MakePing());
    EXPECT_EQ(journal.size(), 1u);
    EventManager::RemoveListener<Ping>(a.Listener());
    EventManager::SendMessage(MakePing());
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(EventManagerTest, ListenerThatRemovesItselfDoesNotStopTheOthers) {
    Recorder a{"A", &journal}, c{"C", &journal};
    int selfCalls = 0;
    EventListener self;
    self = EventListener([&](const std::shared_ptr<IEventMessage>&) {
        ++selfCalls;
        EventManager::RemoveListener<Ping>(self);
    });
    EventManager::AddListener<Ping>(a.Listener());
    EventManager::AddListener<Ping>(self);
    EventManager::AddListener<Ping>(c.Listener());
    EventManager::SendMessage(MakePing());
    EXPECT_EQ(journal, (std::vector<std::string>{"C", "A"}));
    EXPECT_EQ(selfCalls, 1);
    EventManager::SendMessage(MakePing());
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"C", "A", "C", "A"}));
}

TEST_F(EventManagerTest, ListenerThatRemovesAnAlreadyCalledListenerDoesNotSkipAnyone) {
    Recorder a{"A", &journal}, c{"C", &journal};
    EventManager::AddListener<Ping>(a.Listener());
    EventManager::AddListener<Ping>(EventListener([&](const std::shared_ptr<IEventMessage>&) {
        journal.push_back("B");
        EventManager::RemoveListener<Ping>(c.Listener());  // C was called first
    }));
    EventManager::AddListener<Ping>(c.Listener());
    EventManager::SendMessage(MakePing());
    EXPECT_EQ(journal, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(EventManagerTest, ListenerAddedDuringASendIsFirstCalledByTheNextSend) {
    Recorder late{"late", &journal};
    bool added = false;
    EventManager::AddListener<Ping>(EventListener([&](const std::shared_ptr<IEventMessage>&) {
        journal.push_back("adder");
        if (!added) EventManager::AddListener<Ping>(late.Listener());
        added = true;
    }));
    EventManager::SendMessage(MakePing());
    EXPECT_EQ(journal, (std::vector<std::string>{"adder"}));
    EventManager::SendMessage(MakePing());
    EXPECT_EQ(journal, (std::vector<std::string>{"adder", "late", "adder"}));
}

// A, B and C, with C called first: C (or a listener of a send that C makes) adds so many listeners
// that the list's storage moves while the walk is still to call B and A. Each is still called once,
// the new ones first by the next send. A sanitizer build sees a read of freed storage otherwise.
TEST_F(EventManagerTest, ListenersAddedDuringASendThatMoveTheListLeaveTheWalkIntact) {
    using Change = void (*)(std::vector<Recorder> & late);
    const Change changes[] = {
        [](std::vector<Recorder>& late) {
            for (Recorder& r : late) EventManager::AddListener<Ping>(r.Listener());
        },
        [](std::vector<Recorder>&) { EventManager::SendMessage(std::make_shared<Pong>()); },
    };
    for (const Change change : changes) {
        EventManager::ResetForTests();
        journal.clear();
        std::vector<Recorder> late(64, Recorder{"late", &journal});
        Recorder a{"A", &journal}, b{"B", &journal};
        EventManager::AddListener<Pong>(EventListener([&](const std::shared_ptr<IEventMessage>&) {
            for (Recorder& r : late) EventManager::AddListener<Ping>(r.Listener());
        }));
        EventManager::AddListener<Ping>(a.Listener());
        EventManager::AddListener<Ping>(b.Listener());
        EventManager::AddListener<Ping>(EventListener([&](const std::shared_ptr<IEventMessage>&) {
            journal.push_back("C");
            if (EventManager::ListenerCount(EventManager::GetEventId(host::TypeOf<Ping>())) == 3) change(late);
        }));
        EventManager::SendMessage(MakePing());
        EXPECT_EQ(journal, (std::vector<std::string>{"C", "B", "A"}));
        journal.clear();
        EventManager::SendMessage(MakePing());
        EXPECT_EQ(journal.size(), 64u + 3u);
        EXPECT_EQ(std::vector<std::string>(journal.end() - 3, journal.end()),
                  (std::vector<std::string>{"C", "B", "A"}));
    }
}

TEST_F(EventManagerTest, MessageReachesOnlyListenersOfItsOwnClass) {
    Recorder base{"base", &journal}, other{"other", &journal};
    EventManager::AddListener<Ping>(base.Listener());
    EventManager::AddListener<Pong>(other.Listener());
    EventManager::SendMessage(std::make_shared<DerivedPing>());
    EXPECT_TRUE(journal.empty());
    EventManager::SendMessage(std::make_shared<Pong>());
    EXPECT_EQ(journal, (std::vector<std::string>{"other"}));
}

// Forty classes, more than the class table's first size holds: half of them are sent before they have
// any listener, the table is laid out again as classes arrive, and the listeners are cleared and added
// again; each send still reaches exactly the listeners of its own class.
TEST_F(EventManagerTest, EveryOneOfManyClassesReachesOnlyItsOwnListenersAsTheyArriveAndChange) {
    constexpr int kClasses = 40;
    std::vector<std::shared_ptr<IEventMessage>> messages;
    [&]<int... I>(std::integer_sequence<int, I...>) { (messages.push_back(std::make_shared<Numbered<I>>()), ...); }
    (std::make_integer_sequence<int, kClasses>());
    std::vector<int> calls(kClasses);
    std::vector<EventListener> listeners;
    for (std::size_t k = 0; k < kClasses; ++k)
        listeners.emplace_back([&calls, k](const std::shared_ptr<IEventMessage>&) { ++calls[k]; });
    const auto typeOf = [&](std::size_t k) -> const host::Type& { return host::TypeOfObject(*messages[k]); };
    const auto sendAll = [&] {
        for (const auto& m : messages) EventManager::SendMessage(m);
    };
    for (std::size_t k = 0; k < kClasses; k += 2) EventManager::SendMessage(messages[k]);  // known before any listener
    for (std::size_t k = 0; k < kClasses; ++k) EventManager::AddListener(typeOf(k), listeners[k]);
    sendAll();
    sendAll();
    EXPECT_EQ(calls, std::vector<int>(kClasses, 2));

    EventManager::ClearListeners();
    sendAll();
    for (std::size_t k = 1; k < kClasses; k += 2) EventManager::AddListener(typeOf(k), listeners[k]);
    sendAll();
    for (std::size_t k = 0; k < kClasses; ++k) EXPECT_EQ(calls[k], k % 2 == 1 ? 3 : 2) << k;
}

TEST_F(EventManagerTest, SendWithoutListenersDoesNothing) {
    Recorder a{"A", &journal};
    EventManager::SendMessage(MakePing());
    EventManager::AddListener<Ping>(a.Listener());
    EventManager::RemoveListener<Ping>(a.Listener());
    EventManager::SendMessage(MakePing());
    EventManager::RemoveListener<Pong>(a.Listener());  // not registered: nothing
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventManagerTest, PostsAreDeliveredByTheNextFramesPassNewestFirst) {
    std::vector<int> seen;
    EventManager::AddListener<Ping>(
        EventListener([&](const std::shared_ptr<IEventMessage>& m) { seen.push_back(static_cast<Ping&>(*m).value); }));
    Frame();  // frame N
    auto p1 = MakePing();
    p1->value = 1;
    auto p2 = MakePing();
    p2->value = 2;
    EventManager::PostMessage(p1);
    EventManager::PostMessage(p2);
    EventManager::Update();  // same frame: nothing
    EXPECT_TRUE(seen.empty());
    Frame();
    EventManager::Update();
    EXPECT_EQ(seen, (std::vector<int>{2, 1}));
    EXPECT_EQ(EventManager::PostCount(), 0u);
}

TEST_F(EventManagerTest, PostMadeDuringTheDeliveryPassWaitsForTheNextFrame) {
    int deliveries = 0;
    EventManager::AddListener<Ping>(EventListener([&](const std::shared_ptr<IEventMessage>&) {
        if (++deliveries == 1) EventManager::PostMessage(MakePing());
    }));
    Frame();
    EventManager::PostMessage(MakePing());
    Frame();
    EventManager::Update();
    EXPECT_EQ(deliveries, 1);
    EventManager::Update();  // same frame again: the new post is not due
    EXPECT_EQ(deliveries, 1);
    Frame();
    EventManager::Update();
    EXPECT_EQ(deliveries, 2);
}

TEST_F(EventManagerTest, PostOfAKindWithoutListenersIsDroppedByTheNextPass) {
    Frame();
    EventManager::PostMessage(std::make_shared<Pong>());
    Frame();
    EventManager::Update();
    EXPECT_EQ(EventManager::PostCount(), 0u);
}

TEST_F(EventManagerTest, ClearListenersKeepsQueuedPostsWhichLaterReachNobody) {
    Recorder a{"A", &journal};
    EventManager::AddListener<Ping>(a.Listener());
    Frame();
    EventManager::PostMessage(MakePing());
    EventManager::ClearListeners();
    EXPECT_EQ(EventManager::PostCount(), 1u);
    Frame();
    EventManager::Update();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(EventManager::PostCount(), 0u);
}

TEST_F(EventManagerTest, ListenerErrorDuringDeliveryLeavesThePostQueuedForTheNextPass) {
    int calls = 0;
    Recorder lower{"lower", &journal};
    EventManager::AddListener<Ping>(lower.Listener());
    EventManager::AddListener<Ping>(EventListener([&](const std::shared_ptr<IEventMessage>&) {
        if (++calls == 1) throw host::InvalidOperationException("boom");
    }));
    Frame();
    EventManager::PostMessage(MakePing());
    Frame();
    EXPECT_THROW(EventManager::Update(), host::InvalidOperationException);
    EXPECT_TRUE(journal.empty());  // the lower listener was not reached
    EXPECT_EQ(EventManager::PostCount(), 1u);
    Frame();
    EventManager::Update();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"lower"}));
    EXPECT_EQ(EventManager::PostCount(), 0u);
}

TEST_F(EventManagerTest, SendErrorReachesTheSenderAndSkipsLowerListeners) {
    Recorder lower{"lower", &journal};
    EventManager::AddListener<Ping>(lower.Listener());
    EventManager::AddListener<Ping>(
        EventListener([](const std::shared_ptr<IEventMessage>&) { throw host::FormatException(); }));
    EXPECT_THROW(EventManager::SendMessage(MakePing()), host::FormatException);
    EXPECT_TRUE(journal.empty());
}

// Listeners A, B, C: C, called first, shrinks the list below the walk's next position. The walk checks
// each position against the current length, so the send raises instead of reading past the end.
TEST_F(EventManagerTest, RemovingAListenerNotYetCalledRaisesIndexOutOfRangeInsteadOfUndefinedBehaviour) {
    struct Case {
        const char* name;
        void (*change)(Recorder& a, Recorder& b);
    };
    const Case cases[] = {
        {"clear the table", [](Recorder&, Recorder&) { EventManager::ClearListeners(); }},
        {"remove A and B",
         [](Recorder& a, Recorder& b) {
             EventManager::RemoveListener<Ping>(a.Listener());
             EventManager::RemoveListener<Ping>(b.Listener());  // one left: position 1 is past the end
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventManager::ResetForTests();
        journal.clear();
        Recorder a{"A", &journal}, b{"B", &journal};
        EventManager::AddListener<Ping>(a.Listener());
        EventManager::AddListener<Ping>(b.Listener());
        EventManager::AddListener<Ping>(EventListener([&](const std::shared_ptr<IEventMessage>&) {
            journal.push_back("C");
            c.change(a, b);
        }));
        EXPECT_THROW(EventManager::SendMessage(MakePing()), host::IndexOutOfRangeException);
        EXPECT_EQ(journal, (std::vector<std::string>{"C"}));
    }
}

// A closure that takes itself off the bus and drops every other copy of itself goes on running: the
// bus keeps it alive until the send ends (a sanitizer build sees a use after free otherwise).
TEST_F(EventManagerTest, ClosureThatTakesItselfOffKeepsItsStateUntilItReturns) {
    using Change = void (*)(const EventListener& self);
    const Change changes[] = {
        [](const EventListener& self) { EventManager::RemoveListener<Ping>(self); },
        [](const EventListener&) { EventManager::ClearListeners(); },
    };
    for (const Change change : changes) {
        EventManager::ResetForTests();
        journal.clear();
        EventListener handle;  // the test's copy, dropped by the closure itself
        handle = EventListener(
            [this, name = std::string("closure state"), &handle, change](const std::shared_ptr<IEventMessage>&) {
                EventListener self = std::move(handle);
                handle = EventListener();
                change(self);
                self = EventListener();  // no copy is left outside the bus
                journal.push_back(name);
            });
        EventManager::AddListener<Ping>(handle);
        EventManager::SendMessage(MakePing());
        EXPECT_EQ(journal, (std::vector<std::string>{"closure state"}));
        EventManager::SendMessage(MakePing());
        EXPECT_EQ(journal.size(), 1u);
    }
}

TEST_F(EventManagerTest, IdOverloadsShareTheTableWithTypeIds) {
    Recorder a{"A", &journal};
    const auto id = EventManager::GetEventId(host::TypeOf<Ping>());
    EventManager::AddListener(id, a.Listener());
    EventManager::SendMessage(MakePing());
    EventManager::SendMessage(12345, MakePing());  // an id of the caller's own, without listeners
    EXPECT_EQ(journal, (std::vector<std::string>{"A"}));
}

TEST_F(EventManagerTest, NestedSendRunsToItsEndBeforeTheOuterWalkGoesOn) {
    Recorder first{"A", &journal}, pong{"pong", &journal};
    EventManager::AddListener<Pong>(pong.Listener());
    EventManager::AddListener<Ping>(first.Listener());
    EventManager::AddListener<Ping>(EventListener([&](const std::shared_ptr<IEventMessage>&) {
        journal.push_back("B");
        EventManager::SendMessage(std::make_shared<Pong>());
    }));
    EventManager::SendMessage(MakePing());
    EXPECT_EQ(journal, (std::vector<std::string>{"B", "pong", "A"}));
}

TEST_F(EventManagerTest, NullMessageOrListenerIsAnArgumentError) {
    EXPECT_THROW(EventManager::SendMessage(nullptr), host::ArgumentNullException);
    EXPECT_THROW(EventManager::PostMessage(nullptr), host::ArgumentNullException);
    EXPECT_THROW(EventManager::AddListener<Ping>(EventListener()), host::ArgumentNullException);
}

}  // namespace
}  // namespace liftoff
