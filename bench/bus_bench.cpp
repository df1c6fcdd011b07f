// Message bus: a send to 1, 10 and 100 listeners and a post plus delivery pass, beside a bare loop that
// calls the same number of delegates from a vector. Allocations per iteration are counted.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "bus/EventManager.h"
#include "host/engine/Engine.h"

namespace {

using liftoff::EventListener;
using liftoff::EventManager;
using liftoff::IEventMessage;

struct BenchMessage : IEventMessage {
    int value = 0;
};

struct Sink {
    long long sum = 0;
    void On(const std::shared_ptr<IEventMessage>& m) { sum += static_cast<const BenchMessage&>(*m).value; }
};

void BM_BareDelegateLoop(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Sink> sinks(n);
    std::vector<EventListener> listeners;
    for (auto& s : sinks) listeners.push_back(EventListener::Bind<&Sink::On>(&s));
    std::shared_ptr<IEventMessage> message = std::make_shared<BenchMessage>();
    liftoff::bench::AllocationCounter allocations(state);
    for (auto _ : state) {
        for (std::size_t i = listeners.size(); i-- > 0;) listeners[i](message);
        benchmark::ClobberMemory();
    }
}

void BM_Send(benchmark::State& state) {
    EventManager::ResetForTests();
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Sink> sinks(n);
    for (auto& s : sinks) EventManager::AddListener<BenchMessage>(EventListener::Bind<&Sink::On>(&s));
    std::shared_ptr<IEventMessage> message = std::make_shared<BenchMessage>();
    EventManager::SendMessage(message);  // warm the class lookup
    {
        liftoff::bench::AllocationCounter allocations(state);
        for (auto _ : state) {
            EventManager::SendMessage(message);
            benchmark::ClobberMemory();
        }
    }
    EventManager::ResetForTests();
}

void BM_PostAndDeliver(benchmark::State& state) {
    EventManager::ResetForTests();
    liftoff::host::Engine::Reset(std::make_shared<liftoff::host::ManualClock>());
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Sink> sinks(n);
    for (auto& s : sinks) EventManager::AddListener<BenchMessage>(EventListener::Bind<&Sink::On>(&s));
    std::shared_ptr<IEventMessage> message = std::make_shared<BenchMessage>();
    for (auto _ : state) {
        EventManager::PostMessage(message);
        liftoff::host::Time::BeginFrame();  // a later frame
        EventManager::Update();
    }
    EventManager::ResetForTests();
}

BENCHMARK(BM_BareDelegateLoop)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_Send)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_PostAndDeliver)->Arg(1)->Arg(10)->Arg(100);

}  // namespace
