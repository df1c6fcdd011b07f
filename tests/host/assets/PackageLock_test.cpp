// Two clients on one per-user folder: the second is a real process, so that the lock is held the way a
// second client would hold it.
#include "host/assets/PackageLock.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/assets/AssetPackageService.h"
#include "host/runtime/Application.h"
#include "host/runtime/Engine.h"
#include "host/runtime/Time.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TransferWait.h"

namespace fs = std::filesystem;
using namespace liftoff::host;

namespace {

// The parent test passes this as "NAME=folder" in the child's environment and the child reads it
// with getenv, so both processes work on the same root folder.
const char* const kRootVariable = "LIFTOFF_LOCK_ROOT";
// The child prints this line and the parent waits for the same text, so one constant serves both
// ends of the handshake.
const char* const kHolding = "holding the package";

// Initialises "DefaultPackage" on the per-user folder below `root`; its status and error.
std::pair<EOperationStatus, std::string> InitializePackage(const fs::path& root,
                                                           const std::shared_ptr<ManualClock>& clock) {
    // The test with two clients calls this twice in one process, so every call first clears what
    // an earlier one left behind. The paths and the clock are set before the service starts.
    Application::ResetForTests();
    Application::SetPersistentDataPath((root / "persist").string());
    Application::SetStreamingAssetsPath((root / "streaming").string());
    Engine::Reset(clock);
    AssetPackageService::ResetForTests();
    AssetPackageService::Initialize();
    auto& p = AssetPackageService::CreatePackage("DefaultPackage");
    AssetPackageService::SetDefaultPackage(p);
    HostPlayModeParameters params;
    // Both servers are a loopback address, so the result does not depend on an outside host.
    params.DefaultHostServer = params.FallbackHostServer = "http://127.0.0.1:9/PC/100";
    auto init = p.InitializeAsync(params);
    EXPECT_TRUE(liftoff::testing::StepUntilDone(init, *clock));
    return {init->Status(), init->Error()};
}

// The first client. Skipped unless the test below started this program to act as it.
TEST(PackageLockChild, DISABLED_HoldsThePackageUntilItsInputEnds) {
    // Without the variable there is no shared folder to hold, hence the skip. The death signal set
    // below makes the kernel kill this process if its parent ends early, so a crashed test run
    // leaves no child holding the lock.
    const char* root = std::getenv(kRootVariable);
    if (root == nullptr) GTEST_SKIP() << "only runs as the child of PackageLock";
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    auto clock = std::make_shared<ManualClock>();
    const auto [status, error] = InitializePackage(root, clock);
    ASSERT_EQ(status, EOperationStatus::Succeed) << error;
    std::printf("%s\n", kHolding);
    // Output that does not go to a terminal is usually buffered in full. Without the flush the
    // line could stay in this process while the parent waits out its 20 seconds.
    std::fflush(stdout);
    liftoff::testing::WaitForEndOfInput();
    AssetPackageService::ResetForTests();
}

// Members are built in declaration order, and `root` is read from `temp`, so `temp` must stay
// above it. TearDown runs before any member is destroyed, so the service is reset while the
// folder, clock and log capture still exist.
class PackageLockTest : public ::testing::Test {
protected:
    void TearDown() override {
        AssetPackageService::ResetForTests();
        Engine::Reset();
        Application::ResetForTests();
    }
    liftoff::testing::TempFolder temp;
    const fs::path root = temp.Root();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    liftoff::testing::LogCapture log;
};

TEST_F(PackageLockTest, SecondClientOnTheFolderFailsToInitialiseWithTheReasonUntilTheFirstHasEnded) {
    // The first argument is the suite and test name of the child test above. Renaming that test
    // means changing this string too.
    liftoff::testing::ChildProcess first("PackageLockChild.DISABLED_HoldsThePackageUntilItsInputEnds",
                                         {std::string(kRootVariable) + "=" + root.string()}, root / "child.log");
    ASSERT_TRUE(first.Started());
    // Initialising before this line arrives would be a race: this process could take the lock
    // first and the child would be the one to fail.
    ASSERT_TRUE(first.WaitForLine(kHolding, std::chrono::seconds(20))) << first.Output();

    const auto [status, error] = InitializePackage(root, clock);
    EXPECT_EQ(status, EOperationStatus::Failed);
    EXPECT_NE(error.find("is in use by another client"), std::string::npos) << error;
    // Comparing whole lists demands exactly one logged error, with the same text as the
    // operation's error.
    EXPECT_EQ(log.Messages(LogType::Error), std::vector<std::string>{error});
    // Every later operation of the package fails with the same reason; nothing touches the cache.
    auto version = AssetPackageService::DefaultPackage()->UpdatePackageVersionAsync(false, 1);
    ASSERT_TRUE(liftoff::testing::StepUntilDone(version, *clock));
    EXPECT_EQ(version->Status(), EOperationStatus::Failed);
    EXPECT_NE(version->Error().find(error), std::string::npos) << version->Error();

    // Closing the input ends the child's wait. A failed assertion in the child gives a nonzero
    // exit code and a kill gives no normal exit, so both show up in the check of `ended`.
    first.CloseInput();
    const int ended = first.Wait();
    ASSERT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 0) << first.Output();
    const auto [again, why] = InitializePackage(root, clock);
    EXPECT_EQ(again, EOperationStatus::Succeed) << why;
}

TEST_F(PackageLockTest, LockIsHeldUntilReleasedAlsoAgainstThisProcess) {
    std::string error;
    // The test has not created this folder, and taking the lock must succeed all the same.
    auto lock = PackageLock::TryAcquire((root / "cache").string(), error);
    ASSERT_TRUE(lock) << error;
    // A POSIX record lock belongs to the process and would let the same process lock again. This
    // line demands a refusal even here.
    EXPECT_FALSE(PackageLock::TryAcquire((root / "cache").string(), error));
    EXPECT_NE(error.find("in use by another client"), std::string::npos) << error;
    lock.reset();
    EXPECT_TRUE(PackageLock::TryAcquire((root / "cache").string(), error)) << error;
}

TEST_F(PackageLockTest, ALockPathThatIsNotARegularFileIsRefusedAndNothingIsCreatedThroughIt) {
    const fs::path cache = root / "cache";
    const fs::path lockPath = cache / ".lock";
    const fs::path target = root / "elsewhere";
    // Each `plant` puts one kind of object at the lock path. The lambdas capture nothing, so they
    // convert to plain function pointers.
    const struct {
        const char* name;
        void (*plant)(const fs::path& lock, const fs::path& target);
        const char* reason;
    } cases[] = {
        {"a link to a missing file", [](const fs::path& lock, const fs::path& to) { fs::create_symlink(to, lock); },
         "is a symbolic link"},
        {"a link to an existing file",
         [](const fs::path& lock, const fs::path& to) {
             std::ofstream(to) << "kept";
             fs::create_symlink(to, lock);
         },
         "is a symbolic link"},
        {"a folder", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }, "not a regular file"},
        {"a fifo", [](const fs::path& lock, const fs::path&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); },
         "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a link leaves its target alone, so `target` is cleared separately before the
        // next case.
        fs::remove_all(cache);
        fs::remove_all(target);
        fs::create_directories(cache);
        c.plant(lockPath, target);
        const bool targetExisted = fs::exists(target);
        std::string error;
        // Starts with a value other than the expected one, so the check below passes only if
        // TryAcquire writes it.
        PackageLock::Failure failure = PackageLock::Failure::InUse;
        EXPECT_FALSE(PackageLock::TryAcquire(cache.string(), error, &failure));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(lockPath.string()), std::string::npos) << error;
        EXPECT_EQ(failure, PackageLock::Failure::Other);
        EXPECT_EQ(fs::exists(target), targetExisted);
        if (targetExisted) {
            // "kept" has 4 bytes. Opening the link's target with truncation would leave 0.
            EXPECT_EQ(fs::file_size(target), 4u);
        }
    }
}

TEST_F(PackageLockTest, AFolderThatCannotBeWrittenIsRefusedWithTheRealCause) {
    if (::geteuid() == 0) GTEST_SKIP() << "the write bit binds no root process";
    const fs::path user = root / "user";
    fs::create_directories(user);
    // Read and execute without write: names below the folder can be looked up, but creating
    // "Packages" fails.
    fs::permissions(user, fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    PackageLock::Failure failure = PackageLock::Failure::Other;
    EXPECT_FALSE(PackageLock::TryAcquire((user / "Packages" / "DefaultPackage").string(), error, &failure));
    EXPECT_EQ(failure, PackageLock::Failure::NotWritable);
    EXPECT_EQ(error, "The package cache " + (user / "Packages" / "DefaultPackage").string() +
                         " could not be created: Permission denied.");
    // The checks above are EXPECT, not ASSERT, so this line runs even after one fails and the
    // folder does not stay read-only.
    fs::permissions(user, fs::perms::owner_all);
}

}  // namespace
