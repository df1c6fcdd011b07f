#include "boot/StreamingAssetsHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "boot/BuildinFileManifest.h"
#include "host/runtime/Application.h"
#include "host/runtime/Resources.h"
#include "support/TempFolder.h"

namespace liftoff {
namespace {

class StreamingAssetsHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::Application::SetDataPath(dir.string());
        StreamingAssetsHelper::ResetForTests();
    }
    void TearDown() override {
        StreamingAssetsHelper::ResetForTests();
        host::Application::ResetForTests();
    }
    void WriteManifest(const std::string& text) {
        std::filesystem::create_directories(host::Resources::Folder());
        std::ofstream(std::filesystem::path(host::Resources::Folder()) / "BuildinFileManifest", std::ios::binary)
            << text;
    }
    testing::TempFolder temp;
    const std::filesystem::path dir = temp.Root();
};

TEST_F(StreamingAssetsHelperTest, ListedNamesAnswerTrueExactlyAndOtherCaseFalse) {
    WriteManifest("ui.bundle\r\nlogic.bundle\nui.bundle\n\n");
    GameQueryServices query;
    EXPECT_TRUE(query.QueryStreamingAssets("ui.bundle"));
    EXPECT_TRUE(query.QueryStreamingAssets("logic.bundle"));
    EXPECT_FALSE(query.QueryStreamingAssets("UI.bundle"));
    EXPECT_FALSE(query.QueryStreamingAssets(""));
}

TEST_F(StreamingAssetsHelperTest, MissingResourceAnswersFalseForTheRestOfTheProcess) {
    EXPECT_FALSE(StreamingAssetsHelper::FileExists("DefaultPackage", "ui.bundle"));
    WriteManifest("ui.bundle\n");  // appears later: not read again
    EXPECT_FALSE(StreamingAssetsHelper::FileExists("DefaultPackage", "ui.bundle"));
}

TEST(BuildinFileManifest, RoundTripsItsStoredForm) {
    BuildinFileManifest m;
    m.BuildinFiles = {"a.bundle", "dir/b.bundle"};
    const std::string text = m.Serialize();
    const auto back =
        BuildinFileManifest::Parse(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    EXPECT_EQ(back.BuildinFiles, m.BuildinFiles);
}

}  // namespace
}  // namespace liftoff
