#include "host/tasks/Task.h"

#include "host/core/Log.h"

namespace liftoff::host::detail {

void LogUnobservedTaskError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (...) {
        Log::CurrentException();
    }
}

}  // namespace liftoff::host::detail
