// A real HTTP content server for tests: serves a folder on 127.0.0.1 at an ephemeral port from a thread
// of its own, counts requests, and can misbehave on purpose per path (error status, stall, dropped
// connection, truncated or altered body, refused ranges).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace liftoff::testing {

/// One server for the life of the object. Any thread may change its faults.
class ContentServer {
public:
    enum class Fault {
        None,
        /// Answer with the rule's status and an empty body.
        ErrorStatus,
        /// Send the headers and half the body, then send nothing until the server is stopped.
        Stall,
        /// Send the headers and half the body, then each further quarter of it only after a call of
        /// ReleaseStalls made while this answer was sent: a test chooses when bytes arrive.
        Hold,
        /// Announce the whole length, send half the body, then close the connection.
        DropMidBody,
        /// Send a complete answer holding only the first half of the body.
        Truncate,
        /// Send the whole body with one byte changed in the middle.
        Alter,
        /// Answer a range request with 206 and the whole body, as the range from byte 0 (others as None).
        WrongRange,
        /// Answer a range request with 206 at the asked start and 16 bytes more than the file has (others
        /// as None).
        LongRange,
    };

    /// Serves `folder` ("/a/b.txt" is folder/a/b.txt). Throws std::runtime_error when it cannot listen.
    explicit ContentServer(std::string folder);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    /// "http://127.0.0.1:<port>".
    std::string BaseUrl() const;
    int Port() const;
    /// Makes requests of `path` (decoded, e.g. "/PC/100/a.bundle"; empty: every path) misbehave; `times`
    /// limits how many requests do (negative: all of them).
    void SetFault(const std::string& path, Fault fault, int status = 500, int times = -1);
    void ClearFaults();
    /// Ends every stalled answer now: each closes its connection mid-body. Later stalls stall again.
    /// Each held answer sends its next quarter.
    void ReleaseStalls();
    /// Whether range requests are honoured (on by default); off, the whole body is sent with 200.
    void SetRangesSupported(bool on);
    /// Requests received for `path` (decoded), or for every path when empty.
    int RequestCount(const std::string& path = {}) const;
    /// The raw request targets in arrival order (as they came over the wire).
    std::vector<std::string> Targets() const;
    /// The Range headers received, in order (empty text for requests without one).
    std::vector<std::string> RangeHeaders() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace liftoff::testing
