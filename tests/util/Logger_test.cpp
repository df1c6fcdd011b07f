// Built without the symbol "Debugger": the conditional log calls vanish.
#include "util/Logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/core/DateTime.h"
#include "host/core/Errors.h"
#include "host/runtime/Application.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#if defined(Debugger) || defined(LIFTOFF_DEBUGGER)
#error "this test is built without the Debugger symbol"
#endif

namespace liftoff {
namespace {

namespace fs = std::filesystem;
using host::Application;
using host::DateTime;
using host::LogType;

class LoggerFile : public ::testing::Test {
protected:
    void SetUp() override {
        Application::SetPlatform(host::RuntimePlatform::Android);
        Application::SetPersistentDataPath(folder.Path());
        now = DateTime(2024, 3, 9, 23, 59, 58, 0, DateTime::Kind::Local);
        DateTime::SetNowSource([this] { return now; });
    }
    void TearDown() override {
        DateTime::SetNowSource(nullptr);
        Application::ResetForTests();
    }
    std::string Sandbox() const { return folder / "Sandbox"; }

    testing::TempFolder folder;
    DateTime now;
};

TEST_F(LoggerFile, AppendsOneLinePerCallToTodaysFile) {
    fs::create_directories(Sandbox());
    Logger::WriteLogToText("first");
    now = now.AddTicks(DateTime::kTicksPerSecond);
    Logger::WriteLogToText("second\nline", LogType::Log);
    EXPECT_EQ(folder.Read("Sandbox/Log_2024-03-09.txt"),
              "03/09/2024 23:59:58: Error: first\n"
              "03/09/2024 23:59:59: Log: second\nline\n");
}

TEST_F(LoggerFile, LinesAfterMidnightStartTheNextDaysFile) {
    fs::create_directories(Sandbox());
    Logger::WriteLogToText("late", LogType::Warning);
    now = now.AddTicks(3 * DateTime::kTicksPerSecond);
    Logger::WriteLogToText("early", LogType::Assert);
    EXPECT_EQ(folder.Read("Sandbox/Log_2024-03-09.txt"), "03/09/2024 23:59:58: Warning: late\n");
    EXPECT_EQ(folder.Read("Sandbox/Log_2024-03-10.txt"), "03/10/2024 00:00:01: Assert: early\n");
}

TEST_F(LoggerFile, KindsOutsideTheEnumerationAreWrittenAsDigits) {
    fs::create_directories(Sandbox());
    Logger::WriteLogToText("x", static_cast<LogType>(7));
    Logger::WriteLogToText("", LogType::Exception);
    EXPECT_EQ(folder.Read("Sandbox/Log_2024-03-09.txt"),
              "03/09/2024 23:59:58: 7: x\n"
              "03/09/2024 23:59:58: Exception: \n");
}

TEST_F(LoggerFile, MissingSandboxRootRaisesAndCreatesNothing) {
    EXPECT_THROW(Logger::WriteLogToText("x"), host::DirectoryNotFoundException);
    EXPECT_FALSE(fs::exists(Sandbox()));
}

TEST_F(LoggerFile, DesktopBuildWritesBesideTheDataFolder) {
    Application::SetPlatform(host::RuntimePlatform::Desktop);
    Application::SetDataPath(folder / "Game_Data");
    fs::create_directories(Sandbox());
    Logger::WriteLogToText("d");
    EXPECT_TRUE(fs::exists(folder / "Sandbox/Log_2024-03-09.txt"));
}

TEST(Logger, WriteLogIsAPlainSwitch) {
    EXPECT_FALSE(Logger::writeLog());
    Logger::SetwriteLog(true);
    EXPECT_TRUE(Logger::writeLog());
    Logger::SetwriteLog(false);
}

TEST(Logger, ConditionalCallsWithoutTheSymbolNeitherLogNorEvaluate) {
    testing::LogCapture log;
    int evaluated = 0;
    auto touch = [&] { return ++evaluated; };
    LIFTOFF_LOGGER_LOG(touch());
    LIFTOFF_LOGGER_WARNING(touch());
    LIFTOFF_LOGGER_ERROR(touch());
    (void)touch;
    EXPECT_EQ(evaluated, 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Logger, DirectCallsLogTheTextFormAtTheirLevel) {
    testing::LogCapture log;
    Logger::Log(12);
    Logger::Warning("w");
    Logger::Error(nullptr);
    EXPECT_EQ(log.Lines(),
              (std::vector<testing::LogLine>{{"12", LogType::Log}, {"w", LogType::Warning}, {"Null", LogType::Error}}));
}

}  // namespace
}  // namespace liftoff
