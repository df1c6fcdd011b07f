#include "ClientOptions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace liftoff::client {
namespace {

namespace fs = std::filesystem;

class ClientOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(app + "/Data");
        fs::create_directories(app + "/StreamingAssets");
        fs::create_directories(temp / "halfapp/Data");
        temp.Write("file", "x");
    }
    ParsedOptions Parse(std::vector<std::string> args) { return ParseOptions(args, app); }

    liftoff::testing::TempFolder temp;
    const std::string app = temp / "app";
};

TEST_F(ClientOptionsTest, AGoodCommandLineIsReadWithItsDefaults) {
    const ParsedOptions parsed =
        Parse({"--mode", "host", "--server", "http://127.0.0.1:18080", "--version", "2", "--version-url",
               "https://cdn.example/v.txt?channel=beta", "--platform", "android", "--frames", "300", "--yes"});
    ASSERT_FALSE(parsed.error) << *parsed.error;
    const ClientOptions& o = parsed.options;
    EXPECT_EQ(o.scene.playMode, host::ERunMode::Host);
    EXPECT_EQ(o.scene.hostServerIP, "http://127.0.0.1:18080");
    EXPECT_EQ(o.scene.gameVersion, "2");
    EXPECT_EQ(o.scene.versionUrl, "https://cdn.example/v.txt?channel=beta");
    EXPECT_EQ(o.platform, host::RuntimePlatform::Android);
    EXPECT_EQ(o.frames, 300);
    EXPECT_TRUE(o.yes);
    EXPECT_EQ(o.appFolder, app);
    EXPECT_EQ(o.userFolder, app + "-user");
    EXPECT_FALSE(fs::exists(o.userFolder)) << "reading the options makes nothing";

    const ParsedOptions plain = Parse({"--user", temp / "new/user"});
    ASSERT_FALSE(plain.error) << *plain.error;
    EXPECT_EQ(plain.options.scene.playMode, host::ERunMode::Offline);
    EXPECT_EQ(plain.options.frames, 0);
    EXPECT_FALSE(plain.options.scene.hostServerIP);
}

// Each bad option is refused with a reason that names the option, its value and what is wrong.
TEST_F(ClientOptionsTest, EachBadOptionIsRefusedNamingTheOptionAndWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::string file = temp / "file";
    const Case cases[] = {
        {{"--server", "127.0.0.1:18080"},
         "--server 127.0.0.1:18080: it has no scheme: it must begin with http:// or https:// (as in "
         "http://127.0.0.1:18080)"},
        {{"--server", "ftp://h/"}, "--server ftp://h/: its scheme is \"ftp\": it must begin with http:// or https://"},
        {{"--server", "http:///PC"}, "--server http:///PC: it names no host after http://"},
        {{"--server", "http://a b"},
         "--server http://a b: its host part \"a b\" holds a blank, a control character, a byte outside ASCII or one "
         "of ? # \\"},
        {{"--server", "http://h/a b"},
         "--server http://h/a b: it holds a blank, a control character or a byte outside "
         "ASCII"},
        {{"--server", "http://h/../x"},
         "--server http://h/../x: a \".\" or \"..\" in its path would name another "
         "folder"},
        {{"--server", ""}, "--server : it is empty"},
        {{"--version-url", "127.0.0.1/v.txt"},
         "--version-url 127.0.0.1/v.txt: it has no scheme: it must begin with http:// or https:// (as in "
         "http://127.0.0.1/v.txt)"},
        {{"--version", ".."}, "--version \"..\": it would name another folder of the content server"},
        {{"--version", ""}, "--version \"\": it is empty"},
        {{"--app", temp / "ap"}, "--app " + (temp / "ap") + ": there is no such folder"},
        {{"--app", file}, "--app " + file + ": it is not a folder"},
        {{"--app", temp.Path()},
         "--app " + temp.Path() +
             ": it is not an application folder: it has no Data/ and "
             "StreamingAssets/"},
        {{"--app", temp / "halfapp"},
         "--app " + (temp / "halfapp") + ": it is not an application folder: it has no StreamingAssets/"},
        {{"--app", ""}, "--app : it is empty"},
        {{"--user", file}, "--user " + file + ": it is not a folder"},
        {{"--user", file + "/sub"}, "--user " + file + "/sub: " + file + " is not a folder"},
        {{"--frames", "abc"}, "--frames abc: it must be a whole number of frames from 1 on"},
        {{"--frames", "0"}, "--frames 0: it must be a whole number of frames from 1 on"},
        {{"--frames", "-5"}, "--frames -5: it must be a whole number of frames from 1 on"},
        {{"--frames", "12x"}, "--frames 12x: it must be a whole number of frames from 1 on"},
        {{"--frames", "99999999999999999999"},
         "--frames 99999999999999999999: it must be a whole number of frames from 1 on"},
        {{"--mode", "online"}, "--mode online: it must be offline or host"},
        {{"--platform", "pc"}, "--platform pc: it must be desktop, android, iphone or browser"},
        {{"--server"}, "--server needs a value"},
        {{"--fast"}, "unknown option: --fast"},
        {{"extra"}, "unknown option: extra"},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = Parse(c.args);
        ASSERT_TRUE(parsed.error) << c.error;
        EXPECT_EQ(*parsed.error, c.error);
    }
}

TEST_F(ClientOptionsTest, TheDefaultFoldersAreCheckedToo) {
    const ParsedOptions noApp = ParseOptions({}, temp / "missing");
    ASSERT_TRUE(noApp.error);
    EXPECT_EQ(*noApp.error, "the application folder " + (temp / "missing") + ": there is no such folder");

    fs::rename(temp / "file", app + "-user");
    const ParsedOptions userIsAFile = Parse({});
    ASSERT_TRUE(userIsAFile.error);
    EXPECT_EQ(*userIsAFile.error, "the per-user folder " + app + "-user: it is not a folder");
}

TEST_F(ClientOptionsTest, AReadOnlyUserFolderIsAcceptedAndOneThatCannotBeMadeIsNot) {
    if (::geteuid() == 0) GTEST_SKIP() << "the write bit binds no root process";
    const std::string locked = temp / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(Parse({"--user", locked}).error) << "offline, a read-only user folder is used read-only";
    const ParsedOptions below = Parse({"--user", locked + "/user"});
    fs::permissions(locked, fs::perms::owner_all);
    ASSERT_TRUE(below.error);
    EXPECT_EQ(*below.error, "--user " + locked + "/user: there is no permission to write in " + locked);
}

TEST_F(ClientOptionsTest, HelpIsReadBeforeAnythingIsChecked) {
    const ParsedOptions parsed = ParseOptions({"--help"}, temp / "missing");
    EXPECT_FALSE(parsed.error);
    EXPECT_TRUE(parsed.options.help);
}

TEST_F(ClientOptionsTest, TheUserFolderIsMadeWithTheFoldersAboveIt) {
    EXPECT_FALSE(MakeUserFolder(temp / "a/b/user"));
    EXPECT_TRUE(fs::is_directory(temp / "a/b/user"));
    const auto why = MakeUserFolder(temp / "file/user");
    ASSERT_TRUE(why);
    EXPECT_EQ(why->rfind("the per-user folder " + (temp / "file/user") + " cannot be made: ", 0), 0u) << *why;
}

}  // namespace
}  // namespace liftoff::client
