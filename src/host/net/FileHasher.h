// The SHA-256 of a file that a transfer writes, taken from what the file holds rather than from the bytes
// on their way to it: read back once the file is complete (small files), or on a thread of its own that
// trails the writer through the file while it is written (large files). The writer only says how far
// the file reaches: it neither copies its bytes nor waits, and the thread is woken once per batch.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "host/crypto/ContentHash.h"

namespace liftoff::host {

/// What a file held when it was hashed.
struct FileDigest {
    /// The SHA-256 of the bytes read, as lowercase hex; empty when the file could not be read.
    std::string sha256;
    /// The bytes read, from the start of the file to its end: its length on disk.
    std::int64_t bytes = 0;
};

/// Hashes a file open for reading while another thread writes it. The descriptor is not owned and must
/// stay open until the hasher is destroyed. Written() is called by the one writer, the rest by its owner
/// (the writer or a thread the writer handed it to); not copyable.
class FileHasher {
public:
    /// The thread reads once this many bytes wait for it, or once the writer is done.
    static constexpr std::int64_t kBatch = std::int64_t{1} << 20;

    /// Starts the thread on the file open at `fd`, whose first `written` bytes are there already.
    FileHasher(int fd, std::int64_t written);
    /// Stops the thread (after at most one read) and joins it; what it hashed is dropped.
    ~FileHasher();
    FileHasher(const FileHasher&) = delete;
    FileHasher& operator=(const FileHasher&) = delete;

    /// The file now holds `total` bytes from its start. Wakes the thread only when it waits and a
    /// batch is complete.
    void Written(std::int64_t total);
    /// Once the writer is done with the file: waits until the thread has hashed it to its end. Once only.
    FileDigest Finish();

    /// Reads the file open at `fd` from its start to its end on the caller's thread and hashes it.
    static FileDigest ReadBack(int fd);

private:
    void Run();
    // Hashes [at, until), or up to the end of the file when `toEnd`; false when a read failed.
    bool HashRange(std::int64_t& at, std::int64_t until, bool toEnd);

    const int fd_;
    Sha256 hash_;  // the thread's, until it is done
    std::atomic<std::int64_t> written_;
    // The length at which the waiting thread wants to be woken (kNever while it does not wait).
    std::atomic<std::int64_t> wakeAt_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable more_;      // the thread waits here for bytes, the end or stop
    std::condition_variable finished_;  // Finish waits here for the thread's digest
    bool closed_ = false;
    bool done_ = false;
    FileDigest digest_;
    std::thread thread_;
};

}  // namespace liftoff::host
