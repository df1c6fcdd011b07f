#include "engine/VelmoFileDebug.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/core/DateTime.h"
#include "host/engine/SceneObject.h"
#include "support/EngineFixture.h"
#include "util/TempFolder.h"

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
    EXPECT_EQ(temp.Read("MyLogger/MyGame.2024.03.05.14.07.09.txt"), "Type: Log\nTime: 2024-03-05 14:07:09\nLog: first\nStack: \n");
    EXPECT_EQ(temp.Read("MyLogger/MyGame.2024.03.05.15.00.00.txt"), "Type: Log\nTime: 2024-03-05 15:00:00\nLog: second\nStack: \n");
}

TEST_F(VelmoFileDebugTest, ASecondEnablingInTheSameSecondOverwritesTheFile) {
    auto& writer = AddWriter();
    host::Log::Info("first");
    writer.SetEnabled(false);
    writer.SetEnabled(true);
    host::Log::Info("second");
    EXPECT_EQ(temp.Read("MyLogger/MyGame.2024.03.05.14.07.09.txt"), "Type: Log\nTime: 2024-03-05 14:07:09\nLog: second\nStack: \n");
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

}  // namespace
}  // namespace liftoff
