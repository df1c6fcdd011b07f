#include "util/PathHelper.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/runtime/Application.h"
#include "support/TempFolder.h"
#include "util/StringHelper.h"

namespace liftoff {
namespace {

using host::Application;
using host::RuntimePlatform;

class PathHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::SetDataPath("/games/demo/Demo_Data");
        Application::SetPersistentDataPath("/home/u/.local/share/demo");
        Application::SetStreamingAssetsPath("/games/demo/Demo_Data/StreamingAssets");
    }
    void TearDown() override { Application::ResetForTests(); }
};

TEST_F(PathHelperTest, RegularPathAndDirectoryUseSlashes) {
    EXPECT_EQ(PathHelper::GetRegularPath("a\\b\\c"), "a/b/c");
    EXPECT_EQ(PathHelper::GetRegularPath("a/b"), "a/b");
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"/x/y/z.txt", "/x/y"}, {"z.txt", ""},        {"/z.txt", "/"}, {"/x//y///z", "/x/y"},
        {"a/b/", "a/b"},        {"a//b", "a"},        {"/", ""},       {"", ""},
        {"//z", "/"},           {"C:\\p\\a.png", ""},  // the backslash does not separate here
    };
    for (const auto& c : cases) EXPECT_EQ(PathHelper::GetDirectory(c.in), c.out) << c.in;
}

TEST_F(PathHelperTest, DeviceSandboxRootIsBelowThePersistentDataFolder) {
    for (auto platform : {RuntimePlatform::Android, RuntimePlatform::IPhone}) {
        Application::SetPlatform(platform);
        EXPECT_EQ(PathHelper::MakePersistentRootPath(), "/home/u/.local/share/demo/Sandbox");
        EXPECT_EQ(PathHelper::MakePersistentLoadPath("Logs"), "/home/u/.local/share/demo/Sandbox/Logs");
    }
}

TEST_F(PathHelperTest, EditorAndDesktopSandboxRootIsBesideTheDataFolder) {
    for (auto platform : {RuntimePlatform::Editor, RuntimePlatform::Desktop}) {
        Application::SetPlatform(platform);
        EXPECT_EQ(PathHelper::MakePersistentRootPath(), "/games/demo/Sandbox");
    }
    Application::SetDataPath("C:\\games\\demo/Demo_Data");
    EXPECT_EQ(PathHelper::MakePersistentRootPath(), "C:/games/demo/Sandbox");
}

TEST_F(PathHelperTest, PathsCreateNothingOnDisk) {
    const testing::TempFolder folder;
    const auto base = folder.Root() / "none";
    Application::SetPlatform(RuntimePlatform::Android);
    Application::SetPersistentDataPath(base.string());
    PathHelper::MakePersistentLoadPath("f");
    EXPECT_FALSE(std::filesystem::exists(base));
}

TEST_F(PathHelperTest, StreamingPathIsBelowGame) {
    EXPECT_EQ(PathHelper::MakeStreamingLoadPath("a/b.txt"), "/games/demo/Demo_Data/StreamingAssets/Game/a/b.txt");
}

TEST_F(PathHelperTest, WwwPathDependsOnTheBuild) {
    Application::SetPlatform(RuntimePlatform::Android);
    EXPECT_EQ(PathHelper::ConvertToWWWPath("/data/a.png"), "/data/a.png");
    Application::SetPlatform(RuntimePlatform::Editor);
    EXPECT_EQ(PathHelper::ConvertToWWWPath("C:/p/a.png"), "file:///C:/p/a.png");
    Application::SetPlatform(RuntimePlatform::IPhone);
    EXPECT_EQ(PathHelper::ConvertToWWWPath("/var/a.png"), "file:///var/a.png");
    Application::SetPlatform(RuntimePlatform::Desktop);
    EXPECT_EQ(PathHelper::ConvertToWWWPath("/var/a.png"), "/var/a.png");
}

TEST_F(PathHelperTest, FormattedPathsReplaceTheSharedBuilder) {
    Application::SetPlatform(RuntimePlatform::Android);
    StringHelper::Clear();
    StringHelper::Append("x");
    PathHelper::MakePersistentLoadPath("f");
    EXPECT_EQ(StringHelper::Result(), "/home/u/.local/share/demo/Sandbox/f");

    StringHelper::Clear();
    StringHelper::Append("x");
    PathHelper::ConvertToWWWPath("/a");  // Android: no formatting
    PathHelper::GetDirectory("/a/b");
    EXPECT_EQ(StringHelper::Result(), "x");
}

}  // namespace
}  // namespace liftoff
