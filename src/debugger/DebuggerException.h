// The error the in-game debugger raises for programming errors (invalid arguments, invalid state).
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "host/core/Errors.h"

namespace liftoff {

/// A debugger error: a message and, optionally, the error that caused it (shared, so copies agree).
class DebuggerException : public host::Exception {
public:
    /// The platform's default message.
    DebuggerException();
    /// With `message`.
    explicit DebuggerException(const std::string& message);
    /// With `message` and the error that caused it.
    DebuggerException(const std::string& message, std::exception_ptr innerException);

    const char* KindName() const noexcept override { return "DebuggerException"; }
    /// The error that caused this one, or null.
    std::exception_ptr InnerException() const { return inner_; }

private:
    std::exception_ptr inner_;
};

}  // namespace liftoff
