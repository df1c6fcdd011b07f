#include "debugger/ReferencePool.h"

#include <gtest/gtest.h>

#include "ExpectDebuggerError.h"

#include <thread>

namespace liftoff {
namespace {

struct Pooled : IReference {
    int value = 0;
    int clears = 0;
    void Clear() override {
        value = 0;
        ++clears;
    }
};
struct OtherPooled : IReference {
    void Clear() override {}
};
struct DerivedPooled : Pooled {};
struct AbstractPooled : IReference {
    virtual void Extra() = 0;
};
struct NotAReference {
    virtual ~NotAReference() = default;
};

class ReferencePoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReferencePool::ClearAll();
        ReferencePool::SetEnableStrictCheck(false);
    }
    void TearDown() override {
        ReferencePool::ClearAll();
        ReferencePool::SetEnableStrictCheck(false);
    }
    static ReferencePoolInfo InfoOf(const host::Type& type) {
        for (const auto& info : ReferencePool::GetAllReferencePoolInfos())
            if (info.Type() == &type) return info;
        ADD_FAILURE() << "no record for " << type.FullName();
        return ReferencePoolInfo(nullptr, 0, 0, 0, 0, 0, 0);
    }
    static std::vector<int> Counts(const ReferencePoolInfo& i) {
        return {i.UnusedReferenceCount(), i.UsingReferenceCount(), i.AcquireReferenceCount(),
                i.ReleaseReferenceCount(), i.AddReferenceCount(), i.RemoveReferenceCount()};
    }
};

TEST_F(ReferencePoolTest, FirstAcquireCreatesTheCollectionAndReleaseMakesTheObjectReusable) {
    auto a = ReferencePool::Acquire<Pooled>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ReferencePool::Count(), 1);
    EXPECT_EQ(Counts(InfoOf(host::TypeOf<Pooled>())), (std::vector<int>{0, 1, 1, 0, 1, 0}));

    a->value = 7;
    ReferencePool::Release(a);
    EXPECT_EQ(a->value, 0);
    EXPECT_EQ(a->clears, 1);
    auto again = ReferencePool::Acquire<Pooled>();
    EXPECT_EQ(again, a);
    EXPECT_EQ(Counts(InfoOf(host::TypeOf<Pooled>())), (std::vector<int>{0, 1, 2, 1, 1, 0}));
}

TEST_F(ReferencePoolTest, HandsOutTheOldestReleasedObjectFirst) {
    auto a = ReferencePool::Acquire<Pooled>();
    auto b = ReferencePool::Acquire<Pooled>();
    ReferencePool::Release(a);
    ReferencePool::Release(b);
    EXPECT_EQ(ReferencePool::Acquire<Pooled>(), a);
    EXPECT_EQ(ReferencePool::Acquire<Pooled>(), b);
}

TEST_F(ReferencePoolTest, KeepsEachExactClassApartInFirstUseOrder) {
    ReferencePool::Acquire<OtherPooled>();
    ReferencePool::Release(std::make_shared<DerivedPooled>());
    ReferencePool::Acquire<Pooled>();
    const auto infos = ReferencePool::GetAllReferencePoolInfos();
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(infos[0].Type(), &host::TypeOf<OtherPooled>());
    EXPECT_EQ(infos[1].Type(), &host::TypeOf<DerivedPooled>());
    EXPECT_EQ(infos[2].Type(), &host::TypeOf<Pooled>());
    EXPECT_EQ(infos[1].UnusedReferenceCount(), 1);
    EXPECT_EQ(infos[2].UnusedReferenceCount(), 0);
}

TEST_F(ReferencePoolTest, AddRemoveAndRemoveAllCountWhatTheyReallyDid) {
    ReferencePool::Add<Pooled>(3);
    EXPECT_EQ(Counts(InfoOf(host::TypeOf<Pooled>())), (std::vector<int>{3, 0, 0, 0, 3, 0}));
    ReferencePool::Remove<Pooled>(5);
    EXPECT_EQ(Counts(InfoOf(host::TypeOf<Pooled>())), (std::vector<int>{0, 0, 0, 0, 3, 3}));

    auto held = ReferencePool::Acquire<Pooled>();
    ReferencePool::Add(&host::TypeOf<Pooled>(), 4);
    ReferencePool::RemoveAll<Pooled>();
    EXPECT_EQ(Counts(InfoOf(host::TypeOf<Pooled>())), (std::vector<int>{0, 1, 1, 0, 8, 7}));

    // Counts of 0 or less change nothing.
    ReferencePool::Add<Pooled>(-2);
    ReferencePool::Remove<Pooled>(-2);
    EXPECT_EQ(Counts(InfoOf(host::TypeOf<Pooled>())), (std::vector<int>{0, 1, 1, 0, 8, 7}));
}

TEST_F(ReferencePoolTest, ClearAllForgetsEveryClass) {
    ReferencePool::Add<Pooled>(2);
    ReferencePool::Acquire<OtherPooled>();
    ReferencePool::ClearAll();
    EXPECT_EQ(ReferencePool::Count(), 0);
    EXPECT_TRUE(ReferencePool::GetAllReferencePoolInfos().empty());
    ReferencePool::Acquire<Pooled>();
    EXPECT_EQ(Counts(InfoOf(host::TypeOf<Pooled>())), (std::vector<int>{0, 1, 1, 0, 1, 0}));
}

TEST_F(ReferencePoolTest, StrictCheckRefusesASecondReleaseAfterClearingIt) {
    auto a = ReferencePool::Acquire<Pooled>();
    ReferencePool::SetEnableStrictCheck(true);
    ReferencePool::Release(a);
    ExpectDebuggerError([&] { ReferencePool::Release(a); }, "The reference has been released.");
    EXPECT_EQ(a->clears, 2);
    EXPECT_EQ(Counts(InfoOf(host::TypeOf<Pooled>())), (std::vector<int>{1, 0, 1, 1, 1, 0}));

    ReferencePool::SetEnableStrictCheck(false);
    ReferencePool::Release(a);
    EXPECT_EQ(InfoOf(host::TypeOf<Pooled>()).UnusedReferenceCount(), 2);
    EXPECT_EQ(ReferencePool::Acquire<Pooled>(), a);
    EXPECT_EQ(ReferencePool::Acquire<Pooled>(), a);
}

TEST_F(ReferencePoolTest, StrictCheckRefusesBadRunTimeClassesButNeverTheTypedForms) {
    ReferencePool::SetEnableStrictCheck(true);
    ExpectDebuggerError([] { ReferencePool::Acquire(nullptr); }, "Reference type is invalid.");
    ExpectDebuggerError([] { ReferencePool::Acquire(&host::TypeOf<AbstractPooled>()); },
                        "Reference type is not a non-abstract class type.");
    ExpectDebuggerError([] { ReferencePool::Add(&host::TypeOf<NotAReference>(), 1); },
                        "Reference type '" + host::TypeOf<NotAReference>().FullName() + "' is invalid.");
    EXPECT_EQ(ReferencePool::Count(), 0);

    ReferencePool::Add<Pooled>(1);
    auto byType = ReferencePool::Acquire(&host::TypeOf<Pooled>());
    EXPECT_NE(std::dynamic_pointer_cast<Pooled>(byType), nullptr);
}

TEST_F(ReferencePoolTest, MissingClassOrObjectIsRefusedWithOrWithoutStrictCheck) {
    ExpectDebuggerError([] { ReferencePool::Acquire(nullptr); }, "ReferenceType is invalid.");
    ExpectDebuggerError([] { ReferencePool::RemoveAll(nullptr); }, "ReferenceType is invalid.");
    for (bool strict : {false, true}) {
        ReferencePool::SetEnableStrictCheck(strict);
        ExpectDebuggerError([] { ReferencePool::Release(nullptr); }, "Reference is invalid.");
    }
}

TEST_F(ReferencePoolTest, RunTimeClassFormsCreateDescribedClasses) {
    const host::Type& type = ReferencePool::DescribeReferenceType<OtherPooled>();
    auto made = ReferencePool::Acquire(&type);
    EXPECT_NE(std::dynamic_pointer_cast<OtherPooled>(made), nullptr);
    EXPECT_THROW(ReferencePool::Acquire(&host::TypeOf<NotAReference>()), host::Exception);
}

TEST_F(ReferencePoolTest, CountersStayExactWhenThreadsShareACollection) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kRounds; ++i) ReferencePool::Release(ReferencePool::Acquire<Pooled>());
        });
    }
    for (auto& t : threads) t.join();
    const ReferencePoolInfo info = InfoOf(host::TypeOf<Pooled>());
    EXPECT_EQ(info.UsingReferenceCount(), 0);
    EXPECT_EQ(info.AcquireReferenceCount(), kThreads * kRounds);
    EXPECT_EQ(info.ReleaseReferenceCount(), kThreads * kRounds);
    EXPECT_EQ(info.UnusedReferenceCount(), info.AddReferenceCount());
}

}  // namespace
}  // namespace liftoff
