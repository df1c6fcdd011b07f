#include "debugger/ReferencePool.h"

#include <gtest/gtest.h>

#include "ExpectDebuggerError.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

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
// Used only through the run-time-class forms.
struct FreshPooled : IReference {
    void Clear() override {}
};
struct Padding {
    virtual ~Padding() = default;
    int pad = 7;
};
// IReference is not the first base: its part does not start where the object does.
struct MixedPooled : Padding, IReference {
    void Clear() override { cleared = true; }
    bool cleared = false;
};
// Its third construction fails.
struct Fragile : IReference {
    Fragile() {
        if (++made % 3 == 0) throw std::runtime_error("no more");
    }
    void Clear() override {}
    static inline int made = 0;
};
// Reads its own statistics when it is made and when it is destroyed.
struct Inspecting : IReference {
    Inspecting() { Look(); }
    ~Inspecting() override { Look(); }
    void Clear() override {}
    static void Look() {
        for (const auto& info : ReferencePool::GetAllReferencePoolInfos())
            if (info.Type() == &host::TypeOf<Inspecting>())
                seen.push_back({info.UnusedReferenceCount(), info.UsingReferenceCount(), info.AcquireReferenceCount(),
                                info.ReleaseReferenceCount(), info.AddReferenceCount(), info.RemoveReferenceCount()});
    }
    static inline std::vector<std::vector<int>> seen;
};
// Takes an object of another class from the pool while it is made.
struct Nesting : IReference {
    Nesting() { ReferencePool::Release(ReferencePool::Acquire<OtherPooled>()); }
    void Clear() override {}
};

// A thread of its own that keeps running between the actions it is given, so that the objects it released
// stay in its hands of the pool; Run returns once the action has run there.
class Helper {
public:
    Helper() : thread_([this] { Loop(); }) {}
    ~Helper() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    void Run(std::function<void()> action) {
        std::unique_lock<std::mutex> lock(mutex_);
        action_ = std::move(action);
        given_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !given_; });
    }

private:
    void Loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return given_ || ending_; });
            if (!given_) return;
            action_();
            given_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> action_;
    bool given_ = false;
    bool ending_ = false;
    std::thread thread_;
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
        return {i.UnusedReferenceCount(),  i.UsingReferenceCount(), i.AcquireReferenceCount(),
                i.ReleaseReferenceCount(), i.AddReferenceCount(),   i.RemoveReferenceCount()};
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

// Objects given back and taken in uneven turns, so that the unused ones wrap around the queue's storage and it
// grows while its oldest entry is not at the start: the pool still hands out, checks and drops them oldest first.
TEST_F(ReferencePoolTest, KeepsReleaseOrderWhileTheUnusedObjectsWrapAndGrow) {
    std::vector<std::shared_ptr<Pooled>> held;
    for (int i = 0; i < 64; ++i) held.push_back(ReferencePool::Acquire<Pooled>());
    std::deque<std::shared_ptr<Pooled>> unused;  // the order the pool must keep
    const auto giveBack = [&](int n) {
        for (; n > 0; --n) {
            ReferencePool::Release(held.back());
            unused.push_back(held.back());
            held.pop_back();
        }
    };
    const auto take = [&](int n) {
        for (; n > 0; --n) {
            held.push_back(ReferencePool::Acquire<Pooled>());
            ASSERT_EQ(held.back(), unused.front());
            unused.pop_front();
        }
    };
    for (const auto& [back, taken] : std::vector<std::pair<int, int>>{{5, 3}, {6, 7}, {9, 4}, {12, 10}, {20, 6}}) {
        giveBack(back);
        take(taken);
        ASSERT_EQ(InfoOf(host::TypeOf<Pooled>()).UnusedReferenceCount(), static_cast<int>(unused.size()));
    }

    ReferencePool::SetEnableStrictCheck(true);
    for (const std::shared_ptr<Pooled>& waiting : {unused.front(), unused.back()})
        ExpectDebuggerError([&] { ReferencePool::Release(waiting); }, "The reference has been released.");
    ReferencePool::Remove<Pooled>(3);
    unused.erase(unused.begin(), unused.begin() + 3);
    take(static_cast<int>(unused.size()));
    EXPECT_EQ(InfoOf(host::TypeOf<Pooled>()).UnusedReferenceCount(), 0);
    EXPECT_EQ(ReferencePool::Acquire<Pooled>()->clears, 0);  // a new one: none was left
}

TEST_F(ReferencePoolTest, KeepsEachExactClassApartInFirstUseOrder) {
    ReferencePool::Acquire<OtherPooled>();
    ReferencePool::Release(std::make_shared<DerivedPooled>());
    ReferencePool::Release(std::shared_ptr<Pooled>(std::make_shared<DerivedPooled>()));  // held as its base
    ReferencePool::Acquire<Pooled>();
    const auto infos = ReferencePool::GetAllReferencePoolInfos();
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(infos[0].Type(), &host::TypeOf<OtherPooled>());
    EXPECT_EQ(infos[1].Type(), &host::TypeOf<DerivedPooled>());
    EXPECT_EQ(infos[2].Type(), &host::TypeOf<Pooled>());
    EXPECT_EQ(infos[1].UnusedReferenceCount(), 2);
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

TEST_F(ReferencePoolTest, RunTimeClassFormsCreateAnyReferenceClassByWhatItIs) {
    for (bool strict : {true, false}) {
        ReferencePool::SetEnableStrictCheck(strict);
        auto made = ReferencePool::Acquire(&host::TypeOf<FreshPooled>());
        EXPECT_NE(std::dynamic_pointer_cast<FreshPooled>(made), nullptr) << strict;
    }
    ReferencePool::Add(&host::TypeOf<MixedPooled>(), 1);
    auto mixed = std::dynamic_pointer_cast<MixedPooled>(ReferencePool::Acquire(&host::TypeOf<MixedPooled>()));
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->pad, 7);
    ReferencePool::Release(mixed);
    EXPECT_TRUE(mixed->cleared);
    EXPECT_EQ(Counts(InfoOf(host::TypeOf<MixedPooled>())), (std::vector<int>{1, 0, 1, 1, 1, 0}));
}

TEST_F(ReferencePoolTest, AFailedCreationChangesNoCounter) {
    EXPECT_THROW(ReferencePool::Acquire(&host::TypeOf<NotAReference>()), host::InvalidCastException);
    EXPECT_THROW(ReferencePool::Add(&host::TypeOf<NotAReference>(), 2), host::InvalidCastException);
    EXPECT_EQ(Counts(InfoOf(host::TypeOf<NotAReference>())), (std::vector<int>{0, 0, 0, 0, 0, 0}));

    Fragile::made = 0;
    EXPECT_THROW(ReferencePool::Add<Fragile>(3), std::runtime_error);  // the third fails: none is added
    EXPECT_EQ(Counts(InfoOf(host::TypeOf<Fragile>())), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    auto held = ReferencePool::Acquire<Fragile>();
    auto second = ReferencePool::Acquire<Fragile>();
    EXPECT_THROW(ReferencePool::Acquire<Fragile>(), std::runtime_error);
    EXPECT_EQ(Counts(InfoOf(host::TypeOf<Fragile>())), (std::vector<int>{0, 2, 2, 0, 2, 0}));
}

TEST_F(ReferencePoolTest, ObjectsAreMadeAndDestroyedOutsideEveryLockSoTheyMayReadThePool) {
    using Seen = std::vector<std::vector<int>>;
    Inspecting::seen.clear();
    ReferencePool::Add<Inspecting>(2);
    auto a = ReferencePool::Acquire<Inspecting>();
    auto b = ReferencePool::Acquire<Inspecting>();
    auto c = ReferencePool::Acquire<Inspecting>();  // made new: it sees the pool before it is counted
    EXPECT_EQ(Inspecting::seen, (Seen{{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 2, 2, 0, 2, 0}}));

    Inspecting::seen.clear();
    ReferencePool::Release(std::move(a));
    ReferencePool::Release(std::move(b));
    ReferencePool::Release(std::move(c));
    ReferencePool::Remove<Inspecting>(1);  // dropped objects are destroyed once the pool has counted them
    ReferencePool::RemoveAll<Inspecting>();
    ReferencePool::Add<Inspecting>(1);
    const Seen dropped{{2, 0, 3, 3, 3, 1}, {0, 0, 3, 3, 3, 3}, {0, 0, 3, 3, 3, 3}, {0, 0, 3, 3, 3, 3}};
    EXPECT_EQ(Inspecting::seen, dropped);
    ReferencePool::ClearAll();  // the last object is destroyed after the pool has forgotten the class
    EXPECT_EQ(Inspecting::seen, dropped);
}

TEST_F(ReferencePoolTest, CountersStayExactAndNothingDeadlocksWhenEightThreadsShareThePool) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kRounds; ++i) {
                ReferencePool::Release(ReferencePool::Acquire<Pooled>());
                if (i % 100 == 0) {
                    ReferencePool::Add<Nesting>(1);
                    ReferencePool::GetAllReferencePoolInfos();
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    const ReferencePoolInfo pooled = InfoOf(host::TypeOf<Pooled>());
    EXPECT_EQ(pooled.UsingReferenceCount(), 0);
    EXPECT_EQ(pooled.AcquireReferenceCount(), kThreads * kRounds);
    EXPECT_EQ(pooled.ReleaseReferenceCount(), kThreads * kRounds);
    EXPECT_EQ(pooled.UnusedReferenceCount(), pooled.AddReferenceCount());
    EXPECT_EQ(InfoOf(host::TypeOf<Nesting>()).UnusedReferenceCount(), kThreads * kRounds / 100);
    EXPECT_EQ(InfoOf(host::TypeOf<OtherPooled>()).AcquireReferenceCount(), kThreads * kRounds / 100);
    ReferencePool::ClearAll();  // takes the pool's lock, then each collection's
    EXPECT_EQ(ReferencePool::Count(), 0);
}

TEST_F(ReferencePoolTest, ObjectsReleasedOnAThreadThatHasEndedAreHandedOutElsewhereInTheirOrder) {
    std::vector<std::shared_ptr<Pooled>> released;
    std::thread([&] {
        for (int i = 0; i < 3; ++i) released.push_back(ReferencePool::Acquire<Pooled>());
        for (const auto& r : released) ReferencePool::Release(r);
    }).join();
    EXPECT_EQ(Counts(InfoOf(host::TypeOf<Pooled>())), (std::vector<int>{3, 0, 3, 3, 3, 0}));
    for (const auto& r : released) EXPECT_EQ(ReferencePool::Acquire<Pooled>(), r);
    EXPECT_EQ(Counts(InfoOf(host::TypeOf<Pooled>())), (std::vector<int>{0, 3, 6, 3, 3, 0}));
}

// The objects another thread released wait in its hands while it runs: the statistics count them,
// Remove drops the oldest of them, strict check finds them and ClearAll destroys them at once.
TEST_F(ReferencePoolTest, StatisticsRemovalStrictCheckAndClearAllReachWhatARunningThreadReleased) {
    Helper other;
    std::vector<std::weak_ptr<Pooled>> watched;
    other.Run([&] {
        std::vector<std::shared_ptr<Pooled>> held;
        for (int i = 0; i < 3; ++i) held.push_back(ReferencePool::Acquire<Pooled>());
        for (const auto& h : held) watched.push_back(h);
        for (auto& h : held) ReferencePool::Release(std::move(h));
    });
    EXPECT_EQ(Counts(InfoOf(host::TypeOf<Pooled>())), (std::vector<int>{3, 0, 3, 3, 3, 0}));

    ReferencePool::Remove<Pooled>(1);
    EXPECT_TRUE(watched[0].expired());
    EXPECT_FALSE(watched[1].expired());
    EXPECT_EQ(Counts(InfoOf(host::TypeOf<Pooled>())), (std::vector<int>{2, 0, 3, 3, 3, 1}));

    ReferencePool::SetEnableStrictCheck(true);
    ExpectDebuggerError([&] { ReferencePool::Release(watched[1].lock()); }, "The reference has been released.");
    ReferencePool::SetEnableStrictCheck(false);
    EXPECT_EQ(Counts(InfoOf(host::TypeOf<Pooled>())), (std::vector<int>{2, 0, 3, 3, 3, 1}));

    ReferencePool::ClearAll();
    EXPECT_TRUE(watched[1].expired());
    EXPECT_TRUE(watched[2].expired());
    EXPECT_EQ(ReferencePool::Count(), 0);
    other.Run([] { ReferencePool::Release(ReferencePool::Acquire<Pooled>()); });  // starts again from 0
    EXPECT_EQ(Counts(InfoOf(host::TypeOf<Pooled>())), (std::vector<int>{1, 0, 1, 1, 1, 0}));
}

// While other threads use a class, a thread keeps only a few of its unused objects; the rest, the oldest
// first, are handed out on other threads instead of new ones.
TEST_F(ReferencePoolTest, UnusedObjectsPastWhatAThreadKeepsReachOtherThreadsWhileItRuns) {
    Helper other;
    other.Run([] { ReferencePool::Release(ReferencePool::Acquire<Pooled>()); });
    std::vector<std::shared_ptr<Pooled>> released;
    for (int i = 0; i < 200; ++i) released.push_back(ReferencePool::Acquire<Pooled>());
    for (const auto& r : released) ReferencePool::Release(r);
    const int made = InfoOf(host::TypeOf<Pooled>()).AddReferenceCount();

    std::vector<std::shared_ptr<Pooled>> taken;
    std::thread([&] {
        for (int i = 0; i < 100; ++i) taken.push_back(ReferencePool::Acquire<Pooled>());
    }).join();
    EXPECT_EQ(InfoOf(host::TypeOf<Pooled>()).AddReferenceCount(), made);
    EXPECT_EQ(taken.front(), released.front());
    EXPECT_EQ(Counts(InfoOf(host::TypeOf<Pooled>())), (std::vector<int>{101, 100, 301, 201, 201, 0}));
}

// Objects acquired on one thread are released on the next one while the main thread reads the
// statistics, removes and adds: every record it reads is one the pool was in at some moment.
TEST_F(ReferencePoolTest, StatisticsReadWhileEightThreadsPassObjectsOnAreAlwaysExact) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 3000;
    struct Mailbox {
        std::mutex lock;
        std::vector<std::shared_ptr<Pooled>> objects;
    };
    std::vector<Mailbox> mailboxes(kThreads);
    ReferencePool::Add<Pooled>(kThreads);  // the class is in the pool before the first read
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            Mailbox& mine = mailboxes[static_cast<std::size_t>(t)];
            Mailbox& next = mailboxes[static_cast<std::size_t>((t + 1) % kThreads)];
            for (int i = 0; i < kRounds; ++i) {
                auto kept = ReferencePool::Acquire<Pooled>();
                if (i % 3 == 0) {
                    std::lock_guard<std::mutex> lock(next.lock);
                    next.objects.push_back(ReferencePool::Acquire<Pooled>());
                }
                ReferencePool::Release(std::move(kept));
                std::vector<std::shared_ptr<Pooled>> arrived;
                {
                    std::lock_guard<std::mutex> lock(mine.lock);
                    arrived.swap(mine.objects);
                }
                for (auto& a : arrived) ReferencePool::Release(std::move(a));
                if (i % 500 == 0) ReferencePool::Remove<Pooled>(1);
                if (i % 700 == 0) ReferencePool::Add<Pooled>(2);
            }
            --running;
        });
    }
    std::vector<int> last(6, 0);
    int reads = 0;
    while (running > 0 || reads == 0) {
        const std::vector<int> c = Counts(InfoOf(host::TypeOf<Pooled>()));
        const int unused = c[0], using_ = c[1], acquired = c[2], released = c[3], added = c[4], removed = c[5];
        ASSERT_EQ(unused, added + released - acquired - removed);
        ASSERT_EQ(using_, acquired - released);
        ASSERT_GE(unused, 0);
        ASSERT_GE(using_, 0);
        for (std::size_t k = 2; k < 6; ++k) ASSERT_GE(c[k], last[k]) << k;  // the four totals only grow
        last = c;
        ++reads;
    }
    for (auto& t : threads) t.join();
    for (Mailbox& m : mailboxes)
        for (auto& o : m.objects) ReferencePool::Release(std::move(o));
    const std::vector<int> c = Counts(InfoOf(host::TypeOf<Pooled>()));
    const int passed = kThreads * ((kRounds + 2) / 3);
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(c[2], kThreads * kRounds + passed);
    EXPECT_EQ(c[3], kThreads * kRounds + passed);
    EXPECT_EQ(c[0], c[4] - c[5]);
}

}  // namespace
}  // namespace liftoff
