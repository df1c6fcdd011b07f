// Downloads of the asset-package service against a plain libcurl client, from the same local server.
//
// Two sets: 2,000 files of 16 KiB and 8 files of 32 MiB. The service run is what the patch flow does:
// the default package's downloader (10 at a time, 3 retries), begun with the engine's frame loop running
// in real time at 60 frames per second, every file checked for size and SHA-256 and moved into the
// cache; its time ends in the frame step in which the downloader reports its end. The baselines fetch
// the same files and write them to disk without any check:
// - in this process with libcurl's multi interface, 10 at a time over one multi handle kept between
//   runs, once with libcurl's default receive buffer and once with a 100 KiB one (what the command-line
//   client uses);
// - as the user sees it: the command-line client as a whole process, `curl -Z --parallel-max 10 -s -f`
//   with one `-o` per file, timed from its start to its end. Its counters add the CPU time of
//   `openssl dgst -sha256` run on the files afterwards (outside the time), the check the service makes.
//
// Counters of every run: CPU time (user and system, every thread or both processes) per GiB
// fetched, the peak growth of the resident set during one run and the peak resident size (for the
// processes, the larger of theirs).
//
// The server is nginx from Debian when /usr/sbin/nginx exists (started here on 127.0.0.1 with a generated
// configuration), else a child process serving with the test server's HTTP library;
// LIFTOFF_BENCH_SERVER=own or =liftoff_serve picks one. The label of each result names it. Suggested run:
//   download_bench --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BenchSigning.h"
#include "PeakMemory.h"
#include "Statistics.h"
#include "host/assets/AssetPackageService.h"
#include "host/crypto/ContentHash.h"
#include "host/assets/PackageCache.h"
#include "host/core/Log.h"
#include "host/runtime/Application.h"
#include "host/runtime/BuiltinFiles.h"
#include "host/runtime/Engine.h"
#include "host/runtime/Time.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace liftoff::host;
using liftoff::bench::MiB;
using liftoff::bench::PeakMemory;
using liftoff::bench::WithMinMax;
using Clock = std::chrono::steady_clock;

struct FileSet {
    const char* package;
    int count;
    std::size_t size;
};
const FileSet kSets[] = {{"SmallFiles", 2000, std::size_t{16} << 10}, {"LargeFiles", 8, std::size_t{32} << 20}};
constexpr int kConcurrency = 10;
const char* const kCurlPath = "/usr/bin/curl";
const char* const kOpensslPath = "/usr/bin/openssl";

// --- The local server ----------------------------------------------------------------------------

int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// Starts `args` (the program's full path first); `quiet` sends its output to /dev/null.
pid_t Spawn(const std::vector<std::string>& args, bool quiet = false) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (quiet) {
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    return pid;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }
double CpuSeconds(const rusage& u) { return Seconds(u.ru_utime) + Seconds(u.ru_stime); }

// CPU time (user and system) of this process so far, every thread included.
double ProcessCpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return CpuSeconds(u);
}

// One finished run of a program: whether it exited with 0, its wall time from the start to its end, and
// its CPU time and peak resident size as the kernel counted them.
struct ProcessRun {
    bool ok = false;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    std::int64_t peakRss = 0;
};

ProcessRun RunQuietly(const std::vector<std::string>& args) {
    ProcessRun run;
    const auto start = Clock::now();
    const pid_t pid = Spawn(args, true);
    if (pid < 0) return run;
    int status = 0;
    rusage u{};
    ::wait4(pid, &status, 0, &u);
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.cpuSeconds = CpuSeconds(u);
    run.peakRss = static_cast<std::int64_t>(u.ru_maxrss) * 1024;
    return run;
}

// A server process serving `root` on 127.0.0.1, stopped with the object.
class LocalServer {
public:
    LocalServer(const fs::path& root, const fs::path& work) {
        const char* env = std::getenv("LIFTOFF_BENCH_SERVER");
        const std::string choice = env != nullptr ? env : "";
        if (choice == "liftoff_serve") {
            StartServe(root, work);
            return;
        }
        if (choice != "own" && fs::exists("/usr/sbin/nginx"))
            for (int tries = 0; tries < 3 && pid_ < 0; ++tries) StartNginx(root, work);
        if (pid_ < 0) StartOwn(root);
    }
    ~LocalServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    bool Running() const { return pid_ > 0; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::string& Kind() const { return kind_; }

private:
    void StartNginx(const fs::path& root, const fs::path& work) {
        const fs::path dir = work / "nginx";
        fs::create_directories(dir / "temp");
        port_ = FreePort();
        std::ofstream conf(dir / "nginx.conf");
        conf << "daemon off;\nmaster_process on;\nworker_processes 4;\n"
             << (::geteuid() == 0 ? "user root;\n" : "") << "pid " << (dir / "nginx.pid").string() << ";\n"
             << "error_log " << (dir / "error.log").string() << " warn;\n"
             << "events { worker_connections 1024; }\n"
             << "http {\n  access_log off;\n  sendfile on;\n  tcp_nopush on;\n"
             << "  keepalive_requests 1000000;\n  keepalive_timeout 120s;\n"
             << "  default_type application/octet-stream;\n";
        for (const char* t : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
            conf << "  " << t << "_temp_path " << (dir / "temp" / t).string() << ";\n";
        conf << "  server {\n    listen 127.0.0.1:" << port_ << ";\n    root " << root.string() << ";\n  }\n}\n";
        conf.close();
        pid_ = Spawn({"/usr/sbin/nginx", "-p", dir.string(), "-c", (dir / "nginx.conf").string(), "-e",
                      (dir / "error.log").string()});
        if (WaitReady()) {
            kind_ = "nginx";
        } else {
            Stop();
        }
    }

    // A child process of this one serving with the HTTP library the test server uses, tuned as the nginx
    // configuration above: no Nagle delay, enough threads for every connection a client keeps,
    // connections kept for the whole run. (liftoff_serve keeps the library's defaults: headers and body
    // wait on delayed acknowledgements, and its 5-request, 5-second keep-alive stalls a client that
    // holds idle connections.) Must run before this process starts any thread.
    void StartOwn(const fs::path& root) {
        port_ = FreePort();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives the benchmark
            httplib::Server server;
            server.set_tcp_nodelay(true);
            server.new_task_queue = [] { return new httplib::ThreadPool(64); };
            server.set_keep_alive_max_count(1'000'000);
            server.set_keep_alive_timeout(120);
            server.set_mount_point("/", root.string());
            server.listen("127.0.0.1", port_);
            ::_exit(0);
        }
        if (WaitReady()) {
            kind_ = "own-server";
        } else {
            Stop();
        }
    }

    void StartServe(const fs::path& root, const fs::path& work) {
        const fs::path portFile = work / "serve.port";
        pid_ = Spawn({LIFTOFF_SERVE_PATH, "--root", root.string(), "--port", "0", "--port-file", portFile.string()});
        for (int i = 0; i < 1000 && pid_ > 0 && port_ == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::ifstream(portFile) >> port_;
        }
        if (port_ != 0 && WaitReady()) {
            kind_ = "liftoff_serve";
        } else {
            Stop();
        }
    }

    bool WaitReady() {
        for (int i = 0; i < 1000 && pid_ > 0; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            if (Accepts(port_)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    void Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        port_ = 0;
    }

    pid_t pid_ = -1;
    int port_ = 0;
    std::string kind_;
};

// --- Files, packages and the frame loop ----------------------------------------------------------

std::vector<std::uint8_t> RandomBytes(std::size_t n, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        const std::uint64_t x = rng();
        std::copy_n(reinterpret_cast<const std::uint8_t*>(&x), 8, v.data() + i);
    }
    return v;
}

// Writes the set's files, version file and manifest (version "1") below `folder`; returns the file names.
std::vector<std::string> WriteSet(const FileSet& set, const fs::path& folder) {
    fs::create_directories(folder);
    PackageManifest m;
    m.PackageName = set.package;
    m.PackageVersion = "1";
    std::vector<std::string> names;
    for (int i = 0; i < set.count; ++i) {
        const auto bytes = RandomBytes(set.size, static_cast<std::uint64_t>(i) * 7919 + set.size);
        ManifestBundle b;
        b.Name = "file" + std::to_string(i);
        b.Sha256 = Sha256::Of(bytes);
        b.FileName = b.Name + "_" + b.Sha256.substr(0, 16) + ".bundle";
        b.Size = static_cast<std::int64_t>(bytes.size());
        b.Assets = {"Assets/Bench/" + b.Name + ".bytes"};
        std::ofstream(folder / b.FileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        names.push_back(b.FileName);
        m.Bundles.push_back(std::move(b));
    }
    std::ofstream(folder / PackageCache::VersionFileName(set.package)) << "1";
    WriteSignedManifest((folder / PackageCache::ManifestFileName(set.package, "1")).string(), m.ToJson());
    return names;
}

// Runs the engine's frame loop in real time (the frame-rate target, 60 by default) until `op` ends;
// returns the moment it ended (inside the frame step that ended it).
Clock::time_point RunFramesUntilDone(AsyncOperation& op) {
    struct Watch {
        bool stop = false;
        Clock::time_point end;
    };
    auto watch = std::make_shared<Watch>();
    op.OnCompleted([watch] {
        watch->stop = true;
        watch->end = Clock::now();
    });
    Engine::Run(0, &watch->stop);
    return watch->end;
}

// The server, the service with one package per set (version in force, nothing cached), and the
// address of every file. Made once per process.
class Setup {
public:
    Setup() : root_(fs::temp_directory_path() / ("liftoff-download-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        for (const auto& set : kSets) urls_.push_back(WriteSet(set, root_ / "server" / set.package));
        server_ = std::make_unique<LocalServer>(root_ / "server", root_);
        if (!server_->Running()) {
            error_ = "no local server could be started";
            return;
        }
        std::printf("download_bench: serving with %s at %s\n", server_->Kind().c_str(), server_->BaseUrl().c_str());
        for (std::size_t s = 0; s < urls_.size(); ++s)
            for (auto& name : urls_[s]) name = server_->BaseUrl() + "/" + kSets[s].package + "/" + name;

        Log::SetTerminalEcho(false);
        Application::ResetForTests();
        Application::SetDataPath((root_ / "data").string());
        Application::SetPersistentDataPath((root_ / "persist").string());
        Application::SetStreamingAssetsPath((root_ / "streaming").string());
        Engine::Reset(std::make_shared<RealClock>());
        AssetPackageService::ResetForTests();
        AssetPackageService::Initialize();
        BuiltinFiles::Initialize();
        for (const auto& set : kSets)
            if (!MakePackage(set)) return;
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
    }
    ~Setup() {
        if (multi_ != nullptr) curl_multi_cleanup(multi_);
        AssetPackageService::ResetForTests();
        Engine::Reset();
        server_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;

    static Setup& Get() {
        static Setup setup;
        return setup;
    }

    const std::string& Error() const { return error_; }
    const std::string& ServerKind() const { return server_->Kind(); }
    const std::vector<std::string>& Urls(std::size_t set) const { return urls_[set]; }
    fs::path BaselineFolder() const { return root_ / "baseline"; }
    CURLM* Multi() const { return multi_; }

private:
    bool MakePackage(const FileSet& set) {
        auto& p = AssetPackageService::CreatePackage(set.package);
        HostPlayModeParameters params;
        params.DefaultHostServer = server_->BaseUrl() + "/" + set.package;
        params.ManifestKeys = BenchVerifyKeys();
        auto init = p.InitializeAsync(params);
        RunFramesUntilDone(*init);
        auto version = p.UpdatePackageVersionAsync(true, 60);
        RunFramesUntilDone(*version);
        if (version->Status() != EOperationStatus::Succeed) {
            error_ = version->Error();
            return false;
        }
        auto manifest = p.UpdatePackageManifestAsync(version->PackageVersion(), true, 60);
        RunFramesUntilDone(*manifest);
        if (manifest->Status() != EOperationStatus::Succeed) {
            error_ = manifest->Error();
            return false;
        }
        return true;
    }

    fs::path root_;
    std::vector<std::vector<std::string>> urls_;
    std::unique_ptr<LocalServer> server_;
    CURLM* multi_ = nullptr;
    std::string error_;
};

// --- The plain libcurl client --------------------------------------------------------------------

std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

// Fetches every address into `folder` (file i as "i"), `concurrency` at a time; false when a transfer
// failed or answered other than 200.
bool FetchAll(CURLM* multi, const std::vector<std::string>& urls, const fs::path& folder, long bufferSize) {
    std::map<CURL*, std::FILE*> open;
    std::size_t next = 0;
    bool ok = true;
    auto add = [&] {
        CURL* e = curl_easy_init();
        std::FILE* f = std::fopen((folder / std::to_string(next)).c_str(), "wb");
        curl_easy_setopt(e, CURLOPT_URL, urls[next].c_str());
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteToFile);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, f);
        if (bufferSize > 0) curl_easy_setopt(e, CURLOPT_BUFFERSIZE, bufferSize);
        curl_multi_add_handle(multi, e);
        open[e] = f;
        ++next;
    };
    while (next < urls.size() && open.size() < static_cast<std::size_t>(kConcurrency)) add();
    while (!open.empty()) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* e = msg->easy_handle;
            long status = 0;
            curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
            ok = ok && msg->data.result == CURLE_OK && status == 200;
            curl_multi_remove_handle(multi, e);
            curl_easy_cleanup(e);
            std::fclose(open[e]);
            open.erase(e);
            if (next < urls.size()) add();
        }
        if (!open.empty()) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    return ok;
}

// --- Benchmarks ----------------------------------------------------------------------------------

double SetGiB(std::size_t set) {
    return static_cast<double>(kSets[set].count) * static_cast<double>(kSets[set].size) / double(1 << 30);
}

// `cpu` is the CPU time of the run (the whole process or processes), in seconds.
void Report(benchmark::State& state, std::size_t set, double cpu, std::int64_t growth, std::int64_t peak) {
    state.SetLabel(std::string(kSets[set].package) + ", " + Setup::Get().ServerKind());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSets[set].count *
                            static_cast<std::int64_t>(kSets[set].size));
    state.counters["cpu_s_per_GiB"] = cpu / SetGiB(set);
    state.counters["rss_growth_MiB"] = MiB(growth);
    state.counters["peak_rss_MiB"] = MiB(peak);
}

// An empty folder for the baselines' files.
void ClearBaselineFolder(const Setup& s) {
    std::error_code ec;
    fs::remove_all(s.BaselineFolder(), ec);
    fs::create_directories(s.BaselineFolder());
}

// The set-up, or null once the benchmark is skipped because it failed.
Setup* Ready(benchmark::State& state) {
    Setup& s = Setup::Get();
    if (s.Error().empty()) return &s;
    state.SkipWithError(s.Error().c_str());
    return nullptr;
}

// The figures of the runs of a benchmark in this process.
class InProcessRuns {
public:
    // Runs `run`, which returns whether it succeeded and the moment it ended; the iteration's time is from
    // the call to that moment.
    template <typename Run>
    bool Measure(benchmark::State& state, Run run) {
        PeakMemory memory;
        const double cpuStart = ProcessCpuSeconds();
        const auto start = Clock::now();
        const auto [ok, end] = run();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        cpu_ += ProcessCpuSeconds() - cpuStart;
        growth_ = std::max(growth_, memory.PeakGrowth());
        peak_ = std::max(peak_, memory.Peak());
        return ok;
    }
    void Report(benchmark::State& state, std::size_t set) const {
        ::Report(state, set, cpu_ / static_cast<double>(state.iterations()), growth_, peak_);
    }

private:
    double cpu_ = 0;
    std::int64_t growth_ = 0;
    std::int64_t peak_ = 0;
};

void BM_Download_Service(benchmark::State& state) {
    if (Ready(state) == nullptr) return;
    const auto set = static_cast<std::size_t>(state.range(0));
    auto& package = AssetPackageService::GetPackage(kSets[set].package);
    AssetPackageService::SetDefaultPackage(package);
    InProcessRuns runs;
    for (auto _ : state) {
        std::error_code ec;
        fs::remove_all(PackageCache::FilesFolder(kSets[set].package), ec);
        fs::remove_all(PackageCache::TempFolder(kSets[set].package), ec);
        auto downloader = AssetPackageService::CreateResourceDownloader(kConcurrency, 3);
        if (downloader->TotalDownloadCount() != kSets[set].count) {
            state.SkipWithError("the downloader does not count every file as missing");
            return;
        }
        const bool ok = runs.Measure(state, [&] {
            downloader->BeginDownload();
            const auto end = RunFramesUntilDone(*downloader);
            return std::pair(downloader->Status() == EOperationStatus::Succeed &&
                                 downloader->CurrentDownloadCount() == kSets[set].count,
                             end);
        });
        if (!ok) {
            state.SkipWithError(downloader->Error().c_str());
            return;
        }
    }
    runs.Report(state, set);
}

void BM_Download_Curl(benchmark::State& state) {
    Setup* s = Ready(state);
    if (s == nullptr) return;
    const auto set = static_cast<std::size_t>(state.range(0));
    const long bufferSize = static_cast<long>(state.range(1));
    InProcessRuns runs;
    for (auto _ : state) {
        ClearBaselineFolder(*s);
        const bool ok = runs.Measure(state, [&] {
            const bool fetched = FetchAll(s->Multi(), s->Urls(set), s->BaselineFolder(), bufferSize);
            return std::pair(fetched, Clock::now());
        });
        if (!ok) {
            state.SkipWithError("a baseline transfer failed");
            return;
        }
    }
    runs.Report(state, set);
}

// The command-line client as a whole process, then (untimed) the hash of what it wrote.
void BM_Download_CurlProcess(benchmark::State& state) {
    Setup* ready = Ready(state);
    if (ready == nullptr) return;
    const Setup& s = *ready;
    if (!fs::exists(kCurlPath) || !fs::exists(kOpensslPath)) {
        state.SkipWithError("the baseline needs /usr/bin/curl and /usr/bin/openssl");
        return;
    }
    const auto set = static_cast<std::size_t>(state.range(0));
    std::vector<std::string> fetch = {kCurlPath, "-Z", "--parallel-max", std::to_string(kConcurrency), "-s", "-f"};
    std::vector<std::string> hash = {kOpensslPath, "dgst", "-sha256"};
    for (std::size_t i = 0; i < s.Urls(set).size(); ++i) {
        const std::string file = (s.BaselineFolder() / std::to_string(i)).string();
        fetch.insert(fetch.end(), {"-o", file, s.Urls(set)[i]});
        hash.push_back(file);
    }
    double cpu = 0;
    double cpuWithHash = 0;
    std::int64_t peak = 0;
    for (auto _ : state) {
        ClearBaselineFolder(s);
        const ProcessRun curl = RunQuietly(fetch);
        state.SetIterationTime(curl.wallSeconds);
        const ProcessRun check = RunQuietly(hash);
        if (!curl.ok || !check.ok) {
            state.SkipWithError("the command-line client or the hash of its files failed");
            return;
        }
        cpu += curl.cpuSeconds;
        cpuWithHash += curl.cpuSeconds + check.cpuSeconds;
        peak = std::max({peak, curl.peakRss, check.peakRss});
    }
    const double n = static_cast<double>(state.iterations());
    Report(state, set, cpu / n, 0, peak);
    state.counters["cpu_s_per_GiB_with_sha256"] = cpuWithHash / n / SetGiB(set);
}

// Each run timed by hand, once per repetition.
void TimedRuns(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Iterations(1)->Repetitions(9)->Apply(WithMinMax)->Unit(benchmark::kMillisecond);
}

// Arguments: the set (0: 2,000 x 16 KiB, 1: 8 x 32 MiB); for the in-process baseline also the receive
// buffer size (0: libcurl's default).
BENCHMARK(BM_Download_Service)->ArgName("set")->Arg(0)->Arg(1)->Apply(TimedRuns);
BENCHMARK(BM_Download_Curl)
    ->ArgNames({"set", "buffer"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 100 << 10})
    ->Args({1, 100 << 10})
    ->Apply(TimedRuns);
BENCHMARK(BM_Download_CurlProcess)->ArgName("set")->Arg(0)->Arg(1)->Apply(TimedRuns);

}  // namespace
