#include "host/runtime/Routine.h"

#include <gtest/gtest.h>

#include "host/runtime/Engine.h"
#include "support/EngineFixture.h"

namespace liftoff::host {
namespace {

class Runner : public Component {};

class TestOperation : public AsyncOperation {
public:
    void Finish() { Complete(); }
};

class RoutineTest : public liftoff::testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        runner = &Engine::CreateScene("s").CreateObject("o").AddComponent<Runner>();
    }
    Runner* runner = nullptr;
    std::vector<std::string> journal;
};

TEST_F(RoutineTest, FirstPartRunsInsideTheStartCallAndTheRestInALaterFrame) {
    auto body = [this]() -> Routine {
        journal.push_back("first");
        co_await NextFrame{};
        journal.push_back("second");
    };
    RoutineHandle h = runner->StartCoroutine(body());
    EXPECT_EQ(journal, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(h.IsDone());
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(h.IsDone());
}

TEST_F(RoutineTest, RealTimeWaitIgnoresTheTimeScaleAndGameTimeWaitFollowsIt) {
    Time::SetTimeScale(0);
    Frame();
    auto real = [this]() -> Routine {
        co_await WaitForSecondsRealtime{0.5f};
        journal.push_back("real");
    };
    auto game = [this]() -> Routine {
        co_await WaitForSeconds{0.5f};
        journal.push_back("game");
    };
    runner->StartCoroutine(real());
    runner->StartCoroutine(game());
    Frames(3, 0.125);
    EXPECT_TRUE(journal.empty());
    Frame(0.125);  // 0.5 s of real time have passed
    EXPECT_EQ(journal, (std::vector<std::string>{"real"}));
    Time::SetTimeScale(1);
    Frames(3, 0.125);
    EXPECT_EQ(journal, (std::vector<std::string>{"real"}));
    Frame(0.125);  // 0.5 s of game time have passed
    EXPECT_EQ(journal, (std::vector<std::string>{"real", "game"}));
}

TEST_F(RoutineTest, OperationWaitResumesInTheFrameAfterItEnds) {
    auto op = std::make_shared<TestOperation>();
    auto body = [&]() -> Routine {
        co_await op;
        journal.push_back("after");
    };
    runner->StartCoroutine(body());
    Frames(2);
    EXPECT_TRUE(journal.empty());
    op->Finish();
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"after"}));
}

TEST_F(RoutineTest, DestroyingTheComponentEndsItsRoutines) {
    auto body = [this]() -> Routine {
        co_await NextFrame{};
        journal.push_back("never");
    };
    RoutineHandle h = runner->StartCoroutine(body());
    Engine::DestroyImmediate(*runner);
    Frames(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(h.IsDone());
}

TEST_F(RoutineTest, RoutinesResumeInTheOrderTheyWereStarted) {
    auto body = [this](std::string name) -> Routine {
        co_await NextFrame{};
        journal.push_back(name);
        co_await NextFrame{};
        journal.push_back(name);
    };
    runner->StartCoroutine(body("a"));
    runner->StartCoroutine(body("b"));
    Frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "a", "b"}));
}

TEST_F(RoutineTest, ErrorEndsTheRoutineAndReachesTheLog) {
    auto body = []() -> Routine {
        co_await NextFrame{};
        throw NotImplementedException("4");
    };
    RoutineHandle h = runner->StartCoroutine(body());
    Frame();
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(log.Messages(LogType::Exception), (std::vector<std::string>{"NotImplementedException: 4"}));
}

TEST_F(RoutineTest, NestedRoutineRunsOnTheSameComponentAndTheOuterWaitsForIt) {
    auto inner = [this]() -> Routine {
        journal.push_back("inner start");
        co_await NextFrame{};
        journal.push_back("inner end");
    };
    auto outer = [&, this]() -> Routine {
        co_await inner();
        journal.push_back("outer");
    };
    runner->StartCoroutine(outer());
    EXPECT_EQ(journal, (std::vector<std::string>{"inner start"}));
    Frame();
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"inner start", "inner end", "outer"}));
}

TEST_F(RoutineTest, EndOfFrameWaitResumesAtTheEndOfTheSameFrame) {
    std::vector<std::int32_t> frames;
    Engine::AddFrameService(Engine::FrameService([&] { journal.push_back("service"); }));
    auto body = [&]() -> Routine {
        co_await NextFrame{};
        journal.push_back("routine");
        co_await WaitForEndOfFrame{};
        journal.push_back("end");
    };
    runner->StartCoroutine(body());
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"routine", "service", "end"}));
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnComponentEndsSafely) {
    auto body = [this]() -> Routine {
        co_await NextFrame{};
        Engine::DestroyImmediate(*runner);
        journal.push_back("destroyed");
        co_await NextFrame{};
        journal.push_back("never");
    };
    runner->StartCoroutine(body());
    Frames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"destroyed"}));
}

}  // namespace
}  // namespace liftoff::host
