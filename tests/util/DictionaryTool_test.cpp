#include "util/DictionaryTool.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "util/DicPool.h"

namespace liftoff {
namespace {

TEST(DictionaryTool, TryGetAnswersTheStoredValueOrTheDefault) {
    const std::unordered_map<std::string, int> ints{{"a", 3}};
    EXPECT_EQ(DictionaryTool::TryGet(ints, "a"), 3);
    EXPECT_EQ(DictionaryTool::TryGet(ints, "missing"), 0);
    EXPECT_EQ(ints.count("missing"), 0u);
    EXPECT_EQ((DictionaryTool::TryGet<std::string, int>(ints, "a")), 3);

    const std::map<int, bool> flags{{1, true}};
    EXPECT_FALSE(DictionaryTool::TryGet(flags, 2));
    const std::map<int, std::shared_ptr<int>> objects{{1, std::make_shared<int>(4)}};
    EXPECT_EQ(DictionaryTool::TryGet(objects, 9), nullptr);
    EXPECT_EQ(*DictionaryTool::TryGet(objects, 1), 4);

    DicPool<std::string, double> pooled;
    pooled["x"] = 1.5;
    EXPECT_EQ(DictionaryTool::TryGet(pooled, "x"), 1.5);
    EXPECT_EQ(DictionaryTool::TryGet(pooled, "y"), 0.0);
}

}  // namespace
}  // namespace liftoff
