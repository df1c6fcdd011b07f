#include "enginetools/AnimatorTool.h"

#include <gtest/gtest.h>

#include "host/anim/Animator.h"
#include "host/core/Errors.h"
#include "host/runtime/SceneObject.h"
#include "support/EngineFixture.h"

namespace liftoff {
namespace {

using host::AnimationClip;

class AnimatorToolTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        animator = &host::Engine::CreateScene("S").CreateObject("a").AddComponent<host::Animator>();
        controller = std::make_shared<host::RuntimeAnimatorController>();
        // Two clips named "Run": the first 1.5 s, the second 2 s; "Idle" shared twice.
        runA = std::make_shared<AnimationClip>("Run", 1.5f);
        runB = std::make_shared<AnimationClip>("Run", 2.0f);
        idle = std::make_shared<AnimationClip>("Idle", 3.0f);
        controller->animationClips = {idle, runA, runB, idle};
        animator->SetRuntimeAnimatorController(controller);
    }
    std::vector<std::string> Errors() const { return log.Messages(host::LogType::Error); }

    host::Animator* animator = nullptr;
    std::shared_ptr<host::RuntimeAnimatorController> controller;
    std::shared_ptr<AnimationClip> runA, runB, idle;
};

TEST_F(AnimatorToolTest, AddAnimationEventAddsToTheFirstClipOfTheNameAndRebinds) {
    AnimatorTool::AddAnimationEvent(animator, "Run", "OnStep", "left", 0.25f);
    ASSERT_EQ(runA->Events().size(), 1u);
    EXPECT_EQ(runA->Events()[0].functionName, "OnStep");
    EXPECT_EQ(runA->Events()[0].stringParameter, "left");
    EXPECT_EQ(runA->Events()[0].time, 0.25f);
    EXPECT_EQ(runA->Events()[0].intParameter, 0);
    EXPECT_TRUE(runB->Events().empty());
    EXPECT_EQ(animator->RebindCount(), 1);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(AnimatorToolTest, AddingTheSameEventTwiceGivesTwoEqualEvents) {
    AnimatorTool::AddAnimationEvent(animator, "Idle", "Blink", 1.0f);
    AnimatorTool::AddAnimationEvent(animator, "Idle", "Blink", 1.0f);
    ASSERT_EQ(idle->Events().size(), 2u);
    EXPECT_EQ(idle->Events()[0], idle->Events()[1]);
    EXPECT_EQ(idle->Events()[0].stringParameter, "");
}

TEST_F(AnimatorToolTest, AddAnimationEventWithoutAMatchingClipRebindsThenLogsAnError) {
    controller->animationClips.clear();
    AnimatorTool::AddAnimationEvent(animator, "Jump", "OnLand", 0.5f);
    EXPECT_EQ(animator->RebindCount(), 1);
    EXPECT_EQ(Errors(), std::vector<std::string>{"在Jump上添加动画事件OnLand失败"});
}

TEST_F(AnimatorToolTest, ClipNamesAreComparedCaseSensitively) {
    AnimatorTool::AddAnimationEvent(animator, "run", "OnStep", 0.5f);
    EXPECT_TRUE(runA->Events().empty());
    EXPECT_EQ(Errors(), std::vector<std::string>{"在run上添加动画事件OnStep失败"});
}

TEST_F(AnimatorToolTest, GetClipLengthReturnsTheLastMatchingClip) {
    EXPECT_EQ(AnimatorTool::GetClipLength(animator, "Run"), 2.0f);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(AnimatorToolTest, GetClipLengthLogsOnceAndReturnsZeroForAMissingOrZeroLengthClip) {
    EXPECT_EQ(AnimatorTool::GetClipLength(animator, "Jump"), 0.0f);
    EXPECT_EQ(Errors(), std::vector<std::string>{"当前动画状态机中没有名为:Jump的动画片段"});
    log.Clear();
    runB->SetLength(0);  // the last "Run" is empty even though the first one is not
    EXPECT_EQ(AnimatorTool::GetClipLength(animator, "Run"), 0.0f);
    EXPECT_EQ(Errors(), std::vector<std::string>{"当前动画状态机中没有名为:Run的动画片段"});
}

TEST_F(AnimatorToolTest, ClearAllEventEmptiesEveryClipWithoutRebinding) {
    AnimatorTool::AddAnimationEvent(animator, "Run", "A", 0.1f);
    AnimatorTool::AddAnimationEvent(animator, "Idle", "B", 0.2f);
    runB->SetEvents({host::AnimationEvent{"C", 0.3f, {}, 0, 0}});
    AnimatorTool::ClearAllEvent(animator);
    EXPECT_TRUE(runA->Events().empty());
    EXPECT_TRUE(runB->Events().empty());
    EXPECT_TRUE(idle->Events().empty());
    EXPECT_EQ(animator->RebindCount(), 2);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(AnimatorToolTest, AMissingAnimatorOrControllerThrowsBeforeAnythingChanges) {
    EXPECT_THROW(AnimatorTool::GetClipLength(nullptr, "Run"), host::NullReferenceException);
    animator->SetRuntimeAnimatorController(nullptr);
    EXPECT_THROW(AnimatorTool::AddAnimationEvent(animator, "Run", "A", 0.1f), host::NullReferenceException);
    EXPECT_THROW(AnimatorTool::ClearAllEvent(animator), host::NullReferenceException);
    EXPECT_EQ(animator->RebindCount(), 0);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace liftoff
