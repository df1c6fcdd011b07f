#include "host/net/FileHasher.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <thread>

#include "support/TempFolder.h"

namespace liftoff::host {
namespace {

std::string Bytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::mt19937 random(11);
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

std::string DigestOf(const std::string& bytes) {
    return Sha256::Of(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

class FileHasherTest : public ::testing::Test {
protected:
    void SetUp() override {
        fd = ::open((temp.Root() / "body.part").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override { ::close(fd); }
    void Write(const std::string& bytes, std::size_t from, std::size_t n) const {
        ASSERT_EQ(::write(fd, bytes.data() + from, n), static_cast<ssize_t>(n));
    }

    liftoff::testing::TempFolder temp;
    int fd = -1;
};

// Bytes already on disk (a resumed file), then pieces of every size from a byte to several batches,
// written by another thread: the digest covers the whole file, read from the file, in order.
TEST_F(FileHasherTest, TheDigestIsOfEveryByteTheFileHoldsResumedOnesIncluded) {
    const std::string body = Bytes(5 * FileHasher::kBatch + 54321);
    const std::size_t resumed = 700001;
    Write(body, 0, resumed);
    FileDigest trailing;
    {
        FileHasher hasher(fd, static_cast<std::int64_t>(resumed));
        std::thread writer([&] {
            std::size_t at = resumed;
            for (std::size_t piece = 1; at < body.size(); piece = piece * 7 % 3000017 + 1) {
                const std::size_t n = std::min(piece, body.size() - at);
                Write(body, at, n);
                at += n;
                hasher.Written(static_cast<std::int64_t>(at));
            }
        });
        writer.join();
        trailing = hasher.Finish();
    }
    EXPECT_EQ(trailing.sha256, DigestOf(body));
    EXPECT_EQ(trailing.bytes, static_cast<std::int64_t>(body.size()));
    const FileDigest readBack = FileHasher::ReadBack(fd);
    EXPECT_EQ(readBack.sha256, DigestOf(body));
    EXPECT_EQ(readBack.bytes, static_cast<std::int64_t>(body.size()));
}

// Bytes that reach the file after the writer's last count still belong to the file: the end is where the
// file ends when the hash finishes, so its length on disk is what is reported.
TEST_F(FileHasherTest, FinishReadsToTheEndOfTheFileNotToTheLastCountGiven) {
    const std::string body = Bytes(3 * FileHasher::kBatch + 5);
    FileHasher hasher(fd, 0);
    Write(body, 0, FileHasher::kBatch);
    hasher.Written(FileHasher::kBatch);
    Write(body, FileHasher::kBatch, body.size() - FileHasher::kBatch);
    const FileDigest d = hasher.Finish();
    EXPECT_EQ(d.sha256, DigestOf(body));
    EXPECT_EQ(d.bytes, static_cast<std::int64_t>(body.size()));
}

TEST_F(FileHasherTest, AHasherDroppedUnfinishedEndsItsThread) {
    const std::string body = Bytes(4 * FileHasher::kBatch);
    FileHasher hasher(fd, 0);
    Write(body, 0, body.size());
    hasher.Written(static_cast<std::int64_t>(body.size()));
}  // destroyed without Finish: joins, neither hangs nor reads after the file is gone

}  // namespace
}  // namespace liftoff::host
