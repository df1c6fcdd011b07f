#include "host/core/Delegate.h"

#include <gtest/gtest.h>

namespace liftoff::host {
namespace {

struct Counter {
    int n = 0;
    void Inc() { ++n; }
    void Dec() { --n; }
};
int g_free = 0;
void FreeInc() { ++g_free; }

class Thing : public Object {
public:
    int n = 0;
    void Inc() { ++n; }
};

TEST(Delegate, EqualWhenObjectAndOperationAgree) {
    Counter a, b;
    using D = Delegate<void()>;
    EXPECT_EQ(D::Bind<&Counter::Inc>(&a), D::Bind<&Counter::Inc>(&a));
    EXPECT_FALSE(D::Bind<&Counter::Inc>(&a) == D::Bind<&Counter::Inc>(&b));
    EXPECT_FALSE(D::Bind<&Counter::Inc>(&a) == D::Bind<&Counter::Dec>(&a));
    EXPECT_EQ(D(&FreeInc), D(&FreeInc));
    D closure([] {});
    D copy = closure;
    EXPECT_EQ(closure, copy);
    EXPECT_FALSE(closure == D([] {}));
}

TEST(Delegate, CallingAnEmptyDelegateOrOneWhoseObjectIsGoneThrows) {
    Delegate<void()> empty;
    EXPECT_THROW(empty(), NullReferenceException);
    auto thing = std::make_unique<Thing>();
    auto d = Delegate<void()>::Bind<&Thing::Inc>(thing.get());
    d();
    EXPECT_EQ(thing->n, 1);
    thing.reset();
    EXPECT_THROW(d(), NullReferenceException);
}

TEST(Event, DispatchCallsTheListAsItWasWhenItBegan) {
    Event<void()> ev;
    Counter late;
    int calls = 0;
    Delegate<void()> self;
    self = Delegate<void()>([&] {
        ++calls;
        ev.Remove(self);
        ev.Add(Delegate<void()>::Bind<&Counter::Inc>(&late));
    });
    Counter other;
    ev.Add(self);
    ev.Add(Delegate<void()>::Bind<&Counter::Inc>(&other));
    ev.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other.n, 1);
    EXPECT_EQ(late.n, 0);  // added during the dispatch: first called by the next one
    ev.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(late.n, 1);
}

TEST(Event, RemoveTakesTheLastEqualHandler) {
    Event<void()> ev;
    Counter c;
    auto d = Delegate<void()>::Bind<&Counter::Inc>(&c);
    ev.Add(d);
    ev.Add(d);
    ev.Remove(d);
    EXPECT_EQ(ev.Count(), 1u);
    ev.Invoke();
    EXPECT_EQ(c.n, 1);
}

}  // namespace
}  // namespace liftoff::host
