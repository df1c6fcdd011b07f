#include "util/Bit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "support/LogCapture.h"
#include "host/core/Errors.h"

namespace liftoff {
namespace {

using Map = std::vector<std::int64_t>;
constexpr std::int64_t P(int n) { return std::int64_t{1} << n; }

class BitTest : public ::testing::Test {
protected:
    void TearDown() override { Bit::Bit_2_31 = 2147483648; }
    testing::LogCapture log;
};

TEST_F(BitTest, KeysMapToBitsOfFiftyThreePerWord) {
    Map one(1);
    Bit::Setbita(one, 53);
    EXPECT_EQ(one[0], P(52));
    for (int k = 1; k <= 53; ++k) Bit::Setbita(one, k);
    EXPECT_EQ(one[0], P(53) - 1);

    Map two(2);
    Bit::Setbita(two, 54);
    EXPECT_EQ(two, (Map{0, 1}));
    Bit::Setbita(two, 106);
    EXPECT_EQ(two[1], 1 + P(52));
    EXPECT_TRUE(Bit::Chkbita(two, 106));
    EXPECT_TRUE(Bit::Chkbita(two, 54));
    EXPECT_FALSE(Bit::Chkbita(two, 53));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BitTest, SetReturnsTheCallersMap) {
    Map m(1);
    const auto r = Bit::Setbita(m, 3);
    EXPECT_EQ(r.data(), m.data());
    EXPECT_EQ(Bit::SetbitMap(m, Map{1}).data(), m.data());
}

TEST_F(BitTest, CheckBitMapLogsKeysOutsideTheMapAndAnswersNotSet) {
    const Map m{P(52)};
    EXPECT_FALSE(Bit::CheckBitMap(m, 54));
    EXPECT_TRUE(Bit::CheckBitMap(m, 54, true));
    EXPECT_FALSE(Bit::CheckBitMap(m, 0));
    EXPECT_TRUE(Bit::CheckBitMap(m, 53));
    EXPECT_FALSE(Bit::CheckBitMap(m, 53, true));
    EXPECT_EQ(log.Messages(host::LogType::Error),
              (std::vector<std::string>{"checkBitMap: bit=54 is out of map range 1 - 53",
                                        "checkBitMap: bit=54 is out of map range 1 - 53",
                                        "checkBitMap: bit=0 is out of map range 1 - 53"}));
}

TEST_F(BitTest, ChkbitaTreatsKeysJustBelowOneAsUnset) {
    const Map m{-1};  // every bit set
    for (std::int64_t k : {0, -1, -51}) EXPECT_FALSE(Bit::Chkbita(m, k)) << k;
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BitTest, KeysWhoseWordIsBeforeTheMapRaise) {
    Map m{0};
    // Key -52 is bit 0 of word -1 by the key rule ((k - 1) / 53 truncating).
    for (std::int64_t k :
         {std::int64_t{-52}, std::int64_t{-53}, std::int64_t{-1000}, std::numeric_limits<std::int64_t>::min()}) {
        EXPECT_THROW(Bit::Chkbita(m, k), host::IndexOutOfRangeException) << k;
        EXPECT_THROW(Bit::Setbita(m, k), host::IndexOutOfRangeException) << k;
    }
    EXPECT_THROW(Bit::Setbita(m, 54), host::IndexOutOfRangeException);
    EXPECT_EQ(m, Map{0});
    EXPECT_FALSE(Bit::Chkbita(m, std::numeric_limits<std::int64_t>::max()));
}

TEST_F(BitTest, SetbitMapLogsBadKeysAndStopsAtTheFirstOneOutsideTheMap) {
    Map m(1);
    Bit::SetbitMap(m, Map{0, 5});
    EXPECT_EQ(m[0], P(4));
    EXPECT_EQ(log.Messages(host::LogType::Error), std::vector<std::string>{"setBitMap :  bit 0less than min number 1"});

    log.Clear();
    Map n(1);
    EXPECT_THROW(Bit::SetbitMap(n, Map{5, 60, 7}), host::IndexOutOfRangeException);
    EXPECT_EQ(n[0], P(4));  // 7 was not reached
    EXPECT_EQ(log.Messages(host::LogType::Error),
              std::vector<std::string>{"setBitMap :  bit 60is bigger than max number53"});
}

TEST_F(BitTest, SetbitMapWithNoKeysWritesNothing) {
    Map m{7};
    Bit::SetbitMap(m, {});
    EXPECT_EQ(m, Map{7});
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BitTest, EmptyMapHasNoKeys) {
    Map m;
    EXPECT_FALSE(Bit::Chkbita(m, 1));
    EXPECT_FALSE(Bit::CheckBitMap(m, 1));
    EXPECT_EQ(log.All(), std::vector<std::string>{"checkBitMap: bit=1 is out of map range 1 - 0"});
}

TEST_F(BitTest, CmpbitaListsTheKeysSetInOneMapOnly) {
    EXPECT_EQ(Bit::Cmpbita(Map{5}, Map{1}), Map{3});
    EXPECT_EQ(Bit::Cmpbita(Map{5, 9}, Map{5, 9}), Map{});
    EXPECT_EQ(Bit::Cmpbita(Map{0, 1}, Map{0, 0}), Map{54});
    EXPECT_EQ(Bit::Cmpbita(Map{P(52) | 1, 0}, Map{0, P(52)}), (Map{1, 53, 106}));
    EXPECT_EQ(Bit::Cmpbita(Map{1}, Map{0, 1}), Map{1});  // words of b past a are not compared
    EXPECT_THROW(Bit::Cmpbita(Map{1, 2}, Map{1}), host::IndexOutOfRangeException);
}

TEST_F(BitTest, BroaAndBandaCombineWordByWordIntoANewMap) {
    const Map a{1, 2}, b{4, 8};
    EXPECT_EQ(Bit::Broa(a, b), (Map{5, 10}));
    EXPECT_EQ(Bit::Banda(a, b), (Map{0, 0}));
    EXPECT_EQ(Bit::Broa(Map{}, b), Map{});
    EXPECT_EQ(Bit::Banda(Map{}, b), Map{});
    EXPECT_EQ(Bit::Broa(Map{3}, Map{5, 99}), Map{7});
    EXPECT_THROW(Bit::Broa(a, Map{1}), host::IndexOutOfRangeException);
    EXPECT_THROW(Bit::Banda(a, Map{}), host::IndexOutOfRangeException);
    EXPECT_EQ(a, (Map{1, 2}));
}

struct WordCase {
    std::int64_t a, b, band, bor, bxor;
};

TEST_F(BitTest, SplitWordOperationsFollowTheHalvesArithmetic) {
    const std::int64_t s = 2147483648;
    const WordCase cases[] = {
        {P(40) + 3, P(40) + 5, P(40) + 1, P(40) + 7, 6},
        {s, -1, 0, 2147483647, 2147483647},  // -1 rem s = -1, -1 div s = 0
        {12, 10, 8, 14, 6},
        {P(53) - 1, P(30), P(30), P(53) - 1, P(53) - 1 - P(30)},
        {-5, -3, -7, -1, 6},  // both below s: plain operations on the remainders
        {0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Bit::Band54(c.a, c.b), c.band) << c.a << " & " << c.b;
        EXPECT_EQ(Bit::Bor54(c.a, c.b), c.bor) << c.a << " | " << c.b;
        EXPECT_EQ(Bit::Bxor54(c.a, c.b), c.bxor) << c.a << " ^ " << c.b;
    }
}

TEST_F(BitTest, SplitOperationsEqualPlainOnesForNonNegativeWords) {
    const std::int64_t values[] = {
        0, 1, 2147483647, 2147483648, P(52) + 12345, std::numeric_limits<std::int64_t>::max()};
    for (auto a : values)
        for (auto b : values) {
            EXPECT_EQ(Bit::Band54(a, b), a & b);
            EXPECT_EQ(Bit::Bor54(a, b), a | b);
            EXPECT_EQ(Bit::Bxor54(a, b), a ^ b);
        }
}

TEST_F(BitTest, ExtremeOperandsWrapInsteadOfOverflowing) {
    const auto min = std::numeric_limits<std::int64_t>::min();
    // INT64_MIN div 2^31 = -2^32, rem 0; (-2^32 | 0) * 2^31 = -2^63, plus (0 | -1) wraps to 2^63 - 1.
    EXPECT_EQ(Bit::Bor54(min, -1), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Bit::Band54(min, min), min);
}

// The formula written out with plain division, for split points where it cannot overflow.
std::int64_t Reference(char op, std::int64_t a, std::int64_t b, std::int64_t s) {
    auto apply = [op](std::int64_t x, std::int64_t y) { return op == '&' ? x & y : op == '|' ? x | y : x ^ y; };
    const std::uint64_t high = static_cast<std::uint64_t>(apply(a / s, b / s)) * static_cast<std::uint64_t>(s);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(apply(a % s, b % s)) + high);
}

TEST_F(BitTest, WordOperationsMatchTheFormulaForEverySplitPoint) {
    std::mt19937_64 random(7);
    std::vector<std::int64_t> values{0,
                                     1,
                                     -1,
                                     2147483647,
                                     2147483648,
                                     -2147483648LL,
                                     -2147483649LL,
                                     std::numeric_limits<std::int64_t>::min(),
                                     std::numeric_limits<std::int64_t>::max()};
    for (int i = 0; i < 200; ++i) values.push_back(static_cast<std::int64_t>(random()));
    for (const std::int64_t s : {std::int64_t{2147483648}, std::int64_t{1}, std::int64_t{16}, P(62), std::int64_t{3},
                                 std::int64_t{1000003}, std::int64_t{-7}}) {
        Bit::Bit_2_31 = s;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::int64_t a = values[i], b = values[(i * 7 + 3) % values.size()];
            ASSERT_EQ(Bit::Band54(a, b), Reference('&', a, b, s)) << a << " " << b << " s=" << s;
            ASSERT_EQ(Bit::Bor54(a, b), Reference('|', a, b, s)) << a << " " << b << " s=" << s;
            ASSERT_EQ(Bit::Bxor54(a, b), Reference('^', a, b, s)) << a << " " << b << " s=" << s;
        }
    }
}

// Every pair of a few words (the pair of zeros included) under split points at the edges: the smallest
// power of two, the largest positive value, the most negative one and non-powers of two. Whichever
// way a word operation decides between the plain operator and the formula, its result is the formula's.
TEST_F(BitTest, WordOperationsMatchTheFormulaForEveryPairAtEdgeSplitPoints) {
    const auto min = std::numeric_limits<std::int64_t>::min(), max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t words[] = {0, 1, 5, P(52) + 9, max, -1, -6, min};
    for (const std::int64_t s : {std::int64_t{2}, std::int64_t{3}, max, min, -P(31), P(62) + 1}) {
        Bit::Bit_2_31 = s;
        for (const std::int64_t a : words)
            for (const std::int64_t b : words) {
                ASSERT_EQ(Bit::Band54(a, b), Reference('&', a, b, s)) << a << " " << b << " s=" << s;
                ASSERT_EQ(Bit::Bor54(a, b), Reference('|', a, b, s)) << a << " " << b << " s=" << s;
                ASSERT_EQ(Bit::Bxor54(a, b), Reference('^', a, b, s)) << a << " " << b << " s=" << s;
            }
    }
}

// The map operations written out with the formula, word by word and bit by bit.
Map ReferenceCombine(char op, const Map& a, const Map& b, std::int64_t s) {
    Map out(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) out[i] = Reference(op, a[i], b[i], s);
    return out;
}
Map ReferenceCmpbita(const Map& a, const Map& b, std::int64_t s) {
    Map keys;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::int64_t c = Reference('^', a[i], b[i], s);
        for (std::int64_t j = 1; j <= 53; ++j)
            if (c != 0 && Reference('&', c, P(static_cast<int>(j - 1)), s) != 0)
                keys.push_back(static_cast<std::int64_t>(i) * 53 + j);
    }
    return keys;
}

// Maps of 64 words: key words (bits 0 to 52), the same with a few negative words among them, and
// words of all 64 bits; each against a copy with one key flipped per word and against another map.
TEST_F(BitTest, MapOperationsMatchTheFormulaOnRandomMaps) {
    std::mt19937_64 random(11);
    const auto keyWords = [&](bool someNegative) {
        Map m(64);
        for (auto& w : m) w = static_cast<std::int64_t>(random() & ((std::uint64_t{1} << 53) - 1));
        if (someNegative) m[random() % m.size()] = -static_cast<std::int64_t>(random() >> 12) - 1, m[5] = -1;
        return m;
    };
    const auto anyWords = [&] {
        Map m(64);
        for (auto& w : m) w = static_cast<std::int64_t>(random());
        return m;
    };
    const auto near = [&](Map m) {
        for (auto& w : m) w ^= P(static_cast<int>(random() % 53));
        return m;
    };
    std::vector<std::pair<Map, Map>> pairs;
    for (int round = 0; round < 4; ++round) {
        const Map plain = keyWords(false), negative = keyWords(true), any = anyWords();
        pairs.push_back({plain, near(plain)});
        pairs.push_back({plain, keyWords(false)});
        pairs.push_back({negative, near(negative)});
        pairs.push_back({plain, negative});
        pairs.push_back({any, near(any)});
        pairs.push_back({any, anyWords()});
    }
    for (const std::int64_t s : {std::int64_t{2147483648}, std::int64_t{16}, std::int64_t{3}, P(62)}) {
        Bit::Bit_2_31 = s;
        for (std::size_t n = 0; n < pairs.size(); ++n) {
            const auto& [a, b] = pairs[n];
            SCOPED_TRACE(::testing::Message() << "split " << s << ", pair " << n);
            ASSERT_EQ(Bit::Broa(a, b), ReferenceCombine('|', a, b, s));
            ASSERT_EQ(Bit::Banda(a, b), ReferenceCombine('&', a, b, s));
            ASSERT_EQ(Bit::Cmpbita(a, b), ReferenceCmpbita(a, b, s));
            for (std::size_t i = 0; i < a.size(); ++i) {
                ASSERT_EQ(Bit::Bxor54(a[i], b[i]), Reference('^', a[i], b[i], s)) << i;
                ASSERT_EQ(Bit::CheckBit54(a[i], 1 + static_cast<std::int64_t>(i % 63)),
                          Reference('&', a[i], P(static_cast<int>(i % 63)), s) != 0)
                    << i;
            }
        }
    }
}

TEST_F(BitTest, SplitPointCanBeChangedByTheCaller) {
    Bit::Bit_2_31 = 16;
    EXPECT_EQ(Bit::Bor54(16, -1), 15);  // the same arithmetic with the new split
    Bit::Bit_2_31 = 0;
    EXPECT_EQ(Bit::Bor54(16, -1), -1);  // no split point: plain bitwise
    EXPECT_EQ(Bit::Band54(12, 10), 8);
    Bit::Bit_2_31 = -1;
    const auto min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(Bit::Band54(min, min), min);  // quotient by -1 wraps
    EXPECT_EQ(Bit::Bxor54(6, 3), -7);       // (-6 ^ -3) * -1 + (0 ^ 0)
}

TEST_F(BitTest, Lshift54MultipliesByPowersOfTwo) {
    EXPECT_EQ(Bit::Lshift54(3, 4), 48);
    EXPECT_EQ(Bit::Lshift54(5, -1), 0);
    EXPECT_EQ(Bit::Lshift54(1, 62), P(62));
    EXPECT_EQ(Bit::Lshift54(3, 62), static_cast<std::int64_t>(0xC000000000000000ULL));  // wraps
    EXPECT_EQ(Bit::Lshift54(-1, 1), -2);
    EXPECT_EQ(Bit::Lshift54(1, 63), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Bit::Lshift54(1, 64), 0);
    EXPECT_EQ(Bit::Lshift54(1, std::numeric_limits<std::int64_t>::max()), 0);
}

TEST_F(BitTest, CheckBit54CountsBitsFromOne) {
    EXPECT_TRUE(Bit::CheckBit54(4, 3));
    EXPECT_FALSE(Bit::CheckBit54(4, 2));
    EXPECT_TRUE(Bit::CheckBit54(1, 1));
    EXPECT_FALSE(Bit::CheckBit54(-1, 0));
    EXPECT_FALSE(Bit::CheckBit54(-1, -7));
    EXPECT_TRUE(Bit::CheckBit54(P(62), 63));
    EXPECT_FALSE(Bit::CheckBit54(-1, 64));
}

}  // namespace
}  // namespace liftoff
