// The shared text builder against std::string concatenation and std::ostringstream building the same
// text, and the bit-set word and array operations against plain loops over the same words (Cmpbita
// against a walk over the set bits of each differing word).
// Allocations per iteration are counted by replacing the global operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "util/Bit.h"
#include "util/StringHelper.h"

namespace {

using liftoff::Bit;
using liftoff::StringHelper;

// The pieces of a typical per-frame text: a path with a number and a caption with a number.
const std::string kRoot = "/data/user/0/com.example.game/files";
const std::string kName = "Logs";
constexpr int kNumber = 1234567;

using liftoff::bench::AllocationCounter;

// Grows the calling thread's builder before a measurement.
void WarmBuilder() {
    StringHelper::Clear();
    StringHelper::Append(std::string(4096, 'x'));
    StringHelper::Clear();
}

// --- Format: "{0}/Sandbox/{1}/{2}.txt" -------------------------------------------------------------

void BM_Format_StringHelper(benchmark::State& state) {
    WarmBuilder();
    AllocationCounter count(state);
    for (auto _ : state) {
        std::string s = StringHelper::Format("{0}/Sandbox/{1}/{2}.txt", kRoot, kName, kNumber);
        benchmark::DoNotOptimize(s);
    }
}

void BM_Format_StringConcat(benchmark::State& state) {
    AllocationCounter count(state);
    for (auto _ : state) {
        std::string s = kRoot + "/Sandbox/" + kName + "/" + std::to_string(kNumber) + ".txt";
        benchmark::DoNotOptimize(s);
    }
}

void BM_Format_Ostringstream(benchmark::State& state) {
    AllocationCounter count(state);
    for (auto _ : state) {
        std::ostringstream out;
        out << kRoot << "/Sandbox/" << kName << "/" << kNumber << ".txt";
        std::string s = out.str();
        benchmark::DoNotOptimize(s);
    }
}

// --- Append: Clear, Append of the pieces, Result ----------------------------------------------------

void BM_Append_StringHelper(benchmark::State& state) {
    WarmBuilder();
    AllocationCounter count(state);
    for (auto _ : state) {
        StringHelper::Clear();
        StringHelper::Append(kRoot, "/Sandbox/", kName, "/");
        StringHelper::Append(kNumber, ".txt");
        std::string s = StringHelper::Result();
        benchmark::DoNotOptimize(s);
    }
}

// Clear and Append alone: once the builder has grown they allocate nothing.
void BM_Append_StringHelperNoResult(benchmark::State& state) {
    WarmBuilder();
    AllocationCounter count(state);
    for (auto _ : state) {
        StringHelper::Clear();
        StringHelper::Append(kRoot, "/Sandbox/", kName, "/");
        StringHelper::Append(kNumber, ".txt");
        benchmark::ClobberMemory();
    }
}

void BM_Append_StringConcat(benchmark::State& state) {
    AllocationCounter count(state);
    for (auto _ : state) {
        std::string s;
        s += kRoot;
        s += "/Sandbox/";
        s += kName;
        s += "/";
        s += std::to_string(kNumber);
        s += ".txt";
        benchmark::DoNotOptimize(s);
    }
}

void BM_Append_Ostringstream(benchmark::State& state) {
    AllocationCounter count(state);
    for (auto _ : state) {
        std::ostringstream out;
        out << kRoot << "/Sandbox/" << kName << "/" << kNumber << ".txt";
        std::string s = out.str();
        benchmark::DoNotOptimize(s);
    }
}

BENCHMARK(BM_Format_StringHelper);
BENCHMARK(BM_Format_StringConcat);
BENCHMARK(BM_Format_Ostringstream);
BENCHMARK(BM_Append_StringHelper);
BENCHMARK(BM_Append_StringHelperNoResult);
BENCHMARK(BM_Append_StringConcat);
BENCHMARK(BM_Append_Ostringstream);

// --- Bit sets ---------------------------------------------------------------------------------------

std::vector<std::int64_t> RandomMap(std::size_t words, unsigned seed) {
    std::mt19937_64 random(seed);
    std::vector<std::int64_t> map(words);
    for (auto& w : map) w = static_cast<std::int64_t>(random() & ((std::uint64_t{1} << 53) - 1));
    return map;
}

// The split word operations on 4,096 word pairs of the usual range, against the plain operators.
template <std::int64_t (*op)(std::int64_t, std::int64_t)>
void BM_WordOp_Bit(benchmark::State& state) {
    const auto a = RandomMap(4096, 1);
    const auto b = RandomMap(a.size(), 2);
    std::vector<std::int64_t> out(a.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < a.size(); ++i) out[i] = op(a[i], b[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

std::int64_t PlainAnd(std::int64_t a, std::int64_t b) { return a & b; }
std::int64_t PlainOr(std::int64_t a, std::int64_t b) { return a | b; }
std::int64_t PlainXor(std::int64_t a, std::int64_t b) { return a ^ b; }

// `map` with one key bit of each word flipped: maps that differ in about one key per word.
std::vector<std::int64_t> NearMap(std::vector<std::int64_t> map, unsigned seed) {
    std::mt19937_64 random(seed);
    for (auto& w : map) w ^= std::int64_t{1} << (random() % 53);
    return map;
}

void BM_Broa_Bit(benchmark::State& state) {
    const auto a = RandomMap(static_cast<std::size_t>(state.range(0)), 1);
    const auto b = RandomMap(a.size(), 2);
    for (auto _ : state) benchmark::DoNotOptimize(Bit::Broa(a, b));
}

void BM_Broa_PlainLoop(benchmark::State& state) {
    const auto a = RandomMap(static_cast<std::size_t>(state.range(0)), 1);
    const auto b = RandomMap(a.size(), 2);
    for (auto _ : state) {
        std::vector<std::int64_t> out(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) out[i] = a[i] | b[i];
        benchmark::DoNotOptimize(out);
    }
}

void BM_Banda_Bit(benchmark::State& state) {
    const auto a = RandomMap(static_cast<std::size_t>(state.range(0)), 1);
    const auto b = RandomMap(a.size(), 2);
    for (auto _ : state) benchmark::DoNotOptimize(Bit::Banda(a, b));
}

void BM_Banda_PlainLoop(benchmark::State& state) {
    const auto a = RandomMap(static_cast<std::size_t>(state.range(0)), 1);
    const auto b = RandomMap(a.size(), 2);
    for (auto _ : state) {
        std::vector<std::int64_t> out(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) out[i] = a[i] & b[i];
        benchmark::DoNotOptimize(out);
    }
}

void BM_Cmpbita_Bit(benchmark::State& state) {
    const auto a = RandomMap(static_cast<std::size_t>(state.range(0)), 1);
    const auto b = NearMap(a, 2);
    for (auto _ : state) benchmark::DoNotOptimize(Bit::Cmpbita(a, b));
}

void BM_Cmpbita_PlainLoop(benchmark::State& state) {
    const auto a = RandomMap(static_cast<std::size_t>(state.range(0)), 1);
    const auto b = NearMap(a, 2);
    for (auto _ : state) {
        std::vector<std::int64_t> keys;
        for (std::size_t i = 0; i < a.size(); ++i) {
            auto c = static_cast<std::uint64_t>(a[i] ^ b[i]) & ((std::uint64_t{1} << 53) - 1);
            while (c != 0) {
                keys.push_back(static_cast<std::int64_t>(i) * 53 + std::countr_zero(c) + 1);
                c &= c - 1;
            }
        }
        benchmark::DoNotOptimize(keys);
    }
}

void BM_SetAndCheckKeys_Bit(benchmark::State& state) {
    std::vector<std::int64_t> map(static_cast<std::size_t>(state.range(0)));
    const auto max = static_cast<std::int64_t>(map.size() * 53);
    for (auto _ : state) {
        std::int64_t set = 0;
        for (std::int64_t k = 1; k <= max; k += 7) Bit::Setbita(map, k);
        for (std::int64_t k = 1; k <= max; ++k) set += Bit::Chkbita(map, k) ? 1 : 0;
        benchmark::DoNotOptimize(set);
    }
}

void BM_SetAndCheckKeys_PlainLoop(benchmark::State& state) {
    std::vector<std::int64_t> map(static_cast<std::size_t>(state.range(0)));
    const auto max = static_cast<std::int64_t>(map.size() * 53);
    for (auto _ : state) {
        std::int64_t set = 0;
        for (std::int64_t k = 1; k <= max; k += 7)
            map[static_cast<std::size_t>((k - 1) / 53)] |= std::int64_t{1} << ((k - 1) % 53);
        for (std::int64_t k = 1; k <= max; ++k)
            set += (map[static_cast<std::size_t>((k - 1) / 53)] >> ((k - 1) % 53)) & 1;
        benchmark::DoNotOptimize(set);
    }
}

BENCHMARK(BM_WordOp_Bit<&Bit::Band54>)->Name("BM_Band54_Bit");
BENCHMARK(BM_WordOp_Bit<&PlainAnd>)->Name("BM_Band54_PlainLoop");
BENCHMARK(BM_WordOp_Bit<&Bit::Bor54>)->Name("BM_Bor54_Bit");
BENCHMARK(BM_WordOp_Bit<&PlainOr>)->Name("BM_Bor54_PlainLoop");
BENCHMARK(BM_WordOp_Bit<&Bit::Bxor54>)->Name("BM_Bxor54_Bit");
BENCHMARK(BM_WordOp_Bit<&PlainXor>)->Name("BM_Bxor54_PlainLoop");
BENCHMARK(BM_Broa_Bit)->Arg(64)->Arg(4096);
BENCHMARK(BM_Broa_PlainLoop)->Arg(64)->Arg(4096);
BENCHMARK(BM_Banda_Bit)->Arg(64)->Arg(4096);
BENCHMARK(BM_Banda_PlainLoop)->Arg(64)->Arg(4096);
BENCHMARK(BM_Cmpbita_Bit)->Arg(64)->Arg(4096);
BENCHMARK(BM_Cmpbita_PlainLoop)->Arg(64)->Arg(4096);
BENCHMARK(BM_SetAndCheckKeys_Bit)->Arg(64);
BENCHMARK(BM_SetAndCheckKeys_PlainLoop)->Arg(64);

}  // namespace
