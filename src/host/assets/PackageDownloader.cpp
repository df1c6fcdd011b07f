#include "host/assets/PackageDownloader.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "host/assets/AssetPackageService.h"
#include "host/assets/PackageCache.h"
#include "host/core/Log.h"
#include "host/net/HttpClient.h"
#include "host/net/HttpUrl.h"

namespace liftoff::host {

struct PackageDownloader::Core : std::enable_shared_from_this<PackageDownloader::Core> {
    Plan plan;
    std::mutex mutex;
    std::deque<std::size_t> queue;
    std::vector<int> attempts;
    std::vector<char> active;
    std::vector<std::shared_ptr<HttpTransfer>> transfers;
    int inFlight = 0;
    bool failed = false;
    bool cancelled = false;
    bool finished = false;
    std::int32_t doneCount = 0;
    std::int64_t doneBytes = 0;
    std::vector<std::pair<std::string, std::string>> errors;
    std::vector<std::pair<LogType, std::string>> logLines;  // written on the main thread in Step
    std::vector<std::string> stored;
    std::string lastError;

    std::string TempPath(const ManifestBundle& f) const { return plan.TempFolder + "/" + f.Sha256 + ".part"; }
    std::string FinalPath(const ManifestBundle& f) const { return plan.FilesFolder + "/" + f.Sha256; }

    // The bytes that the partial files of this download hold already, by file name in the temporary
    // folder: one listing of the folder instead of a look-up per file. An entry of a file of this download
    // that is no file that can be continued is removed, so that its transfer can create it.
    std::unordered_map<std::string, std::int64_t> ListPartials() const {
        const std::vector<std::filesystem::path> found = PackageCache::PartialFiles(plan.TempFolder);
        std::error_code ec;
        std::unordered_map<std::string, std::int64_t> partials;
        if (found.empty()) return partials;
        std::unordered_set<std::string> names;
        for (const auto& f : plan.Files) names.insert(f.Sha256 + ".part");
        for (const auto& path : found) {
            std::string name = path.filename().string();
            if (names.count(name) == 0) continue;
            const auto have = std::filesystem::file_size(path, ec);
            if (!ec) partials.emplace(std::move(name), static_cast<std::int64_t>(have));
            else if (ec != std::errc::no_such_file_or_directory) std::filesystem::remove(path, ec);
        }
        return partials;
    }

    // Takes what may start now; the caller holds the lock.
    std::vector<std::size_t> TakeStartable() {
        std::vector<std::size_t> out;
        while (!failed && !cancelled && inFlight < plan.MaxConcurrent && !queue.empty()) {
            out.push_back(queue.front());
            active[queue.front()] = 1;
            queue.pop_front();
            ++inFlight;
        }
        if (inFlight == 0 && (queue.empty() || failed || cancelled)) finished = true;
        return out;
    }

    void StartMore() {
        std::vector<std::size_t> start;
        {
            std::lock_guard lock(mutex);
            start = TakeStartable();
        }
        for (std::size_t i : start) Launch(i);
    }

    void Launch(std::size_t i) {
        const ManifestBundle& f = plan.Files[i];
        int attempt = 0;
        {
            std::lock_guard lock(mutex);
            attempt = attempts[i];
        }
        const std::string& server = plan.Servers[static_cast<std::size_t>(attempt) % plan.Servers.size()];
        auto url = HttpUrl::Join(server, {f.FileName});
        if (!url) {
            HttpResult r;
            r.error = "The content-server address is not usable.";
            Done(i, r, /*retry=*/false);
            return;
        }
        // The transfer engine opens the partial file, creating it when there is none, continues after its
        // bytes (starting over when it holds the whole size or more), and hashes what the file holds:
        // read back once complete, or while it is written when larger than 1 MiB. Nothing is looked up
        // here: the partial files were listed when the download began.
        HttpRequest q;
        q.url = *url;
        q.timeoutSeconds = plan.TimeoutSeconds;
        q.stallTimeout = true;
        q.filePath = TempPath(f);
        q.resume = true;
        q.maxBodyBytes = f.Size;
        q.hashBody = true;
        q.completeOnWorker = true;
        std::weak_ptr<Core> weak = shared_from_this();
        auto transfer = HttpClient::Start(std::move(q), [weak, i](const HttpResult& r) {
            if (auto self = weak.lock()) self->Done(i, r, true);
        });
        std::lock_guard lock(mutex);
        if (active[i] && attempts[i] == attempt) transfers[i] = std::move(transfer);
    }

    // What is wrong with the finished transfer of `f`, or empty when the file is now in the cache.
    std::string Store(const ManifestBundle& f, const HttpResult& r) {
        if (!r.ok) return r.error;
        if (r.bytes != f.Size)
            return "The downloaded file has " + std::to_string(r.bytes) + " bytes instead of " +
                   std::to_string(f.Size) + ".";
        // The digest and the length are of what the file held when the transfer ended, read from the file
        // itself; the package lock keeps any other writer out of it until the rename.
        if (r.hashedBytes != f.Size) return "The downloaded file changed on disk before it was stored.";
        if (r.sha256 != f.Sha256) return "The downloaded file does not match its SHA-256.";
        const std::string temp = TempPath(f);
        std::error_code ec;
        std::filesystem::rename(temp, FinalPath(f), ec);
        if (ec == std::errc::no_such_file_or_directory && std::filesystem::exists(temp)) {
            // The cache folder was removed since the download began.
            std::filesystem::create_directories(plan.FilesFolder, ec);
            std::filesystem::rename(temp, FinalPath(f), ec);
        }
        if (ec) return "The downloaded file could not be moved into the cache: " + ec.message() + ".";
        return {};
    }

    // A transfer of file i has ended (completion thread, or the caller's thread for an unusable address).
    void Done(std::size_t i, const HttpResult& r, bool retry) {
        const ManifestBundle& f = plan.Files[i];
        const std::string error = Store(f, r);
        // A broken transfer keeps its bytes for a range request; an answer that was refused does not.
        const bool keepPartial = !r.ok && !r.refused && r.bytes > 0 && r.bytes < f.Size;
        std::error_code ec;
        if (!error.empty() && !keepPartial) std::filesystem::remove(TempPath(f), ec);
        std::vector<std::shared_ptr<HttpTransfer>> toCancel;
        {
            std::lock_guard lock(mutex);
            --inFlight;
            active[i] = 0;
            transfers[i].reset();
            if (error.empty()) {
                ++doneCount;
                doneBytes += f.Size;
                stored.push_back(f.Sha256);
            } else if (!failed && !cancelled) {  // else ended by the downloader's own end: nothing to report
                ++attempts[i];
                logLines.emplace_back(LogType::Warning, "Attempt " + std::to_string(attempts[i]) + " to download \"" +
                                                            f.FileName + "\" failed: " + error);
                if (retry && attempts[i] <= plan.Retries) queue.push_front(i);
                else toCancel = GiveUp(f, attempts[i], error);
            }
        }
        for (auto& t : toCancel) t->Cancel();
        StartMore();
    }

    // Gives up the download on `f`: the downloader ends now, with this one error, and what is still in
    // flight is to be cancelled (returned). The caller holds the lock.
    std::vector<std::shared_ptr<HttpTransfer>> GiveUp(const ManifestBundle& f, int tries, const std::string& error) {
        failed = true;
        finished = true;
        lastError = "Failed to download \"" + f.FileName + "\" after " + std::to_string(tries) +
                    (tries == 1 ? " attempt: " : " attempts: ") + error;
        errors.emplace_back(f.FileName, lastError);
        logLines.emplace_back(LogType::Error, lastError);
        std::vector<std::shared_ptr<HttpTransfer>> out;
        for (auto& t : transfers)
            if (t) out.push_back(t);
        return out;
    }
};

PackageDownloader::PackageDownloader(Plan plan) : core_(std::make_shared<Core>()) {
    if (plan.MaxConcurrent < 1) plan.MaxConcurrent = 1;
    if (plan.Retries < 0) plan.Retries = 0;
    if (plan.TimeoutSeconds < 1) plan.TimeoutSeconds = 1;
    if (plan.Servers.empty()) plan.Servers.emplace_back();
    for (const auto& f : plan.Files) totalBytes_ += f.Size;
    totalCount_ = static_cast<std::int32_t>(plan.Files.size());
    core_->attempts.assign(plan.Files.size(), 0);
    core_->active.assign(plan.Files.size(), 0);
    core_->transfers.resize(plan.Files.size());
    for (std::size_t i = 0; i < plan.Files.size(); ++i) core_->queue.push_back(i);
    core_->plan = std::move(plan);
}

PackageDownloader::~PackageDownloader() {
    std::lock_guard lock(core_->mutex);
    core_->cancelled = true;
    for (auto& t : core_->transfers)
        if (t) t->Cancel();
}

void PackageDownloader::BeginDownload() {
    if (begun_ || IsDone()) return;
    begun_ = true;
    AssetPackageService::TrackDownloader(std::static_pointer_cast<PackageDownloader>(shared_from_this()));
    Core& c = *core_;
    if (c.plan.Files.empty()) {
        std::lock_guard lock(c.mutex);
        c.finished = true;
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(c.plan.TempFolder, ec);
    std::filesystem::create_directories(c.plan.FilesFolder, ec);
    std::int64_t remaining = totalBytes_;
    if (const auto partials = c.ListPartials(); !partials.empty()) {
        for (const auto& f : c.plan.Files) {
            const auto have = partials.find(f.Sha256 + ".part");
            if (have != partials.end() && have->second < f.Size) remaining -= have->second;
        }
    }
    const std::int64_t free = PackageCache::FreeSpace(c.plan.TempFolder);
    if (free < remaining) {
        std::lock_guard lock(c.mutex);
        c.failed = true;
        c.finished = true;
        c.lastError = "Not enough free disk space to download the update: " + std::to_string(remaining) +
                      " bytes needed, " + std::to_string(free < 0 ? 0 : free) + " bytes free.";
        c.errors.emplace_back(c.plan.Files.front().FileName, c.lastError);
        c.logLines.emplace_back(LogType::Error, c.lastError);
        return;
    }
    c.StartMore();
}

void PackageDownloader::Step() {
    if (!begun_ || IsDone()) return;
    Core& c = *core_;
    std::vector<std::pair<std::string, std::string>> errors;
    std::vector<std::pair<LogType, std::string>> logLines;
    std::vector<std::string> stored;
    bool finished = false;
    bool failed = false;
    std::string lastError;
    std::int64_t bytes = 0;
    {
        std::lock_guard lock(c.mutex);
        errors.swap(c.errors);
        logLines.swap(c.logLines);
        stored.swap(c.stored);
        finished = c.finished;
        failed = c.failed;
        lastError = c.lastError;
        currentCount_ = c.doneCount;
        bytes = c.doneBytes;
        for (std::size_t i = 0; i < c.transfers.size(); ++i)
            if (c.transfers[i]) bytes += std::min(c.transfers[i]->Received(), c.plan.Files[i].Size);
    }
    currentBytes_ = std::min(bytes, totalBytes_);
    if (c.plan.Verified)
        for (auto& h : stored) c.plan.Verified->insert(std::move(h));
    for (const auto& [type, text] : logLines) Log::Write(type, text);
    for (const auto& [file, text] : errors) {
        const ErrorCallback cb = OnDownloadErrorCallback;
        if (cb) cb(file, text);
    }
    if (currentBytes_ != reportedBytes_ || currentCount_ != reportedCount_) {
        reportedBytes_ = currentBytes_;
        reportedCount_ = currentCount_;
        const ProgressCallback cb = OnDownloadProgressCallback;
        if (cb && (currentCount_ > 0 || currentBytes_ > 0)) cb(totalCount_, currentCount_, totalBytes_, currentBytes_);
    }
    if (finished)
        Finish(failed ? EOperationStatus::Failed : EOperationStatus::Succeed, failed ? lastError : std::string());
}

void PackageDownloader::Finish(EOperationStatus status, std::string error) {
    status_ = status;
    error_ = std::move(error);
    Complete();
}

}  // namespace liftoff::host
