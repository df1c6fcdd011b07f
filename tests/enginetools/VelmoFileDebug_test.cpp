#include "enginetools/VelmoFileDebug.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/core/DateTime.h"
#include "host/runtime/SceneObject.h"
#include "host/runtime/Routine.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

namespace liftoff {
namespace {

using host::LogType;
using VelmoFileDebug::LogOutput;

class VelmoFileDebugTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        host::Application::SetPersistentDataPath(temp.Path());
        host::Application::SetIsPlaying(true);
        host::DateTime::SetNowSource([this] { return now; });
    }
    void TearDown() override {
        host::DateTime::SetNowSource(nullptr);
        EngineFixture::TearDown();
    }
    VelmoFileDebug::VelmoFileDebug& AddWriter(bool enabled = true) {
        return host::Engine::CreateScene("S").CreateObject("log").AddComponent<VelmoFileDebug::VelmoFileDebug>(enabled);
    }

    testing::TempFolder temp;
    host::DateTime now{2024, 3, 5, 14, 7, 9};
};

struct SplitCase {
    const char* message;
    LogType type;
    const char* t;
    const char* l;
};

TEST(VelmoFileDebugEntry, SplitsTheTypeOffTheMessage) {
    const SplitCase cases[] = {
        {"[Net] timeout", LogType::Warning, "Net", "timeout"},
        {"hello", LogType::Log, "Log", "hello"},
        {"hello", LogType::Error, "Error", "hello"},
        {"hello", LogType::Warning, "Warning", "hello"},
        {"[Net] timeout", LogType::Exception, "Exception", "[Net] timeout"},
        {"[Net] timeout", LogType::Assert, "Assert", "[Net] timeout"},
        {"[Net]", LogType::Log, "Net", ""},
        {"[Net]x", LogType::Log, "Net", ""},
        {"items [3] left", LogType::Log, "tems [3", "left"},
        {"[] x", LogType::Log, "Log", "[] x"},
        {"a]bc", LogType::Log, "Log", "a]bc"},
        {"ab]cd", LogType::Log, "b", "d"},
        {"【网络】] 超时", LogType::Log, "网络】", "超时"},
        {"[网] é", LogType::Log, "网", "é"},
    };
    for (const auto& c : cases) {
        LogOutput e = VelmoFileDebug::VelmoFileDebug::MakeEntry(c.message, "trace", c.type);
        EXPECT_EQ(e.t, c.t) << c.message;
        EXPECT_EQ(e.l, c.l) << c.message;
        EXPECT_EQ(e.s, "trace");
    }
}

TEST_F(VelmoFileDebugTest, WritesFourLinesPerMessageIntoATimeStampedFile) {
    auto& writer = AddWriter();
    EXPECT_EQ(writer.FilePath(), temp.Path() + "/MyLogger");
    EXPECT_EQ(writer.FilePathFull(), temp.Path() + "/MyLogger/MyGame.2024.03.05.14.07.09.txt");
    host::Log::Warning("[Net] timeout");
    now = host::DateTime(2024, 3, 5, 14, 7, 10);
    host::Log::Write(LogType::Log, "two\nlines", "");
    EXPECT_EQ(temp.Read("MyLogger/MyGame.2024.03.05.14.07.09.txt"),
              "Type: Net\nTime: 2024-03-05 14:07:09\nLog: timeout\nStack: \n"
              "Type: Log\nTime: 2024-03-05 14:07:10\nLog: two\nlines\nStack: \n")
        << "flushed after every entry";
}

TEST_F(VelmoFileDebugTest, DisablingStopsWritingAndEachEnablingStartsANewFile) {
    auto& writer = AddWriter();
    host::Log::Info("first");
    writer.SetEnabled(false);
    host::Log::Info("while disabled");
    now = host::DateTime(2024, 3, 5, 15, 0, 0);
    writer.SetEnabled(true);
    host::Log::Info("second");
    EXPECT_EQ(temp.Read("MyLogger/MyGame.2024.03.05.14.07.09.txt"),
              "Type: Log\nTime: 2024-03-05 14:07:09\nLog: first\nStack: \n");
    EXPECT_EQ(temp.Read("MyLogger/MyGame.2024.03.05.15.00.00.txt"),
              "Type: Log\nTime: 2024-03-05 15:00:00\nLog: second\nStack: \n");
}

TEST_F(VelmoFileDebugTest, ASecondEnablingInTheSameSecondAppendsToThatSecondsFile) {
    auto& writer = AddWriter();
    host::Log::Info("first");
    writer.SetEnabled(false);
    writer.SetEnabled(true);
    host::Log::Info("second");
    EXPECT_EQ(temp.Read("MyLogger/MyGame.2024.03.05.14.07.09.txt"),
              "Type: Log\nTime: 2024-03-05 14:07:09\nLog: first\nStack: \n"
              "Type: Log\nTime: 2024-03-05 14:07:09\nLog: second\nStack: \n");
}

TEST_F(VelmoFileDebugTest, OutsideThePlayingGameNoFileIsOpened) {
    host::Application::SetIsPlaying(false);
    auto& writer = AddWriter();
    host::Log::Info("x");
    EXPECT_TRUE(std::filesystem::is_directory(writer.FilePath()));
    EXPECT_FALSE(std::filesystem::exists(writer.FilePathFull()));
}

TEST_F(VelmoFileDebugTest, DestroyingTheComponentStopsTheHook) {
    auto& writer = AddWriter();
    std::string path = writer.FilePathFull();
    host::Engine::DestroyImmediate(writer.GetSceneObject());
    host::Log::Info("after");  // must not reach a destroyed component
    EXPECT_EQ(temp.Read("MyLogger/MyGame.2024.03.05.14.07.09.txt"), "");
}

TEST_F(VelmoFileDebugTest, AWriterDestroyedByAnEarlierHookIsNotCalledForThatMessageOrLater) {
    host::SceneObject* writerObject = nullptr;
    const host::Log::Hook killer([&](const std::string& message, const std::string&, LogType) {
        if (message == "kill" && writerObject != nullptr) host::Engine::DestroyImmediate(*writerObject);
    });
    host::Log::MessageReceived().Add(killer);
    auto& writer = AddWriter();
    writerObject = &writer.GetSceneObject();
    std::vector<std::string> reports;
    host::Log::SetHookErrorSink([&](std::string_view r) { reports.emplace_back(r); });
    host::Log::Info("before");
    EXPECT_NO_THROW(host::Log::Info("kill"));
    EXPECT_NO_THROW(host::Log::Info("after"));
    host::Log::SetHookErrorSink(nullptr);
    host::Log::MessageReceived().Remove(killer);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(temp.Read("MyLogger/MyGame.2024.03.05.14.07.09.txt"),
              "Type: Log\nTime: 2024-03-05 14:07:09\nLog: before\nStack: \n");
    EXPECT_EQ(log.All(), (std::vector<std::string>{"before", "kill", "after"}));
}

// Logs a line in every Update and counts its Updates and the frames of its routine.
class Chatter : public host::Component {
public:
    int updates = 0;
    int routineFrames = 0;

protected:
    void Start() override { StartCoroutine(EveryFrame()); }
    void Update() override {
        ++updates;
        host::Log::Warning("[Game] update");
    }

private:
    host::Routine EveryFrame() {
        for (;;) {
            co_await host::NextFrame{};
            ++routineFrames;
            host::Log::Info("routine");
        }
    }
};

TEST_F(VelmoFileDebugTest, AWriterOnAFullDeviceIsReportedOnceAndTheFramesGoOn) {
    std::filesystem::create_directories(temp / "MyLogger");
    std::filesystem::create_symlink("/dev/full", temp / "MyLogger/MyGame.2024.03.05.14.07.09.txt");
    std::vector<std::string> reports;
    host::Log::SetHookErrorSink([&](std::string_view r) { reports.emplace_back(r); });
    auto& scene = host::Engine::CreateScene("Game");
    AddWriter();
    auto& first = scene.CreateObject("first").AddComponent<Chatter>();
    auto& second = scene.CreateObject("second").AddComponent<Chatter>();
    EXPECT_NO_THROW(Frames(100));
    host::Log::SetHookErrorSink(nullptr);
    EXPECT_FALSE(host::Engine::InFrame());
    for (const Chatter* c : {&first, &second}) {
        EXPECT_EQ(c->updates, 100);
        EXPECT_EQ(c->routineFrames, 99) << "resumed in every frame after its start";
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("A log hook failed: IOException: No space left on device", 0), 0u) << reports[0];
    EXPECT_EQ(log.Messages(LogType::Warning).size(), 200u) << "the other hooks got every line";
    EXPECT_TRUE(log.Messages(LogType::Exception).empty());
}

}  // namespace
}  // namespace liftoff
