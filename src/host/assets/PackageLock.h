// The advisory lock that gives one client process at a time a package's cache folder. Two clients on
// one per-user folder would otherwise write the same partial files and store each other's bytes.
#pragma once

#include <memory>
#include <string>

namespace liftoff::host {

/// Holds the lock of one cache folder for the life of the object (the system releases it also when the
/// process dies). Not copyable; any thread.
class PackageLock {
public:
    /// Why a lock could not be taken.
    enum class Failure {
        /// Another client holds it (also another package object of this process).
        InUse,
        /// The folder or its lock file cannot be created or written (no write permission, a read-only
        /// file system): a client that only reads the cache may go on without the lock.
        NotWritable,
        /// Anything else: the lock path is a link, a folder or another kind of file, or the system
        /// refused the lock.
        Other,
    };

    /// Takes the lock of `folder` (created when missing, and which must be writable) without waiting. The lock file
    /// "<folder>/.lock" is opened without following a link and must be a regular file; it is created when missing.
    /// Null, with `error` set to the reason and `failure` (when given) to its kind, when the lock cannot be taken.
    static std::unique_ptr<PackageLock> TryAcquire(const std::string& folder, std::string& error,
                                                   Failure* failure = nullptr);
    ~PackageLock();
    PackageLock(const PackageLock&) = delete;
    PackageLock& operator=(const PackageLock&) = delete;

private:
    explicit PackageLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace liftoff::host
