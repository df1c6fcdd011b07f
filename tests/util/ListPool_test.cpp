#include "util/ListPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/core/Errors.h"
#include "util/MonoPool.h"

namespace liftoff {
namespace {

class ListPoolTest : public ::testing::Test {
protected:
    void SetUp() override { MonoPool::Instance()->Dispose(); }
    void TearDown() override { MonoPool::Instance()->Dispose(); }
};

TEST_F(ListPoolTest, DisposedListComesBackEmptyFromCreate) {
    auto list = ListPool<int>::Create();
    list->push_back(1);
    list->push_back(2);
    const auto capacity = list->capacity();
    list->Dispose();
    EXPECT_TRUE(list->empty());
    const auto again = ListPool<int>::Create();
    EXPECT_EQ(again, list);
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(again->capacity(), capacity);
    EXPECT_NE(ListPool<int>::Create(), list);  // the queue is empty again
}

TEST_F(ListPoolTest, ClosedTypesHaveSeparateQueues) {
    auto ints = ListPool<int>::Create();
    ints->Dispose();
    const auto strings = ListPool<std::string>::Create();
    EXPECT_NE(static_cast<void*>(strings.get()), static_cast<void*>(ints.get()));
    EXPECT_EQ(ListPool<int>::Create(), ints);
}

TEST_F(ListPoolTest, ListMadeByHandIsPooledByDispose) {
    auto made = std::make_shared<ListPool<std::string>>();
    made->push_back("x");
    made->Dispose();
    EXPECT_EQ(ListPool<std::string>::Create(), made);
}

TEST_F(ListPoolTest, ListWithoutASharedOwnerIsOnlyEmptied) {
    ListPool<int> local;
    local.push_back(3);
    local.Dispose();
    EXPECT_TRUE(local.empty());
    EXPECT_EQ(MonoPool::Instance()->Count(host::TypeOf<ListPool<int>>()), 0u);
}

TEST_F(ListPoolTest, MissingPoolRaisesNullReference) {
    auto saved = MonoPool::Instance();
    auto list = ListPool<int>::Create();
    MonoPool::Instance().reset();
    EXPECT_THROW(ListPool<int>::Create(), host::NullReferenceException);
    EXPECT_THROW(list->Dispose(), host::NullReferenceException);
    MonoPool::Instance() = saved;
}

}  // namespace
}  // namespace liftoff
