// Bit sets over arrays of 64-bit words ("maps"), owned by the caller. Each word carries 53 keys in its
// bits 0 to 52; keys count from 1 (key k is bit (k-1) % 53 of word (k-1) / 53, truncating). The word
// operations split their operands at Bit_2_31 and combine the two halves arithmetically, so a word
// built from keys never exceeds 2^53 - 1.
//
// Bad keys are reported by an error line of the engine's log; a key whose word lies outside the map
// throws host::IndexOutOfRangeException, as does a second map shorter than the first.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace liftoff {

namespace detail {
/// Whether split point `s` leaves words of 0 or more to the plain operator: a positive power of two 2^k
/// cuts such a word into its low k bits and the bits above, which the formula puts back in place; -2^63
/// leaves such a word whole as its remainder (quotient 0); 0 means the plain operator for every word.
constexpr bool SplitKeepsWords(std::int64_t s) {
    const auto u = static_cast<std::uint64_t>(s);
    return (u & (u - 1)) == 0;
}
}  // namespace detail

/// Static operations on word maps and single words. Keeps no state except Bit_2_31.
class Bit {
public:
    /// Keys carried by each word of a map (its bits 0 to 52).
    static constexpr std::int64_t kKeysPerWord = 53;

    Bit() = default;

    /// The split point of Band54, Bor54 and Bxor54, read on every call; writable by the game logic.
    /// Set to 0, the word operations are the plain bitwise operations; any other value is used as the
    /// divisor as given (negative values included; the quotient by -1 wraps instead of overflowing).
    static inline std::int64_t Bit_2_31 = 2147483648;

    /// Whether `key` is set in `map` (with `unset`: whether it is not set). A key below 1 or above
    /// the map's maximum writes "checkBitMap: bit=<key> is out of map range 1 - <max>" first; a key
    /// above the maximum then counts as not set.
    static bool CheckBitMap(std::span<const std::int64_t> map, std::int64_t key, bool unset = false);
    /// Whether `key` is set; false above the maximum and for keys -51 to 0. A key of -52 or below (its
    /// word lies before the map) throws host::IndexOutOfRangeException.
    static bool Chkbita(std::span<const std::int64_t> map, std::int64_t key) {
        // A key from 1 to the maximum lies in the map (the maximum never exceeds the words times 53,
        // even where the product wraps), so its word needs no further check.
        const std::int32_t max = MaxKey(map.size());
        if (key >= 1 && key <= max) [[likely]] {
            // The mask is one bit of 0 to 52, never negative, so the word alone decides whether the
            // split AND is the plain one (see IsPlainPair).
            const auto k = static_cast<std::uint64_t>(key - 1);
            const std::int64_t word = map[k / kKeysPerWord];
            const std::int64_t s = Bit_2_31;
            if (IsPlainPair(s, word, 0)) [[likely]]
                return ((static_cast<std::uint64_t>(word) >> (k % kKeysPerWord)) & 1) != 0;
            return SplitAnd(s, word, std::int64_t{1} << (k % kKeysPerWord)) != 0;
        }
        // Keys -51 to 0 have the mask 0 in word 0; from -52 down the word lies before the map.
        if (key > max || (key >= -51 && !map.empty())) return false;
        ThrowOutsideMap();
    }
    /// Split AND: ((a rem s) & (b rem s)) + ((a div s) & (b div s)) * s, s = Bit_2_31, wrapping.
    /// Equal to a & b when s is a positive power of two and both words are 0 or more.
    static std::int64_t Band54(std::int64_t a, std::int64_t b) {
        const std::int64_t s = Bit_2_31;
        if (IsPlainPair(s, a, b)) [[likely]]
            return a & b;
        return SplitAnd(s, a, b);
    }
    /// a * 2^b modulo 2^64 (wrapping): 0 for b < 0 and for b >= 64.
    static std::int64_t Lshift54(std::int64_t a, std::int64_t b);
    /// Sets every key of `bits` in `map`, in order, logging keys outside 1..max; returns `map`.
    static std::span<std::int64_t> SetbitMap(std::span<std::int64_t> map, std::span<const std::int64_t> bits);
    /// Sets `bit` in `map` (keys -51 to 0 change nothing); returns `map`. A key whose word lies outside
    /// the map (above the maximum, or -52 and below) throws host::IndexOutOfRangeException and changes
    /// nothing.
    static std::span<std::int64_t> Setbita(std::span<std::int64_t> map, std::int64_t bit) {
        const auto k = static_cast<std::uint64_t>(bit) - 1;
        if (bit >= 1 && k < map.size() * kKeysPerWord) [[likely]] {
            std::int64_t& word = map[k / kKeysPerWord];
            const std::int64_t mask = std::int64_t{1} << (k % kKeysPerWord);
            const std::int64_t s = Bit_2_31;
            if (IsPlainPair(s, word, 0)) [[likely]]  // the mask is never negative (see Chkbita)
                word |= mask;
            else word = SplitOr(s, word, mask);
            return map;
        }
        // Keys -51 to 0 have the mask 0 in word 0, whose split OR leaves the word as it is.
        if (bit >= -51 && bit <= 0 && !map.empty()) return map;
        ThrowOutsideMap();
    }
    /// Split OR (see Band54).
    static std::int64_t Bor54(std::int64_t a, std::int64_t b) {
        const std::int64_t s = Bit_2_31;
        if (IsPlainPair(s, a, b)) [[likely]]
            return a | b;
        return SplitOr(s, a, b);
    }
    /// A new map as long as `a`: word i = Bor54(a[i], b[i]).
    static std::vector<std::int64_t> Broa(std::span<const std::int64_t> a, std::span<const std::int64_t> b);
    /// A new map as long as `a`: word i = Band54(a[i], b[i]).
    static std::vector<std::int64_t> Banda(std::span<const std::int64_t> a, std::span<const std::int64_t> b);
    /// The keys set in exactly one of the two maps, ascending (words of `b` past `a` are ignored).
    static std::vector<std::int64_t> Cmpbita(std::span<const std::int64_t> a, std::span<const std::int64_t> b);
    /// Whether bit `b` (counted from 1) of `a` is set, through Band54; false for b < 1 and b > 63.
    static bool CheckBit54(std::int64_t a, std::int64_t b);
    /// Split XOR (see Band54).
    static std::int64_t Bxor54(std::int64_t a, std::int64_t b) {
        const std::int64_t s = Bit_2_31;
        if (IsPlainPair(s, a, b)) [[likely]]
            return a ^ b;
        return SplitXor(s, a, b);
    }

private:
    /// The map's maximum key: its number of words times 53 as a 32-bit signed product, wrapping for
    /// maps of more than 40,518,559 words.
    static std::int32_t MaxKey(std::size_t words) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(words) * 53u);
    }
    /// Throws host::IndexOutOfRangeException; out of line, so that the key operations stay small, and
    /// without return, so that a caller's loop keeps Bit_2_31 and the map in registers.
    [[noreturn, gnu::cold]] static void ThrowOutsideMap();

    /// Whether the formula with split point `s` gives the plain result for the words a and b. A split
    /// point that keeps words (see detail::SplitKeepsWords) does so for every pair of words of 0 or more;
    /// any split point maps the pair of zeros to 0. Written as one unsigned comparison of a | b with a
    /// limit that depends on `s` alone (2^63 - 1 or 0, computed without a branch), so that a loop over
    /// words computes the limit once.
    static bool IsPlainPair(std::int64_t s, std::int64_t a, std::int64_t b) {
        const std::uint64_t limit = (0 - static_cast<std::uint64_t>(detail::SplitKeepsWords(s))) >> 1;
        return static_cast<std::uint64_t>(a | b) <= limit;
    }
    /// The formulas with split point `s`, for every split point and word. They read no memory, so a
    /// caller's loop keeps its pointers and the split point in registers across the call.
    [[gnu::const]] static std::int64_t SplitAnd(std::int64_t s, std::int64_t a, std::int64_t b);
    [[gnu::const]] static std::int64_t SplitOr(std::int64_t s, std::int64_t a, std::int64_t b);
    [[gnu::const]] static std::int64_t SplitXor(std::int64_t s, std::int64_t a, std::int64_t b);
};

}  // namespace liftoff
