// Waiting for real transfers from a test: frames are stepped on the test's manual clock, and between
// frames the test waits for a transfer to end instead of spinning. A manual transfer clock lets a test
// move the time against which stalls and time-outs are measured.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "host/runtime/Engine.h"
#include "host/runtime/Time.h"
#include "host/net/HttpClient.h"

namespace liftoff::testing {

/// Steps frames of 1/60 s on `clock` until `done()` holds or `limit` of wall time has passed. Between
/// frames it waits up to 20 ms for a transfer to end; `idle` runs when that wait ended with none.
/// Returns done().
inline bool StepUntil(host::ManualClock& clock, const std::function<bool()>& done,
                      const std::function<void()>& idle = {}, std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        const std::uint64_t seen = host::HttpClient::Completions();
        clock.Advance(1.0 / 60);
        host::Engine::Step();
        if (done()) break;
        host::HttpClient::WaitForCompletion(seen, std::chrono::milliseconds(20));
        if (idle && host::HttpClient::Completions() == seen && host::HttpClient::Pending() > 0) idle();
    }
    return true;
}

/// StepUntil the operation `op` has ended.
template <typename Op>
bool StepUntilDone(const std::shared_ptr<Op>& op, host::ManualClock& clock, const std::function<void()>& idle = {},
                   std::chrono::seconds limit = std::chrono::seconds(30)) {
    return StepUntil(
        clock, [&] { return op->IsDone(); }, idle, limit);
}

/// A transfer clock that moves only when told to; installed for the life of the object.
class ManualTransferClock {
public:
    ManualTransferClock() { host::HttpClient::SetClock(clock_); }
    ~ManualTransferClock() { host::HttpClient::SetClock(nullptr); }
    ManualTransferClock(const ManualTransferClock&) = delete;
    ManualTransferClock& operator=(const ManualTransferClock&) = delete;

    /// Moves the clock by `seconds` and returns once the transfer worker has looked at its time-outs.
    void Advance(double seconds) {
        clock_->Advance(std::chrono::round<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
        host::HttpClient::Sync();
    }

private:
    class Clock final : public host::TransferClock {
    public:
        std::chrono::steady_clock::time_point Now() const override {
            return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(now_.load()));
        }
        void Advance(std::chrono::nanoseconds by) { now_ += by.count(); }

    private:
        std::atomic<std::int64_t> now_{std::int64_t{1} << 40};
    };
    std::shared_ptr<Clock> clock_ = std::make_shared<Clock>();
};

}  // namespace liftoff::testing
