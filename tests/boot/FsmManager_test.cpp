#include "boot/FsmManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/core/Errors.h"
#include "support/LogCapture.h"

namespace liftoff {
namespace {

// A node that writes what happens to it into a journal.
class Node : public IFsmNode {
public:
    Node(std::string name, std::vector<std::string>* journal) : name_(std::move(name)), journal_(journal) {}
    const std::string& Name() const override { return name_; }
    void OnEnter() override {
        journal_->push_back("enter " + name_ + " cur=" + FsmManager::CurrentNodeName() + " pre=" + FsmManager::PreviousNodeName());
        if (onEnter) onEnter();
    }
    void OnUpdate() override { journal_->push_back("update " + name_); }
    void OnExit() override {
        journal_->push_back("exit " + name_ + " cur=" + FsmManager::CurrentNodeName() + " pre=" + FsmManager::PreviousNodeName());
    }
    std::function<void()> onEnter;

private:
    std::string name_;
    std::vector<std::string>* journal_;
};

class FsmManagerTest : public ::testing::Test {
protected:
    void SetUp() override { FsmManager::ResetForTests(); }
    void TearDown() override { FsmManager::ResetForTests(); }
    std::shared_ptr<Node> Add(const std::string& name) {
        auto node = std::make_shared<Node>(name, &journal);
        FsmManager::AddNode(node);
        return node;
    }
    std::vector<std::string> journal;
    testing::LogCapture log;
};

TEST_F(FsmManagerTest, RunEntersTheEntryNodeOnceAsCurrentAndPrevious) {
    Add("A");
    Add("B");
    FsmManager::Run("A");
    EXPECT_EQ(journal, (std::vector<std::string>{"enter A cur=A pre=A"}));
    EXPECT_EQ(FsmManager::CurrentNodeName(), "A");
    EXPECT_EQ(FsmManager::PreviousNodeName(), "A");
}

TEST_F(FsmManagerTest, TransitionLogsExitsAndEntersInOrder) {
    Add("A");
    Add("B");
    FsmManager::Run("A");
    journal.clear();
    FsmManager::Transition("B");
    EXPECT_EQ(log.Messages(host::LogType::Log), (std::vector<std::string>{"FSM change A to B"}));
    EXPECT_EQ(journal, (std::vector<std::string>{"exit A cur=A pre=A", "enter B cur=B pre=A"}));
    EXPECT_EQ(FsmManager::PreviousNodeName(), "A");
}

TEST_F(FsmManagerTest, TransitionToTheCurrentNodeIsAFullTransition) {
    Add("A");
    Add("B");
    FsmManager::Run("A");
    FsmManager::Transition("B");
    journal.clear();
    log.Clear();
    FsmManager::Transition("B");
    EXPECT_EQ(log.Messages(host::LogType::Log), (std::vector<std::string>{"FSM change B to B"}));
    EXPECT_EQ(journal, (std::vector<std::string>{"exit B cur=B pre=B", "enter B cur=B pre=B"}));
    EXPECT_EQ(FsmManager::PreviousNodeName(), "B");
}

TEST_F(FsmManagerTest, UnknownNamesAndEmptyNamesChangeNothing) {
    Add("A");
    FsmManager::Run("A");
    journal.clear();
    FsmManager::Transition("Nope");
    EXPECT_EQ(log.Messages(host::LogType::Error), (std::vector<std::string>{"Can not found node Nope"}));
    log.Clear();
    EXPECT_THROW(FsmManager::Transition(""), host::ArgumentNullException);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(FsmManager::CurrentNodeName(), "A");
    EXPECT_EQ(FsmManager::PreviousNodeName(), "A");
}

TEST_F(FsmManagerTest, RunWithAnUnknownNameLeavesNoCurrentNode) {
    Add("A");
    FsmManager::Run("Missing");
    EXPECT_EQ(log.Messages(host::LogType::Error), (std::vector<std::string>{"Not found entry node : Missing"}));
    EXPECT_EQ(FsmManager::CurrentNodeName(), "");
    FsmManager::Update();
    EXPECT_TRUE(journal.empty());
    EXPECT_THROW(FsmManager::Transition("A"), host::InvalidOperationException);
    EXPECT_TRUE(journal.empty());
    EXPECT_THROW(FsmManager::RevertToPreviousNode(), host::ArgumentNullException);
}

TEST_F(FsmManagerTest, TransitionBeforeRunRaisesAndLogsNothing) {
    Add("A");
    EXPECT_THROW(FsmManager::Transition("A"), host::InvalidOperationException);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FsmManagerTest, SameNameFindsTheNodeAddedFirst) {
    auto first = std::make_shared<Node>("X", &journal);
    auto second = std::make_shared<Node>("X", &journal);
    std::vector<std::string> other;
    second = std::make_shared<Node>("X", &other);
    FsmManager::AddNode(first);
    FsmManager::AddNode(second);
    FsmManager::Run("X");
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_TRUE(other.empty());
}

TEST_F(FsmManagerTest, AddingTheSameObjectTwiceWarnsAndListsItOnce) {
    auto a = Add("A");
    FsmManager::AddNode(a);
    EXPECT_EQ(log.Messages(host::LogType::Warning), (std::vector<std::string>{"Node A already existed"}));
    EXPECT_THROW(FsmManager::AddNode(nullptr), host::ArgumentNullException);
    FsmManager::Run("A");
    FsmManager::Transition("A");
    EXPECT_EQ(journal.size(), 3u);  // enter, exit, enter: one node
}

TEST_F(FsmManagerTest, UpdateCallsOnlyTheCurrentNodeOncePerCall) {
    Add("A");
    Add("B");
    FsmManager::Update();
    EXPECT_TRUE(journal.empty());
    FsmManager::Run("B");
    journal.clear();
    FsmManager::Update();
    FsmManager::Update();
    EXPECT_EQ(journal, (std::vector<std::string>{"update B", "update B"}));
}

TEST_F(FsmManagerTest, TransitionFromInsideOnEnterDecidesTheFinalState) {
    Add("A");
    auto b = Add("B");
    Add("C");
    b->onEnter = [] { FsmManager::Transition("C"); };
    FsmManager::Run("A");
    FsmManager::Transition("B");
    EXPECT_EQ(FsmManager::CurrentNodeName(), "C");
    EXPECT_EQ(FsmManager::PreviousNodeName(), "B");
}

TEST_F(FsmManagerTest, RevertGoesBackToThePreviousNode) {
    Add("A");
    Add("B");
    FsmManager::Run("A");
    FsmManager::Transition("B");
    FsmManager::RevertToPreviousNode();
    EXPECT_EQ(FsmManager::CurrentNodeName(), "A");
    EXPECT_EQ(FsmManager::PreviousNodeName(), "B");
}

}  // namespace
}  // namespace liftoff
