// The composite formatter on the formats the system uses, each beside the standard library writing the
// same text into the same reused string: "F2", "N0", "P0" and "x2" against std::to_chars (with the
// grouping and the " %" the format adds), "F2" on 1e-300, on 1e300 and on values spread over the whole
// range, and the two date patterns against std::chrono fields written with std::to_chars into one buffer
// on the stack that is appended once. "x2" is also measured as a value without its composite item, which
// shows what reading the item costs.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "AllocationCounter.h"
#include "host/core/DateTime.h"
#include "host/core/Format.h"

namespace {

using liftoff::host::DateTime;
using liftoff::host::FormatArg;

constexpr std::array<double, 8> kTypical = {1234.5678, 0.125, 98.6, 3.14159, 42.0, 0.5, 7.25, 65535.996};
constexpr std::array<double, 8> kLarge = {1234567.891, 98765.4, 1000000.5, 42.0, 7654321.0, 123.456, 999999.5, 31415.9};
constexpr std::array<double, 8> kShares = {0.4567, 0.125, 1.0, 0.005, 0.999, 0.333, 0.0, 0.75};

// Runs `write` on value i % 8 of `values` into one reused string.
template <typename Values, typename Write>
void Measure(benchmark::State& state, const Values& values, Write write) {
    std::string out;
    out.reserve(512);
    liftoff::bench::AllocationCounter allocations(state);
    std::size_t i = 0;
    for (auto _ : state) {
        out.clear();
        write(out, values[i++ & 7]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

template <typename T>
void AppendFormatted(std::string& out, std::string_view format, const T& value) {
    const FormatArg arg(value);
    liftoff::host::AppendFormat(out, format, std::span<const FormatArg>(&arg, 1));
}

// The text std::to_chars gives for `value` with `options`.
template <typename... Options>
void AppendToChars(std::string& out, auto value, Options... options) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, options...);
    out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

// Puts a ',' between groups of three in the integer digits written since `mark` (after a '-').
void Group(std::string& out, std::size_t mark) {
    if (mark < out.size() && out[mark] == '-') ++mark;
    std::size_t end = out.find('.', mark);
    if (end == std::string::npos) end = out.size();
    for (std::size_t p = end; p > mark + 3;) {
        p -= 3;
        out.insert(p, 1, ',');
    }
}

// --- Numbers ---------------------------------------------------------------------------------------

const auto kFormatF2 = [](std::string& out, double v) { AppendFormatted(out, "{0:F2}", v); };
const auto kToCharsF2 = [](std::string& out, double v) { AppendToChars(out, v, std::chars_format::fixed, 2); };

void BM_F2_Format(benchmark::State& s) { Measure(s, kTypical, kFormatF2); }
void BM_F2_ToChars(benchmark::State& s) { Measure(s, kTypical, kToCharsF2); }

void BM_N0_Format(benchmark::State& s) {
    Measure(s, kLarge, [](std::string& out, double v) { AppendFormatted(out, "{0:N0}", v); });
}
void BM_N0_ToChars(benchmark::State& s) {
    Measure(s, kLarge, [](std::string& out, double v) {
        const std::size_t mark = out.size();
        AppendToChars(out, v, std::chars_format::fixed, 0);
        Group(out, mark);
    });
}

void BM_P0_Format(benchmark::State& s) {
    Measure(s, kShares, [](std::string& out, double v) { AppendFormatted(out, "{0:P0}", v); });
}
void BM_P0_ToChars(benchmark::State& s) {
    Measure(s, kShares, [](std::string& out, double v) {
        AppendToChars(out, v * 100, std::chars_format::fixed, 0);
        out += " %";
    });
}

constexpr std::array<int, 8> kBytes = {0, 7, 15, 16, 128, 171, 235, 255};

void BM_x2_Format(benchmark::State& s) {
    Measure(s, kBytes, [](std::string& out, int v) { AppendFormatted(out, "{0:x2}", v); });
}
void BM_x2_ToChars(benchmark::State& s) {
    Measure(s, kBytes, [](std::string& out, int v) {
        if (v < 16) out += '0';
        AppendToChars(out, v, 16);
    });
}
void BM_x2_Value(benchmark::State& s) {
    Measure(s, kBytes, [](std::string& out, int v) { liftoff::host::AppendValue(out, FormatArg(v), "x2"); });
}

// "F2" on the extremes of the double range, where the exact expansion is longest.
constexpr std::array<double, 8> kTiny = {1e-300, -1e-300, 1e-300, -1e-300, 1e-300, -1e-300, 1e-300, -1e-300};
constexpr std::array<double, 8> kHuge = {1e300, -1e300, 1e300, -1e300, 1e300, -1e300, 1e300, -1e300};

// From 1e-300 to 1e300: the scaled-integer range, the exact-expansion range and both ends.
constexpr std::array<double, 8> kSpread = {1e-300, -3.7e-120, 2.5e-20, 0.015625, -123456.789, 9.87e40, 4.4e150, 1e300};

void BM_F2Tiny_Format(benchmark::State& s) { Measure(s, kTiny, kFormatF2); }
void BM_F2Tiny_ToChars(benchmark::State& s) { Measure(s, kTiny, kToCharsF2); }
void BM_F2Huge_Format(benchmark::State& s) { Measure(s, kHuge, kFormatF2); }
void BM_F2Huge_ToChars(benchmark::State& s) { Measure(s, kHuge, kToCharsF2); }
void BM_F2Spread_Format(benchmark::State& s) { Measure(s, kSpread, kFormatF2); }
void BM_F2Spread_ToChars(benchmark::State& s) { Measure(s, kSpread, kToCharsF2); }

// --- Dates -----------------------------------------------------------------------------------------

// Eight moments a few hours and milliseconds apart, across a year end.
const std::array<DateTime, 8> kMoments = [] {
    std::array<DateTime, 8> m{};
    const DateTime first(2026, 12, 30, 23, 20, 13, 250);
    for (std::size_t i = 0; i < m.size(); ++i)
        m[i] = DateTime(first.Ticks() + static_cast<std::int64_t>(i) * (5 * DateTime::kTicksPerHour + 12'345'670));
    return m;
}();

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
// Days from 0001-01-01, where ticks count from, to 1970-01-01, where the system clock counts from.
constexpr std::chrono::days kEpochShift{719'162};

// The baseline: the fields from std::chrono, each written with std::to_chars (after its leading zeros)
// into one buffer on the stack, which is appended to the string once.
char* PutPadded(char* p, int value, int digits) {
    const int length = value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : 4;
    for (int i = length; i < digits; ++i) *p++ = '0';
    return std::to_chars(p, p + 8, value).ptr;
}

char* PutTimeOfDay(char* p, Ticks sinceMidnight, bool milliseconds) {
    const std::chrono::hh_mm_ss<Ticks> t(sinceMidnight);
    p = PutPadded(p, static_cast<int>(t.hours().count()), 2);
    *p++ = ':';
    p = PutPadded(p, static_cast<int>(t.minutes().count()), 2);
    *p++ = ':';
    p = PutPadded(p, static_cast<int>(t.seconds().count()), 2);
    if (!milliseconds) return p;
    *p++ = '.';
    return PutPadded(p, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(t.subseconds()).count()),
                     3);
}

void BM_DateTime_Format(benchmark::State& s) {
    Measure(s, kMoments,
            [](std::string& out, const DateTime& v) { AppendFormatted(out, "{0:yyyy-MM-dd HH:mm:ss}", v); });
}
void BM_DateTime_ToChars(benchmark::State& s) {
    Measure(s, kMoments, [](std::string& out, const DateTime& v) {
        const Ticks ticks(v.Ticks());
        const auto days = std::chrono::floor<std::chrono::days>(ticks);
        const std::chrono::year_month_day date{std::chrono::sys_days(days - kEpochShift)};
        char buf[32];
        char* p = PutPadded(buf, static_cast<int>(date.year()), 4);
        *p++ = '-';
        p = PutPadded(p, static_cast<int>(static_cast<unsigned>(date.month())), 2);
        *p++ = '-';
        p = PutPadded(p, static_cast<int>(static_cast<unsigned>(date.day())), 2);
        *p++ = ' ';
        p = PutTimeOfDay(p, ticks - days, false);
        out.append(buf, static_cast<std::size_t>(p - buf));
    });
}

void BM_TimeOfDay_Format(benchmark::State& s) {
    Measure(s, kMoments, [](std::string& out, const DateTime& v) { AppendFormatted(out, "{0:HH:mm:ss.fff}", v); });
}
void BM_TimeOfDay_ToChars(benchmark::State& s) {
    Measure(s, kMoments, [](std::string& out, const DateTime& v) {
        const Ticks ticks(v.Ticks());
        char buf[16];
        char* const p = PutTimeOfDay(buf, ticks - std::chrono::floor<std::chrono::days>(ticks), true);
        out.append(buf, static_cast<std::size_t>(p - buf));
    });
}

BENCHMARK(BM_F2_Format);
BENCHMARK(BM_F2_ToChars);
BENCHMARK(BM_N0_Format);
BENCHMARK(BM_N0_ToChars);
BENCHMARK(BM_P0_Format);
BENCHMARK(BM_P0_ToChars);
BENCHMARK(BM_x2_Format);
BENCHMARK(BM_x2_ToChars);
BENCHMARK(BM_x2_Value);
BENCHMARK(BM_F2Tiny_Format);
BENCHMARK(BM_F2Tiny_ToChars);
BENCHMARK(BM_F2Huge_Format);
BENCHMARK(BM_F2Huge_ToChars);
BENCHMARK(BM_F2Spread_Format);
BENCHMARK(BM_F2Spread_ToChars);
BENCHMARK(BM_DateTime_Format);
BENCHMARK(BM_DateTime_ToChars);
BENCHMARK(BM_TimeOfDay_Format);
BENCHMARK(BM_TimeOfDay_ToChars);

}  // namespace
