// The transfer engine behind the web request and the asset-package service: one worker thread owns a
// libcurl multi handle and moves every transfer between frames; finished transfers are queued under a
// mutex and their completion callbacks run on the main thread in the engine's per-frame service step.
// Certificate checks stay at libcurl's defaults (on); only http and https are spoken, also after
// redirects; an address with a blank or control byte is refused before it reaches the wire.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace liftoff::host {

/// What to fetch and where the body goes.
struct HttpRequest {
    std::string url;
    /// Seconds. With `stallTimeout` unset the whole transfer must end within it; with it set the
    /// transfer fails once no byte has arrived for that long (the connection must open within it too).
    int timeoutSeconds = 60;
    bool stallTimeout = false;
    /// Empty: the body is kept in memory. Otherwise it is written to this file.
    std::string filePath;
    /// With a file: continue after the bytes already in the file by a range request; a server that
    /// answers with the whole body instead starts the file over.
    bool resume = false;
    /// More body bytes than this (when not negative) fail the transfer.
    std::int64_t maxBodyBytes = -1;
    /// Compute the SHA-256 of the whole body (with a resumed file: of the whole file).
    bool hashBody = false;
    /// Run the completion on the worker thread, at once, instead of on the main thread in the next frame
    /// step. For services that chain transfers without waiting for a frame; such a completion must be
    /// quick, must not touch the engine, and may start further transfers.
    bool completeOnWorker = false;
};

/// How a transfer ended. `ok` means the transport succeeded and the status was 200-299.
struct HttpResult {
    bool ok = false;
    long status = 0;
    std::string error;
    std::string body;
    /// Body bytes in the file (all of them, resumed ones included) or in memory.
    std::int64_t bytes = 0;
    /// Whether the server honoured the range request.
    bool resumed = false;
    std::string sha256;
};

/// A running transfer, shared between the worker and the caller.
class HttpTransfer {
public:
    /// Body bytes received so far (including resumed ones); safe to read from the main thread.
    std::int64_t Received() const { return received_.load(std::memory_order_relaxed); }
    /// Asks the worker to stop the transfer; its completion then reports a cancelled transfer.
    void Cancel() { cancel_.store(true, std::memory_order_relaxed); }

private:
    friend struct HttpTransferAccess;
    std::atomic<std::int64_t> received_{0};
    std::atomic<bool> cancel_{false};
};

/// Static facade of the transfer engine.
class HttpClient {
public:
    using Completion = std::function<void(const HttpResult&)>;

    /// Starts `request`; `done` runs once on the main thread in a later frame step. Registers the
    /// per-frame step with the engine when needed and starts the worker on first use.
    static std::shared_ptr<HttpTransfer> Start(HttpRequest request, Completion done);
    /// Runs the completions of finished transfers (the per-frame step; main thread).
    static void Pump();
    /// Makes sure the per-frame step is registered with the engine exactly once.
    static void EnsureFrameService();
    /// Number of transfers started whose completion has not run yet. Any thread.
    static int Pending();
    /// Stops the worker, dropping every transfer without running its completion (tests, shutdown).
    static void Shutdown();
};

}  // namespace liftoff::host
