#include "host/assets/PackageLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace liftoff::host {

namespace {

bool IsPermissionError(int error) { return error == EACCES || error == EPERM || error == EROFS; }

std::unique_ptr<PackageLock> Refuse(std::string text, std::string& error, PackageLock::Failure* failure,
                                    PackageLock::Failure kind) {
    error = std::move(text);
    if (failure != nullptr) *failure = kind;
    return nullptr;
}

}  // namespace

std::unique_ptr<PackageLock> PackageLock::TryAcquire(const std::string& folder, std::string& error, Failure* failure) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return Refuse("The package cache " + folder + " could not be created: " + ec.message() + ".", error, failure,
                      IsPermissionError(ec.value()) ? Failure::NotWritable : Failure::Other);
    // A lock file left writable in a folder that no longer is would let the lock be taken on a cache
    // that cannot be written.
    if (::access(folder.c_str(), W_OK) != 0) {
        const int why = errno;
        return Refuse("The package cache " + folder + " cannot be written: " + std::strerror(why) + ".", error, failure,
                      IsPermissionError(why) ? Failure::NotWritable : Failure::Other);
    }
    const std::string path = folder + "/.lock";
    // No link is followed (a planted one would make the lock create or open a file elsewhere), and a fifo
    // or device does not block the open; what is opened must then be a regular file.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        const int why = errno;
        if (why == ELOOP)
            return Refuse("The lock file " + path + " is a symbolic link, not a regular file.", error, failure,
                          Failure::Other);
        if (why == EISDIR)
            return Refuse("The lock file " + path + " is not a regular file.", error, failure, Failure::Other);
        return Refuse("The lock file " + path + " could not be opened: " + std::strerror(why) + ".", error, failure,
                      IsPermissionError(why) ? Failure::NotWritable : Failure::Other);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Refuse("The lock file " + path + " is not a regular file.", error, failure, Failure::Other);
    }
    // flock: owned by this open file, so a second open in the same process is refused as well.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK)
            return Refuse("The package cache " + folder +
                              " is in use by another client; only one client at a time can use a per-user data folder.",
                          error, failure, Failure::InUse);
        return Refuse("The package cache " + folder + " could not be locked: " + std::strerror(why) + ".", error,
                      failure, Failure::Other);
    }
    return std::unique_ptr<PackageLock>(new PackageLock(fd));
}

PackageLock::~PackageLock() { ::close(fd_); }

}  // namespace liftoff::host
