// Cold start of the offline client: the real client program started on a copy of the sample
// application with an empty per-user folder, timed from its start to the log line
// "Entry.Start: game logic running", less the four pauses of 0.5 s that the patch flow makes on the
// way. The baseline, from the same runs, is the time from the start to the client's first line (the
// process, its libraries and the start-up scene, before the flow can begin): what no change of the
// flow can take away. Each repetition is one run; the client is ended once the line has come.
// LIFTOFF_BENCH_BASELINE_CLIENT=<another build of the client> times that one too, side by side.
//   coldstart_bench --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ClientProcess.h"
#include "Statistics.h"

namespace {

namespace fs = std::filesystem;
using liftoff::bench::WithMinMax;

constexpr const char* kStarted = "Entry.Start: game logic running";
constexpr double kPauses = 4 * 0.5;

// A folder below the temporary folder for the runs, removed at the end.
struct WorkFolder {
    fs::path root;
    WorkFolder() {
        std::string name = (fs::temp_directory_path() / "liftoff-coldstart-XXXXXX").string();
        if (::mkdtemp(name.data()) != nullptr) root = name;
        fs::copy(LIFTOFF_SAMPLE_APP, root / "app", fs::copy_options::recursive);
    }
    ~WorkFolder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

struct Run {
    bool started = false;
    double firstLine = 0;  // seconds from the start to the first line
    double gameLogic = 0;  // seconds from the start to the game logic's line
};

// One run of the offline client `program` on `work`, ended once the game logic has started.
Run RunClient(const std::string& program, const WorkFolder& work) {
    std::error_code ec;
    fs::remove_all(work.root / "user", ec);
    liftoff::testing::ClientProcess client(
        program, {"--mode", "offline", "--app", (work.root / "app").string(), "--user", (work.root / "user").string()},
        work.root);
    Run run;
    run.started = client.WaitFor(kStarted, std::chrono::seconds(30));
    run.gameLogic = client.Seconds();
    run.firstLine = client.SecondsToFirstOutput();
    return run;
}

void ColdStart(benchmark::State& state, const std::string& program) {
    const WorkFolder work;
    double firstLine = 0;
    for (auto _ : state) {
        const Run run = RunClient(program, work);
        if (!run.started) {
            state.SkipWithError("the client did not reach the game logic's start");
            return;
        }
        state.SetIterationTime(run.gameLogic - kPauses);
        firstLine = run.firstLine;
    }
    state.SetLabel("time: game logic's start less the 4 pauses of 0.5 s");
    state.counters["first_line_s"] = firstLine;
}

void BM_ColdStart_OfflineClient(benchmark::State& state) { ColdStart(state, LIFTOFF_CLIENT); }

void BM_ColdStart_BaselineClient(benchmark::State& state) {
    ColdStart(state, std::getenv("LIFTOFF_BENCH_BASELINE_CLIENT"));
}

void Register(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(9)->Apply(WithMinMax);
}

const bool kRegistered = [] {
    Register(benchmark::RegisterBenchmark("BM_ColdStart_OfflineClient", BM_ColdStart_OfflineClient));
    if (std::getenv("LIFTOFF_BENCH_BASELINE_CLIENT") != nullptr)
        Register(benchmark::RegisterBenchmark("BM_ColdStart_BaselineClient", BM_ColdStart_BaselineClient));
    return true;
}();

}  // namespace
