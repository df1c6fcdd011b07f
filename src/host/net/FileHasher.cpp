#include "host/net/FileHasher.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>

namespace liftoff::host {

namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
// Bytes read at once: few calls per file, and a buffer that stays in the core's cache for the hash.
constexpr std::size_t kChunk = std::size_t{256} << 10;

char* ChunkBuffer() {
    thread_local const std::unique_ptr<char[]> buffer(new char[kChunk]);  // not cleared: only read into
    return buffer.get();
}

// Reads up to `size` bytes at `offset`; the count (0 at the end of the file) or -1.
ssize_t ReadAt(int fd, char* into, std::size_t size, std::int64_t offset) {
    for (;;) {
        const ssize_t n = ::pread(fd, into, size, static_cast<off_t>(offset));
        if (n >= 0 || errno != EINTR) return n;
    }
}

}  // namespace

FileHasher::FileHasher(int fd, std::int64_t written) : fd_(fd), written_(written), wakeAt_(kNever) {
    thread_ = std::thread([this] { Run(); });
}

FileHasher::~FileHasher() {
    {
        std::lock_guard lock(mutex_);
        stop_.store(true);
    }
    more_.notify_one();
    thread_.join();
}

void FileHasher::Written(std::int64_t total) {
    written_.store(total);
    // Whoever swaps the wish out wakes the thread, once; it looks at `written_` itself.
    if (total >= wakeAt_.load() && wakeAt_.exchange(kNever) != kNever) {
        std::lock_guard lock(mutex_);
        more_.notify_one();
    }
}

FileDigest FileHasher::Finish() {
    std::unique_lock lock(mutex_);
    closed_ = true;
    more_.notify_one();
    finished_.wait(lock, [&] { return done_; });
    return std::move(digest_);
}

bool FileHasher::HashRange(std::int64_t& at, std::int64_t until, bool toEnd) {
    char* buffer = ChunkBuffer();
    while (toEnd || at < until) {
        if (stop_.load(std::memory_order_relaxed)) return true;
        const std::size_t want = toEnd ? kChunk : static_cast<std::size_t>(std::min<std::int64_t>(kChunk, until - at));
        const ssize_t n = ReadAt(fd_, buffer, want, at);
        if (n == 0 && toEnd) return true;
        if (n <= 0) return false;  // an error, or a file shorter than the writer said
        hash_.Update(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return true;
}

void FileHasher::Run() {
    std::int64_t at = 0;
    bool readable = true;
    for (;;) {
        bool last = false;
        std::int64_t until = 0;
        {
            std::unique_lock lock(mutex_);
            wakeAt_.store(at + kBatch);
            more_.wait(lock, [&] { return stop_.load() || closed_ || written_.load() >= at + kBatch; });
            wakeAt_.store(kNever);
            if (stop_.load()) return;
            last = closed_;
            until = written_.load();
        }
        if (readable) readable = HashRange(at, until, last);
        if (!last) continue;
        std::lock_guard lock(mutex_);
        digest_.sha256 = readable ? hash_.FinishHex() : std::string();
        digest_.bytes = at;
        done_ = true;
        finished_.notify_all();
        return;
    }
}

FileDigest FileHasher::ReadBack(int fd) {
    Sha256 hash;
    char* buffer = ChunkBuffer();
    FileDigest d;
    for (;;) {
        const ssize_t n = ReadAt(fd, buffer, kChunk, d.bytes);
        if (n < 0) return {std::string(), d.bytes};
        if (n == 0) break;
        hash.Update(buffer, static_cast<std::size_t>(n));
        d.bytes += n;
    }
    d.sha256 = hash.FinishHex();
    return d;
}

}  // namespace liftoff::host
