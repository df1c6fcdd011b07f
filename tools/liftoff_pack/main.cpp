// liftoff_pack: turns a folder of assets into the content-server folder of one package version and the
// shipped-files folder of the application. The spec names the package, the version and the bundles
// (see docs/ASSETS.md).
//
// The package is built into a staging folder first and copied into the output folders only once it is
// whole (and signed, with --sign-key), so a run that fails (a missing asset, a bad spec, an unusable key)
// leaves the output folders as they were. A version whose manifest the server folder already holds with
// other content is refused: a published version never changes.
//
//   liftoff_pack keygen --private <file> --public <file>   writes a new manifest key pair
#include <stdlib.h>  // mkdtemp

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "host/assets/PackageBuilder.h"
#include "host/assets/PackageCache.h"
#include "liftoff_pack/Signing.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: liftoff_pack --input DIR --spec FILE --server DIR [--streaming DIR] [--resources DIR] [--version V]\n"
    "                    [--release N] [--sign-key FILE]\n"
    "       liftoff_pack keygen --private FILE --public FILE\n"
    "  --input DIR       the assets root; the spec's asset paths are relative to it\n"
    "  --spec FILE       the package spec (JSON: package, version, bundles)\n"
    "  --server DIR      receives the version file, the manifest and every bundle file for the content\n"
    "                    server (e.g. <server root>/PC/<version>)\n"
    "  --streaming DIR   receives <package>/ with the built-in bundles, the version file and the\n"
    "                    manifest (the application's StreamingAssets)\n"
    "  --resources DIR   receives BuildinFileManifest, the list of built-in files (the application's\n"
    "                    Data/Resources)\n"
    "  --version V       overrides the spec's version\n"
    "  --release N       the release number, a positive integer up to 2^53, written into every manifest\n"
    "                    (0 without it); give the shipped package one too and raise it with every pack\n"
    "                    you publish: a client refuses a manifest of a lower release than one it holds,\n"
    "                    and one of the same release with other content\n"
    "  --sign-key FILE   signs the manifest with the private key in FILE: <package>_<version>.json.sig\n"
    "                    beside it in the server folder; needs --release\n"
    "  --help            print this text and exit\n"
    "A failed run leaves the output folders as they were.\n";

struct Options {
    std::string input, spec, server, streaming, resources, version, signKey;
    std::int64_t release = 0;
};

// The highest release number a manifest may carry.
constexpr std::uint64_t kMaxRelease = std::uint64_t{1} << 53;

// The release number in `text`, a positive integer; none for anything else.
std::optional<std::int64_t> ParseRelease(const std::string& text) {
    std::uint64_t n = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, n);
    if (text.empty() || ec != std::errc() || stop != end || n == 0 || n > kMaxRelease) return std::nullopt;
    return static_cast<std::int64_t>(n);
}

[[noreturn]] void BadOptions(const std::string& why) {
    std::cerr << "liftoff_pack: " << why << "\n" << kUsage;
    std::exit(2);
}

// Parses the arguments; prints the usage and exits on --help or a bad argument.
Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::cerr << "liftoff_pack: " << a << " needs a value\n";
                std::exit(2);
            }
            out = argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a == "--input") next(o.input);
        else if (a == "--spec") next(o.spec);
        else if (a == "--server") next(o.server);
        else if (a == "--streaming") next(o.streaming);
        else if (a == "--resources") next(o.resources);
        else if (a == "--version") next(o.version);
        else if (a == "--sign-key") next(o.signKey);
        else if (a == "--release") {
            std::string text;
            next(text);
            const auto release = ParseRelease(text);
            if (!release) BadOptions("--release needs a positive integer up to 2^53, not \"" + text + "\"");
            o.release = *release;
        } else BadOptions("unknown argument " + a);
    }
    if (o.input.empty() || o.spec.empty() || o.server.empty()) BadOptions("--input, --spec and --server are required");
    if (!o.signKey.empty() && o.release == 0)
        BadOptions(
            "--sign-key needs --release N: the release number of what is signed, higher than every release "
            "published before");
    return o;
}

// A fresh folder for building into, private to this run (made by mkdtemp below the temporary folder),
// removed with the object.
class Staging {
public:
    Staging() {
        std::string pattern = (fs::temp_directory_path() / "liftoff_pack.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a staging folder below " + fs::temp_directory_path().string());
        root_ = pattern;
    }
    ~Staging() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    /// The staged stand-in of an output folder ("" stays "": that output is not written).
    std::string For(const std::string& output, const char* name) const {
        return output.empty() ? std::string() : (root_ / name).string();
    }
    /// Copies what was staged for `name` into `output`, replacing files of the same name.
    void Publish(const std::string& output, const char* name) const {
        if (output.empty() || !fs::exists(root_ / name)) return;
        fs::create_directories(output);
        fs::copy(root_ / name, output, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

private:
    fs::path root_;
};

// Fails when `serverFolder` already holds the manifest of `manifest`'s version with other bytes than the
// one staged in `stagedServer`. A published version never changes: clients that cached it would keep
// its old content while new ones got the new, on one version text. The same bytes again are a re-run.
void CheckNotPublished(const std::string& serverFolder, const std::string& stagedServer,
                       const liftoff::host::PackageManifest& manifest) {
    using liftoff::host::PackageCache;
    const std::string name = PackageCache::ManifestFileName(manifest.PackageName, manifest.PackageVersion);
    const fs::path published = fs::path(serverFolder) / name;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(published, ec))) return;
    const auto before = PackageCache::ReadText(published.string());
    if (!before) throw std::runtime_error("cannot read " + published.string() + " to compare it with this pack");
    if (*before == PackageCache::ReadText((fs::path(stagedServer) / name).string())) return;
    throw std::runtime_error(published.string() + " already publishes version " + manifest.PackageVersion +
                             " with other content. A published version never changes (clients that cached it "
                             "keep its content): raise the version (--version or the spec's \"version\") and "
                             "the release (--release); if no client has ever fetched this version, remove it "
                             "from the folder first.");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "keygen") return liftoff::pack::RunKeygen(argc - 1, argv + 1);
    const Options o = Parse(argc, argv);
    try {
        const auto key = o.signKey.empty() ? std::nullopt : std::optional(liftoff::pack::LoadSigningKey(o.signKey));
        std::ifstream in(o.spec, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + o.spec);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto spec = liftoff::host::PackageBuilder::ParseSpec(text);
        if (!o.version.empty()) spec.Version = o.version;
        spec.Release = o.release;

        const Staging staging;
        const auto manifest = liftoff::host::PackageBuilder::Build(o.input, spec, staging.For(o.server, "server"),
                                                                   staging.For(o.streaming, "streaming"),
                                                                   staging.For(o.resources, "resources"));
        CheckNotPublished(o.server, staging.For(o.server, "server"), manifest);
        if (key)
            liftoff::pack::SignManifest(*key, staging.For(o.server, "server"), manifest.PackageName,
                                        manifest.PackageVersion);
        staging.Publish(o.server, "server");
        staging.Publish(o.streaming, "streaming");
        staging.Publish(o.resources, "resources");
        std::cout << "liftoff_pack: " << manifest.PackageName << " " << manifest.PackageVersion << " (release "
                  << manifest.Release << "), " << manifest.Bundles.size() << " bundles\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "liftoff_pack: " << e.what() << "\n";
        return 1;
    }
}
