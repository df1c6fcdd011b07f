// JSON documents: the host's parser (host::JsonValue::Parse) against the JSON library's document parse
// of the same text, on a small settings file and on about 10 MB of each shape a game's config or level
// file has: arrays of small integers, of integers, of decimals, of short strings and of one-letter
// strings, and an array of records. Besides the time (and MB/s), each benchmark reports the memory against the text's
// size: "tree/text", the heap bytes the parsed document holds, and "peak/text", the most heap bytes live at once while
// it is parsed (both counted by replacing the global operator new and delete), and "rss/text", the growth of the
// resident set while it is parsed.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <optional>
#include <random>
#include <string>

#include "PeakMemory.h"
#include "host/json/Json.h"

// --- Counted heap bytes ------------------------------------------------------------------------------

namespace {
std::atomic<long long> g_liveBytes{0};
std::atomic<long long> g_peakBytes{0};

void* Counted(void* p) {
    if (p == nullptr) throw std::bad_alloc();
    const long long live = g_liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                           static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peakBytes.load(std::memory_order_relaxed);
    while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live)) {}
    return p;
}
void Uncounted(void* p) noexcept {
    if (p == nullptr) return;
    g_liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}
}  // namespace

// The replacements pair malloc with free; GCC cannot see that through the inlined library calls.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) { return Counted(std::malloc(n == 0 ? 1 : n)); }
void* operator new[](std::size_t n) { return Counted(std::malloc(n == 0 ? 1 : n)); }
void* operator new(std::size_t n, std::align_val_t a) {
    return Counted(std::aligned_alloc(static_cast<std::size_t>(a),
                                      (n + static_cast<std::size_t>(a) - 1) & ~(static_cast<std::size_t>(a) - 1)));
}
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { Uncounted(p); }
void operator delete(void* p, std::align_val_t) noexcept { Uncounted(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Uncounted(p); }

namespace {

using liftoff::host::JsonValue;

// --- The texts ---------------------------------------------------------------------------------------

constexpr std::size_t kTextSize = 10'000'000;

// An array of values from `next` (each written after a comma) until the text reaches kTextSize.
std::string ArrayOf(const std::function<void(std::string&, std::mt19937_64&)>& next) {
    std::mt19937_64 random(7);
    std::string text = "[";
    while (text.size() < kTextSize) {
        if (text.size() > 1) text += ',';
        next(text, random);
    }
    text += ']';
    return text;
}

void AppendNumber(std::string& text, auto value) {
    char buf[32];
    text.append(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, value).ptr - buf));
}

void AppendWord(std::string& text, std::mt19937_64& random, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + random() % 26);
}

const std::string& SmallInts() {
    static const std::string text = ArrayOf([](std::string& t, std::mt19937_64& r) { AppendNumber(t, r() % 10); });
    return text;
}
const std::string& Ints() {
    static const std::string text = ArrayOf(
        [](std::string& t, std::mt19937_64& r) { AppendNumber(t, static_cast<int>(r() % 2'000'000) - 1'000'000); });
    return text;
}
const std::string& Decimals() {
    static const std::string text = ArrayOf([](std::string& t, std::mt19937_64& r) {
        AppendNumber(t, static_cast<double>(static_cast<std::int64_t>(r() % 20'000'000) - 10'000'000) / 1000.0);
    });
    return text;
}
const std::string& ShortStrings() {
    static const std::string text = ArrayOf([](std::string& t, std::mt19937_64& r) {
        t += '"';
        AppendWord(t, r, 1 + r() % 12);
        t += '"';
    });
    return text;
}
const std::string& LetterStrings() {
    static const std::string text = ArrayOf([](std::string& t, std::mt19937_64& r) {
        t += '"';
        AppendWord(t, r, 1);
        t += '"';
    });
    return text;
}
const std::string& Records() {
    static const std::string text = ArrayOf([](std::string& t, std::mt19937_64& r) {
        t += "{\"id\":";
        AppendNumber(t, r() % 100'000);
        t += ",\"name\":\"";
        AppendWord(t, r, 4 + r() % 8);
        t += "\",\"hp\":";
        AppendNumber(t, r() % 500);
        t += ",\"speed\":";
        AppendNumber(t, static_cast<double>(r() % 400) / 8.0);
        t += ",\"tags\":[\"";
        AppendWord(t, r, 3);
        t += "\",\"";
        AppendWord(t, r, 5);
        t += "\"]}";
    });
    return text;
}

// A small settings file, as a game reads at start-up.
const std::string& SmallConfig() {
    static const std::string text = R"({
  "roundSeconds": 2.5,
  "music": true,
  "title": "Arena of the \u00e9lite",
  "rounds": [
    {"foes": 3, "foeHealth": 40, "hits": 12, "damagePerHit": 10},
    {"foes": 5, "foeHealth": 55, "hits": 20, "damagePerHit": 12},
    {"foes": 8, "foeHealth": 70, "hits": 31, "damagePerHit": 15}
  ],
  "keys": {"jump": "space", "fire": "ctrl", "menu": "escape"},
  "scores": [1200, 950, 870, 640, 300]
})";
    return text;
}

// --- The benchmarks ----------------------------------------------------------------------------------

// Parses `text` with `parse` once outside the timing to count its memory, then times the parse alone
// (the document is destroyed outside the timing).
template <typename Parse>
void Measure(benchmark::State& state, const std::string& text, Parse parse) {
    const double size = static_cast<double>(text.size());
    {
        liftoff::bench::PeakMemory rss;
        const long long before = g_liveBytes.load();
        g_peakBytes.store(before);
        auto document = parse(text);
        state.counters["tree/text"] = static_cast<double>(g_liveBytes.load() - before) / size;
        state.counters["peak/text"] = static_cast<double>(g_peakBytes.load() - before) / size;
        state.counters["rss/text"] = static_cast<double>(rss.PeakGrowth()) / size;
        benchmark::DoNotOptimize(document);
    }
    for (auto _ : state) {
        std::optional<decltype(parse(text))> document;
        document.emplace(parse(text));
        benchmark::DoNotOptimize(*document);
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

const auto kHost = [](const std::string& text) { return JsonValue::Parse(text); };
const auto kLibrary = [](const std::string& text) { return nlohmann::json::parse(text); };

void BM_SmallInts_Host(benchmark::State& s) { Measure(s, SmallInts(), kHost); }
void BM_SmallInts_Library(benchmark::State& s) { Measure(s, SmallInts(), kLibrary); }
void BM_Ints_Host(benchmark::State& s) { Measure(s, Ints(), kHost); }
void BM_Ints_Library(benchmark::State& s) { Measure(s, Ints(), kLibrary); }
void BM_Decimals_Host(benchmark::State& s) { Measure(s, Decimals(), kHost); }
void BM_Decimals_Library(benchmark::State& s) { Measure(s, Decimals(), kLibrary); }
void BM_ShortStrings_Host(benchmark::State& s) { Measure(s, ShortStrings(), kHost); }
void BM_ShortStrings_Library(benchmark::State& s) { Measure(s, ShortStrings(), kLibrary); }
void BM_LetterStrings_Host(benchmark::State& s) { Measure(s, LetterStrings(), kHost); }
void BM_LetterStrings_Library(benchmark::State& s) { Measure(s, LetterStrings(), kLibrary); }
void BM_Records_Host(benchmark::State& s) { Measure(s, Records(), kHost); }
void BM_Records_Library(benchmark::State& s) { Measure(s, Records(), kLibrary); }

// The small file, parsed and destroyed in the timing (memory counters as above).
template <typename Parse>
void MeasureSmall(benchmark::State& state, Parse parse) {
    const std::string& text = SmallConfig();
    {
        const long long before = g_liveBytes.load();
        g_peakBytes.store(before);
        auto document = parse(text);
        state.counters["tree/text"] =
            static_cast<double>(g_liveBytes.load() - before) / static_cast<double>(text.size());
        state.counters["peak/text"] =
            static_cast<double>(g_peakBytes.load() - before) / static_cast<double>(text.size());
    }
    for (auto _ : state) benchmark::DoNotOptimize(parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_SmallConfig_Host(benchmark::State& s) { MeasureSmall(s, kHost); }
void BM_SmallConfig_Library(benchmark::State& s) { MeasureSmall(s, kLibrary); }

BENCHMARK(BM_SmallConfig_Host);
BENCHMARK(BM_SmallConfig_Library);
BENCHMARK(BM_SmallInts_Host)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallInts_Library)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ints_Host)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ints_Library)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decimals_Host)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decimals_Library)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortStrings_Host)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortStrings_Library)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LetterStrings_Host)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LetterStrings_Library)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Records_Host)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Records_Library)->Unit(benchmark::kMillisecond);

}  // namespace
