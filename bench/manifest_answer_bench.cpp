// Peak memory of a manifest answer that the package refuses, against the answer's size.
//
// A server on 127.0.0.1 (a thread of this program, which generates each answer as it sends it and holds
// none) answers the manifest request of a package with a body of 128 or 255 MiB, announced by
// Content-Length or sent chunked without it, and a signature file that no trusted key made. Each
// iteration is one manifest update through the service, measured from its start to its end:
//   - Held: the package's limit (InitializeParameters::MaxManifestBytes) raised above the answer, so the
//     whole answer is received into the package's buffer, then refused by its signature;
//   - AtLimit: the default limit of 64 MiB, so the answer is refused once it is announced (or, sent
//     without its length, once it passes the limit).
// Counters: answer_MiB, the peak growth of the resident set (peak_MiB) and peak / answer (ratio).
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "BenchSigning.h"
#include "PeakMemory.h"
#include "host/assets/AssetPackageService.h"
#include "host/core/Log.h"
#include "host/runtime/Application.h"
#include "host/runtime/BuiltinFiles.h"
#include "host/runtime/Engine.h"
#include "host/runtime/Time.h"
#include "host/net/HttpClient.h"

namespace {

namespace fs = std::filesystem;
using namespace liftoff::host;
using liftoff::bench::MiB;
using liftoff::bench::PeakMemory;

constexpr std::int64_t kMiB = std::int64_t{1} << 20;

// Answers "/<len|chunk>/<MiB>/DefaultPackage_<v>.json" with that many bytes (announced or chunked) and
// every ".sig" with a well-formed signature no key made. One connection at a time; each is closed after
// its answer.
class AnswerServer {
public:
    AnswerServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0) std::abort();
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~AnswerServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string Base(bool announced, int mib) const {
        return "http://127.0.0.1:" + std::to_string(port_) + (announced ? "/len/" : "/chunk/") + std::to_string(mib);
    }

private:
    static bool Send(int c, const char* data, std::size_t n) {
        while (n > 0) {
            const ssize_t w = ::send(c, data, n, MSG_NOSIGNAL);
            if (w <= 0) return false;
            data += w;
            n -= static_cast<std::size_t>(w);
        }
        return true;
    }
    static bool Send(int c, const std::string& s) { return Send(c, s.data(), s.size()); }

    void Answer(int c, const std::string& path) {
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".sig") == 0) {
            const std::string sig = std::string(86, 'A') + "==\n";
            Send(c, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(sig.size()) +
                        "\r\nConnection: close\r\n\r\n" + sig);
            return;
        }
        const bool announced = path.rfind("/len/", 0) == 0;
        const std::int64_t size = std::atoll(path.c_str() + (announced ? 5 : 7)) * kMiB;
        const std::string block(64 * 1024, 'm');
        std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
        head +=
            announced ? "Content-Length: " + std::to_string(size) + "\r\n\r\n" : "Transfer-Encoding: chunked\r\n\r\n";
        if (!Send(c, head)) return;
        char chunk[32];
        std::snprintf(chunk, sizeof chunk, "%zx\r\n", block.size());
        for (std::int64_t sent = 0; sent < size; sent += static_cast<std::int64_t>(block.size())) {
            if (!announced && !Send(c, chunk)) return;
            if (!Send(c, block) || (!announced && !Send(c, "\r\n"))) return;
        }
        if (!announced) Send(c, "0\r\n\r\n");
    }

    void Serve() {
        while (!stop_) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            const auto from = request.find(' ');
            const auto to = request.find(' ', from + 1);
            if (from != std::string::npos && to != std::string::npos)
                Answer(c, request.substr(from + 1, to - from - 1));
            ::close(c);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

AnswerServer& Server() {
    static AnswerServer s;
    return s;
}

// One manifest update of a fresh package whose content server answers `mib` MiB; returns the peak growth
// of the resident set while it ran.
std::int64_t RefusedUpdate(bool announced, int mib, std::int64_t limit, const fs::path& folder) {
    Application::ResetForTests();
    Application::SetPersistentDataPath((folder / "persist").string());
    Application::SetStreamingAssetsPath((folder / "streaming").string());
    Application::SetDataPath((folder / "data").string());
    auto clock = std::make_shared<ManualClock>();
    Engine::Reset(clock);
    AssetPackageService::ResetForTests();
    AssetPackageService::Initialize();
    BuiltinFiles::Initialize();
    auto& p = AssetPackageService::CreatePackage("DefaultPackage");
    HostPlayModeParameters params;
    params.DefaultHostServer = Server().Base(announced, mib);
    params.ManifestKeys = BenchVerifyKeys();
    params.MaxManifestBytes = limit;
    const auto run = [&](const auto& op) {
        while (!op->IsDone()) {
            const std::uint64_t seen = HttpClient::Completions();
            clock->Advance(1.0 / 60);
            Engine::Step();
            if (!op->IsDone()) HttpClient::WaitForCompletion(seen, std::chrono::milliseconds(20));
        }
    };
    run(p.InitializeAsync(params));
    const PeakMemory peak;
    const auto op = p.UpdatePackageManifestAsync("1", false, 600);
    run(op);
    if (op->Status() != EOperationStatus::Failed) std::abort();  // the answer is always refused
    const std::int64_t growth = peak.PeakGrowth();
    AssetPackageService::ResetForTests();
    Engine::Reset();
    return growth;
}

void Measure(benchmark::State& state, bool held) {
    const bool announced = state.range(0) != 0;
    const int mib = static_cast<int>(state.range(1));
    const std::int64_t limit = held ? std::int64_t{mib + 1} * kMiB : InitializeParameters::kDefaultMaxManifestBytes;
    const fs::path folder = fs::temp_directory_path() / ("liftoff-answer-bench-" + std::to_string(::getpid()));
    Log::SetTerminalEcho(false);
    std::int64_t growth = 0;
    for (auto _ : state) growth = RefusedUpdate(announced, mib, limit, folder);
    fs::remove_all(folder);
    state.counters["answer_MiB"] = mib;
    state.counters["peak_MiB"] = MiB(growth);
    state.counters["ratio"] = MiB(growth) / mib;
}

void BM_ManifestAnswer_Held(benchmark::State& state) { Measure(state, true); }
void BM_ManifestAnswer_AtLimit(benchmark::State& state) { Measure(state, false); }

// Args: announced (1: Content-Length, 0: chunked), answer size in MiB.
BENCHMARK(BM_ManifestAnswer_Held)
    ->ArgsProduct({{1, 0}, {128, 255}})
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManifestAnswer_AtLimit)
    ->ArgsProduct({{1, 0}, {128, 255}})
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
