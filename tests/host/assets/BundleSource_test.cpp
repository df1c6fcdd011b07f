// A bundle container read in each of the four ways it can be stored, and what opening or reading one that
// cannot be read says.
#include "host/assets/BundleSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "host/assets/BundleArchive.h"
#include "host/assets/BundleProtection.h"
#include "host/core/Errors.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using namespace liftoff::host;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(rng());
    return v;
}

void WriteFile(const fs::path& p, const Bytes& bytes) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A stream whose block reads un-scramble what they read, counting them.
class XorStream : public FileStream {
public:
    XorStream(const std::string& path, int* reads)
        : FileStream(path, FileMode::Open, FileAccess::Read, FileShare::Read),
          reads_(reads) {}
    int Read(std::span<std::uint8_t> array, int offset, int count) override {
        ++*reads_;
        const int n = FileStream::Read(array, offset, count);
        for (int i = offset; i < offset + n; ++i) array[static_cast<std::size_t>(i)] ^= kBundleScrambleKey;
        return n;
    }

private:
    int* reads_;
};

// A hook whose answers each test sets; it records which operations were asked.
class Hook : public IBundleDecryption {
public:
    std::uint64_t LoadFromFileOffset(const BundleFileInfo& info) override {
        asked.push_back("offset " + info.BundleName);
        return offset;
    }
    Bytes LoadFromMemory(const BundleFileInfo& info) override {
        asked.push_back("memory " + info.BundleName);
        if (!memory) throw NotImplementedException();
        return *memory;
    }
    std::unique_ptr<FileStream> LoadFromStream(const BundleFileInfo& info) override {
        asked.push_back("stream " + info.BundleName);
        if (!giveStream) return nullptr;
        return std::make_unique<XorStream>(info.FilePath, &streamReads);
    }
    std::uint32_t GetManagedReadBufferSize() override { return bufferSize; }

    std::uint64_t offset = kBundleHeaderLength;
    std::optional<Bytes> memory;
    bool giveStream = true;
    std::uint32_t bufferSize = 1024;
    int streamReads = 0;
    std::vector<std::string> asked;
};

class BundleSourceTest : public ::testing::Test {
protected:
    // Writes the container of `assets` stored the way `storage` says; for the memory way the hook gets it.
    ManifestBundle Store(EBundleStorage storage) {
        Bytes file = BundleArchive::Write(assets);
        if (storage == EBundleStorage::Header) file.insert(file.begin(), kBundleHeaderLength, 0xEE);
        if (storage == EBundleStorage::Stream)
            for (auto& b : file) b ^= kBundleScrambleKey;
        if (storage == EBundleStorage::Memory) hook.memory = file;
        else WriteFile(path, file);
        ManifestBundle bundle;
        bundle.Name = "b";
        bundle.Storage = storage;
        return bundle;
    }

    liftoff::testing::TempFolder temp;
    const std::string path = (temp.Root() / "b.bundle").string();
    const std::vector<std::pair<std::string, Bytes>> assets = {
        {"Assets/big.bin", RandomBytes(5000, 1)}, {"Assets/empty.txt", {}}, {"Assets/a.txt", {'h', 'i'}}};
    Hook hook;
};

TEST_F(BundleSourceTest, EveryStorageWayGivesTheContainerAndAsksTheHookOnlyWhatItsWayNeeds) {
    const struct {
        EBundleStorage storage;
        std::vector<std::string> asked;
    } cases[] = {{EBundleStorage::Plain, {}},
                 {EBundleStorage::Header, {"offset b"}},
                 {EBundleStorage::Stream, {"stream b"}},
                 {EBundleStorage::Memory, {"memory b"}}};
    const Bytes container = BundleArchive::Write(assets);
    for (const auto& c : cases) {
        SCOPED_TRACE(EnumToString(c.storage));
        hook = Hook();
        BundleSource src = BundleSource::Open(Store(c.storage), path, &hook);
        EXPECT_EQ(hook.asked, c.asked);
        ASSERT_EQ(src.Length(), container.size());
        for (const auto& [location, bytes] : assets) EXPECT_EQ(src.ReadAsset(location), bytes) << location;
        // Any piece at any offset is the container's, and nothing past its end is there.
        Bytes piece(1500);
        ASSERT_TRUE(src.Read(1000, piece.data(), piece.size()));
        EXPECT_TRUE(std::equal(piece.begin(), piece.end(), container.begin() + 1000));
        EXPECT_TRUE(src.Read(container.size(), piece.data(), 0));
        EXPECT_FALSE(src.Read(container.size() - 1, piece.data(), 2));
        EXPECT_FALSE(src.Read(container.size() + 1, piece.data(), 0));
    }
}

TEST_F(BundleSourceTest, AStreamIsReadInBlocksOfTheHooksBufferSize) {
    hook.bufferSize = 1024;
    BundleSource src = BundleSource::Open(Store(EBundleStorage::Stream), path, &hook);
    Bytes piece(4000);
    const int before = hook.streamReads;
    ASSERT_TRUE(src.Read(10, piece.data(), piece.size()));
    EXPECT_EQ(hook.streamReads - before, 4);  // 1024, 1024, 1024, 928
}

TEST_F(BundleSourceTest, WhatCannotBeOpenedOrReadFailsWithTheReason) {
    const auto throwsWith = [](const std::function<void()>& f, const std::string& text) {
        try {
            f();
        } catch (const std::exception& e) {
            return std::string(e.what()).find(text) != std::string::npos ? testing::AssertionSuccess()
                                                                         : testing::AssertionFailure() << e.what();
        }
        return testing::AssertionFailure() << "nothing thrown";
    };
    ManifestBundle header = Store(EBundleStorage::Header);
    EXPECT_TRUE(throwsWith([&] { BundleSource::Open(header, path, nullptr); },
                           "The bundle b is stored protected and no decryption hook was given."));
    hook.offset = fs::file_size(path) + 1;
    EXPECT_TRUE(
        throwsWith([&] { BundleSource::Open(header, path, &hook); }, "The bundle b is shorter than its header."));

    const ManifestBundle stream = Store(EBundleStorage::Stream);
    hook.giveStream = false;
    EXPECT_TRUE(
        throwsWith([&] { BundleSource::Open(stream, path, &hook); }, "The decryption hook gave no stream for b."));
    hook.giveStream = true;
    for (const std::uint32_t size : {0u, (1u << 30) + 1}) {
        hook.bufferSize = size;
        EXPECT_TRUE(throwsWith([&] { BundleSource::Open(stream, path, &hook); },
                               "The decryption hook gave an unusable buffer size."));
    }

    ManifestBundle memory = Store(EBundleStorage::Memory);
    hook.memory.reset();
    EXPECT_THROW(BundleSource::Open(memory, path, &hook), NotImplementedException);

    ManifestBundle plain = Store(EBundleStorage::Plain);
    EXPECT_TRUE(throwsWith([&] { BundleSource::Open(plain, path, nullptr).ReadAsset("Assets/none"); },
                           "The bundle b does not hold Assets/none."));
    Bytes cut = BundleArchive::Write(assets);
    cut.resize(cut.size() - 1);  // the last asset's last byte
    WriteFile(path, cut);
    EXPECT_TRUE(throwsWith([&] { BundleSource::Open(plain, path, nullptr).ReadAsset("Assets/a.txt"); },
                           "The bundle b is damaged."));
    WriteFile(path, {'n', 'o', 't', ' ', 'a', ' ', 'b', 'u', 'n', 'd', 'l', 'e', '!'});
    EXPECT_TRUE(throwsWith([&] { BundleSource::Open(plain, path, nullptr).ReadAsset("Assets/a.txt"); },
                           "The bundle b is damaged."));
    fs::remove(path);
    EXPECT_THROW(BundleSource::Open(plain, path, nullptr), FileNotFoundException);
}

}  // namespace
