#include "host/assets/PackageBuilder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "host/assets/BundleArchive.h"
#include "host/assets/BundleProtection.h"
#include "host/crypto/ContentHash.h"
#include "host/assets/PackageCache.h"
#include "host/core/Errors.h"
#include "host/json/Json.h"
#include "host/json/JsonScan.h"

namespace liftoff::host {

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw IOException("Cannot read " + p.string());
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const void* data, std::size_t size) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out) throw IOException("Cannot write " + p.string());
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) throw IOException("Cannot write " + p.string());
}

void WriteText(const fs::path& p, const std::string& text) { WriteFile(p, text.data(), text.size()); }

// --- Reading a spec ----------------------------------------------------------------------------------

// The byte a syntax error of a spec is named by: the last byte its reader read, as the tool has always
// named it. JsonValue::Parse stops at the first byte of a token it did not expect there, and inside a
// malformed token at the byte where it goes wrong; the tokens are read again from the start up to that
// place, so that a token it did not expect is named by its last byte, and anything else where the parse
// stopped (the end of a text cut short: the byte after it).
std::size_t LastByteRead(std::string_view text, std::size_t offset) {
    const char* p = text.data();
    const char* const end = p + text.size();
    const char* const at = p + std::min(offset, text.size());
    if (text.substr(0, 3) == "\xEF\xBB\xBF") p += 3;
    for (;;) {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
        if (p > at || p == end) return offset;
        bool whole = true;
        if (*p == '"') {
            ++p;
            whole = json_scan::ScanString(p, end, nullptr).problem == json_scan::Problem::None;
        } else if (*p == '-' || (*p >= '0' && *p <= '9')) {
            whole = json_scan::ScanNumber(p, end).problem == json_scan::Problem::None;
        } else if (*p == 't' || *p == 'f' || *p == 'n') {
            const std::string_view word = *p == 't' ? "true" : *p == 'f' ? "false" : "null";
            std::size_t i = 0;
            for (; i < word.size() && p < end && *p == word[i]; ++i) ++p;
            whole = i == word.size();
        } else if (std::string_view("{}[],:").find(*p) != std::string_view::npos) {
            ++p;
        } else {
            whole = false;
        }
        if (!whole) return static_cast<std::size_t>(p - text.data());
        if (p > at) return static_cast<std::size_t>(p - 1 - text.data());
    }
}

// "line L, column C: <the reader's reason>" for a syntax error of `text`. Columns count bytes.
std::string JsonErrorPlace(std::string_view text, const JsonException& e) {
    const std::size_t column = e.Column() + (LastByteRead(text, e.Offset()) - e.Offset());
    return "line " + std::to_string(e.Line()) + ", column " + std::to_string(column) + ": " + std::string(e.Reason());
}

// Fails naming the first key of `object` that is not one of `known`.
template <std::size_t N>
void CheckKeys(const JsonValue& object, const std::string_view (&known)[N], const std::string& where) {
    for (const auto& [key, value] : object.AsObject()) {
        if (std::find(std::begin(known), std::end(known), key) != std::end(known)) continue;
        std::string why = where + " has an unknown key \"";
        why.append(key).append("\" (the keys are ");
        for (std::size_t i = 0; i < N; ++i) why.append(i == 0 ? "" : ", ").append(known[i]);
        throw ArgumentException(why.append(")."));
    }
}

// The member `key` of `object`, or `fallback` when it is absent; a member of another JSON kind fails.
template <typename T>
T Member(const JsonValue& object, const char* key, const std::string& where, T fallback) {
    const JsonValue* member = object.Find(key);
    if (member == nullptr) return fallback;
    if constexpr (std::is_same_v<T, bool>) {
        if (member->GetKind() == JsonValue::Kind::Bool) return member->AsBool();
        throw ArgumentException(where + ": \"" + key + "\" is not true or false.");
    } else {
        if (member->GetKind() == JsonValue::Kind::String) return member->AsString();
        throw ArgumentException(where + ": \"" + key + "\" is not a text.");
    }
}

// The storage ways, as a spec names them: "plain, header, stream, memory".
std::string StorageWays() {
    std::string list;
    for (const auto& [way, name] : EnumNames<EBundleStorage>::kValues)
        list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// Bundle entry `number` (counted from 1) of a spec.
BundleSpec ParseBundle(const JsonValue& entry, std::size_t number) {
    std::string where = "Bundle " + std::to_string(number);
    const bool isObject = entry.GetKind() == JsonValue::Kind::Object;
    if (const JsonValue* name = isObject ? entry.Find("name") : nullptr;
        name != nullptr && name->GetKind() == JsonValue::Kind::String)
        where += " (\"" + name->AsString() + "\")";
    where += " of the package spec";
    if (!isObject) throw ArgumentException(where + " is not a JSON object.");
    static constexpr std::string_view kKeys[] = {"name", "storage", "builtin", "assets"};
    CheckKeys(entry, kKeys, where);
    BundleSpec s;
    s.Name = Member(entry, "name", where, std::string());
    const std::string storage = Member(entry, "storage", where, std::string("plain"));
    const auto way = EnumParse<EBundleStorage>(storage);
    if (!way)
        throw ArgumentException(where + " has an unknown storage way \"" + storage + "\" (the storage ways are " +
                                StorageWays() + ").");
    s.Storage = *way;
    s.Builtin = Member(entry, "builtin", where, false);
    if (const JsonValue* assets = entry.Find("assets"); assets != nullptr) {
        if (assets->GetKind() != JsonValue::Kind::Array)
            throw ArgumentException(where + ": \"assets\" is not a list of paths.");
        for (const auto& a : assets->AsArray()) {
            if (a.GetKind() != JsonValue::Kind::String)
                throw ArgumentException(where + ": \"assets\" is not a list of paths.");
            s.Assets.push_back(a.AsString());
        }
    }
    return s;
}

// --- Building -----------------------------------------------------------------------------------------

// Fails unless the version can name a version on the server: clients read the version file without the
// blanks around it, so a version that begins or ends with one names a manifest no client asks for.
void CheckVersion(const std::string& version) {
    if (!PackageManifest::IsSafeVersion(version)) throw ArgumentException("Unusable version: " + version);
    if (version.front() == ' ' || version.back() == ' ')
        throw ArgumentException("Unusable version \"" + version +
                                "\": it begins or ends with a blank, which clients drop from the version file.");
}

// Fails with a client's own reason when `json`, the manifest about to be written for `spec`, is one that
// every client refuses: it is read by the reader that clients read a downloaded manifest with, and must
// then name the package and version that clients asked for.
void CheckAsClientsDo(const std::string& json, const PackageSpec& spec) {
    std::string why;
    const auto read = PackageManifest::Parse(json, why);
    if (read && (read->PackageName != spec.PackageName || read->PackageVersion != spec.Version))
        why = "the manifest is for another package or version.";
    else if (read) return;
    throw ArgumentException("Clients would refuse this package: " + why);
}

}  // namespace

PackageSpec PackageBuilder::ParseSpec(const std::string& text) {
    JsonValue doc;
    try {
        doc = JsonValue::Parse(text);
    } catch (const JsonException& e) {
        throw ArgumentException("The package spec is not valid JSON: " + JsonErrorPlace(text, e));
    }
    if (doc.GetKind() != JsonValue::Kind::Object) throw ArgumentException("The package spec is not a JSON object.");
    static constexpr std::string_view kKeys[] = {"package", "version", "bundles"};
    CheckKeys(doc, kKeys, "The package spec");
    PackageSpec spec;
    spec.PackageName = Member(doc, "package", "The package spec", std::string("DefaultPackage"));
    spec.Version = Member(doc, "version", "The package spec", std::string());
    const JsonValue* bundles = doc.Find("bundles");
    if (bundles == nullptr || bundles->GetKind() != JsonValue::Kind::Array)
        throw ArgumentException("The package spec has no bundles.");
    for (std::size_t i = 0; i < bundles->AsArray().size(); ++i)
        spec.Bundles.push_back(ParseBundle(bundles->AsArray()[i], i + 1));
    return spec;
}

std::vector<std::uint8_t> PackageBuilder::Store(std::vector<std::uint8_t> container, EBundleStorage storage) {
    switch (storage) {
        case EBundleStorage::Header: {
            std::vector<std::uint8_t> out(kBundleHeaderLength, 0);
            const char tag[] = "LFTHDR";
            std::copy(tag, tag + std::min<std::size_t>(sizeof tag - 1, out.size()), out.begin());
            out.insert(out.end(), container.begin(), container.end());
            return out;
        }
        case EBundleStorage::Stream:
            for (auto& b : container) b ^= kBundleScrambleKey;
            return container;
        case EBundleStorage::Plain:
        case EBundleStorage::Memory:
        default: return container;
    }
}

PackageManifest PackageBuilder::Build(const std::string& inputFolder, const PackageSpec& spec,
                                      const std::string& serverFolder, const std::string& streamingFolder,
                                      const std::string& resourcesFolder) {
    if (!PackageManifest::IsSafeFileName(spec.PackageName)) throw ArgumentException("Unusable package name.");
    CheckVersion(spec.Version);
    const fs::path root(inputFolder);
    PackageManifest manifest;
    manifest.PackageName = spec.PackageName;
    manifest.PackageVersion = spec.Version;
    manifest.Release = spec.Release;
    std::vector<std::string> builtin;
    for (const auto& b : spec.Bundles) {
        if (!PackageManifest::IsSafeFileName(b.Name)) throw ArgumentException("Unusable bundle name: " + b.Name);
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> assets;
        for (const auto& a : b.Assets) {
            const fs::path p = root / a;
            std::vector<fs::path> files;
            if (fs::is_directory(p)) {
                for (const auto& e : fs::recursive_directory_iterator(p))
                    if (e.is_regular_file()) files.push_back(e.path());
                std::sort(files.begin(), files.end());
            } else if (fs::is_regular_file(p)) {
                files.push_back(p);
            } else {
                throw IOException("No asset at " + p.string());
            }
            for (const auto& f : files) assets.emplace_back(fs::relative(f, root).generic_string(), ReadFile(f));
        }
        const auto stored = Store(BundleArchive::Write(assets), b.Storage);
        ManifestBundle e;
        e.Name = b.Name;
        e.Sha256 = Sha256::Of(stored);
        e.FileName = b.Name + "_" + e.Sha256.substr(0, 16) + ".bundle";
        e.Size = static_cast<std::int64_t>(stored.size());
        e.Storage = b.Storage;
        for (const auto& [loc, bytes] : assets) e.Assets.push_back(loc);
        WriteFile(fs::path(serverFolder) / e.FileName, stored.data(), stored.size());
        if (b.Builtin) {
            if (streamingFolder.empty()) throw ArgumentException("A built-in bundle needs a shipped-files folder.");
            WriteFile(fs::path(streamingFolder) / spec.PackageName / e.FileName, stored.data(), stored.size());
            builtin.push_back(e.FileName);
        }
        manifest.Bundles.push_back(std::move(e));
    }
    manifest.Index();
    const std::string json = manifest.ToJson();
    CheckAsClientsDo(json, spec);
    const std::string manifestName = PackageCache::ManifestFileName(spec.PackageName, spec.Version);
    const std::string versionName = PackageCache::VersionFileName(spec.PackageName);
    WriteText(fs::path(serverFolder) / manifestName, json);
    WriteText(fs::path(serverFolder) / versionName, spec.Version);
    if (!streamingFolder.empty()) {
        WriteText(fs::path(streamingFolder) / spec.PackageName / manifestName, json);
        WriteText(fs::path(streamingFolder) / spec.PackageName / versionName, spec.Version);
    }
    if (!resourcesFolder.empty()) {
        std::string list;
        for (const auto& n : builtin) list += n + "\n";
        WriteText(fs::path(resourcesFolder) / "BuildinFileManifest", list);
    }
    return manifest;
}

}  // namespace liftoff::host
