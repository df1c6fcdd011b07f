// A package: its start, its requests to the content servers, the checks of its cache, its downloads and
// its asset loads.
//
//   Cache lookups     sets of file hashes; a cache folder looked up file by file, or listed once
//   Server texts      the request of a text kept in memory, and the limits of the answers
//   Cache checks      the cached files of a manifest, checked on a thread of their own
//   The package       its servers, its shipped files, where a bundle is read from
//   Initialisation    the keys and the lock, the manifest a package starts on
//   Releases          what may come into force, and the highest release recorded
//   The version       the version on the content server, each address asked in turn
//   The manifest      from the cache or the server, checked, saved and brought into force
//   Downloads         the files missing, the downloaders, the cache pruned once patched
//   Asset loads       a load read from its bundle, and the frame step
#include "host/assets/ResourcePackage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include "host/assets/AssetPackageService.h"
#include "host/assets/BundleSource.h"
#include "host/crypto/ContentHash.h"
#include "host/assets/PackageCache.h"
#include "host/assets/SignedManifest.h"
#include "host/core/Errors.h"
#include "host/core/Log.h"
#include "host/runtime/BuiltinFiles.h"
#include "host/net/HttpClient.h"
#include "host/net/HttpUrl.h"

namespace liftoff::host {

namespace {

// --- Cache lookups -------------------------------------------------------------------------------

constexpr std::size_t kHashLength = 64;  // characters of a SHA-256 text, the name of a cached file

// Positions in a list of SHA-256 texts held elsewhere (kHashLength characters at each address), placed by
// PackageManifest::IndexHash (keyed, so that hashes picked to collide cannot make it quadratic): open
// addressing, sized once, at most half full; a slot keeps 32 bits of its text's hash, so that a text is read
// only when they agree. Texts are placed and looked for in order, each slot, and then the text it names,
// fetched ahead of its turn, since a lookup in a large index otherwise waits for memory twice.
class HashIndex {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    /// Places the texts of `texts` (null: no text), which must outlive the index; a text that comes again
    /// keeps its first position.
    explicit HashIndex(std::vector<const char*> texts)
        : texts_(std::move(texts)),
          slots_(std::bit_ceil(std::max<std::size_t>(16, 2 * texts_.size()))),
          first_(texts_.size()) {
        const std::vector<std::uint32_t> hashes = Hashes(texts_);
        for (std::size_t k = 0; k < texts_.size(); ++k) {
            FetchAhead(texts_, hashes, k);
            if (texts_[k] == nullptr) continue;
            Slot& slot = slots_[Find(texts_[k], hashes[k])];
            first_[k] = static_cast<char>(slot.at == kNone);
            if (first_[k]) slot = {static_cast<std::uint32_t>(k), hashes[k]};
        }
    }

    /// How many positions the index has (texts or not).
    std::size_t Size() const { return texts_.size(); }
    /// Whether position `k` holds the first of its text.
    bool IsFirst(std::size_t k) const { return first_[k] != 0; }
    /// For each of `names` (kHashLength characters at each address), the first position of the text it is,
    /// or kNone.
    std::vector<std::uint32_t> FindAll(const std::vector<const char*>& names) const {
        const std::vector<std::uint32_t> hashes = Hashes(names);
        std::vector<std::uint32_t> at(names.size());
        for (std::size_t k = 0; k < names.size(); ++k) {
            FetchAhead(names, hashes, k);
            at[k] = slots_[Find(names[k], hashes[k])].at;
        }
        return at;
    }

private:
    struct Slot {
        std::uint32_t at = kNone;
        std::uint32_t hash = 0;
    };
    // The hashes of `texts`, each text fetched a few turns ahead (a hash is too long for the processor to
    // reach the next text on its own while it works).
    static std::vector<std::uint32_t> Hashes(const std::vector<const char*>& texts) {
        constexpr std::size_t kAhead = 8;
        std::vector<std::uint32_t> hashes(texts.size());
        for (std::size_t k = 0; k < texts.size(); ++k) {
            if (k + kAhead < texts.size() && texts[k + kAhead] != nullptr) __builtin_prefetch(texts[k + kAhead]);
            if (texts[k] != nullptr)
                hashes[k] = static_cast<std::uint32_t>(PackageManifest::IndexHash({texts[k], kHashLength}));
        }
        return hashes;
    }
    // Fetches the slot of the text kAhead turns after the k-th, and the text named by the slot of the one
    // half as many turns after it.
    void FetchAhead(const std::vector<const char*>& texts, const std::vector<std::uint32_t>& hashes,
                    std::size_t k) const {
        constexpr std::size_t kAhead = 16;
        const std::size_t mask = slots_.size() - 1;
        if (k + kAhead < texts.size()) __builtin_prefetch(&slots_[hashes[k + kAhead] & mask]);
        if (const std::size_t n = k + kAhead / 2; n < texts.size())
            if (const std::uint32_t there = slots_[hashes[n] & mask].at; there != kNone)
                __builtin_prefetch(texts_[there]);
    }
    // The slot of `text`, else the free slot where it would go.
    std::size_t Find(const char* text, std::uint32_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hash & mask;
        while (slots_[i].at != kNone &&
               (slots_[i].hash != hash || std::memcmp(texts_[slots_[i].at], text, kHashLength) != 0))
            i = (i + 1) & mask;
        return i;
    }

    std::vector<const char*> texts_;
    std::vector<Slot> slots_;
    std::vector<char> first_;
};

// The SHA-256 text of each bundle of `manifest`, in order; null for one that is not kHashLength characters
// (no checked manifest holds such a one), which names no file.
std::vector<const char*> HashTexts(const PackageManifest& manifest) {
    std::vector<const char*> texts(manifest.Bundles.size());
    for (std::size_t k = 0; k < texts.size(); ++k)
        if (manifest.Bundles[k].Sha256.size() == kHashLength) texts[k] = manifest.Bundles[k].Sha256.data();
    return texts;
}

// Which files a cache folder holds. Few questions are answered one lookup each (in the folder opened once,
// so that the path is not walked again for each); many from one listing of the folder, which costs the
// kernel a fraction of a lookup per entry: at least kListFrom questions, and at least half as many as
// `expected`, the number of files the folder is thought to hold.
class CacheFiles {
public:
    static constexpr std::size_t kListFrom = 4096;

    /// Opens `folder`; when it is to be listed, makes room for `expected` names on the calling thread.
    CacheFiles(const std::string& folder, std::size_t questions, std::size_t expected)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          listed_(questions >= kListFrom && 2 * questions >= expected) {
        if (listed_) names_.reserve(expected * kHashLength);
    }
    ~CacheFiles() {
        if (fd_ >= 0) ::close(fd_);
    }
    CacheFiles(const CacheFiles&) = delete;
    CacheFiles& operator=(const CacheFiles&) = delete;

    /// Whether the folder is answered from a listing.
    bool Listed() const { return listed_; }
    /// Reads the listing, when there is to be one: the names of kHashLength characters that are regular files
    /// (or links to them). Once, before Marks; on any thread.
    void List() {
        if (!listed_) return;
        const int fd = fd_ >= 0 ? ::dup(fd_) : -1;
        DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (dir == nullptr && fd >= 0) ::close(fd);
        while (const dirent* e = dir != nullptr ? ::readdir(dir) : nullptr) {
            if (std::strlen(e->d_name) != kHashLength) continue;
            const bool maybe = e->d_type == DT_LNK || e->d_type == DT_UNKNOWN;  // asked of the file itself
            if (e->d_type == DT_REG || (maybe && SizeOf(e->d_name))) names_.append(e->d_name, kHashLength);
        }
        if (dir != nullptr) ::closedir(dir);
    }
    /// Listed: for each position of `index`, whether the folder holds a regular file named by its text.
    std::vector<char> Marks(const HashIndex& index) const {
        std::vector<const char*> names(names_.size() / kHashLength);
        for (std::size_t i = 0; i < names.size(); ++i) names[i] = names_.data() + i * kHashLength;
        std::vector<char> held(index.Size());
        for (const std::uint32_t at : index.FindAll(names))
            if (at != HashIndex::kNone) held[at] = 1;
        return held;
    }
    /// The size of the regular file `name` in the folder, or none; a lookup of its own.
    std::optional<std::int64_t> SizeOf(const std::string& name) const {
        struct stat st {};
        if (fd_ < 0 || ::fstatat(fd_, name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
        return static_cast<std::int64_t>(st.st_size);
    }

private:
    int fd_;
    bool listed_;
    std::string names_;  // the names listed, kHashLength characters each
};

// --- Server texts --------------------------------------------------------------------------------

std::string Trim(std::string_view s) {
    const char* ws = " \t\r\n";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(ws);
    return std::string(s.substr(b, e - b + 1));
}

// A request of a text kept in memory, of at most `maxBytes` bytes.
HttpRequest Request(std::string url, int timeout, std::int64_t maxBytes) {
    HttpRequest q;
    q.url = std::move(url);
    q.timeoutSeconds = timeout;
    q.maxBodyBytes = maxBytes;
    return q;
}

constexpr std::int64_t kMaxVersionBytes = 4096;
constexpr std::int64_t kMaxSignatureBytes = 4096;

}  // namespace

// --- Cache checks --------------------------------------------------------------------------------

// A check of cached files on a thread of its own: of the files named in `hashes`, those the folder holds
// are hashed; the ones that verify go to `good`, the others are removed (when `remove`).
struct ResourcePackage::Check {
    std::string folder;
    std::string hashes;        // kHashLength characters a file, in one block
    std::size_t expected = 0;  // the files the folder is thought to hold
    bool remove = true;
    std::vector<std::string> good;
    std::function<void()> then;  // run on the main thread once done
    std::atomic<bool> done{false};
    std::thread thread;

    void Run() {
        std::vector<const char*> names(hashes.size() / kHashLength);
        for (std::size_t i = 0; i < names.size(); ++i) names[i] = hashes.data() + i * kHashLength;
        CacheFiles files(folder, names.size(), expected);
        files.List();
        const std::vector<char> listed = files.Listed() ? files.Marks(HashIndex(names)) : std::vector<char>();
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::string hash(names[i], kHashLength);
            if (files.Listed() ? listed[i] == 0 : !files.SizeOf(hash)) continue;
            const std::string path = folder + "/" + hash;
            const auto actual = Sha256::OfFile(path);
            if (actual && *actual == hash) {
                good.push_back(std::move(hash));
            } else if (remove) {
                std::error_code e;
                std::filesystem::remove(path, e);
            }
        }
        done.store(true, std::memory_order_release);
    }
};

void ResourcePackage::VerifyCached(const PackageManifest& manifest, std::function<void()> done) {
    auto check = std::make_unique<Check>();
    check->folder = PackageCache::FilesFolder(name_);
    check->expected = manifest.Bundles.size();
    check->remove = !readOnly_;
    check->then = std::move(done);
    std::vector<const char*> unverified;
    for (const auto& b : manifest.Bundles)
        if (b.Sha256.size() == kHashLength && verified_->count(b.Sha256) == 0) unverified.push_back(b.Sha256.data());
    const HashIndex distinct(unverified);
    check->hashes.reserve(unverified.size() * kHashLength);
    for (std::size_t i = 0; i < unverified.size(); ++i)
        if (distinct.IsFirst(i)) check->hashes.append(unverified[i], kHashLength);
    Check* raw = check.get();
    check->thread = std::thread([raw] { raw->Run(); });
    checks_.push_back(std::move(check));
}

void ResourcePackage::RemoveStalePartials() const {
    if (readOnly_) return;
    const std::vector<std::filesystem::path> partials = PackageCache::PartialFiles(PackageCache::TempFolder(name_));
    if (partials.empty()) return;  // the usual case: no set of every listed name is needed
    std::error_code ec;
    std::unordered_set<std::string_view> listed;
    listed.reserve(manifest_->Bundles.size());
    for (const auto& b : manifest_->Bundles) listed.insert(b.Sha256);
    for (const auto& path : partials)
        if (listed.count(path.stem().native()) == 0) std::filesystem::remove(path, ec);
}

// --- The package ---------------------------------------------------------------------------------

ResourcePackage::ResourcePackage(std::string name)
    : name_(std::move(name)),
      verified_(std::make_shared<std::unordered_set<std::string>>()) {}

ResourcePackage::~ResourcePackage() {
    for (auto& c : checks_)
        if (c->thread.joinable()) c->thread.join();
}

std::string ResourcePackage::NotInitialisedText() const {
    return initError_.empty() ? "The package is not initialised." : "The package is not initialised: " + initError_;
}

std::vector<std::string> ResourcePackage::Servers() const {
    std::vector<std::string> out;
    out.push_back(defaultServer_);
    if (!fallbackServer_.empty() && fallbackServer_ != defaultServer_) out.push_back(fallbackServer_);
    return out;
}

std::vector<std::string> ResourcePackage::ServerUrls(const std::string& fileName) const {
    std::vector<std::string> urls;
    for (const auto& server : Servers())
        if (auto url = HttpUrl::Join(server, {fileName})) urls.push_back(std::move(*url));
    return urls;
}

bool ResourcePackage::IsShipped(const ManifestBundle& bundle) const {
    if (mode_ == ERunMode::Offline) return BuiltinFiles::Exists(name_ + "/" + bundle.FileName);
    return query_ && query_->QueryStreamingAssets(bundle.FileName);
}

std::optional<std::string> ResourcePackage::LocalPathOf(const ManifestBundle& bundle) const {
    std::error_code ec;
    const std::string cached = PackageCache::FilesFolder(name_) + "/" + bundle.Sha256;
    if (mode_ == ERunMode::Offline && std::filesystem::is_regular_file(cached, ec)) return cached;
    if (IsShipped(bundle)) return BuiltinFiles::PathOf(name_ + "/" + bundle.FileName);
    if (std::filesystem::is_regular_file(cached, ec)) return cached;
    return std::nullopt;
}

// --- Initialisation ------------------------------------------------------------------------------

std::shared_ptr<InitializationOperation> ResourcePackage::InitializeAsync(const InitializeParameters& parameters) {
    AssetPackageService::EnsureFrameService();
    auto op = std::make_shared<InitializationOperation>();
    if (initializing_ || initialized_) {
        AssetPackageService::Post([op] { op->Fail("The package is already initialised."); });
        return op;
    }
    const ERunMode mode = parameters.Mode() == ERunMode::Offline ? ERunMode::Offline : ERunMode::Host;
    if (!TakeKeysAndLock(parameters.ManifestKeys, mode)) {
        Log::Error(initError_);
        AssetPackageService::Post([op, why = initError_] { op->Fail(why); });
        return op;
    }
    initializing_ = true;
    mode_ = mode;
    decryption_ = parameters.DecryptionServices;
    maxManifestBytes_ = parameters.MaxManifestBytes;
    if (const auto* host = dynamic_cast<const HostPlayModeParameters*>(&parameters)) {
        query_ = host->BuildinQueryServices;
        defaultServer_ = host->DefaultHostServer;
        fallbackServer_ = host->FallbackHostServer;
    }
    if (!readOnly_) {
        std::error_code ec;
        std::filesystem::create_directories(PackageCache::FilesFolder(name_), ec);
        std::filesystem::create_directories(PackageCache::ManifestsFolder(name_), ec);
    }
    LoadStartManifest();
    if (!manifest_ && mode_ == ERunMode::Offline) {
        initializing_ = false;
        AssetPackageService::Post(
            [op, n = name_] { op->Fail("The package " + n + " has no manifest in the application or in the cache."); });
        return op;
    }
    auto finish = [this, op] {
        initializing_ = false;
        initialized_ = true;
        if (manifest_) RemoveStalePartials();
        op->Succeed();
    };
    if (manifest_) VerifyCached(*manifest_, finish);
    else AssetPackageService::Post(finish);
    return op;
}

bool ResourcePackage::TakeKeysAndLock(const std::optional<VerifyKeySet>& given, ERunMode mode) {
    auto keys = SignedManifest::ResolveKeys(given, initError_);
    if (!keys) {
        initError_ = "The manifest keys of package " + name_ + " are unusable: " + initError_;
        return false;
    }
    keys_ = std::move(*keys);
    PackageLock::Failure failure = PackageLock::Failure::Other;
    lock_ = PackageLock::TryAcquire(PackageCache::PackageFolder(name_), initError_, &failure);
    if (!lock_) {
        // Offline nothing needs to be written: the shipped package (and what the cache holds) can run.
        if (mode != ERunMode::Offline || failure != PackageLock::Failure::NotWritable) return false;
        Log::Warning(initError_ + " The package " + name_ +
                     " runs offline on what the application ships and the cache holds, and writes nothing.");
        readOnly_ = true;
    }
    initError_.clear();
    return true;
}

void ResourcePackage::LoadStartManifest() {
    auto shipped = ReadShipped();
    if (shipped) shippedRelease_ = AcceptedRelease{shipped->manifest.Release, shipped->sha256};
    recordedRelease_ = PackageCache::ReadRelease(name_);
    auto saved = ReadSaved();
    // The application was updated past what the cache holds: its own manifest comes first.
    if (saved && shipped && saved->manifest.Release < shipped->manifest.Release) {
        Log::Warning("The saved manifest of package " + name_ + " (version " + saved->manifest.PackageVersion +
                     ", release " + std::to_string(saved->manifest.Release) +
                     ") is older than the one the application ships (release " +
                     std::to_string(shipped->manifest.Release) + "): the shipped manifest is used.");
        saved.reset();
    }
    if (saved) SetActive(std::move(saved->manifest), std::move(saved->sha256));
    else if (shipped) SetActive(std::move(shipped->manifest), std::move(shipped->sha256));
}

std::optional<ResourcePackage::Read> ResourcePackage::ReadShipped() const {
    const auto version = BuiltinFiles::ReadText(name_ + "/" + PackageCache::VersionFileName(name_));
    if (!version) return std::nullopt;
    const std::string v = Trim(*version);
    if (!PackageManifest::IsSafeVersion(v)) return std::nullopt;
    const auto text = BuiltinFiles::ReadText(name_ + "/" + PackageCache::ManifestFileName(name_, v));
    if (!text) return std::nullopt;
    std::string why;
    auto m = PackageManifest::Parse(*text, why);
    if (!m || m->PackageName != name_ || m->PackageVersion != v) {
        Log::Warning("The shipped manifest of package " + name_ + " is unusable: " + why);
        return std::nullopt;
    }
    std::string sha256 = Sha256::Of({reinterpret_cast<const std::uint8_t*>(text->data()), text->size()});
    return Read{std::move(*m), std::move(sha256)};
}

std::optional<ResourcePackage::Read> ResourcePackage::ReadSaved() const {
    const auto saved = PackageCache::ReadText(PackageCache::VersionFile(name_));
    if (!saved) return std::nullopt;
    const std::string v = Trim(*saved);
    if (!PackageManifest::IsSafeVersion(v)) return std::nullopt;
    std::string why;
    std::optional<PackageManifest> m;
    const auto parse = [&](const std::string& text) { m = PackageManifest::Parse(text, why); };
    const auto cached = SignedManifest::ReadCached(name_, v, keys_, maxManifestBytes_, why, parse);
    if (!cached) return std::nullopt;
    if (!m || m->PackageName != name_ || m->PackageVersion != v) {
        Log::Warning("The saved manifest of package " + name_ + " is unusable: " + why);
        return std::nullopt;
    }
    return Read{std::move(*m), cached->Sha256};
}

void ResourcePackage::SetActive(PackageManifest manifest, std::string sha256) {
    manifest_ = std::move(manifest);  // its location index holds positions, so it survives the move
    activeSha256_ = std::move(sha256);
    ++generation_;
}

// --- Releases ------------------------------------------------------------------------------------

std::string ResourcePackage::RollbackReason(std::int64_t release, const std::string& sha256) const {
    std::int64_t floor = -1;
    bool known = false;  // the text is one accepted at the floor's release
    const auto consider = [&](std::int64_t r, const std::string& sha) {
        if (r > floor) {
            floor = r;
            known = false;
        }
        if (r == floor && sha == sha256) known = true;
    };
    if (shippedRelease_) consider(shippedRelease_->Release, shippedRelease_->Sha256);
    if (manifest_) consider(manifest_->Release, activeSha256_);
    if (recordedRelease_) consider(recordedRelease_->Release, recordedRelease_->Sha256);
    // Release 0 is a manifest that gives none: such manifests have no order among themselves.
    if (release > floor || (release == floor && (known || release == 0))) return {};
    if (release < floor)
        return "its release " + std::to_string(release) + " is lower than release " + std::to_string(floor) +
               ", which the package has accepted.";
    return "it is another manifest of release " + std::to_string(floor) +
           ", which the package has accepted with other content.";
}

std::string ResourcePackage::RefusalOf(const PackageManifest& m, const std::string& sha256, const std::string& version,
                                       const std::string& what, bool* rollback) const {
    const bool other = m.PackageName != name_ || m.PackageVersion != version;
    std::string reason = other ? "the manifest is for another package or version." : RollbackReason(m.Release, sha256);
    if (rollback != nullptr) *rollback = !other && !reason.empty();
    if (!reason.empty()) Log::Warning("The manifest " + what + " is refused: " + reason);
    return reason;
}

bool ResourcePackage::RecordRelease() {
    if (readOnly_ || manifest_->Release == 0) return true;
    if (recordedRelease_ && recordedRelease_->Release >= manifest_->Release) return true;
    AcceptedRelease now{manifest_->Release, activeSha256_};
    if (!PackageCache::WriteRelease(name_, now)) return false;
    recordedRelease_ = std::move(now);
    return true;
}

// --- The version ---------------------------------------------------------------------------------

std::shared_ptr<UpdatePackageVersionOperation> ResourcePackage::UpdatePackageVersionAsync(bool appendTimeTicks,
                                                                                          int timeout) {
    AssetPackageService::EnsureFrameService();
    auto op = std::make_shared<UpdatePackageVersionOperation>();
    if (!initialized_) {
        AssetPackageService::Post([op, why = NotInitialisedText()] { op->Fail(why); });
        return op;
    }
    if (mode_ == ERunMode::Offline) {
        const std::string v = manifest_ ? manifest_->PackageVersion : std::string();
        AssetPackageService::Post([op, v] {
            op->SetPackageVersion(v);
            op->Succeed();
        });
        return op;
    }
    std::vector<std::string> urls = ServerUrls(PackageCache::VersionFileName(name_));
    if (appendTimeTicks) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const std::string ticks = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
        for (auto& url : urls) url += "?t=" + ticks;
    }
    if (urls.empty()) {
        AssetPackageService::Post(
            [op] { op->Fail("Failed to request the package version: the content-server address is not usable."); });
        return op;
    }
    ServerRequests::Run(RequestVersion(op, std::move(urls), timeout));
    return op;
}

Task<void> ResourcePackage::RequestVersion(std::shared_ptr<UpdatePackageVersionOperation> op,
                                           std::vector<std::string> urls, int timeout) {
    auto ask = ServerRequests::AskEachServer<std::string>(
        std::move(urls), [this, timeout](const std::string& url) { return VersionAt(url, timeout); });
    ServerAnswer<std::string> answer = co_await ask;
    if (!answer.Value) {
        op->Fail("Failed to request the package version: " + answer.Error);
        co_return;
    }
    op->SetPackageVersion(std::move(*answer.Value));
    op->Succeed();
}

Task<ServerAnswer<std::string>> ResourcePackage::VersionAt(std::string url, int timeout) {
    const HttpResult r = co_await requests_.Fetch(Request(std::move(url), timeout, kMaxVersionBytes));
    if (!r.ok) co_return ServerAnswer<std::string>{std::nullopt, r.error};
    std::string v = Trim(r.body);
    if (!PackageManifest::IsSafeVersion(v))
        co_return ServerAnswer<std::string>{std::nullopt, "the content server's version text is not a usable version"};
    co_return ServerAnswer<std::string>{std::move(v), {}};
}

// --- The manifest --------------------------------------------------------------------------------

std::shared_ptr<UpdatePackageManifestOperation> ResourcePackage::UpdatePackageManifestAsync(std::string packageVersion,
                                                                                            bool savePackageVersion,
                                                                                            int timeout) {
    AssetPackageService::EnsureFrameService();
    auto op = std::make_shared<UpdatePackageManifestOperation>();
    if (!initialized_) {
        AssetPackageService::Post([op, why = NotInitialisedText()] { op->Fail(why); });
        return op;
    }
    if (!PackageManifest::IsSafeVersion(packageVersion)) {
        AssetPackageService::Post(
            [op] { op->Fail("Failed to update the package manifest: the version is not usable."); });
        return op;
    }
    if (manifest_ && manifest_->PackageVersion == packageVersion) {
        // In force already: only the version is saved (an empty `saved`: not asked to).
        AssetPackageService::Post([this, alive = AssetPackageService::AliveToken(), op,
                                   saved = savePackageVersion ? packageVersion : std::string()] {
            if (alive.expired()) return;
            if (!saved.empty() && !readOnly_) PackageCache::WriteAtomically(PackageCache::VersionFile(name_), saved);
            op->Succeed();
        });
        return op;
    }
    if (auto cached = ReadCachedManifest(packageVersion)) {
        AcceptManifest(op, std::move(*cached), savePackageVersion);

        return op;
    }
    if (mode_ == ERunMode::Offline) {
        AssetPackageService::Post([op] { op->Fail("Failed to update the package manifest: not available offline."); });
        return op;
    }
    std::vector<std::string> urls = ServerUrls(PackageCache::ManifestFileName(name_, packageVersion));
    if (urls.empty()) {
        AssetPackageService::Post(
            [op] { op->Fail("Failed to update the package manifest: the content-server address is not usable."); });
        return op;
    }
    ServerRequests::Run(RequestManifest({std::move(packageVersion), savePackageVersion, timeout, op}, std::move(urls)));
    return op;
}

std::optional<ResourcePackage::Read> ResourcePackage::ReadCachedManifest(const std::string& version) const {
    std::string why;
    std::optional<PackageManifest> m;
    const auto parse = [&](const std::string& text) { m = PackageManifest::Parse(text, why); };
    auto cached = SignedManifest::ReadCached(name_, version, keys_, maxManifestBytes_, why, parse);
    if (!cached || !m) return std::nullopt;
    // One that is refused counts as missing: the server's copy is fetched (and checked) instead.
    const std::string what = "saved in the cache at " + SignedManifest::CachedPath(name_, version);
    if (!RefusalOf(*m, cached->Sha256, version, what).empty()) return std::nullopt;
    return Read{std::move(*m), std::move(cached->Sha256)};
}

Task<void> ResourcePackage::RequestManifest(ManifestWanted wanted, std::vector<std::string> urls) {
    auto ask = ServerRequests::AskEachServer<Signed>(
        std::move(urls), [this, &wanted](const std::string& url) { return ManifestAt(url, wanted); });
    ServerAnswer<Signed> answer = co_await ask;
    const std::shared_ptr<UpdatePackageManifestOperation> op = std::move(wanted.op);
    if (!answer.Value) {
        op->Fail("Failed to update the package manifest: " + answer.Error);
        co_return;
    }
    Signed& got = *answer.Value;
    if (!SignedManifest::StoreCached(name_, wanted.version, got.text, got.signature)) {
        AssetPackageService::Post([op] { op->Fail("Failed to update the package manifest: it could not be saved."); });
        co_return;
    }
    std::string().swap(got.text);  // saved: the text goes before the manifest's files are checked
    AcceptManifest(op, std::move(got.read), wanted.save);
}

Task<ServerAnswer<ResourcePackage::Signed>> ResourcePackage::ManifestAt(std::string url, ManifestWanted wanted) {
    HttpRequest q = Request(url, wanted.timeout, maxManifestBytes_);
    q.hashBody = true;  // on the transfer worker as the bytes arrive, for the signature check
    HttpResult manifest = co_await requests_.Fetch(std::move(q));
    if (!manifest.ok) co_return ServerAnswer<Signed>{std::nullopt, manifest.error};
    // The answer's one buffer is checked where it stands and moves on into the cache: it is never copied.
    HttpResult signature =
        co_await requests_.Fetch(Request(url + std::string(kSignatureFileSuffix), wanted.timeout, kMaxSignatureBytes));
    co_return CheckSigned("from " + url, wanted, manifest, signature);
}

ServerAnswer<ResourcePackage::Signed> ResourcePackage::CheckSigned(const std::string& what,
                                                                   const ManifestWanted& wanted, HttpResult& manifest,
                                                                   HttpResult& signature) const {
    std::string error;
    if (!signature.ok) {
        // A missing signature file is a missing signature: refused, with what the server said.
        error = "its signature file could not be fetched: " +
                (signature.refused && signature.status != 0
                     ? "the server answered " + std::to_string(signature.status) + "."
                     : signature.error);
        Log::Warning("The manifest " + what + " is refused: " + error);
        return {std::nullopt, error};
    }
    if (!SignedManifest::Check(keys_, manifest.sha256, signature.body, what, error)) return {std::nullopt, error};
    auto m = PackageManifest::Parse(manifest.body, error);
    bool rollback = false;
    if (m) error = RefusalOf(*m, manifest.sha256, wanted.version, what, &rollback);
    if (rollback) wanted.op->NoteRollbackRefused();
    if (!m || !error.empty()) return {std::nullopt, error};
    return {
        Signed{Read{std::move(*m), std::move(manifest.sha256)}, std::move(manifest.body), std::move(signature.body)},
        {}};
}

void ResourcePackage::AcceptManifest(std::shared_ptr<UpdatePackageManifestOperation> op, Read read, bool save) {
    auto shared = std::make_shared<Read>(std::move(read));
    const PackageManifest& manifest = shared->manifest;
    VerifyCached(manifest, [this, op = std::move(op), shared = std::move(shared), save] {
        // Another update may have come into force meanwhile: the release is checked against it too.
        if (const std::string reason = RollbackReason(shared->manifest.Release, shared->sha256); !reason.empty()) {
            op->NoteRollbackRefused();
            op->Fail("Failed to update the package manifest: " + reason);
            return;
        }
        const std::string version = shared->manifest.PackageVersion;

        SetActive(std::move(shared->manifest), std::move(shared->sha256));
        RemoveStalePartials();

        // The release is recorded before the version, so that the version saved never has a release
        // above the one recorded.
        if (!RecordRelease())
            Log::Warning("The release of package " + name_ + " could not be recorded; its version is not saved.");
        else if (save && !readOnly_ && !PackageCache::WriteAtomically(PackageCache::VersionFile(name_), version))
            Log::Warning("The version of package " + name_ + " could not be saved.");
        op->Succeed();
    });
}

// --- Downloads -----------------------------------------------------------------------------------

std::shared_ptr<PackageDownloader> ResourcePackage::CreateResourceDownloader(int downloadingMaxNumber,
                                                                             int failedTryAgain, int timeout) {
    AssetPackageService::EnsureFrameService();
    PackageDownloader::Plan plan;
    plan.MaxConcurrent = downloadingMaxNumber;
    plan.Retries = failedTryAgain;
    plan.TimeoutSeconds = timeout;
    plan.Servers = Servers();
    plan.FilesFolder = PackageCache::FilesFolder(name_);
    plan.TempFolder = PackageCache::TempFolder(name_);
    plan.Verified = verified_;
    if (manifest_ && mode_ == ERunMode::Host) plan.Files = MissingFiles(plan.FilesFolder);
    const bool nothingToFetch = plan.Files.empty();
    auto downloader = std::make_shared<PackageDownloader>(std::move(plan));
    if (manifest_ && mode_ == ERunMode::Host) {
        if (nothingToFetch) PruneCache();  // the patch is done: every file is here
        else downloaders_.push_back({downloader, generation_});
    }
    return downloader;
}

std::vector<ManifestBundle> ResourcePackage::MissingFiles(const std::string& folder) const {
    const std::vector<ManifestBundle>& bundles = manifest_->Bundles;
    // A large folder is listed beside the choice of the files to ask about, which asks the game's hook on
    // this thread.
    CacheFiles cache(folder, bundles.size(), bundles.size());
    std::thread lister;
    if (cache.Listed()) lister = std::thread([&cache] { cache.List(); });
    const HashIndex index(HashTexts(*manifest_));  // the first bundle of each file stands for it
    std::vector<std::size_t> wanted;
    for (std::size_t k = 0; k < bundles.size(); ++k)
        if (index.IsFirst(k) && !IsShipped(bundles[k])) wanted.push_back(k);
    if (lister.joinable()) lister.join();
    // Listed, a file is whole when the folder has it: every file came in checked, and those of the manifest
    // are checked again when it comes into force. Looked up, when it has the manifest's size.
    const std::vector<char> listed = cache.Listed() ? cache.Marks(index) : std::vector<char>();
    std::vector<ManifestBundle> missing;
    for (const std::size_t k : wanted)
        if (cache.Listed() ? listed[k] == 0 : cache.SizeOf(bundles[k].Sha256) != bundles[k].Size)
            missing.push_back(bundles[k]);
    return missing;
}

void ResourcePackage::WatchDownloaders() {
    bool patched = false;
    std::erase_if(downloaders_, [&](const TrackedDownloader& t) {
        const auto d = t.downloader.lock();
        if (d && !d->IsDone()) return false;
        patched = patched || (d && d->Status() == EOperationStatus::Succeed && t.generation == generation_);
        return true;
    });
    if (patched) PruneCache();
}

void ResourcePackage::PruneCache() {
    if (readOnly_ || mode_ != ERunMode::Host || !manifest_ || !checks_.empty()) return;
    for (const auto& t : downloaders_)
        if (const auto d = t.downloader.lock(); d && d->IsRunning()) return;
    const auto shipped = ReadShipped();
    std::unordered_set<std::string_view> listed;
    listed.reserve(manifest_->Bundles.size() + (shipped ? shipped->manifest.Bundles.size() : 0));
    for (const auto& b : manifest_->Bundles) listed.insert(b.Sha256);
    if (shipped)
        for (const auto& b : shipped->manifest.Bundles) listed.insert(b.Sha256);
    std::int64_t count = 0;
    std::int64_t bytes = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(PackageCache::FilesFolder(name_), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::directory_entry& e = *it;
        std::error_code fileError;
        if (e.is_directory(fileError) || listed.count(e.path().filename().native()) != 0) continue;
        const auto size = e.is_regular_file(fileError) ? e.file_size(fileError) : 0;
        if (!std::filesystem::remove(e.path(), fileError)) continue;
        ++count;
        bytes += static_cast<std::int64_t>(size);
        verified_->erase(e.path().filename().string());
    }
    if (count > 0)
        Log::Info("Removed " + std::to_string(count) + " cached files (" + std::to_string(bytes) +
                  " bytes) that no manifest of package " + name_ + " in use lists.");
}

// --- Asset loads ---------------------------------------------------------------------------------

std::shared_ptr<AssetHandle> ResourcePackage::LoadAssetAsync(const std::string& location, const Type& type) {
    AssetPackageService::EnsureFrameService();
    auto handle = std::make_shared<AssetHandle>(location);
    loads_.push_back({handle, &type});
    return handle;
}

void ResourcePackage::UnloadAllAssets() { loaded_.clear(); }

void ResourcePackage::RunLoad(PendingLoad& load) {
    AssetHandle& h = *load.handle;
    const std::string& location = h.Location();
    if (load.type != &TypeOf<TextAsset>() && load.type != &TypeOf<Asset>()) {
        h.Finish(nullptr, "The asset at " + location + " is a text asset, not a " + load.type->Name() + ".");
        return;
    }
    if (auto it = loaded_.find(location); it != loaded_.end()) {
        h.Finish(it->second, {});
        return;
    }
    std::string error;
    const ManifestBundle* bundle = BundleOfAsset(location, error);
    const auto path = bundle != nullptr ? VerifiedPathOf(*bundle, location, error) : std::nullopt;
    if (!path) {
        h.Finish(nullptr, error);
        return;
    }
    try {
        auto asset =
            std::make_shared<TextAsset>(BundleSource::Open(*bundle, *path, decryption_.get()).ReadAsset(location));
        asset->SetLocation(location);
        loaded_[location] = asset;
        h.Finish(asset, {});
    } catch (const std::exception& e) {
        h.Finish(nullptr, "Failed to load " + location + ": " + e.what());
    }
}

const ManifestBundle* ResourcePackage::BundleOfAsset(const std::string& location, std::string& error) const {
    if (!manifest_) {
        error = "The package " + name_ + " has no manifest.";
        return nullptr;
    }
    const ManifestBundle* bundle = manifest_->FindBundleOfAsset(location);
    if (bundle == nullptr) error = "The package " + name_ + " has no asset at " + location + ".";
    return bundle;
}

std::optional<std::string> ResourcePackage::VerifiedPathOf(const ManifestBundle& bundle, const std::string& location,
                                                           std::string& error) {
    auto path = LocalPathOf(bundle);
    if (!path) {
        error = "The bundle " + bundle.Name + " of " + location + " is not downloaded.";
        return std::nullopt;
    }
    const bool cached = path->rfind(PackageCache::FilesFolder(name_), 0) == 0;
    if (!cached || verified_->count(bundle.Sha256) != 0) return path;
    const auto actual = Sha256::OfFile(*path);
    if (!actual || *actual != bundle.Sha256) {
        std::error_code ec;
        if (!readOnly_) std::filesystem::remove(*path, ec);
        error = "The cached bundle " + bundle.Name + " no longer verifies" + (readOnly_ ? "." : " and was removed.");
        return std::nullopt;
    }
    verified_->insert(bundle.Sha256);
    return path;
}

void ResourcePackage::Step() {
    WatchDownloaders();
    for (std::size_t i = 0; i < checks_.size();) {
        Check& c = *checks_[i];
        if (!c.done.load(std::memory_order_acquire)) {
            ++i;
            continue;
        }
        c.thread.join();
        for (auto& h : c.good) verified_->insert(std::move(h));
        auto then = std::move(c.then);
        checks_.erase(checks_.begin() + static_cast<std::ptrdiff_t>(i));
        if (then) then();
    }
    std::size_t n = loads_.size();
    while (n-- > 0 && !loads_.empty()) {
        PendingLoad load = std::move(loads_.front());
        loads_.pop_front();
        RunLoad(load);
    }
}

}  // namespace liftoff::host
