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
    /// Whether `key` is set; false above the maximum and for keys -52 to 0. A key of -53 or below (its
    /// word lies before the map) throws host::IndexOutOfRangeException.
    static bool Chkbita(std::span<const std::int64_t> map, std::int64_t key) {
        if (key > MaxKey(map.size())) return false;
        const Slot slot = SlotOf(key);
        return Band54(map[CheckedWord(slot, map.size())], slot.mask) != 0;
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
    /// Sets `bit` in `map` (keys -52 to 0 change nothing); returns `map`. A key whose word lies outside
    /// the map (above the maximum, or -53 and below) throws host::IndexOutOfRangeException and changes
    /// nothing.
    static std::span<std::int64_t> Setbita(std::span<std::int64_t> map, std::int64_t bit) {
        const Slot slot = SlotOf(bit);
        std::int64_t& word = map[CheckedWord(slot, map.size())];
        word = Bor54(word, slot.mask);
        return map;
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
    /// Where a key lives: its word index (negative for keys below -52) and its mask in that word.
    struct Slot {
        std::int64_t word;
        std::int64_t mask;
    };
    /// Word (k - 1) / 53 and bit (k - 1) % 53, truncating; the mask is 0 for keys -52 to 0, whose bit
    /// position is negative. k - 1 wraps at the lowest key.
    static Slot SlotOf(std::int64_t key) {
        const auto k = static_cast<std::int64_t>(static_cast<std::uint64_t>(key) - 1);
        const std::int64_t w = k / kKeysPerWord;
        const std::int64_t p = k - kKeysPerWord * w;  // -52 .. 52
        return {w, p >= 0 ? (std::int64_t{1} << p) : 0};
    }
    /// The map's maximum key: its number of words times 53 as a 32-bit signed product, wrapping for
    /// maps of more than 40,518,559 words.
    static std::int32_t MaxKey(std::size_t words) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(words) * 53u);
    }
    /// The slot's word index, checked against a map of `size` words.
    static std::size_t CheckedWord(const Slot& slot, std::size_t size) {
        if (static_cast<std::uint64_t>(slot.word) >= size) [[unlikely]]
            ThrowOutsideMap();
        return static_cast<std::size_t>(slot.word);
    }
    /// Throws host::IndexOutOfRangeException; out of line, so that the key operations stay small.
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
