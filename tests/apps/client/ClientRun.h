// Runs the real client program as a child process, for the tests of its command line: standard input
// is /dev/null, standard output and standard error are collected together.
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
#include <vector>

extern char** environ;

namespace liftoff::testing {

/// How a run of the client ended.
struct ClientRun {
    /// False when the client was still running at the limit (it was then killed).
    bool ended = false;
    /// The exit status, when it exited.
    int status = -1;
    /// Standard output and standard error, interleaved as written.
    std::string output;
};

/// Runs the client (LIFTOFF_CLIENT) with `args` in the folder `cwd` and waits for its end, at most
/// `limit` (a guard against a client that never ends, not a measure).
inline ClientRun RunClient(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                           std::chrono::seconds limit) {
    ClientRun run;
    std::vector<std::string> words = {LIFTOFF_CLIENT};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int out[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            run.ended = true;
            break;
        }
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (!run.ended) ::kill(pid, SIGKILL);
    int wait = 0;
    ::waitpid(pid, &wait, 0);
    if (run.ended && WIFEXITED(wait)) run.status = WEXITSTATUS(wait);
    return run;
}

}  // namespace liftoff::testing
