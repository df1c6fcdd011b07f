// The real client program as a child process, for the tests of its command line and the cold-start
// benchmark: standard input is /dev/null; standard output and standard error come through one pipe,
// interleaved as written.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace liftoff::testing {

/// One run of a program for the life of the object; one still running at destruction is killed and
/// reaped. The waits are bounded by a limit, a guard against a program that never ends, not a measure.
class ClientProcess {
public:
    using Clock = std::chrono::steady_clock;

    /// Starts `program` with `args` in the folder `cwd`. Started() is false when it could not start.
    ClientProcess(const std::string& program, const std::vector<std::string>& args,
                  const std::filesystem::path& cwd = std::filesystem::current_path()) {
        std::vector<std::string> words = {program};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        int out[2] = {-1, -1};
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        start_ = Clock::now();
        const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc != 0) {
            pid_ = -1;
            ::close(out[0]);
            return;
        }
        output_ = out[0];
    }
    ~ClientProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) ::close(output_);
    }
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    bool Started() const { return output_ >= 0 || ended_; }
    /// Reads until the output holds `text` (true), or it ends or `limit` passes (false).
    bool WaitFor(std::string_view text, std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (read_.find(text) == std::string::npos)
            if (!ReadSome(deadline)) return read_.find(text) != std::string::npos;
        return true;
    }
    /// Reads until the program closes its output and reaps it: its exit status, or -1 when it did not
    /// end within `limit` (it is then killed) or ended by a signal.
    int Wait(std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (ReadSome(deadline)) {}
        if (pid_ <= 0) return -1;
        if (!ended_) ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return ended_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    /// What the program wrote so far.
    const std::string& Output() const { return read_; }
    /// Seconds from the start to its first output (0 before any).
    double SecondsToFirstOutput() const { return firstOutput_; }
    /// Seconds since the start.
    double Seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

private:
    // Reads what is there, waiting at most until `deadline`; false once the output has ended or the
    // deadline has passed.
    bool ReadSome(Clock::time_point deadline) {
        if (output_ < 0) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{output_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return true;
        char buffer[4096];
        const ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n <= 0) {
            ::close(output_);
            output_ = -1;
            ended_ = true;
            return false;
        }
        if (read_.empty()) firstOutput_ = Seconds();
        read_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int output_ = -1;
    bool ended_ = false;
    Clock::time_point start_;
    double firstOutput_ = 0;
    std::string read_;
};

}  // namespace liftoff::testing
