// Going on from a service operation as soon as it ends. A routine that waits for an operation is resumed
// in the frame after the one in which the operation ended (routines are resumed before the services'
// step of a frame, in which operations end); the start-up goes on inside that step instead, one frame
// sooner for every operation it waits for.
#pragma once

#include <memory>
#include <utility>

#include "host/core/Log.h"
#include "host/core/Object.h"
#include "host/runtime/Component.h"
#include "host/tasks/AsyncOperation.h"

namespace liftoff {

/// Runs `then(op)` on the main thread once `op` has ended: inside the call that ends it, or at once
/// when it has already ended. Like a routine of `owner`, it does nothing once `owner` has been
/// destroyed. An error thrown by `then` is logged and goes no further (not into the service that
/// ended the operation). Nothing keeps `op` alive: when its service drops it unended, nothing runs.
template <typename Op, typename Then>
void OnOperationEnd(const std::shared_ptr<Op>& op, host::Component& owner, Then then) {
    Op* ended = op.get();
    op->OnCompleted(host::AsyncOperation::Callback(
        [ended, alive = host::WeakRef<host::Component>(&owner), then = std::move(then)]() mutable {
            if (alive.Get() == nullptr) return;
            try {
                then(*ended);
            } catch (...) {
                host::Log::CurrentException();
            }
        }));
}

}  // namespace liftoff
