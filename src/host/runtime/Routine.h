// Waiting routines: C++20 coroutines started on a component. The first part runs inside the start call;
// after each wait the engine resumes the routine once per frame once the wait is over, never in the
// frame in which the wait began (end-of-frame waits resume at the end of that same frame). A routine
// ends when it returns, when its component is destroyed, or when it is stopped. An error inside a
// routine ends it and reaches the error log.
//
//   host::Routine Blink() {
//       co_await host::WaitForSecondsRealtime{0.5f};
//       co_await someOperation;          // std::shared_ptr<Op>, Op derived from AsyncOperation
//       co_await host::NextFrame{};
//   }
//   component->StartCoroutine(Blink());
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "host/core/Object.h"
#include "host/tasks/AsyncOperation.h"
#include "host/tasks/Task.h"

namespace liftoff::host {

class Component;

/// Waits for `seconds` of game time (scaled by the time scale).
struct WaitForSeconds {
    float seconds;
};
/// Waits for `seconds` of real time (not scaled).
struct WaitForSecondsRealtime {
    float seconds;
};
/// Waits until the next frame.
struct NextFrame {};
/// Waits until the end of the current frame.
struct WaitForEndOfFrame {};
/// Waits until `predicate` answers true; it is asked once per frame.
struct WaitUntil {
    std::function<bool()> predicate;
};

/// Shared record of a started routine: whether it has ended. Held by RoutineHandle and by waiters.
struct RoutineState {
    bool done = false;
};

/// Identifies a started routine; empty when the routine ended in its first part.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
    /// Whether the routine has ended (true for an empty handle).
    bool IsDone() const { return !state_ || state_->done; }
    const std::shared_ptr<RoutineState>& State() const { return state_; }
    bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }

private:
    std::shared_ptr<RoutineState> state_;
};

/// The coroutine type of a waiting routine. Move-only; owns its frame until it is started.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind : std::uint8_t {
        None,
        GameTime,
        RealTime,
        NextFrame,
        EndOfFrame,
        Operation,
        Predicate,
        Child,
        TaskDone
    };

    struct promise_type {
        WaitKind kind = WaitKind::None;
        std::int32_t waitFrame = 0;
        double until = 0;
        std::shared_ptr<AsyncOperation> operation;
        std::function<bool()> predicate;
        std::shared_ptr<RoutineState> child;
        std::function<bool()> taskDone;
        Component* owner = nullptr;  // valid while the routine runs: the scheduler ends it with its owner
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        struct Suspend {
            bool ready;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Suspend await_transform(WaitForSeconds w);
        Suspend await_transform(WaitForSecondsRealtime w);
        Suspend await_transform(NextFrame);
        Suspend await_transform(std::nullptr_t) { return await_transform(NextFrame{}); }
        Suspend await_transform(WaitForEndOfFrame);
        Suspend await_transform(WaitUntil w);
        template <typename Op>
            requires std::is_base_of_v<AsyncOperation, Op> Suspend await_transform(const std::shared_ptr<Op>& op) {
                if (!op) throw NullReferenceException();
                return WaitOperation(op);
            }
        /// Starts `routine` on the same component and waits until it has ended.
        Suspend await_transform(Routine&& routine);
        /// Waits until a task has finished (its result is not read; an error stays with the task).
        template <typename T>
        Suspend await_transform(Task<T>& task) {
            auto s = task.SharedState();
            if (!s) throw InvalidOperationException("The task was already awaited or forgotten.");
            return WaitTask([s] { return s->done; });
        }
        /// Waits until a routine started elsewhere has ended.
        Suspend await_transform(const RoutineHandle& handle);

    private:
        Suspend WaitOperation(std::shared_ptr<AsyncOperation> op);
        Suspend WaitTask(std::function<bool()> done);
        void Begin(WaitKind k);
    };

    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// Hands the frame over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

/// Runs the started routines of every component, in the order they were started.
class RoutineScheduler {
public:
    /// Starts `routine` on `owner`: runs its first part now and keeps it if it waits.
    RoutineHandle Start(Component& owner, Routine routine);
    /// Resumes every routine whose wait (other than end-of-frame) is over.
    void ResumeFrame();
    /// Resumes every routine that waits for the end of this frame.
    void ResumeEndOfFrame();
    /// Ends every routine of `owner` (its frames are destroyed).
    void StopAll(const Component& owner);
    /// Ends one routine.
    void Stop(const RoutineHandle& handle);
    /// Ends every routine (engine reset).
    void Clear();
    /// Number of routines waiting.
    std::size_t Count() const;

    ~RoutineScheduler() { Clear(); }

private:
    struct Entry {
        Routine::Handle handle;
        WeakRef<Component> owner;
    };
    bool Ready(Routine::promise_type& p, bool endOfFrame) const;
    void Pass(bool endOfFrame);
    void Finish(Entry& e);
    void Compact();
    std::vector<Entry> entries_;
    int depth_ = 0;
};

}  // namespace liftoff::host
