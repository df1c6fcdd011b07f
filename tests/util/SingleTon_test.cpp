#include "util/SingleTon.h"

#include <gtest/gtest.h>

namespace liftoff {
namespace {

struct Counter : SingleTon<Counter> {
    Counter() { ++made; }
    void Init() override { ++inits; }
    static inline int made = 0;
    int inits = 0;
};

struct Unrelated {
    int value = 5;
};

TEST(SingleTon, InstanceIsMadeOnceOnFirstReadAndNeverReplaced) {
    EXPECT_EQ(Counter::made, 0);
    Counter& first = Counter::Instance();
    EXPECT_EQ(Counter::made, 1);
    EXPECT_EQ(&Counter::Instance(), &first);
    EXPECT_EQ(first.inits, 0);  // the hooks are never called by the class
    Counter separate;
    EXPECT_NE(&separate, &first);
    EXPECT_EQ(&Counter::Instance(), &first);
    EXPECT_EQ(Counter::made, 2);
}

TEST(SingleTon, TypeNeedNotDeriveFromIt) {
    Unrelated& u = SingleTon<Unrelated>::Instance();
    EXPECT_EQ(u.value, 5);
    u.value = 9;
    EXPECT_EQ(SingleTon<Unrelated>::Instance().value, 9);
}

}  // namespace
}  // namespace liftoff
