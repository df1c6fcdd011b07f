// A web GET with a time-out, waitable from a routine (co_await op) or a task (its completion callback).
#pragma once

#include <memory>
#include <string>

#include "host/tasks/AsyncOperation.h"

namespace liftoff::host {

/// The running or ended GET. Shared between the caller and the transfer engine; ends once, on the main
/// thread during a frame.
class WebRequestOperation : public AsyncOperation {
public:
    /// Whether it ended with a 2xx status and no transport error.
    bool IsSuccess() const { return success_; }
    /// The error text when it failed (empty otherwise).
    const std::string& Error() const { return error_; }
    /// The body as UTF-8 text, unchanged (empty on failure).
    const std::string& Text() const { return text_; }
    /// The HTTP status, 0 when no answer arrived.
    long ResponseCode() const { return code_; }

private:
    friend class WebRequest;
    void Finish(bool ok, long code, std::string text, std::string error);
    bool success_ = false;
    long code_ = 0;
    std::string text_;
    std::string error_;
};

/// Static facade.
class WebRequest {
public:
    /// Starts a GET of `url`; the whole request must end within `timeoutSeconds`. A transport error,
    /// a time-out or a status outside 200-299 ends it with an error.
    static std::shared_ptr<WebRequestOperation> Get(const std::string& url, int timeoutSeconds = 60);
};

}  // namespace liftoff::host
