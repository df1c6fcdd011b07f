// Awaited tasks for the main thread. A Task starts at once when called and runs until its first wait;
// awaiting a finished task goes on at once, in the same call; otherwise the awaiter resumes inside the
// call that finishes the task (a completion source's TrySetResult, an operation's completion callback).
// An error inside a task is carried to its awaiter; an error nobody observed reaches the error log when
// the last reference to the task goes away, so fire-and-forget tasks report their failures.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "host/core/Errors.h"
#include "host/tasks/AsyncOperation.h"

namespace liftoff::host {

namespace detail {

template <typename T>
struct IsOperationPtr : std::false_type {};
template <typename Op>
struct IsOperationPtr<std::shared_ptr<Op>> : std::bool_constant<std::is_base_of_v<AsyncOperation, Op>> {};

void LogUnobservedTaskError(const std::exception_ptr& error);

template <typename T>
struct TaskState {
    bool done = false;
    bool observed = false;
    std::conditional_t<std::is_void_v<T>, char, std::optional<T>> value{};
    std::exception_ptr error;
    std::coroutine_handle<> continuation;

    ~TaskState() {
        if (error && !observed) LogUnobservedTaskError(error);
    }
    bool Finish() {
        if (done) return false;
        done = true;
        if (continuation) {
            auto c = std::exchange(continuation, {});
            c.resume();
        }
        return true;
    }
};

}  // namespace detail

template <typename T = void>
class Task;

/// The producer side of a Task: sets its result once; later sets are ignored.
template <typename T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : state_(std::make_shared<detail::TaskState<T>>()) {}

    /// Sets the result and resumes the awaiter inside this call. False when already finished.
    template <typename U = T>
        requires(!std::is_void_v<U>)
    bool TrySetResult(U value) {
        if (state_->done) return false;
        state_->value.emplace(std::move(value));
        return state_->Finish();
    }
    bool TrySetResult() requires std::is_void_v<T> { return state_->Finish(); }
    /// Finishes the task with an error. False when already finished.
    bool TrySetException(const std::exception_ptr& error) {
        if (state_->done) return false;
        state_->error = error;
        return state_->Finish();
    }
    /// The task that this source finishes.
    Task<T> GetTask() const;

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

/// A main-thread task with result T. Move-only; awaited at most once.
template <typename T>
class [[nodiscard]] Task {
public:
    struct promise_type;
    using State = detail::TaskState<T>;

    Task() = default;
    Task(Task&&) noexcept = default;
    Task& operator=(Task&&) noexcept = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    bool IsDone() const { return state_ && state_->done; }
    bool IsFaulted() const { return state_ && state_->done && state_->error; }

    /// Lets the task run on unobserved: its error, if any, goes to the error log.
    void Forget() { state_.reset(); }

    /// The result of a finished task (rethrows its error). Throws InvalidOperationException while running.
    decltype(auto) Result() {
        if (!IsDone()) throw InvalidOperationException("The task has not finished.");
        state_->observed = true;
        if (state_->error) std::rethrow_exception(state_->error);
        if constexpr (!std::is_void_v<T>) return std::move(*state_->value);
    }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> h) { state->continuation = h; }
        decltype(auto) await_resume() {
            state->observed = true;
            if (state->error) std::rethrow_exception(state->error);
            if constexpr (!std::is_void_v<T>) return std::move(*state->value);
        }
    };
    Awaiter operator co_await() && {
        if (!state_) throw InvalidOperationException("The task was already awaited or forgotten.");
        return Awaiter{std::move(state_)};
    }
    Awaiter operator co_await() & { return std::move(*this).operator co_await(); }

    /// The shared state (for schedulers that poll a task).
    const std::shared_ptr<State>& SharedState() const { return state_; }

private:
    friend class TaskCompletionSource<T>;
    explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
            auto state = std::move(h.promise().state);
            h.destroy();
            state->done = true;
            if (state->continuation) return std::exchange(state->continuation, {});
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    struct PromiseBase {
        std::shared_ptr<State> state = std::make_shared<State>();
        std::suspend_never initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void unhandled_exception() noexcept { state->error = std::current_exception(); }

        /// Waiting for a service operation: resumed by its completion callback.
        struct OperationAwaiter {
            std::shared_ptr<AsyncOperation> op;
            bool await_ready() const noexcept { return op->IsDone(); }
            void await_suspend(std::coroutine_handle<> h) {
                op->OnCompleted(AsyncOperation::Callback([h] { h.resume(); }));
            }
            void await_resume() const noexcept {}
        };
        template <typename Op>
            requires std::is_base_of_v<AsyncOperation, Op> OperationAwaiter
            await_transform(const std::shared_ptr<Op>& op) {
                if (!op) throw NullReferenceException();
                return OperationAwaiter{op};
            }
        template <typename A>
            requires(!detail::IsOperationPtr<std::remove_cvref_t<A>>::value)
        A && await_transform(A&& a)
        noexcept { return static_cast<A&&>(a); }
    };

public:
    struct promise_type : PromiseBase {
        Task get_return_object() { return Task(this->state); }
        template <typename U>
        void return_value(U&& v) requires(!std::is_void_v<T>) {
            this->state->value.emplace(std::forward<U>(v));
        }
    };
};

template <>
struct Task<void>::promise_type : Task<void>::PromiseBase {
    Task get_return_object() { return Task(this->state); }
    void return_void() {}
};

template <typename T>
Task<T> TaskCompletionSource<T>::GetTask() const {
    return Task<T>(state_);
}

/// A task that has already finished with `value`.
template <typename T>
Task<T> FromResult(T value) {
    TaskCompletionSource<T> source;
    source.TrySetResult(std::move(value));
    return source.GetTask();
}
inline Task<void> CompletedTask() {
    TaskCompletionSource<void> source;
    source.TrySetResult();
    return source.GetTask();
}

}  // namespace liftoff::host
