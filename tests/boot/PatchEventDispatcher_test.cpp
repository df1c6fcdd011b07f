#include "boot/PatchEventDispatcher.h"

#include <gtest/gtest.h>

#include "boot/FsmManager.h"
#include "boot/PatchUpdater.h"
#include "bus/EventGroup.h"
#include "support/EngineFixture.h"

namespace liftoff {
namespace {

using Define = PatchEventMessageDefine;

class PatchMessagesTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        EventManager::ResetForTests();
        FsmManager::ResetForTests();
    }
    void TearDown() override {
        EventManager::ResetForTests();
        FsmManager::ResetForTests();
        EngineFixture::TearDown();
    }
    template <typename M>
    void Listen() {
        group.AddListener<M>(EventListener([this](const std::shared_ptr<IEventMessage>& m) { received.push_back(m); }));
    }
    EventGroup group;
    std::vector<std::shared_ptr<IEventMessage>> received;
};

TEST_F(PatchMessagesTest, SendersCopyTheirArgumentsIntoTheFieldsBeforeReturning) {
    Listen<Define::DownloadProgressUpdate>();
    Listen<Define::FoundUpdateFiles>();
    Listen<Define::WebFileDownloadFailed>();
    Listen<Define::PatchStatesChange>();
    PatchEventDispatcher::SendDownloadProgressUpdateMsg(8, 2, 4000, 1000);
    PatchEventDispatcher::SendFoundUpdateFilesMsg(3, 5'000'000'000LL);
    PatchEventDispatcher::SendWebFileDownloadFailedMsg("bundles/ui.bundle", "HTTP 500");
    PatchEventDispatcher::SendPatchStepsChangeMsg(EPatchStates::CreateDownloader);
    ASSERT_EQ(received.size(), 4u);
    auto* p = dynamic_cast<Define::DownloadProgressUpdate*>(received[0].get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->TotalDownloadCount, 8);
    EXPECT_EQ(p->CurrentDownloadCount, 2);
    EXPECT_EQ(p->TotalDownloadSizeBytes, 4000);
    EXPECT_EQ(p->CurrentDownloadSizeBytes, 1000);
    auto* f = dynamic_cast<Define::FoundUpdateFiles*>(received[1].get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->TotalCount, 3);
    EXPECT_EQ(f->TotalSizeBytes, 5'000'000'000LL);  // above 2^31, kept whole
    auto* w = dynamic_cast<Define::WebFileDownloadFailed*>(received[2].get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->FileName, "bundles/ui.bundle");
    EXPECT_EQ(w->Error, "HTTP 500");
    auto* s = dynamic_cast<Define::PatchStatesChange*>(received[3].get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->CurrentStates, EPatchStates::CreateDownloader);
}

TEST_F(PatchMessagesTest, ListenerOfOneKindHearsNoneOfTheOthers) {
    Listen<Define::PatchStatesChange>();
    PatchEventDispatcher::SendFoundUpdateFilesMsg(1, 1);
    PatchEventDispatcher::SendDownloadProgressUpdateMsg(1, 1, 1, 1);
    PatchEventDispatcher::SendStaticVersionUpdateFailedMsg();
    PatchEventDispatcher::SendPatchManifestUpdateFailedMsg();
    PatchEventDispatcher::SendWebFileDownloadFailedMsg("a", "b");
    EXPECT_TRUE(received.empty());
}

TEST_F(PatchMessagesTest, SendersReturnNormallyOnceTheGroupHasBeenEmptied) {
    Listen<Define::PatchStatesChange>();
    group.RemoveAllListener();
    PatchEventDispatcher::SendPatchStepsChangeMsg(EPatchStates::PatchDone);
    PatchEventDispatcher::SendStaticVersionUpdateFailedMsg();
    EXPECT_TRUE(received.empty());
}

class Step : public IFsmNode {
public:
    Step(std::string name, std::vector<std::string>* journal) : name_(std::move(name)), journal_(journal) {}
    const std::string& Name() const override { return name_; }
    void OnEnter() override { journal_->push_back("enter " + name_); }
    void OnUpdate() override {}
    void OnExit() override { journal_->push_back("exit " + name_); }

private:
    std::string name_;
    std::vector<std::string>* journal_;
};

TEST_F(PatchMessagesTest, HandleOperationEntersTheNamedStepFromWhateverIsCurrent) {
    std::vector<std::string> journal;
    for (const char* n : {"FsmUpdateStaticVersion", "FsmUpdateManifest", "FsmCreateDownloader", "FsmDownloadWebFiles"})
        FsmManager::AddNode(std::make_shared<Step>(n, &journal));
    FsmManager::Run("FsmUpdateStaticVersion");
    const struct {
        EPatchOperation op;
        const char* step;
    } table[] = {
        {EPatchOperation::TryUpdateStaticVersion, "FsmUpdateStaticVersion"},  // current: left and entered again
        {EPatchOperation::TryUpdatePatchManifest, "FsmUpdateManifest"},
        {EPatchOperation::BeginDownloadWebFiles, "FsmDownloadWebFiles"},
        {EPatchOperation::TryDownloadWebFiles, "FsmCreateDownloader"},
    };
    for (const auto& row : table) {
        const std::string before = FsmManager::CurrentNodeName();
        journal.clear();
        PatchUpdater::HandleOperation(row.op);
        EXPECT_EQ(FsmManager::CurrentNodeName(), row.step);
        EXPECT_EQ(journal, (std::vector<std::string>{"exit " + before, std::string("enter ") + row.step}));
    }
}

TEST_F(PatchMessagesTest, HandleOperationWithAnUnknownValueRaisesNotImplementedWithItsDigits) {
    for (int value : {4, -1}) {
        try {
            PatchUpdater::HandleOperation(static_cast<EPatchOperation>(value));
            FAIL() << value;
        } catch (const host::NotImplementedException& e) {
            EXPECT_EQ(std::string(e.what()), std::to_string(value));
        }
    }
}

}  // namespace
}  // namespace liftoff
