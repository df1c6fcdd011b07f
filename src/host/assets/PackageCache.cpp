#include "host/assets/PackageCache.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "host/runtime/Application.h"
#include "host/io/FileText.h"

namespace liftoff::host {

namespace {
std::function<std::int64_t(const std::string&)>& Probe() {
    static std::function<std::int64_t(const std::string&)> probe;
    return probe;
}
}  // namespace

std::string PackageCache::PackageFolder(const std::string& package) {
    return Application::PersistentDataPath() + "/Packages/" + package;
}
std::string PackageCache::FilesFolder(const std::string& package) { return PackageFolder(package) + "/Files"; }
std::string PackageCache::TempFolder(const std::string& package) { return PackageFolder(package) + "/Temp"; }
std::string PackageCache::ManifestsFolder(const std::string& package) { return PackageFolder(package) + "/Manifests"; }
std::string PackageCache::VersionFile(const std::string& package) { return PackageFolder(package) + "/Version.txt"; }
std::string PackageCache::ReleaseFile(const std::string& package) { return PackageFolder(package) + "/Release.txt"; }
std::string PackageCache::ManifestFileName(const std::string& package, const std::string& version) {
    return package + "_" + version + ".json";
}
std::string PackageCache::VersionFileName(const std::string& package) { return package + ".version"; }

bool PackageCache::WriteAtomically(const std::string& path, std::string_view content) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    const std::string temp = path + ".tmp" + std::to_string(rng() % 1000000000);
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

std::optional<std::string> PackageCache::ReadText(const std::string& path) { return ReadFileText(path); }

std::optional<AcceptedRelease> PackageCache::ReadRelease(const std::string& package) {
    auto text = ReadText(ReleaseFile(package));
    if (!text || text->size() > 100) return std::nullopt;
    if (!text->empty() && text->back() == '\n') text->pop_back();
    const auto blank = text->find(' ');
    if (blank == std::string::npos || blank == 0 || blank > 16) return std::nullopt;
    AcceptedRelease r;
    for (std::size_t i = 0; i < blank; ++i) {
        const char c = (*text)[i];
        if (c < '0' || c > '9') return std::nullopt;
        r.Release = r.Release * 10 + (c - '0');  // at most 16 digits: no overflow
    }
    r.Sha256 = text->substr(blank + 1);
    if (r.Sha256.size() != 64 || r.Sha256.find_first_not_of("0123456789abcdef") != std::string::npos)
        return std::nullopt;
    return r;
}

bool PackageCache::WriteRelease(const std::string& package, const AcceptedRelease& release) {
    return WriteAtomically(ReleaseFile(package), std::to_string(release.Release) + " " + release.Sha256 + "\n");
}

std::vector<std::filesystem::path> PackageCache::PartialFiles(const std::string& tempFolder) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(tempFolder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".part") found.push_back(it->path());
    return found;
}

std::int64_t PackageCache::FreeSpace(const std::string& folder) {
    if (Probe()) return Probe()(folder);
    std::filesystem::path p(folder);
    std::error_code ec;
    while (!p.empty() && !std::filesystem::exists(p, ec)) p = p.parent_path();
    struct statvfs st {};
    if (::statvfs(p.empty() ? "." : p.c_str(), &st) != 0) return 0;
    return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

void PackageCache::SetFreeSpaceProbe(std::function<std::int64_t(const std::string&)> probe) {
    Probe() = std::move(probe);
}

}  // namespace liftoff::host
