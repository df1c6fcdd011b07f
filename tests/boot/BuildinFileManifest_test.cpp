#include "boot/BuildinFileManifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/assets/PackageBuilder.h"
#include "host/runtime/Application.h"
#include "support/TempFolder.h"

namespace liftoff {
namespace {

std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(BuildinFileManifest, ReadsAndWritesTheFixedStoredForm) {
    // As a build writes it by hand: CRLF and LF lines, a blank line, a name with a blank, no final break.
    const std::string stored = "dll_0a1b.bundle\r\n\nconfig 2.bundle\nui/3.bundle";
    const auto m = BuildinFileManifest::Parse(Bytes(stored));
    EXPECT_EQ(m.BuildinFiles, (std::vector<std::string>{"dll_0a1b.bundle", "config 2.bundle", "ui/3.bundle"}));
    EXPECT_EQ(m.Serialize(), "dll_0a1b.bundle\nconfig 2.bundle\nui/3.bundle\n");
    EXPECT_EQ(BuildinFileManifest::Parse(Bytes("")).BuildinFiles, std::vector<std::string>{});
    EXPECT_EQ(BuildinFileManifest().Serialize(), "");
}

TEST(BuildinFileManifest, ThePackageBuilderWritesOneShippedFileNameALineInManifestOrder) {
    namespace fs = std::filesystem;
    const testing::TempFolder temp;
    const fs::path& root = temp.Root();
    fs::create_directories(root / "input/Assets/A");
    fs::create_directories(root / "input/Assets/B");
    fs::create_directories(root / "input/Assets/C");
    std::ofstream(root / "input/Assets/A/a.txt") << "a";
    std::ofstream(root / "input/Assets/B/b.txt") << "b";
    std::ofstream(root / "input/Assets/C/c.txt") << "c";
    host::PackageSpec spec;
    spec.Version = "1";
    spec.Bundles = {{"first", host::EBundleStorage::Plain, true, {"Assets/A"}},
                    {"kept", host::EBundleStorage::Plain, false, {"Assets/B"}},
                    {"second", host::EBundleStorage::Plain, true, {"Assets/C"}}};
    const auto manifest = host::PackageBuilder::Build((root / "input").string(), spec, (root / "server").string(),
                                                      (root / "streaming").string(), (root / "resources").string());
    std::ifstream in(root / "resources/BuildinFileManifest", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, manifest.Bundles[0].FileName + "\n" + manifest.Bundles[2].FileName + "\n");
}

}  // namespace
}  // namespace liftoff
