#include "host/loader/GameLogicLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "host/core/Errors.h"
#include "host/core/Format.h"
#include "host/core/Type.h"
#include "host/loader/MetadataImage.h"
#include "host/loader/PrecompiledLibraries.h"
#include "support/LogCapture.h"

namespace liftoff::host {

// Failure messages name the codes.
void PrintTo(EMetadataLoadResult result, std::ostream* os) { *os << EnumToString(result); }

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadSample(const std::string& file) {
    std::ifstream in(std::string(LIFTOFF_SAMPLE_DLL_DIR) + "/" + file, std::ios::binary);
    EXPECT_TRUE(in) << "missing sample " << file;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Recomputes the trailing checksum after a deliberate change to an image.
Bytes Reseal(Bytes image) {
    const std::uint32_t crc = MetadataImageFormat::Crc32(std::span(image).first(image.size() - 4));
    for (std::size_t i = 0; i < 4; ++i) image[image.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return image;
}

// A precompiled library of its own for each test, since a supplement lasts for the process.
CodeLibrary& FreshLibrary(const std::vector<std::string>& types) {
    static int counter = 0;
    auto* lib = new CodeLibrary("LoaderTest.Lib" + std::to_string(++counter));  // lives for the process
    for (const auto& t : types) lib->RegisterNamed(t);
    PrecompiledLibraries::Add(*lib);
    return *lib;
}

Bytes ImageOf(const std::string& library, std::vector<std::string> types) {
    return MetadataImageFormat::Encode(MetadataImage{library, std::move(types)});
}

TEST(GameLogicLoader, ShippedMetadataLibrariesSupplementTheHostsPrecompiledLibraries) {
    for (const char* name : {"mscorlib", "System", "System.Core", "ThirdPart"}) {
        SCOPED_TRACE(name);
        const Bytes image = ReadSample(std::string(name) + ".dll");
        EXPECT_EQ(GameLogicLoader::LoadMetadataForAOTAssembly(image, EMetadataMode::SuperSet),
                  EMetadataLoadResult::Success);
        ASSERT_NE(GameLogicLoader::FindMetadata(name), nullptr);
        EXPECT_EQ(GameLogicLoader::FindMetadata(name)->library, PrecompiledLibraries::Find(name));
        EXPECT_TRUE(GameLogicLoader::FindMetadata(name)->declaredOnly.empty());
        // The same image again changes nothing and still succeeds.
        EXPECT_EQ(GameLogicLoader::LoadMetadataForAOTAssembly(image, EMetadataMode::SuperSet),
                  EMetadataLoadResult::Success);
    }
    EXPECT_EQ(GameLogicLoader::FindPrecompiledType("liftoff::host::DateTime"), &TypeOf<DateTime>());
    EXPECT_EQ(GameLogicLoader::FindPrecompiledType("no::Such"), nullptr);
}

TEST(GameLogicLoader, ComparesTheImagesTypesWithTheLibraryInEachMode) {
    struct Case {
        const char* what;
        std::vector<std::string> imageTypes;
        int mode;
        EMetadataLoadResult expected;
    };
    const std::vector<Case> cases = {
        {"exact set, other order, consistent", {"B.Two", "A.One"}, 0, EMetadataLoadResult::Success},
        {"exact set, superset mode", {"A.One", "B.Two"}, 1, EMetadataLoadResult::Success},
        {"more types, superset mode", {"A.One", "B.Two", "C.Three"}, 1, EMetadataLoadResult::Success},
        {"more types, consistent", {"A.One", "B.Two", "C.Three"}, 0, EMetadataLoadResult::ModeMismatch},
        {"a type missing, superset mode", {"A.One", "C.Three"}, 1, EMetadataLoadResult::ModeMismatch},
        {"a type missing, consistent", {"A.One"}, 0, EMetadataLoadResult::ModeMismatch},
        {"undeclared mode", {"A.One", "B.Two"}, 7, EMetadataLoadResult::ModeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CodeLibrary& lib = FreshLibrary({"A.One", "B.Two"});
        const auto result = GameLogicLoader::LoadMetadataForAOTAssembly(ImageOf(lib.Name(), c.imageTypes),
                                                                        static_cast<EMetadataMode>(c.mode));
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(GameLogicLoader::FindMetadata(lib.Name()) != nullptr, c.expected == EMetadataLoadResult::Success);
    }
    EXPECT_EQ(GameLogicLoader::LoadMetadataForAOTAssembly(ImageOf("NoSuchLibrary", {"A.One"}), EMetadataMode::SuperSet),
              EMetadataLoadResult::LibraryNotFound);
}

TEST(GameLogicLoader, RecordsDeclaredOnlyTypesAndRefusesASecondDifferentImage) {
    const CodeLibrary& lib = FreshLibrary({"Rec.One"});
    const Bytes first = ImageOf(lib.Name(), {"Rec.One", "Z.Extra"});
    ASSERT_EQ(GameLogicLoader::LoadMetadataForAOTAssembly(first, EMetadataMode::SuperSet),
              EMetadataLoadResult::Success);
    EXPECT_EQ(GameLogicLoader::FindMetadata(lib.Name())->declaredOnly, std::vector<std::string>{"Z.Extra"});
    ASSERT_NE(lib.FindType("Rec.One"), nullptr);
    EXPECT_EQ(GameLogicLoader::FindPrecompiledType("Rec.One"), lib.FindType("Rec.One"));
    EXPECT_EQ(GameLogicLoader::FindPrecompiledType("Z.Extra"), nullptr);
    EXPECT_EQ(GameLogicLoader::LoadMetadataForAOTAssembly(ImageOf(lib.Name(), {"Rec.One"}), EMetadataMode::SuperSet),
              EMetadataLoadResult::AlreadyLoaded);
    EXPECT_EQ(GameLogicLoader::LoadMetadataForAOTAssembly(first, EMetadataMode::SuperSet),
              EMetadataLoadResult::Success);
}

TEST(GameLogicLoader, ResultCodesAreNamedAsTheLoaderGivesThem) {
    EXPECT_EQ(EnumToString(EMetadataLoadResult::Success), "Success");
    EXPECT_EQ(EnumToString(EMetadataLoadResult::ChecksumMismatch), "ChecksumMismatch");
    EXPECT_EQ(EnumToString(static_cast<EMetadataLoadResult>(9)), "9");
    EXPECT_EQ(Format("mode:{0} ret:{1}", EMetadataMode::SuperSet, EMetadataLoadResult::AlreadyLoaded),
              "mode:SuperSet ret:AlreadyLoaded");
}

TEST(GameLogicLoader, BadMetadataImagesGiveTheirFailureCode) {
    const CodeLibrary& lib = FreshLibrary({"A.One", "B.Two"});
    const Bytes good = ImageOf(lib.Name(), {"A.One", "B.Two"});
    auto with = [&](std::size_t at, std::uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    Bytes duplicate = good;  // the last name, "B.Two", becomes "A.One"
    std::copy_n(std::string("A.One").begin(), 5, duplicate.end() - 4 - 5);
    Bytes hugeCount = good;
    const std::size_t countAt = 12 + 2 + lib.Name().size();
    hugeCount[countAt + 3] = 0x7F;
    Bytes trailing = good;
    trailing.insert(trailing.end() - 4, std::uint8_t{0});
    trailing[8] = static_cast<std::uint8_t>(trailing.size());
    Bytes controlInName = good;
    controlInName[14] = '\n';

    struct Case {
        const char* what;
        Bytes bytes;
        EMetadataLoadResult expected;
    };
    const std::vector<Case> cases = {
        {"empty", {}, EMetadataLoadResult::BadImageFormat},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'},
         EMetadataLoadResult::BadImageFormat},
        {"wrong magic", with(0, 'X'), EMetadataLoadResult::BadImageFormat},
        {"a shared object", ReadSample("HotUpdate.dll"), EMetadataLoadResult::BadImageFormat},
        {"version 2", Reseal(with(4, 2)), EMetadataLoadResult::UnsupportedVersion},
        {"reserved bits set", Reseal(with(6, 1)), EMetadataLoadResult::BadImageFormat},
        {"size field wrong", Reseal(with(8, static_cast<std::uint8_t>(good.size() + 1))),
         EMetadataLoadResult::BadImageFormat},
        {"a name byte altered", with(good.size() - 6, 'x'), EMetadataLoadResult::ChecksumMismatch},
        {"checksum altered", with(good.size() - 1, static_cast<std::uint8_t>(good.back() ^ 1)),
         EMetadataLoadResult::ChecksumMismatch},
        {"duplicate type name", Reseal(duplicate), EMetadataLoadResult::BadImageFormat},
        {"type count past the end", Reseal(hugeCount), EMetadataLoadResult::BadImageFormat},
        {"bytes after the last name", Reseal(trailing), EMetadataLoadResult::BadImageFormat},
        {"control character in a name", Reseal(controlInName), EMetadataLoadResult::BadImageFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GameLogicLoader::LoadMetadataForAOTAssembly(c.bytes, EMetadataMode::SuperSet), c.expected);
    }
    EXPECT_EQ(GameLogicLoader::FindMetadata(lib.Name()), nullptr);
    EXPECT_EQ(GameLogicLoader::LoadMetadataForAOTAssembly(good, EMetadataMode::Consistent),
              EMetadataLoadResult::Success);
}

TEST(GameLogicLoader, NoTruncationFlipOrRandomBufferIsEverAccepted) {
    const CodeLibrary& lib = FreshLibrary({"A.One", "Some.Longer.Name.Space.Type"});
    const Bytes good = ImageOf(lib.Name(), {"A.One", "Some.Longer.Name.Space.Type"});
    for (std::size_t n = 0; n < good.size(); ++n) {
        const auto result =
            GameLogicLoader::LoadMetadataForAOTAssembly(std::span(good).first(n), EMetadataMode::SuperSet);
        EXPECT_EQ(result, EMetadataLoadResult::BadImageFormat) << "prefix of " << n << " bytes";
    }
    for (std::size_t i = 0; i < good.size(); ++i) {
        for (const std::uint8_t mask : {std::uint8_t{0x01}, std::uint8_t{0x80}}) {
            Bytes b = good;
            b[i] ^= mask;
            EXPECT_NE(GameLogicLoader::LoadMetadataForAOTAssembly(b, EMetadataMode::SuperSet),
                      EMetadataLoadResult::Success)
                << "byte " << i << " flipped";
        }
    }
    std::mt19937 random(20240611);
    for (int round = 0; round < 2000; ++round) {
        Bytes b(random() % 96);
        for (auto& x : b) x = static_cast<std::uint8_t>(random());
        if (round % 2 == 0 && b.size() >= 4) std::copy_n("LFMD", 4, b.begin());  // get past the magic
        EXPECT_NE(GameLogicLoader::LoadMetadataForAOTAssembly(b, EMetadataMode::SuperSet),
                  EMetadataLoadResult::Success);
    }
    EXPECT_EQ(GameLogicLoader::FindMetadata(lib.Name()), nullptr);
}

TEST(GameLogicLoader, LoadsTheSampleFromMemoryAndCallsEntryStart) {
    testing::LogCapture log;
    std::shared_ptr<LoadedLibrary> lib;
    {
        Bytes image = ReadSample("HotUpdate.dll");
        ASSERT_FALSE(image.empty());
        lib = GameLogicLoader::LoadLibrary(image, image);
        std::fill(image.begin(), image.end(), 0);  // the asset's bytes are gone; the library is not
    }
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->Name(), "HotUpdate");
    const Type* entry = lib->GetType("Entry");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name(), "Entry");
    EXPECT_EQ(entry->Library(), &lib->Library());
    EXPECT_EQ(lib->GetType("Missing"), nullptr);
    EXPECT_EQ(lib->GetStaticOperation(*entry, "Stop"), nullptr);
    EXPECT_EQ(lib->GetStaticOperation(TypeOf<DateTime>(), "Start"), nullptr);
    const StaticOperation start = lib->GetStaticOperation(*entry, "Start");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(log.Lines().empty());

    start();

    EXPECT_EQ(log.Messages(LogType::Log), (std::vector<std::string>{"Entry.Start: game logic running"}));
}

TEST(GameLogicLoader, LoadingTheSameImageAgainGivesTheLibraryAlreadyLoaded) {
    const Bytes image = ReadSample("HotUpdate.dll");
    const auto first = GameLogicLoader::LoadLibrary(image, {});
    const auto second = GameLogicLoader::LoadLibrary(image, image);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetStaticOperation("Entry", "Start"), second->GetStaticOperation("Entry", "Start"));
}

// A copy of the sample whose every occurrence of `from` is overwritten by `to` (same length).
Bytes Patched(Bytes image, const std::string& from, const std::string& to) {
    for (auto it = image.begin(); (it = std::search(it, image.end(), from.begin(), from.end())) != image.end();)
        it = std::copy(to.begin(), to.end(), it);
    return image;
}

TEST(GameLogicLoader, BadLibraryImagesThrowArgumentExceptionAndLoadNothing) {
    const Bytes good = ReadSample("HotUpdate.dll");
    ASSERT_GT(good.size(), sizeof(Elf64_Ehdr));
    auto truncated = [&](std::size_t n) { return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)); };
    Bytes otherMachine = good;
    otherMachine[offsetof(Elf64_Ehdr, e_machine)] = EM_AARCH64 == EM_X86_64 ? 0 : EM_AARCH64;
    Bytes executable = good;
    executable[offsetof(Elf64_Ehdr, e_type)] = ET_EXEC;
    Bytes random(4096);
    std::mt19937 gen(7);
    for (auto& b : random) b = static_cast<std::uint8_t>(gen());
    std::copy_n(good.begin(), 16, random.begin());  // an ELF identification followed by noise

    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"text", Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'E', 'L', 'F'}},
        {"a metadata image", ReadSample("mscorlib.dll")},
        {"header only", truncated(sizeof(Elf64_Ehdr))},
        {"other machine", otherMachine},
        {"executable", executable},
        {"ELF identification and noise", random},
    };
    for (std::size_t n : {good.size() / 8, good.size() / 3, good.size() / 2, good.size() - 64, good.size() - 1})
        cases.push_back({"truncated", truncated(n)});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.bytes.size()) + " bytes");
        EXPECT_THROW(GameLogicLoader::LoadLibrary(c.bytes, {}), ArgumentException);
    }
    Bytes otherSymbols = good;
    otherSymbols.back() ^= 1;
    EXPECT_THROW(GameLogicLoader::LoadLibrary(good, otherSymbols), ArgumentException);
}

TEST(GameLogicLoader, ALibraryWithoutTheRegistrationFunctionIsRefused) {
    const Bytes image = Patched(ReadSample("HotUpdate.dll"), "liftoff_register_library", "liftoff_register_librarX");
    try {
        GameLogicLoader::LoadLibrary(image, image);
        FAIL() << "expected ArgumentException";
    } catch (const ArgumentException& e) {
        EXPECT_NE(std::string(e.what()).find("no registration function"), std::string::npos) << e.what();
    }
}

TEST(LibraryRegistrar, RefusesUnnamedDuplicateAndDanglingEntries) {
    LibraryRegistrar r;
    EXPECT_THROW(r.SetLibraryName(""), ArgumentException);
    EXPECT_THROW(r.SetLibraryName(std::string(256, 'n')), ArgumentException);
    EXPECT_NO_THROW(LibraryRegistrar().SetLibraryName(std::string(255, 'n')));  // the longest name
    r.SetLibraryName("Game");
    EXPECT_THROW(r.SetLibraryName("Again"), InvalidOperationException);
    r.AddType("Entry");
    EXPECT_THROW(r.AddType("Entry"), ArgumentException);
    EXPECT_THROW(r.AddType(std::string("Bad\nName")), ArgumentException);
    EXPECT_THROW(r.AddType(std::string(1025, 't')), ArgumentException);
    EXPECT_NO_THROW(LibraryRegistrar().AddType(std::string(1024, 't')));  // the longest full name
    r.AddStaticOperation(
        "Entry", "Start", +[] {});
    EXPECT_THROW(r.AddStaticOperation(
                     "Entry", "Start", +[] {}),
                 ArgumentException);
    EXPECT_THROW(r.AddStaticOperation(
                     "Other", "Start", +[] {}),
                 ArgumentException);
    EXPECT_THROW(r.AddStaticOperation("Entry", "Stop", nullptr), ArgumentNullException);
    ASSERT_EQ(r.Types().size(), 1u);
    EXPECT_EQ(r.Types()[0].operations.size(), 1u);
}

}  // namespace
}  // namespace liftoff::host
