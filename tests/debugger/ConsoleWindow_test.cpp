#include "debugger/ConsoleWindow.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "DebuggerTestPeer.h"
#include "host/core/Clipboard.h"
#include "host/gui/GUILayout.h"

namespace liftoff {
namespace {

using Peer = DebuggerComponentTestPeer;
using host::GuiElementKind;
using host::LogType;

class ConsoleWindowTest : public testing::DebuggerFixture {
protected:
    void SetUp() override {
        DebuggerFixture::SetUp();
        console = std::make_shared<Peer::ConsoleWindow>();
        console->Initialize({});
        log.Clear();
    }
    void TearDown() override {
        console->Shutdown();
        DebuggerFixture::TearDown();
    }
    /// One GUI pass of the console.
    void Draw() {
        host::GUI::BeginPass();
        console->OnDraw();
    }
    /// The record lines drawn in the last pass.
    std::vector<std::string> DrawnRecords() {
        std::vector<std::string> out;
        for (const auto& e : host::GUI::Drawn())
            if (e.kind == GuiElementKind::Toggle && e.text.rfind("<color=", 0) == 0) out.push_back(e.text);
        return out;
    }
    std::vector<std::string> Messages() {
        std::vector<std::shared_ptr<Peer::LogNode>> nodes;
        console->GetRecentLogs(&nodes);
        std::vector<std::string> out;
        for (const auto& n : nodes) out.push_back(n->LogMessage());
        return out;
    }
    static ReferencePoolInfo LogNodePool() {
        for (const auto& info : ReferencePool::GetAllReferencePoolInfos())
            if (info.Type() == &host::TypeOf<Peer::LogNode>()) return info;
        return ReferencePoolInfo(nullptr, 0, 0, 0, 0, 0, 0);
    }

    std::shared_ptr<Peer::ConsoleWindow> console;
};

TEST_F(ConsoleWindowTest, CapturesEveryMessageWithTimeFrameAndLevelAndTurnsAssertIntoError) {
    Frames(3);
    host::Log::Write(LogType::Assert, "broken", "trace");
    std::vector<std::shared_ptr<Peer::LogNode>> nodes;
    console->GetRecentLogs(&nodes);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->LogType(), LogType::Error);
    EXPECT_EQ(nodes[0]->LogMessage(), "broken");
    EXPECT_EQ(nodes[0]->StackTrack(), "trace");
    EXPECT_EQ(nodes[0]->LogFrameCount(), 3);
    EXPECT_EQ(nodes[0]->LogTime(), host::DateTime(2024, 5, 17, 14, 3, 7, 250));
    console->RefreshCount();
    EXPECT_EQ(console->ErrorCount(), 1);
}

TEST_F(ConsoleWindowTest, KeepsTheNewestRecordsAndGivesTheTrimmedOnesBackToThePool) {
    for (int i = 1; i <= 101; ++i) host::Log::Info("m" + std::to_string(i));
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 100u);
    EXPECT_EQ(messages.front(), "m2");
    EXPECT_EQ(messages.back(), "m101");
    EXPECT_EQ(LogNodePool().UnusedReferenceCount(), 1);
    EXPECT_EQ(LogNodePool().UsingReferenceCount(), 100);

    // At the limit each new message reuses the record the last trim gave back.
    host::Log::Info("m102");
    EXPECT_EQ(LogNodePool().AddReferenceCount(), 101);
    EXPECT_EQ(LogNodePool().UnusedReferenceCount(), 1);
}

TEST_F(ConsoleWindowTest, MaxLineZeroKeepsNothingButStillSaves) {
    console->SetMaxLine(0);
    console->SetSaveLog(true);
    host::Log::Info("kept nowhere");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(LogNodePool().UnusedReferenceCount(), 1);
    EXPECT_NE(FileText().find("kept nowhere"), std::string::npos);
}

TEST_F(ConsoleWindowTest, SavesOnlyMessagesCapturedWhileSaveLogIsOnAsDailyLines) {
    for (int i = 0; i < 10; ++i) host::Log::Info("before");
    console->SetSaveLog(true);
    host::Log::Write(LogType::Assert, "line one\nline two");
    host::Log::Warning("careful");
    EXPECT_EQ(FileText(), "05/17/2024 14:03:07: Error: line one\nline two\n05/17/2024 14:03:07: Warning: careful\n");
}

TEST_F(ConsoleWindowTest, InitialisingAgainKeepsThatDaysLinesAndResetsTheSwitches) {
    console->SetSaveLog(true);
    console->SetInfoFilter(false);
    host::Log::Info("first run");
    console->Shutdown();
    console->Initialize({});
    EXPECT_FALSE(console->SaveLog());
    EXPECT_TRUE(console->InfoFilter());
    console->SetSaveLog(true);
    host::Log::Info("second run");
    EXPECT_EQ(FileText(), "05/17/2024 14:03:07: Log: first run\n05/17/2024 14:03:07: Log: second run\n");
}

TEST_F(ConsoleWindowTest, ANegativeMaxLineKeepsNoRecord) {
    console->SetMaxLine(-1);
    host::Log::Info("one");
    host::Log::Info("two");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(LogNodePool().UnusedReferenceCount(), 1);
    EXPECT_EQ(LogNodePool().UsingReferenceCount(), 0);
}

TEST_F(ConsoleWindowTest, MessagesLoggedOnOtherThreadsAreNotCaptured) {
    console->SetSaveLog(true);
    std::thread worker([] { host::Log::Info("from a worker"); });
    worker.join();
    host::Log::Info("from the main thread");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"from the main thread"}));
    EXPECT_EQ(FileText(), "05/17/2024 14:03:07: Log: from the main thread\n");
}

TEST_F(ConsoleWindowTest, ALogFolderThatCannotBeMadeIsReportedOnceAndNothingIsSaved) {
    console->Shutdown();
    std::filesystem::remove_all(root / "Sandbox");
    std::ofstream(root / "Sandbox") << "a file where the folder should be";
    EXPECT_NO_THROW(console->Initialize({}));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"DirectoryNotFoundException: Could not find a part of the path '" +
                                                    (root / "Sandbox" / "Logs").string() + "'."}));
    console->SetSaveLog(true);
    host::Log::Info("lost");
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "Sandbox"));
}

TEST_F(ConsoleWindowTest, AFileThatCannotBeOpenedIsReportedAndNothingIsSaved) {
    console->Shutdown();
    std::filesystem::remove(LogFile());
    std::filesystem::create_directories(LogFile());  // a folder where the file should be
    console->Initialize({});
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("IOException"), std::string::npos);
    console->SetSaveLog(true);
    host::Log::Info("lost");
    console->WriteLogToText("also lost");
    EXPECT_TRUE(std::filesystem::is_directory(LogFile()));
    EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(ConsoleWindowTest, ShutdownStopsCaptureAndDropsRecordsWithoutReleasingThem) {
    host::Log::Info("a");
    host::Log::Info("b");
    console->Shutdown();
    host::Log::Info("after");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(LogNodePool().UsingReferenceCount(), 2);
    EXPECT_EQ(LogNodePool().UnusedReferenceCount(), 0);
    console->Initialize({});
}

TEST_F(ConsoleWindowTest, RecentLogsReturnsTheNewestCountOldestFirstAndRefusesBadArguments) {
    for (int i = 1; i <= 3; ++i) host::Log::Info("m" + std::to_string(i));
    std::vector<std::shared_ptr<Peer::LogNode>> nodes{nullptr};
    console->GetRecentLogs(&nodes, 5);
    EXPECT_EQ(nodes.size(), 3u);
    for (int i = 4; i <= 100; ++i) host::Log::Info("m" + std::to_string(i));
    console->GetRecentLogs(&nodes, 5);
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(nodes.front()->LogMessage(), "m96");
    EXPECT_EQ(nodes.back()->LogMessage(), "m100");

    log.Clear();
    console->GetRecentLogs(&nodes, 0);
    console->GetRecentLogs(nullptr);
    console->GetRecentLogs(nullptr, 3);
    EXPECT_EQ(nodes.size(), 5u);
    EXPECT_EQ(log.Messages(LogType::Error),
              (std::vector<std::string>{"Count is invalid.", "Results is invalid.", "Results is invalid."}));
}

TEST_F(ConsoleWindowTest, DrawsTheToolbarWithCountsAndColouredRecordLines) {
    host::Log::Info("one");
    host::Log::Info("two");
    host::Log::Info("three");
    host::Log::Error("bad");
    Frame();
    host::Log::Warning("warned");
    Draw();
    const auto toggles = testing::DrawnTexts(GuiElementKind::Toggle);
    EXPECT_EQ(std::vector<std::string>(toggles.begin(), toggles.begin() + 6),
              (std::vector<std::string>{"LockScroll", "Info(3)", "Warning(1)", "Error(1)", "Fatal(0)", "SaveLog"}));
    const auto records = DrawnRecords();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0], "<color=#ffffffff>[14:03:07.250][0] one</color>");
    EXPECT_EQ(records[3], "<color=#ff0000ff>[14:03:07.250][0] bad</color>");
    EXPECT_EQ(records[4], "<color=#ffeb04ff>[14:03:07.250][1] warned</color>");
    EXPECT_EQ(testing::DrawnTexts(GuiElementKind::Button).front(), "Clear");
}

TEST_F(ConsoleWindowTest, SearchMatchesTheMessageIgnoringCaseAndHidingTheFieldShowsAllAgain) {
    for (const char* m : {"Network error", "NET down", "net", "disk full"}) host::Log::Info(m);
    host::GuiInput::Click("Search for logs");
    host::GuiInput::Type(0, "nEt");
    Draw();  // the search field opens in this pass
    Draw();  // the typed text arrives
    Draw();
    EXPECT_TRUE(console->ShowSearchText());
    EXPECT_EQ(console->FilterText(), "nEt");
    EXPECT_EQ(DrawnRecords().size(), 3u);
    host::GuiInput::Click("Search for logs");
    Draw();
    Draw();
    EXPECT_FALSE(console->ShowSearchText());
    EXPECT_EQ(console->FilterText(), "nEt");
    EXPECT_EQ(DrawnRecords().size(), 4u);
}

// Upper and lower case of many scripts, in both directions (Y with diaeresis and Armenian among them).
TEST_F(ConsoleWindowTest, SearchIgnoresCaseInEveryScriptByUnicodeCaseFolding) {
    struct Case {
        const char* message;
        const char* search;
        bool found;
    };
    const Case cases[] = {
        {"\u0178es", "\u00FF", true},                        // Y with diaeresis
        {"\u0540\u0531\u0545", "\u0570\u0561\u0575", true},  // Armenian
        {"\u0570\u0561\u0575", "\u0540\u0531", true},
        {"\u10A0\u10A1", "\u2D00\u2D01", true},              // Georgian
        {"\u01C4 x", "\u01C6", true},                        // Latin Extended-B
        {"\u0500\u0502", "\u0501\u0503", true},              // Cyrillic Supplement
        {"\u2C00", "\u2C30", true},                          // Glagolitic
        {"\u1E00\u1E9E", "\u1E01\u00DF", true},              // Latin Extended Additional, capital sharp s
        {"\u13A0", "\uAB70", true},                          // Cherokee
        {"\uFF21\uFF22", "\uFF41\uFF42", true},              // full-width
        {"\U00010400", "\U00010428", true},                  // Deseret
        {"\u03A3\u039F\u03A6", "\u03C3\u03BF\u03C6", true},  // Greek
        {"\u0414\u041E\u041C", "\u0434\u043E\u043C", true},  // Cyrillic
    };
    console->SetMaxLine(1);  // each case's message alone
    host::GuiInput::Click("Search for logs");
    Draw();
    for (const Case& c : cases) {
        host::Log::Info(c.message);
        host::GuiInput::Type(0, c.search);
        Draw();  // the typed text arrives
        Draw();
        EXPECT_EQ(DrawnRecords().size(), c.found ? 1u : 0u) << c.message << " / " << c.search;
    }
}

TEST_F(ConsoleWindowTest, FiltersHideTheirLevelAndDeselectTheHiddenRecord) {
    host::Log::Info("info");
    host::Log::Write(LogType::Exception, "fatal", "at somewhere");
    Draw();
    host::GuiInput::Click("<color=#b23333ff>[14:03:07.250][0] fatal</color>");
    Draw();
    ASSERT_NE(console->SelectedNode(), nullptr);
    EXPECT_EQ(console->SelectedNode()->LogMessage(), "fatal");
    for (const char* f : {"Info(1)", "Warning(0)", "Error(0)", "Fatal(1)"}) host::GuiInput::Click(f);
    Draw();
    Draw();
    EXPECT_TRUE(DrawnRecords().empty());
    EXPECT_EQ(console->SelectedNode(), nullptr);
}

TEST_F(ConsoleWindowTest, TheDetailOfTheSelectedRecordCopiesMessageAndStackTrace) {
    host::Log::Write(LogType::Warning, "watch out", "at Game.Update");
    host::Log::Info("plain");
    host::GuiInput::Click("<color=#ffeb04ff>[14:03:07.250][0] watch out</color>");
    Draw();
    Draw();
    const std::string detail = "<color=#ffeb04ff><b>watch out</b></color>\n\nat Game.Update";
    EXPECT_EQ(testing::DrawnTexts(GuiElementKind::Button).back(), detail);
    host::GuiInput::Click(detail);
    Draw();
    EXPECT_EQ(host::Clipboard::GetText(), "watch out\n\nat Game.Update");

    // Pressing the selected record again deselects it.
    host::GuiInput::Click("<color=#ffeb04ff>[14:03:07.250][0] watch out</color>");
    Draw();
    EXPECT_EQ(console->SelectedNode(), nullptr);
}

TEST_F(ConsoleWindowTest, ClearEmptiesTheQueueWithoutGivingRecordsBack) {
    host::Log::Info("a");
    host::GuiInput::Click("Clear");
    Draw();
    Draw();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(LogNodePool().UsingReferenceCount(), 1);
}

TEST_F(ConsoleWindowTest, LevelColoursFallBackToWhiteForAssert) {
    EXPECT_EQ(console->GetLogStringColor(LogType::Assert), host::Color32(255, 255, 255, 255));
    EXPECT_EQ(console->GetLogStringColor(LogType::Exception), host::Color32(178, 51, 51, 255));
    EXPECT_EQ(console->GetLogStringColor(static_cast<LogType>(9)), host::Color32(255, 255, 255, 255));
}

}  // namespace
}  // namespace liftoff
