// Message bus: a send to 1, 10 and 100 listeners beside two baselines over the same listeners: a bare
// loop that calls the same delegates from a vector, and the same dispatch (list picked by the message's
// class, then walked) over std::vector<std::function>. Three shapes: member listeners, closure
// listeners (what the start screen registers), and two message classes sent alternately (each
// iteration sends both). A post plus delivery pass is measured alone. Allocations per iteration are
// counted for the sends.
//
// Rotation: 1, 2, 3 and 8 message classes sent in turn (each iteration sends one message of every
// class, in the same order), each class with its own 1, 10 or 100 listeners, beside the bare loop over
// the same delegates; "per_send" is the time of one send. These run in repetitions and report their
// median, minimum and maximum.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "AllocationCounter.h"
#include "Statistics.h"
#include "bus/EventManager.h"
#include "host/runtime/Engine.h"

namespace {

using liftoff::EventListener;
using liftoff::EventManager;
using liftoff::IEventMessage;
using Message = std::shared_ptr<IEventMessage>;
using StdListener = std::function<void(const Message&)>;

struct BenchMessage : IEventMessage {
    int value = 1;
};
struct OtherMessage : IEventMessage {
    int value = 2;
};

struct Sink {
    long long sum = 0;
    void On(const Message& m) { sum += static_cast<const BenchMessage&>(*m).value; }
};

enum class Shape { Member, Closure, TwoClasses };

// The listeners of one benchmark run, as delegates and as std::function, over the same sinks.
struct Listeners {
    std::vector<Sink> sinks;
    std::vector<EventListener> first, second;  // second: the other class's (TwoClasses only)
    std::vector<StdListener> stdFirst, stdSecond;

    Listeners(Shape shape, std::size_t n) : sinks(shape == Shape::TwoClasses ? 2 * n : n) {
        for (std::size_t i = 0; i < sinks.size(); ++i) {
            Sink* s = &sinks[i];
            const bool toFirst = i < n;
            auto& delegates = toFirst ? first : second;
            auto& functions = toFirst ? stdFirst : stdSecond;
            if (shape == Shape::Closure) delegates.emplace_back([s](const Message& m) { s->On(m); });
            else delegates.push_back(EventListener::Bind<&Sink::On>(s));
            functions.emplace_back([s](const Message& m) { s->On(m); });
        }
    }
};

template <typename L>
inline void CallAll(const std::vector<L>& listeners, const Message& message) {
    for (std::size_t i = listeners.size(); i-- > 0;) listeners[i](message);
}

// The bare loop: the same delegates called straight from their vectors, no lookup.
void BareLoop(benchmark::State& state, Shape shape) {
    Listeners l(shape, static_cast<std::size_t>(state.range(0)));
    const Message a = std::make_shared<BenchMessage>(), b = std::make_shared<OtherMessage>();
    for (auto _ : state) {
        CallAll(l.first, a);
        if (shape == Shape::TwoClasses) CallAll(l.second, b);
        benchmark::ClobberMemory();
    }
}

// The same dispatch written with std::function: the list is picked by the message's class from the
// classes registered, then walked.
class StdFunctionDispatcher {
public:
    void Add(const std::type_info& type, std::vector<StdListener> listeners) {
        lists_.push_back({&type, std::move(listeners)});
    }
    void Send(const Message& message) const {
        const std::type_info* type = &typeid(*message);
        for (const auto& [t, list] : lists_) {
            if (t == type) {
                CallAll(list, message);
                return;
            }
        }
    }

private:
    std::vector<std::pair<const std::type_info*, std::vector<StdListener>>> lists_;
};

void StdFunctionDispatch(benchmark::State& state, Shape shape) {
    Listeners l(shape, static_cast<std::size_t>(state.range(0)));
    StdFunctionDispatcher dispatcher;
    dispatcher.Add(typeid(BenchMessage), l.stdFirst);
    dispatcher.Add(typeid(OtherMessage), l.stdSecond);
    const Message a = std::make_shared<BenchMessage>(), b = std::make_shared<OtherMessage>();
    for (auto _ : state) {
        dispatcher.Send(a);
        if (shape == Shape::TwoClasses) dispatcher.Send(b);
        benchmark::ClobberMemory();
    }
}

void Send(benchmark::State& state, Shape shape) {
    EventManager::ResetForTests();
    Listeners l(shape, static_cast<std::size_t>(state.range(0)));
    for (const auto& d : l.first) EventManager::AddListener<BenchMessage>(d);
    for (const auto& d : l.second) EventManager::AddListener<OtherMessage>(d);
    const Message a = std::make_shared<BenchMessage>(), b = std::make_shared<OtherMessage>();
    EventManager::SendMessage(a);  // the first send of a class registers it
    EventManager::SendMessage(b);
    {
        liftoff::bench::AllocationCounter allocations(state);
        for (auto _ : state) {
            EventManager::SendMessage(a);
            if (shape == Shape::TwoClasses) EventManager::SendMessage(b);
            benchmark::ClobberMemory();
        }
    }
    EventManager::ResetForTests();
}

void BM_Member_BareLoop(benchmark::State& state) { BareLoop(state, Shape::Member); }
void BM_Member_StdFunction(benchmark::State& state) { StdFunctionDispatch(state, Shape::Member); }
void BM_Member_Send(benchmark::State& state) { Send(state, Shape::Member); }
void BM_Closure_BareLoop(benchmark::State& state) { BareLoop(state, Shape::Closure); }
void BM_Closure_StdFunction(benchmark::State& state) { StdFunctionDispatch(state, Shape::Closure); }
void BM_Closure_Send(benchmark::State& state) { Send(state, Shape::Closure); }
void BM_TwoClasses_BareLoop(benchmark::State& state) { BareLoop(state, Shape::TwoClasses); }
void BM_TwoClasses_StdFunction(benchmark::State& state) { StdFunctionDispatch(state, Shape::TwoClasses); }
void BM_TwoClasses_Send(benchmark::State& state) { Send(state, Shape::TwoClasses); }

void BM_PostAndDeliver(benchmark::State& state) {
    EventManager::ResetForTests();
    liftoff::host::Engine::Reset(std::make_shared<liftoff::host::ManualClock>());
    Listeners l(Shape::Member, static_cast<std::size_t>(state.range(0)));
    for (const auto& d : l.first) EventManager::AddListener<BenchMessage>(d);
    const Message message = std::make_shared<BenchMessage>();
    for (auto _ : state) {
        EventManager::PostMessage(message);
        liftoff::host::Time::BeginFrame();  // a later frame
        EventManager::Update();
    }
    EventManager::ResetForTests();
}

// ---- Rotation over several message classes ----

// The value every rotation message carries; each class below is its own kind on the bus.
struct ValueMessage : IEventMessage {
    int value = 1;
};
template <int I>
struct RotationMessage : ValueMessage {};

struct ValueSink {
    long long sum = 0;
    void On(const Message& m) { sum += static_cast<const ValueMessage&>(*m).value; }
};

constexpr int kMaxClasses = 8;

// `classes` message classes with `listeners` member listeners each, on sinks of their own.
struct Rotation {
    std::vector<ValueSink> sinks;
    std::vector<std::vector<EventListener>> lists;
    std::vector<Message> messages;

    Rotation(int classes, std::size_t listeners) : sinks(static_cast<std::size_t>(classes) * listeners) {
        const auto make = [&]<int... I>(std::integer_sequence<int, I...>) {
            (messages.push_back(std::make_shared<RotationMessage<I>>()), ...);
        };
        make(std::make_integer_sequence<int, kMaxClasses>());
        messages.resize(static_cast<std::size_t>(classes));
        lists.resize(messages.size());
        for (std::size_t i = 0; i < sinks.size(); ++i)
            lists[i / listeners].push_back(EventListener::Bind<&ValueSink::On>(&sinks[i]));
    }
    void Register() const {
        for (std::size_t k = 0; k < messages.size(); ++k) {
            const IEventMessage& m = *messages[k];
            for (const EventListener& d : lists[k]) EventManager::AddListener(liftoff::host::TypeOfObject(m), d);
        }
    }
};

// The time of one send: the iteration's time over the number of classes it sends.
void SendCounter(benchmark::State& state, int classes) {
    state.counters["per_send"] =
        benchmark::Counter(classes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Rotation_BareLoop(benchmark::State& state) {
    const int classes = static_cast<int>(state.range(0));
    Rotation r(classes, static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        for (std::size_t k = 0; k < r.messages.size(); ++k) CallAll(r.lists[k], r.messages[k]);
        benchmark::ClobberMemory();
    }
    SendCounter(state, classes);
}

void BM_Rotation_Send(benchmark::State& state) {
    const int classes = static_cast<int>(state.range(0));
    EventManager::ResetForTests();
    Rotation r(classes, static_cast<std::size_t>(state.range(1)));
    r.Register();
    for (const Message& m : r.messages) EventManager::SendMessage(m);  // the first send of a class registers it
    {
        liftoff::bench::AllocationCounter allocations(state);
        for (auto _ : state) {
            for (const Message& m : r.messages) EventManager::SendMessage(m);
            benchmark::ClobberMemory();
        }
    }
    SendCounter(state, classes);
    EventManager::ResetForTests();
}

void RotationArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"classes", "listeners"})
        ->ArgsProduct({{1, 2, 3, 8}, {1, 10, 100}})
        ->Repetitions(7)
        ->ReportAggregatesOnly(true)
        ->Apply(liftoff::bench::WithMinMax);
}

BENCHMARK(BM_Member_BareLoop)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_Member_StdFunction)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_Member_Send)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_Closure_BareLoop)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_Closure_StdFunction)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_Closure_Send)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_TwoClasses_BareLoop)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_TwoClasses_StdFunction)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_TwoClasses_Send)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_PostAndDeliver)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_Rotation_BareLoop)->Apply(RotationArgs);
BENCHMARK(BM_Rotation_Send)->Apply(RotationArgs);

}  // namespace
