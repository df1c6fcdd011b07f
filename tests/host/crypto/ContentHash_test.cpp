#include "host/crypto/ContentHash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempFolder.h"

namespace liftoff::host {
namespace {

// Published test vectors of SHA-256.
const struct {
    const char* name;
    std::string message;
    const char* digest;
} kVectors[] = {
    {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"a million a", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256, KnownMessagesGiveTheirPublishedDigestsWholeInPiecesAndFromAFile) {
    const testing::TempFolder temp;
    const auto file = temp.Root() / "message";
    for (const auto& v : kVectors) {
        SCOPED_TRACE(v.name);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(v.message.data());
        EXPECT_EQ(Sha256::Of({bytes, v.message.size()}), v.digest);
        // Fed in uneven pieces that cross the 64-byte blocks.
        Sha256 h;
        for (std::size_t at = 0, step = 1; at < v.message.size(); at += step, step = step * 3 % 97 + 1)
            h.Update(bytes + at, std::min(step, v.message.size() - at));
        EXPECT_EQ(h.FinishHex(), v.digest);
        EXPECT_EQ(h.FinishHex(), kVectors[0].digest);  // started over
        std::ofstream(file, std::ios::binary | std::ios::trunc) << v.message;
        EXPECT_EQ(Sha256::OfFile(file.string()), v.digest);
    }
    std::filesystem::remove(file);
    EXPECT_EQ(Sha256::OfFile(file.string()), std::nullopt);
}

TEST(Sha256, HexFormIsSixtyFourLowercaseDigits) {
    EXPECT_TRUE(IsSha256Hex(kVectors[1].digest));
    EXPECT_FALSE(IsSha256Hex(std::string(kVectors[1].digest).substr(1)));
    EXPECT_FALSE(IsSha256Hex(std::string(kVectors[1].digest) + "a"));
    EXPECT_FALSE(IsSha256Hex("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
    EXPECT_FALSE(IsSha256Hex(std::string(63, 'a') + "g"));
    // Every byte value, at every position: only 0-9 and a-f pass.
    for (int c = 0; c < 256; ++c) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        for (std::size_t at = 0; at < 64; ++at) {
            std::string digest = kVectors[1].digest;
            digest[at] = static_cast<char>(c);
            ASSERT_EQ(IsSha256Hex(digest), hex) << "byte " << c << " at " << at;
        }
    }
}

}  // namespace
}  // namespace liftoff::host
