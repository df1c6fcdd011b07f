// An operation of a platform service that ends once, on the main thread. Routines wait for it by
// polling IsDone once per frame; tasks wait for it through its completion callback.
#pragma once

#include <memory>
#include <vector>

#include "host/core/Delegate.h"

namespace liftoff::host {

/// Base of every waitable service operation. Shared (std::shared_ptr) between the service and callers.
class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    using Callback = Delegate<void()>;

    virtual ~AsyncOperation() = default;
    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    /// Whether the operation has ended (successfully or not).
    bool IsDone() const { return done_; }

    /// Runs `callback` once on the main thread when the operation ends; at once, inside this call, when
    /// it has already ended.
    void OnCompleted(Callback callback) {
        if (done_) {
            callback();
            return;
        }
        callbacks_.push_back(std::move(callback));
    }

protected:
    /// Marks the operation ended and runs the completion callbacks in the order added (main thread).
    /// A second call does nothing. An error from a callback passes to the caller after the remaining
    /// callbacks have run.
    void Complete() {
        if (done_) return;
        done_ = true;
        auto callbacks = std::move(callbacks_);
        callbacks_.clear();
        std::exception_ptr first;
        for (auto& cb : callbacks) {
            try {
                cb();
            } catch (...) {
                if (!first) first = std::current_exception();
            }
        }
        if (first) std::rethrow_exception(first);
    }

private:
    bool done_ = false;
    std::vector<Callback> callbacks_;
};

}  // namespace liftoff::host
