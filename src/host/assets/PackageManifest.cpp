// The manifest: reading and checking its text, its indexes, writing it.
//
//   The name check           a text's bytes tested eight at a time
//   The keyed hash           IndexHash, by which the indexes place texts
//   The position sets        the hash sets of positions in the bundle list
//   Reading a manifest       the checks of a manifest, in their order, over host/json's pull reader
//   The manifest             names, Parse, ToJson (through host/json's writer), the location index
#include "host/assets/PackageManifest.h"

#include <array>
#include <chrono>
#include <iterator>
#include <random>

#include "host/core/Errors.h"
#include "host/core/Text.h"
#include "host/crypto/ContentHash.h"
#include "host/json/JsonPullReader.h"
#include "host/json/JsonScan.h"
#include "host/json/JsonWriter.h"

namespace liftoff::host {

namespace {

// --- The name check ----------------------------------------------------------------------------
//
// The word tests are the ones the JSON readers skip plain string bytes with.

using json_scan::BytesBelow;
using json_scan::BytesEqual;
using json_scan::HighBytes;
using json_scan::LoadPart;
using json_scan::LoadWord;

// The bytes no text of a manifest holds (control characters and DEL), and with `oneName` those no single
// name holds ("/", "\\", ":").
std::uint64_t UnwantedBytes(std::uint64_t x, bool oneName) {
    std::uint64_t bad = BytesBelow(x, 0x20) | BytesEqual(x, 0x7f);
    if (oneName) bad |= BytesEqual(x, '/') | BytesEqual(x, '\\') | BytesEqual(x, ':');
    return bad;
}

// Whether `s` holds no control character (nor "/", "\\" or ":" when `oneName`) and is well-formed
// UTF-8 (asked of the shared decoder only when `s` holds more than ASCII).
bool IsCleanText(std::string_view s, bool oneName) {
    std::uint64_t bad = 0, high = 0;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        const std::uint64_t x = LoadWord(s.data() + i);
        bad |= UnwantedBytes(x, oneName);
        high |= HighBytes(x);
    }
    if (i < s.size()) {
        // The last eight bytes again where there are eight; a shorter text padded with a harmless letter.
        const std::uint64_t x = s.size() >= 8 ? LoadWord(s.data() + s.size() - 8) : LoadPart(s.data(), s.size(), 'a');
        bad |= UnwantedBytes(x, oneName);
        high |= HighBytes(x);
    }
    return bad == 0 && (high == 0 || text::IsValidUtf8(s));
}

// --- The keyed hash ------------------------------------------------------------------------------

// The key of IndexHash: 128 random bits drawn once per process. Without randomness (no source at all) the
// clock and an address stand in, which still differ from one run to the next.
std::array<std::uint64_t, 2> DrawIndexKey() {
    std::array<std::uint64_t, 2> key{};
    try {
        std::random_device device;
        for (auto& k : key) k = (std::uint64_t{device()} << 32) ^ device();
    } catch (const std::exception&) {
        key[0] = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        key[1] = reinterpret_cast<std::uintptr_t>(&key) * 0x9E3779B97F4A7C15ULL;
    }
    return key;
}

constexpr std::uint64_t Rotl(std::uint64_t v, int b) { return (v << b) | (v >> (64 - b)); }

struct SipState {
    std::uint64_t v0, v1, v2, v3;
    void Round() {
        v0 += v1;
        v1 = Rotl(v1, 13) ^ v0;
        v0 = Rotl(v0, 32);
        v2 += v3;
        v3 = Rotl(v3, 16) ^ v2;
        v0 += v3;
        v3 = Rotl(v3, 21) ^ v0;
        v2 += v1;
        v1 = Rotl(v1, 17) ^ v2;
        v2 = Rotl(v2, 32);
    }
    void Absorb(std::uint64_t m) {
        v3 ^= m;
        Round();
        v0 ^= m;
    }
};

}  // namespace

// SipHash-1-3: one round per 8 bytes, three to finish.
std::uint64_t PackageManifest::IndexHash(std::string_view text) {
    static const std::array<std::uint64_t, 2> key = DrawIndexKey();
    SipState s{0x736f6d6570736575ULL ^ key[0], 0x646f72616e646f6dULL ^ key[1], 0x6c7967656e657261ULL ^ key[0],
               0x7465646279746573ULL ^ key[1]};
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 8; n -= 8, p += 8) s.Absorb(LoadWord(p));
    std::uint64_t last = static_cast<std::uint64_t>(text.size()) << 56;
    for (std::size_t i = 0; i < n; ++i) last |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    s.Absorb(last);
    s.v2 ^= 0xff;
    s.Round();
    s.Round();
    s.Round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

namespace {

std::uint32_t HashOf(std::string_view text) { return static_cast<std::uint32_t>(PackageManifest::IndexHash(text)); }

}  // namespace

// --- The position sets ---------------------------------------------------------------------------

template <typename SameText>
std::size_t PackageManifest::PositionSet::Probe(std::uint32_t hash, SameText same) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    for (; slots_[i].at.bundle != kFree; i = (i + 1) & mask)
        if (slots_[i].hash == hash && same(slots_[i].at)) break;
    return i;
}

std::optional<PackageManifest::PositionSet::Position> PackageManifest::PositionSet::Find(
    const std::vector<ManifestBundle>& bundles, std::string_view text) const {
    if (slots_.empty()) return std::nullopt;
    const Slot& s = slots_[Probe(HashOf(text), [&](Position at) { return textOf_(bundles, at) == text; })];
    if (s.at.bundle == kFree) return std::nullopt;
    return s.at;
}

std::optional<PackageManifest::PositionSet::Repeat> PackageManifest::PositionSet::PlaceAll(
    const std::vector<ManifestBundle>& bundles, const std::vector<Item>& items, Conflicts conflicts) {
    Reserve(count_ + items.size());
    // The slots are fetched this many items ahead, so that a probe seldom waits for memory.
    constexpr std::size_t kAhead = 16;
    const std::size_t mask = slots_.size() - 1;
    std::optional<Repeat> first;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k + kAhead < items.size()) __builtin_prefetch(&slots_[items[k + kAhead].hash & mask]);
        const Item& item = items[k];
        // The item's text is read only when a slot's hash bits agree with its own.
        const auto same = [&](Position at) {
            const auto there = textOf_(bundles, at);
            return there && there == textOf_(bundles, item.at);
        };
        Slot& s = slots_[Probe(item.hash, same)];
        if (s.at.bundle == kFree) {
            s = {item.at, item.hash};
            ++count_;
        } else if (!first && (conflicts == nullptr || conflicts(bundles, s.at, item.at))) {
            first = Repeat{k, s.at};
        }
    }
    return first;
}

void PackageManifest::PositionSet::Reserve(std::size_t count) {
    if (count * 2 <= slots_.size()) return;
    std::size_t size = std::max<std::size_t>(16, slots_.size());
    while (count * 2 > size) size *= 2;
    std::vector<Slot> old(size);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.at.bundle == kFree) continue;
        std::size_t i = s.hash & mask;
        while (slots_[i].at.bundle != kFree) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

void PackageManifest::PositionSet::Clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    count_ = 0;
}

std::optional<std::string_view> PackageManifest::AssetAt(const std::vector<ManifestBundle>& bundles,
                                                         PositionSet::Position at) {
    if (at.bundle >= bundles.size() || at.item >= bundles[at.bundle].Assets.size()) return std::nullopt;
    return bundles[at.bundle].Assets[at.item];
}

// --- Reading a manifest --------------------------------------------------------------------------

namespace {

// A name as it may appear in an error text: control bytes shown as "?", at most 80 bytes.
std::string Printable(std::string_view s) {
    std::string out;
    for (char ch : s.substr(0, 80)) {
        const auto c = static_cast<unsigned char>(ch);
        out += (c < 0x20 || c == 0x7f) ? '?' : ch;
    }
    if (s.size() > 80) out += "...";
    return out;
}

}  // namespace

// Reads one manifest text front to back, building the bundles as their entries arrive; what needs the
// whole list (a file, name, content or location given twice) is looked for once the text is read, from
// hashes taken as each entry arrived. The checks and their order are those of a manifest read as a whole:
// a syntax error anywhere refuses the text first; then, whatever the order of the members, the format,
// the package, version and bundle list, the package name, the version, the first bad bundle entry in list
// order, and last the first asset location listed twice. A member given twice counts with its last value.
class PackageManifest::Reader {
public:
    explicit Reader(std::string_view text) : json_(text) {}

    std::optional<PackageManifest> Read(std::string& error) {
        ReadDocument();
        const char* refusal = nullptr;
        if (!json_.Finish()) refusal = "The manifest is not complete JSON (truncated or malformed).";
        else if (!isObject_) refusal = "The manifest is not a JSON object.";
        else if (!formatOk_) refusal = "The manifest has an unknown format.";
        else if (!packageOk_ || !versionOk_ || !bundlesOk_)
            refusal = "The manifest lacks its package, version or bundle list.";
        else if (!IsSafeFileName(m_.PackageName)) refusal = "The manifest names an unusable package.";
        else if (!IsSafeVersion(m_.PackageVersion)) refusal = "The manifest names an unusable version.";
        else if (!releaseOk_) refusal = "The manifest gives an unusable release number.";
        if (refusal != nullptr) {
            error = refusal;
            return std::nullopt;
        }
        CheckRepeats();
        if (!bundleError_.empty()) error = std::move(bundleError_);
        else if (!assetError_.empty()) error = std::move(assetError_);
        else return std::move(m_);
        return std::nullopt;
    }

private:
    // What a bundle entry gave, member by member.
    struct Entry {
        ManifestBundle bundle;
        std::string storage;
        std::uint64_t size = 0;
        bool hasName = false, hasFile = false, hasSize = false, hasHash = false, hasStorage = false, hasAssets = false;
        enum class AssetProblem { None, NotString, Unusable } assetProblem = AssetProblem::None;
    };

    static std::optional<std::string_view> FileAt(const std::vector<ManifestBundle>& b, PositionSet::Position at) {
        if (at.bundle >= b.size()) return std::nullopt;
        return b[at.bundle].FileName;
    }
    static std::optional<std::string_view> NameAt(const std::vector<ManifestBundle>& b, PositionSet::Position at) {
        if (at.bundle >= b.size()) return std::nullopt;
        return b[at.bundle].Name;
    }
    static std::optional<std::string_view> HashAt(const std::vector<ManifestBundle>& b, PositionSet::Position at) {
        if (at.bundle >= b.size()) return std::nullopt;
        return b[at.bundle].Sha256;
    }
    static bool OtherSize(const std::vector<ManifestBundle>& b, PositionSet::Position there,
                          PositionSet::Position again) {
        return b[there.bundle].Size != b[again.bundle].Size;
    }

    void ReadDocument() {
        if (json_.Peek() != JsonPullReader::Kind::Object) {
            json_.SkipValue();
            return;
        }
        isObject_ = true;
        for (bool more = json_.EnterObject(); more; more = json_.NextMember()) {
            const std::string_view key = json_.Key();
            if (key == "format") formatOk_ = ReadFormat();
            else if (key == "package") packageOk_ = ReadText(m_.PackageName);
            else if (key == "version") versionOk_ = ReadText(m_.PackageVersion);
            else if (key == "release") releaseOk_ = ReadRelease();
            else if (key == "bundles") bundlesOk_ = ReadBundles();
            else json_.SkipValue();
        }
    }

    bool ReadFormat() {
        if (json_.Peek() != JsonPullReader::Kind::Number) {
            json_.SkipValue();
            return false;
        }
        JsonPullReader::Number n;
        return json_.ReadNumber(n) && n.form == JsonPullReader::Number::Form::Unsigned &&
               n.value == static_cast<std::uint64_t>(kFormat);
    }

    // The release number: an integer from 0 to 2^53; absent counts as 0.
    bool ReadRelease() {
        std::uint64_t n = 0;
        if (!ReadUnsigned(n) || n > (std::uint64_t{1} << 53)) return false;
        m_.Release = static_cast<std::int64_t>(n);
        return true;
    }

    // A string member into `out`; false (and skipped) for any other kind.
    bool ReadText(std::string& out) {
        if (json_.Peek() != JsonPullReader::Kind::String) {
            json_.SkipValue();
            return false;
        }
        return json_.ReadString(out);
    }

    bool ReadUnsigned(std::uint64_t& out) {
        if (json_.Peek() != JsonPullReader::Kind::Number) {
            json_.SkipValue();
            return false;
        }
        JsonPullReader::Number n;
        if (!json_.ReadNumber(n) || n.form != JsonPullReader::Number::Form::Unsigned) return false;
        out = n.value;
        return true;
    }

    // The bundle list; a later list replaces an earlier one.
    bool ReadBundles() {
        m_.Bundles.clear();
        m_.byLocation_.Clear();
        fileHashes_.clear();
        nameHashes_.clear();
        contentHashes_.clear();
        locations_.clear();
        bundleError_.clear();
        assetError_.clear();
        if (json_.Peek() != JsonPullReader::Kind::Array) {
            json_.SkipValue();
            return false;
        }
        for (bool more = json_.EnterArray(); more; more = json_.NextElement()) {
            if (bundleError_.empty()) ReadBundle();
            else json_.SkipValue();  // the list is refused already; only its syntax still counts
        }
        return true;
    }

    void ReadBundle() {
        if (json_.Peek() != JsonPullReader::Kind::Object) {
            bundleError_ = "A bundle entry of the manifest is not an object.";
            json_.SkipValue();
            return;
        }
        Entry e;
        for (bool more = json_.EnterObject(); more; more = json_.NextMember()) {
            const std::string_view key = json_.Key();
            if (key == "name") e.hasName = ReadText(e.bundle.Name);
            else if (key == "file") e.hasFile = ReadText(e.bundle.FileName);
            else if (key == "size") e.hasSize = ReadUnsigned(e.size);
            else if (key == "sha256") e.hasHash = ReadText(e.bundle.Sha256);
            else if (key == "storage") e.hasStorage = ReadText(e.storage);
            else if (key == "assets") e.hasAssets = ReadAssets(e);
            else json_.SkipValue();
        }
        if (!json_.Failed()) Accept(e);
    }

    // The asset list of an entry into the reused list `assets_`, noting the first unusable element.
    bool ReadAssets(Entry& e) {
        assets_.clear();
        e.assetProblem = Entry::AssetProblem::None;
        if (json_.Peek() != JsonPullReader::Kind::Array) {
            json_.SkipValue();
            return false;
        }
        for (bool more = json_.EnterArray(); more; more = json_.NextElement()) {
            if (json_.Peek() != JsonPullReader::Kind::String) {
                if (e.assetProblem == Entry::AssetProblem::None) e.assetProblem = Entry::AssetProblem::NotString;
                json_.SkipValue();
                continue;
            }
            if (!json_.ReadString(assets_.emplace_back())) return false;
            const std::string& loc = assets_.back();
            if (e.assetProblem == Entry::AssetProblem::None &&
                (loc.empty() || loc.size() > kMaxLocationLength || !IsCleanText(loc, false)))
                e.assetProblem = Entry::AssetProblem::Unusable;
        }
        return true;
    }

    // Checks a complete entry and adds its bundle, or notes why the list is refused.
    void Accept(Entry& e) {
        ManifestBundle& b = e.bundle;
        if (!(e.hasName && e.hasFile && e.hasSize && e.hasHash && e.hasStorage && e.hasAssets)) {
            bundleError_ = "A bundle entry of the manifest lacks a field or has one of the wrong kind.";
            return;
        }
        if (!IsSafeFileName(b.Name) || !IsSafeFileName(b.FileName)) {
            bundleError_ = "The manifest names a file outside the package: \"" + Printable(b.FileName) + "\".";
            return;
        }
        if (e.size > (std::uint64_t{1} << 53)) {
            bundleError_ = "The manifest gives an impossible size for " + b.FileName + ".";
            return;
        }
        b.Size = static_cast<std::int64_t>(e.size);
        if (!IsSha256Hex(b.Sha256)) {
            bundleError_ = "The manifest gives no valid SHA-256 for " + b.FileName + ".";
            return;
        }
        const auto way = EnumParse<EBundleStorage>(e.storage);
        if (!way) {
            bundleError_ = "The manifest gives an unknown storage way for " + b.FileName + ".";
            return;
        }
        b.Storage = *way;
        // A file, bundle name or content listed again is looked for once the list is read (CheckRepeats); a
        // problem of the asset list counts after those, so the entry is kept for them.
        if (e.assetProblem == Entry::AssetProblem::NotString)
            bundleError_ = "An asset location of the manifest is not a string.";
        else if (e.assetProblem == Entry::AssetProblem::Unusable)
            bundleError_ = "The manifest gives an unusable asset location in " + b.FileName + ".";
        const auto at = static_cast<std::uint32_t>(m_.Bundles.size());
        fileHashes_.push_back(HashOf(b.FileName));
        nameHashes_.push_back(HashOf(b.Name));
        contentHashes_.push_back(HashOf(b.Sha256));
        if (bundleError_.empty())
            for (std::uint32_t i = 0; i < assets_.size(); ++i) locations_.push_back({{at, i}, HashOf(assets_[i])});
        b.Assets.assign(std::make_move_iterator(assets_.begin()), std::make_move_iterator(assets_.end()));
        m_.Bundles.push_back(std::move(b));
    }

    // The first entry, in list order, that repeats an earlier one's file, bundle name, or content with
    // another size, found as if each entry were checked when it arrived: it refuses the list unless an
    // earlier entry was refused already. Then, with no entry refused, the location index is built, and the
    // first location listed twice refuses the manifest.
    void CheckRepeats() {
        const auto& bundles = m_.Bundles;
        std::size_t first = bundles.size();
        std::string why;
        // Each set is built on its own and goes at once, so that one at a time takes memory.
        const auto repeat = [&](const std::vector<std::uint32_t>& hashes, PositionSet::TextOf textOf,
                                PositionSet::Conflicts conflicts) {
            std::vector<PositionSet::Item> items(first);
            for (std::uint32_t i = 0; i < first; ++i) items[i] = {{i, 0}, hashes[i]};
            return PositionSet(textOf).PlaceAll(bundles, items, conflicts);
        };
        for (const auto& [hashes, textOf] : {std::pair{&fileHashes_, &FileAt}, std::pair{&nameHashes_, &NameAt}}) {
            if (const auto r = repeat(*hashes, textOf, nullptr)) {
                first = r->index;
                why = "The manifest lists " + bundles[first].FileName + " twice.";
            }
        }
        // Bundles may share their content, and the cache keeps one file per content hash: one size for it.
        if (const auto r = repeat(contentHashes_, &HashAt, &OtherSize)) {
            first = r->index;
            why = "The manifest gives " + bundles[first].FileName + " the SHA-256 of " +
                  bundles[r->there.bundle].FileName + " with another size.";
        }
        if (first < bundles.size()) bundleError_ = std::move(why);
        if (!bundleError_.empty()) return;
        if (const auto r = m_.byLocation_.PlaceAll(bundles, locations_))
            assetError_ =
                "The manifest lists the asset " + std::string(*AssetAt(bundles, locations_[r->index].at)) + " twice.";
    }

    JsonPullReader json_;
    PackageManifest m_;
    bool isObject_ = false, formatOk_ = false, packageOk_ = false, versionOk_ = false, bundlesOk_ = false;
    bool releaseOk_ = true;
    std::string bundleError_;
    std::string assetError_;
    std::vector<std::string> assets_;
    // Per accepted entry, the hashes of its file, bundle name and content; the locations to index.
    std::vector<std::uint32_t> fileHashes_, nameHashes_, contentHashes_;
    std::vector<PositionSet::Item> locations_;
};

// --- The manifest --------------------------------------------------------------------------------

bool PackageManifest::IsSafeFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    if (name == "." || name == "..") return false;
    return IsCleanText(name, true);
}

std::optional<PackageManifest> PackageManifest::Parse(std::string_view text, std::string& error) {
    return Reader(text).Read(error);
}

// Members in name order, as the fixed form of the manifest has them.
std::string PackageManifest::ToJson() const {
    JsonWriter w(1);
    try {
        w.BeginObject();
        w.Key("bundles");
        w.BeginArray();
        for (const auto& b : Bundles) {
            w.BeginObject();
            w.Key("assets");
            w.BeginArray();
            for (const auto& a : b.Assets) w.String(a);
            w.EndArray();
            w.Key("file");
            w.String(b.FileName);
            w.Key("name");
            w.String(b.Name);
            w.Key("sha256");
            w.String(b.Sha256);
            w.Key("size");
            w.UInt(static_cast<std::uint64_t>(b.Size));
            w.Key("storage");
            w.String(EnumToString(b.Storage));
            w.EndObject();
        }
        w.EndArray();
        w.Key("format");
        w.Int(kFormat);
        w.Key("package");
        w.String(PackageName);
        w.Key("release");
        w.UInt(static_cast<std::uint64_t>(Release));
        w.Key("version");
        w.String(PackageVersion);
        w.EndObject();
    } catch (const ArgumentException&) {
        // The one error of writing: a text that is not UTF-8.
        throw ArgumentException("The manifest cannot be written: one of its texts is not valid UTF-8.");
    }
    return w.Take();
}

void PackageManifest::Index() {
    byLocation_.Clear();
    std::vector<PositionSet::Item> items;
    for (std::uint32_t b = 0; b < Bundles.size(); ++b)
        for (std::uint32_t i = 0; i < Bundles[b].Assets.size(); ++i)
            items.push_back({{b, i}, HashOf(Bundles[b].Assets[i])});
    byLocation_.PlaceAll(Bundles, items);
}

const ManifestBundle* PackageManifest::FindBundleOfAsset(const std::string& location) const {
    const auto at = byLocation_.Find(Bundles, location);
    return at ? &Bundles[at->bundle] : nullptr;
}

}  // namespace liftoff::host
