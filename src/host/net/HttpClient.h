// The transfer engine behind the web request and the asset-package service: one worker thread owns a
// libcurl multi handle and moves every transfer between frames; finished transfers are queued under a
// mutex and their completion callbacks run on the main thread in the engine's per-frame service step,
// or, for services that chain transfers, on a completion thread of the engine as soon as they end.
// Certificate checks stay at libcurl's defaults (on); only http and https are spoken, also after
// redirects; an address with a blank or control byte is refused before it reaches the wire.
// Time-outs are measured by the worker itself against the transfer clock (the machine's monotonic
// clock unless a test installs another), not by the transport's own speed checks.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace liftoff::host {

/// What to fetch and where the body goes.
struct HttpRequest {
    std::string url;
    /// Seconds. With `stallTimeout` unset the whole transfer must end within it; with it set the
    /// transfer fails once no byte has arrived for that long, counted from the start, so the connection
    /// must open within it too. Measured from the call to Start, and from each byte received.
    int timeoutSeconds = 60;
    bool stallTimeout = false;
    /// Empty: the body is kept in memory. Otherwise it is written to this file, which Start opens on the
    /// caller's thread (creating it when there is none), so that the worker makes no look-up by path.
    std::string filePath;
    /// With a file: continue after the bytes already in the file by a range request (a file that holds
    /// `maxBodyBytes` or more already is started over instead); a server that answers with the whole
    /// body instead starts the file over. Without it the file is emptied first. What a file holds is
    /// measured by the worker when the transfer begins, after every transfer cancelled before this one
    /// was started has ended.
    bool resume = false;
    /// More body bytes than this (when not negative) fail the transfer, as soon as they are announced
    /// (Content-Length) or have arrived. A body kept in memory is received into one string, reserved at
    /// its announced length, else at this limit (address space only; pages count as they are written),
    /// else grown geometrically.
    std::int64_t maxBodyBytes = -1;
    /// Compute the SHA-256 of the whole body. A body in memory is hashed as it arrives, on the worker. A
    /// file is hashed from what it holds, resumed bytes included: one that may hold at most 1 MiB
    /// (`maxBodyBytes`) is read back once the transfer has succeeded, by the thread that runs the
    /// completion when it runs on the completion thread, else by the worker; a larger one is read on a
    /// thread of its own while it is written, trailing the worker, which neither copies nor waits.
    bool hashBody = false;
    /// Run the completion as soon as the transfer ends, on the engine's completion thread (one thread,
    /// completions in the order the transfers ended), instead of on the main thread in the next frame
    /// step. For services that chain transfers without waiting for a frame; such a completion must not
    /// touch the engine, and may start further transfers. The worker goes on with the other transfers
    /// meanwhile.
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
    /// The bytes already in the file that the request asked to continue after (0: the whole body).
    std::int64_t resumeFrom = 0;
    /// Whether the server honoured the range request.
    bool resumed = false;
    /// Whether the answer itself was refused (a status outside 200-299, a range that does not continue
    /// the file, more bytes than allowed): what the file holds is no start to continue from.
    bool refused = false;
    /// With `hashBody`, once the transfer succeeded: the digest, as lowercase hex (empty when a file
    /// could not be read back).
    std::string sha256;
    /// With `hashBody` and a file, once the transfer succeeded: the bytes the digest covers, from the
    /// start of the file to its end as it was read (its length on disk). -1 otherwise.
    std::int64_t hashedBytes = -1;
};

/// A running transfer, shared between the worker and the caller.
class HttpTransfer {
public:
    /// Body bytes received so far (including resumed ones); safe to read from the main thread.
    std::int64_t Received() const { return received_.load(std::memory_order_relaxed); }
    /// Asks the worker to stop the transfer (any thread); its completion then reports a cancelled
    /// transfer. A transfer cancelled before another one is started has ended, its last byte written to
    /// its file, before the later one measures, empties or writes its file.
    void Cancel();

private:
    friend struct HttpTransferAccess;
    std::atomic<std::int64_t> received_{0};
    std::atomic<bool> cancel_{false};
};

/// The clock against which the worker measures time-outs. Now() is called on any thread.
class TransferClock {
public:
    virtual ~TransferClock() = default;
    virtual std::chrono::steady_clock::time_point Now() const = 0;
};

/// Static facade of the transfer engine.
class HttpClient {
public:
    /// Runs once with the transfer's result, which it may move from (the body, say: it is never copied).
    using Completion = std::function<void(HttpResult&)>;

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

    /// Installs the clock of the time-outs; null restores the machine's monotonic clock. Transfers
    /// started afterwards use it. Main thread.
    static void SetClock(std::shared_ptr<const TransferClock> clock);
    /// Makes the worker look at its transfers and time-outs again at once (after the clock moved). Any thread.
    static void Wake();
    /// Transfers ended so far (their completion queued for the main thread, or already run on the
    /// completion thread). Any thread.
    static std::uint64_t Completions();
    /// Blocks the caller until more than `seen` transfers have ended, at most `limit`; returns at once
    /// when no transfer is pending. For code that has nothing to do until a transfer ends (tests).
    static void WaitForCompletion(std::uint64_t seen, std::chrono::milliseconds limit);
    /// Wakes the worker and returns once it has gone through its whole loop at least once since the
    /// call (its time-outs checked, its transfers moved, their completions queued) and the completion
    /// thread has run what it was handed. Returns at once when the worker is not running.
    static void Sync();
};

}  // namespace liftoff::host
