#include "util/Bit.h"

#include <bit>
#include <string>

#include "host/core/Errors.h"
#include "host/core/Log.h"

namespace liftoff {

namespace {

constexpr std::int64_t kKeysPerWord = Bit::kKeysPerWord;

std::int64_t WrapAdd(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t WrapMul(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

enum class Op { And, Or, Xor };

template <Op op>
inline std::int64_t Apply(std::int64_t x, std::int64_t y) {
    if constexpr (op == Op::And) return x & y;
    else if constexpr (op == Op::Or) return x | y;
    else return x ^ y;
}

struct QuotRem {
    std::int64_t q;
    std::int64_t r;
};

// Truncating quotient and remainder by s, defined for every operand (s = 0 is handled by the caller).
inline QuotRem DivRem(std::int64_t a, std::int64_t s) {
    if (s > 0 && (s & (s - 1)) == 0) {
        // A power of two (the usual split point 2^31): shifts give the same truncating results.
        const int k = std::countr_zero(static_cast<std::uint64_t>(s));
        const std::int64_t bias = a < 0 ? s - 1 : 0;  // a + bias cannot overflow for a negative a
        const std::int64_t q = (a + bias) >> k;
        return {q, static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - (static_cast<std::uint64_t>(q) << k))};
    }
    if (s == -1) {  // the one divisor whose quotient can overflow (INT64_MIN / -1): wrap it
        return {static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(a)), 0};
    }
    return {a / s, a % s};
}

// The bits that carry keys.
constexpr std::uint64_t kKeyBits = (std::uint64_t{1} << kKeysPerWord) - 1;

// ((a rem s) op (b rem s)) + ((a div s) op (b div s)) * s, wrapping; the plain operation for s = 0.
template <Op op>
inline std::int64_t SplitGeneral(std::int64_t s, std::int64_t a, std::int64_t b) {
    if (s == 0) return Apply<op>(a, b);
    const QuotRem x = DivRem(a, s);
    const QuotRem y = DivRem(b, s);
    return WrapAdd(Apply<op>(x.r, y.r), WrapMul(Apply<op>(x.q, y.q), s));
}

// Word by word into a new map; the split point is read once per call. Where the plain operation may
// give the result, it runs over the whole map first, and the formula only when a word turns out
// negative.
template <Op op>
std::vector<std::int64_t> Combine(std::span<const std::int64_t> a, std::span<const std::int64_t> b) {
    if (b.size() < a.size()) throw host::IndexOutOfRangeException();
    const std::int64_t s = Bit::Bit_2_31;
    std::vector<std::int64_t> out(a.size());
    if (detail::SplitKeepsWords(s)) {
        std::int64_t signs = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            out[i] = Apply<op>(a[i], b[i]);
            signs |= a[i] | b[i];
        }
        if (s == 0 || signs >= 0) return out;
    }
    for (std::size_t i = 0; i < a.size(); ++i) out[i] = SplitGeneral<op>(s, a[i], b[i]);
    return out;
}

// Appends key (word x 53 + bit + 1) for every bit of 0 to 52 set in `bits`.
void AppendKeysOfBits(std::vector<std::int64_t>& keys, std::size_t word, std::uint64_t bits) {
    const std::int64_t base = WrapMul(static_cast<std::int64_t>(word), kKeysPerWord);
    for (bits &= kKeyBits; bits != 0; bits &= bits - 1) keys.push_back(WrapAdd(base, std::countr_zero(bits) + 1));
}

// Appends the keys of one word pair by the formula: bit j of the split XOR, tested with the split AND.
void AppendKeysBySplit(std::vector<std::int64_t>& keys, std::int64_t s, std::size_t word, std::int64_t a,
                       std::int64_t b) {
    const std::int64_t c = SplitGeneral<Op::Xor>(s, a, b);
    if (c == 0) return;
    for (std::int64_t j = 1; j <= kKeysPerWord; ++j) {
        if (SplitGeneral<Op::And>(s, c, std::int64_t{1} << (j - 1)) != 0)
            keys.push_back(WrapAdd(WrapMul(static_cast<std::int64_t>(word), kKeysPerWord), j));
    }
}

}  // namespace

void Bit::ThrowOutsideMap() { throw host::IndexOutOfRangeException(); }

std::int64_t Bit::SplitAnd(std::int64_t s, std::int64_t a, std::int64_t b) { return SplitGeneral<Op::And>(s, a, b); }
std::int64_t Bit::SplitOr(std::int64_t s, std::int64_t a, std::int64_t b) { return SplitGeneral<Op::Or>(s, a, b); }
std::int64_t Bit::SplitXor(std::int64_t s, std::int64_t a, std::int64_t b) { return SplitGeneral<Op::Xor>(s, a, b); }

std::int64_t Bit::Lshift54(std::int64_t a, std::int64_t b) {
    if (b < 0 || b >= 64) return 0;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) << b);
}

bool Bit::CheckBit54(std::int64_t a, std::int64_t b) {
    if (b < 1 || b > 63) return false;
    return Band54(a, std::int64_t{1} << (b - 1)) != 0;
}

bool Bit::CheckBitMap(std::span<const std::int64_t> map, std::int64_t key, bool unset) {
    const std::int32_t max = MaxKey(map.size());
    if (key < 1 || key > max) {
        host::Log::Error("checkBitMap: bit=" + std::to_string(key) + " is out of map range " + std::to_string(1) +
                         " - " + std::to_string(max));
    }
    const bool r = Chkbita(map, key);
    return unset ? !r : r;
}

std::span<std::int64_t> Bit::SetbitMap(std::span<std::int64_t> map, std::span<const std::int64_t> bits) {
    if (bits.empty()) return map;
    const std::int32_t max = MaxKey(map.size());
    for (const std::int64_t b : bits) {
        if (b > max) {
            host::Log::Error("setBitMap :  bit " + std::to_string(b) + "is bigger than max number" +
                             std::to_string(max));
        }
        if (b < 1) {
            host::Log::Error("setBitMap :  bit " + std::to_string(b) + "less than min number 1");
        }
        Setbita(map, b);
    }
    return map;
}

std::vector<std::int64_t> Bit::Cmpbita(std::span<const std::int64_t> a, std::span<const std::int64_t> b) {
    if (b.size() < a.size()) throw host::IndexOutOfRangeException();
    const std::int64_t s = Bit_2_31;
    const bool plain = detail::SplitKeepsWords(s);
    std::vector<std::int64_t> keys;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Where the split XOR and AND are the plain ones, the keys are the set bits of a ^ b.
        if (s == 0 || (plain && (a[i] | b[i]) >= 0)) AppendKeysOfBits(keys, i, static_cast<std::uint64_t>(a[i] ^ b[i]));
        else AppendKeysBySplit(keys, s, i, a[i], b[i]);
    }
    return keys;
}

std::vector<std::int64_t> Bit::Broa(std::span<const std::int64_t> a, std::span<const std::int64_t> b) {
    return Combine<Op::Or>(a, b);
}

std::vector<std::int64_t> Bit::Banda(std::span<const std::int64_t> a, std::span<const std::int64_t> b) {
    return Combine<Op::And>(a, b);
}

}  // namespace liftoff
