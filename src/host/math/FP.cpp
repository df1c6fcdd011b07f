#include "host/math/FP.h"

#include <charconv>
#include <cmath>

#include "host/core/Errors.h"

namespace liftoff::host {

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

constexpr u128 kPositiveLimit = static_cast<u128>(INT64_MAX);
constexpr u128 kNegativeLimit = static_cast<u128>(INT64_MAX) + 1;

[[noreturn]] void ThrowOverflow() {
    throw OverflowException("Value was either too large or too small for a fixed-point number.");
}

// sign * magnitude as a raw value, or OverflowException when it does not fit.
std::int64_t FromMagnitude(bool negative, u128 magnitude) {
    if (magnitude > (negative ? kNegativeLimit : kPositiveLimit)) ThrowOverflow();
    const auto m = static_cast<std::uint64_t>(magnitude);
    return negative ? static_cast<std::int64_t>(0 - m) : static_cast<std::int64_t>(m);
}

u128 Magnitude(std::int64_t v) {
    return v < 0 ? static_cast<u128>(0 - static_cast<std::uint64_t>(v)) : static_cast<u128>(v);
}

std::int64_t FromDouble(double v) {
    if (std::isnan(v)) throw ArithmeticException("Function does not accept floating point Not-a-Number values.");
    const double scaled = v * 4294967296.0;  // exact: a power of two
    // The range check first, so llround only sees values it can represent.
    if (!(scaled < 9223372036854775808.0) || !(scaled >= -9223372036854775808.0)) ThrowOverflow();
    // llround: nearest, ties away from zero. A value just below 2^63 rounds to at most 2^63 - 1024.
    return std::llround(scaled);
}

// Integer square root of n, rounded to nearest.
u128 RoundedSqrt(u128 n) {
    u128 root = 0;
    u128 bit = static_cast<u128>(1) << 126;
    while (bit > n) bit >>= 2;
    u128 rest = n;
    while (bit != 0) {
        if (rest >= root + bit) {
            rest -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    // root = floor(sqrt(n)), rest = n - root^2; round up when n > root^2 + root.
    if (rest > root) ++root;
    return root;
}

}  // namespace

FP::FP(float value) : raw_(FromDouble(static_cast<double>(value))) {}
FP::FP(double value) : raw_(FromDouble(value)) {}

float FP::ToFloat() const { return static_cast<float>(raw_) * 0x1p-32f; }
double FP::ToDouble() const { return static_cast<double>(raw_) * 0x1p-32; }

std::string FP::ToString() const {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, ToDouble());
    return std::string(buffer, r.ptr);
}

FP operator+(FP a, FP b) {
    std::int64_t r = 0;
    if (__builtin_add_overflow(a.raw_, b.raw_, &r)) ThrowOverflow();
    return FP::FromRaw(r);
}

FP operator-(FP a, FP b) {
    std::int64_t r = 0;
    if (__builtin_sub_overflow(a.raw_, b.raw_, &r)) ThrowOverflow();
    return FP::FromRaw(r);
}

FP operator*(FP a, FP b) {
    const bool negative = (a.raw_ < 0) != (b.raw_ < 0);
    const u128 product = Magnitude(a.raw_) * Magnitude(b.raw_);  // <= 2^126
    const u128 rounded = (product + (static_cast<u128>(1) << 31)) >> 32;
    return FP::FromRaw(FromMagnitude(negative && rounded != 0, rounded));
}

FP operator/(FP a, FP b) {
    if (b.raw_ == 0) throw DivideByZeroException();
    const bool negative = (a.raw_ < 0) != (b.raw_ < 0);
    const u128 n = Magnitude(a.raw_) << 32;  // <= 2^95
    const u128 d = Magnitude(b.raw_);
    u128 q = n / d;
    const u128 r = n % d;
    if (r >= d - r) ++q;  // 2r >= d: round half away from zero
    return FP::FromRaw(FromMagnitude(negative && q != 0, q));
}

FP FP::operator-() const {
    if (raw_ == INT64_MIN) ThrowOverflow();
    return FromRaw(-raw_);
}

FP FP::Sqrt(FP value) {
    if (value.raw_ < 0) throw ArgumentException("Cannot take the square root of a negative number.");
    const u128 n = static_cast<u128>(value.raw_) << 32;
    return FromRaw(static_cast<std::int64_t>(RoundedSqrt(n)));  // <= 2^47.5
}

FP FP::Abs(FP value) { return value.raw_ < 0 ? -value : value; }

}  // namespace liftoff::host
