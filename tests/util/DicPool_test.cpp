#include "util/DicPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "util/MonoPool.h"

namespace liftoff {
namespace {

TEST(DicPool, DisposedMapComesBackEmptyAndTypesDoNotMix) {
    MonoPool::Instance()->Dispose();
    auto map = DicPool<std::string, int>::Create();
    (*map)["a"] = 1;
    map->Dispose();
    EXPECT_TRUE(map->empty());
    auto other = DicPool<int, std::string>::Create();
    EXPECT_NE(static_cast<void*>(other.get()), static_cast<void*>(map.get()));
    const auto again = DicPool<std::string, int>::Create();
    EXPECT_EQ(again, map);
    EXPECT_TRUE(again->empty());
    auto made = std::make_shared<DicPool<std::string, int>>();
    made->Dispose();
    EXPECT_EQ((DicPool<std::string, int>::Create()), made);
    MonoPool::Instance()->Dispose();
}

}  // namespace
}  // namespace liftoff
