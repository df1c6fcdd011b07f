// The transfer engine: one worker thread drives a libcurl multi handle; finished transfers reach the
// main thread's frame step, or the completion thread for package files.
//
//   Transfers       a request's receive buffer, its body file and its job
//   Engine state    the queues and threads shared by the worker, the completion thread and the main thread
//   Receiving       headers and bytes as libcurl hands them over, the answer's limits, a file restarted
//   Completion      a finished job's result, handed to the completion thread or the main thread
//   The worker      transfers set up, cancelled, timed out and ended, in one loop
//   The interface   HttpClient's operations on the main thread
#include "host/net/HttpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "host/core/Delegate.h"
#include "host/core/Log.h"
#include "host/crypto/ContentHash.h"
#include "host/runtime/Engine.h"
#include "host/net/FileHasher.h"
#include "host/net/HttpUrl.h"

namespace liftoff::host {

struct HttpTransferAccess {
    static void SetReceived(HttpTransfer& t, std::int64_t n) { t.received_.store(n, std::memory_order_relaxed); }
    static std::atomic<bool>& Cancel(HttpTransfer& t) { return t.cancel_; }
};

namespace {

// --- Transfers -----------------------------------------------------------------------------------

using TimePoint = std::chrono::steady_clock::time_point;

constexpr std::int64_t kLargeBody = 1 << 20;  // bytes: a larger file is hashed as it is written
constexpr long kLargeBuffer = 512L * 1024;    // bytes, the receive buffer of a large file
constexpr long kAnswerRoom = 16L * 1024;      // bytes, room for the answer's headers beside its body

// The receive buffer of a transfer: a file's whole answer in one piece up to kLargeBuffer, so that a file
// costs as few reads and polls as can be; libcurl's default for the rest.
long ReceiveBuffer(const HttpRequest& q) {
    if (q.filePath.empty() || q.maxBodyBytes < 0) return 0;
    return static_cast<long>(std::min<std::int64_t>(q.maxBodyBytes + kAnswerRoom, kLargeBuffer));
}

// The file a transfer writes its body into, from Start until it is hashed and closed.
struct BodyFile {
    int fd = -1;
    bool created = false;  // Start created it: it is empty, and no other transfer has it open
    bool hash = false;
    std::unique_ptr<FileHasher> hasher;  // a large file, hashed while it is written

    BodyFile() = default;
    BodyFile(const BodyFile&) = delete;
    BodyFile& operator=(const BodyFile&) = delete;
    ~BodyFile() { Close(); }

    void Close() {
        hasher.reset();  // its thread reads the descriptor
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

bool IsLargeFile(const HttpRequest& q) { return q.maxBodyBytes < 0 || q.maxBodyBytes > kLargeBody; }

// Opens the file of `q` for reading and writing, creating it when there is none: one call for a new file.
// Null, with the reason in `error`, when it cannot be opened.
std::unique_ptr<BodyFile> OpenBodyFile(const HttpRequest& q, std::string& error) {
    auto f = std::make_unique<BodyFile>();
    f->hash = q.hashBody;
    f->fd = ::open(q.filePath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    f->created = f->fd >= 0;
    if (f->fd < 0 && errno == EEXIST) f->fd = ::open(q.filePath.c_str(), O_RDWR | O_CLOEXEC);
    if (f->fd < 0) {
        error = "Could not open the file to download into: " + q.filePath + " (" + q.url + ")";
        return nullptr;
    }
    return f;
}

// Hashes a file whose transfer succeeded (see HttpRequest::hashBody), then closes it.
void FinishFile(BodyFile& f, HttpResult& r) {
    if (r.ok && f.hash) {
        FileDigest d = f.hasher ? f.hasher->Finish() : FileHasher::ReadBack(f.fd);
        r.sha256 = std::move(d.sha256);
        r.hashedBytes = d.bytes;
    }
    f.Close();
}

struct Job {
    HttpRequest request;
    HttpClient::Completion done;
    std::shared_ptr<HttpTransfer> transfer;
    CURL* easy = nullptr;
    std::unique_ptr<BodyFile> file;
    std::optional<Sha256> bodyHash;  // of a body kept in memory, taken as it arrives
    HttpResult result;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::int64_t startOffset = 0;
    bool statusChecked = false;
    std::string writeError;
    std::int64_t rangeStart = -1;
    std::atomic<bool>* cancel = nullptr;
    // On the transfer clock: when the transfer was started and when its last byte arrived.
    TimePoint started;
    TimePoint lastByte;

    TimePoint Deadline() const {
        const auto limit = std::chrono::seconds(request.timeoutSeconds > 0 ? request.timeoutSeconds : 1);
        return (request.stallTimeout ? lastByte : started) + limit;
    }
};

// --- Engine state --------------------------------------------------------------------------------

struct Finished {
    HttpClient::Completion done;
    HttpResult result;
    std::unique_ptr<BodyFile> file;  // hashed and closed by the thread that runs the completion
};

struct State {
    std::mutex mutex;
    std::condition_variable changed;  // a transfer ended, or the worker ended a pass
    std::vector<std::unique_ptr<Job>> inbox;
    std::vector<Finished> outbox;
    // Completions that run off the main thread: the worker hands them to the completion thread, so that
    // a service's own work on a finished transfer (files moved, the next transfer prepared) runs beside
    // the transfers instead of between them.
    std::vector<Finished> handoff;
    std::condition_variable handedOff;  // handoff gained an entry, or the completion thread must stop
    bool completing = false;            // the completion thread is running an entry
    std::thread completer;
    std::thread::id completerId;
    std::thread worker;
    std::atomic<bool> stop{false};
    CURLM* multi = nullptr;  // set and cleared by the main thread under `mutex`
    std::atomic<int> pending{0};
    std::atomic<std::uint64_t> completions{0};
    std::uint64_t passesStarted = 0;
    std::uint64_t passesEnded = 0;
    std::shared_ptr<const TransferClock> clock;
    std::shared_ptr<const TransferClock> workerClock;  // the worker's copy, taken at each pass
    bool inPump = false;
    std::thread::id workerId;

    // At process exit the worker is stopped and joined: a running thread must not outlive its state.
    ~State() {
        if (multi == nullptr) return;
        stop = true;
        curl_multi_wakeup(multi);
        if (worker.joinable()) worker.join();
        StopCompleter();
        curl_multi_cleanup(multi);
    }

    void StopCompleter() {
        {
            std::lock_guard lock(mutex);
            handedOff.notify_all();
        }
        if (completer.joinable()) completer.join();
    }
};

State& S() {
    static State s;
    return s;
}

TimePoint Now(const TransferClock* clock) { return clock != nullptr ? clock->Now() : std::chrono::steady_clock::now(); }

void SetReceived(Job& j, std::int64_t n) { HttpTransferAccess::SetReceived(*j.transfer, n); }

void Ended(State& s) {
    s.completions.fetch_add(1);
    std::lock_guard lock(s.mutex);
    s.changed.notify_all();
}

// Queues a completion for the main thread's frame step and counts its transfer as ended. `s.mutex` held.
void QueueForMainThread(State& s, Finished finished) {
    s.outbox.push_back(std::move(finished));
    s.completions.fetch_add(1);
    s.changed.notify_all();
}

// --- Receiving -----------------------------------------------------------------------------------

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    Job& j = *static_cast<Job*>(user);
    const std::size_t len = size * count;
    j.lastByte = Now(S().workerClock.get());
    std::string line(data, len);
    // A new response (after a redirect or an interim answer) starts the header collection over.
    if (line.rfind("HTTP/", 0) == 0) j.rangeStart = -1;
    constexpr std::string_view kRange = "content-range:";
    if (line.size() > kRange.size()) {
        std::string head = line.substr(0, kRange.size());
        for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (head == kRange) {
            const std::size_t bytes = line.find("bytes", kRange.size());
            if (bytes != std::string::npos) {
                std::size_t i = bytes + 5;
                while (i < line.size() && line[i] == ' ') ++i;
                std::int64_t v = 0;
                bool any = false;
                while (i < line.size() && line[i] >= '0' && line[i] <= '9' && v < (std::int64_t{1} << 55)) {
                    v = v * 10 + (line[i] - '0');
                    ++i;
                    any = true;
                }
                if (any) j.rangeStart = v;
            }
        }
    }
    return len;
}

std::string TooLargeText(std::int64_t limit) {
    return "The answer is larger than the " + std::to_string(limit) + " bytes allowed.";
}

// Refuses the answer: the write callback returns 0 and the transfer ends with `error`.
std::size_t Refuse(Job& j, std::string error) {
    j.writeError = std::move(error);
    j.result.refused = true;
    return 0;
}

// Makes room for a body kept in memory, at its first byte, so that it is received into one buffer that is
// never moved: its announced length (refused when that is more than the request allows), else the
// request's limit. Reserving the limit takes address space only: pages count as they are written, so an
// answer without its length costs what it sends, not twice that at a growth of the string.
bool ReserveBody(Job& j) {
    curl_off_t announced = -1;
    curl_easy_getinfo(j.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    const std::int64_t limit = j.request.maxBodyBytes;
    if (limit >= 0 && announced > limit) {
        Refuse(j, TooLargeText(limit));
        return false;
    }
    const std::int64_t room = announced >= 0 ? announced : limit;
    if (room <= 0) return true;  // no limit and no length: the string grows geometrically
    try {
        j.result.body.reserve(static_cast<std::size_t>(room));
    } catch (const std::exception&) {
        Refuse(j, "There is not enough memory for an answer of " + std::to_string(room) + " bytes.");
        return false;
    }
    return true;
}

// Empties the file of `j` and starts its hash over. False, with the error set, when it cannot.
bool RestartFile(Job& j) {
    BodyFile& f = *j.file;
    f.hasher.reset();  // stopped before the bytes it reads go
    if (::ftruncate(f.fd, 0) != 0 || ::lseek(f.fd, 0, SEEK_SET) != 0) {
        j.writeError = "Could not restart the partial file.";
        return false;
    }
    if (f.hash && IsLargeFile(j.request)) f.hasher = std::make_unique<FileHasher>(f.fd, 0);
    return true;
}

// Checks the status and, for a resumed file, the range, at the first body byte. False: refused.
bool AcceptAnswer(Job& j) {
    long code = 0;
    curl_easy_getinfo(j.easy, CURLINFO_RESPONSE_CODE, &code);
    j.result.status = code;
    if (code < 200 || code > 299) {
        Refuse(j, "The server answered with status " + std::to_string(code) + ".");
        return false;
    }
    if (!j.file) return ReserveBody(j);
    if (j.startOffset == 0) return true;
    if (code == 206 && j.rangeStart == j.startOffset) {
        j.result.resumed = true;
    } else if (code == 206) {
        Refuse(j, "The server answered the request for the bytes from " + std::to_string(j.startOffset) +
                      " on with another range.");
        return false;
    } else {
        // The whole body comes again: start the file and its hash over.
        if (!RestartFile(j)) return false;
        SetReceived(j, 0);
    }
    return true;
}

// Writes all of `data` at the file's position; false on an error (the disk full, say).
bool WriteAll(int fd, const char* data, std::size_t len) {
    while (len > 0) {
        const ssize_t n = ::write(fd, data, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        len -= static_cast<std::size_t>(n);
    }
    return true;
}

std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
    Job& j = *static_cast<Job*>(user);
    const std::size_t len = size * count;
    j.lastByte = Now(S().workerClock.get());
    if (j.cancel->load(std::memory_order_relaxed)) {
        j.writeError = "The transfer was cancelled.";
        return 0;
    }
    if (!j.statusChecked) {
        j.statusChecked = true;
        if (!AcceptAnswer(j)) return 0;
    }
    const std::int64_t have = j.transfer->Received();
    if (j.request.maxBodyBytes >= 0 && have + static_cast<std::int64_t>(len) > j.request.maxBodyBytes)
        return Refuse(j, TooLargeText(j.request.maxBodyBytes));
    if (j.file) {
        if (!WriteAll(j.file->fd, data, len)) {
            j.writeError = "Could not write the downloaded data to disk.";
            return 0;
        }
        if (j.file->hasher) j.file->hasher->Written(have + static_cast<std::int64_t>(len));
    } else {
        try {
            j.result.body.append(data, len);
        } catch (const std::exception&) {  // nothing may be thrown through the transport
            return Refuse(j, "There is not enough memory for the answer.");
        }
    }
    if (j.bodyHash) j.bodyHash->Update(data, len);
    SetReceived(j, have + static_cast<std::int64_t>(len));
    return len;
}

// --- Completion ----------------------------------------------------------------------------------

void Finish(State& s, std::unique_ptr<Job> job, CURLcode code) {
    Job& j = *job;
    HttpResult& r = j.result;
    if (j.easy != nullptr) {
        long status = 0;
        curl_easy_getinfo(j.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status != 0) r.status = status;
    }
    r.bytes = j.transfer->Received();
    r.resumeFrom = j.startOffset;
    if (!j.writeError.empty()) {
        r.ok = false;
        r.error = j.writeError;
    } else if (code != CURLE_OK) {
        r.ok = false;
        r.error = curl_easy_strerror(code);
        if (j.errorBuffer[0] != '\0') r.error += std::string(": ") + j.errorBuffer;
    } else if (r.status < 200 || r.status > 299) {
        r.ok = false;
        r.refused = true;
        r.error = "The server answered with status " + std::to_string(r.status) + ".";
    } else {
        r.ok = true;
    }
    if (r.ok && j.bodyHash) r.sha256 = j.bodyHash->FinishHex();
    // A file is hashed (when asked) and closed by the thread that runs the completion, but never on the
    // main thread.
    if (j.file && !j.request.completeOnWorker) FinishFile(*j.file, r);
    if (!r.ok) std::string().swap(r.body);  // a refused answer's memory goes at once
    if (!r.ok) r.error += " (" + j.request.url + ")";
    if (j.easy != nullptr) {
        curl_multi_remove_handle(s.multi, j.easy);
        curl_easy_cleanup(j.easy);
        j.easy = nullptr;
    }
    std::lock_guard lock(s.mutex);
    if (j.request.completeOnWorker) {
        s.handoff.push_back({std::move(j.done), std::move(r), std::move(j.file)});
        s.handedOff.notify_one();
        return;  // counted as ended once the completion thread has run it
    }
    QueueForMainThread(s, {std::move(j.done), std::move(r), nullptr});
}

// Runs the completions handed off by the worker, in the order they were handed, until the worker stops.
void CompleterLoop(State& s) {
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.handedOff.wait(lock, [&] { return !s.handoff.empty() || s.stop.load(); });
        if (s.stop.load()) return;  // what is left is dropped, as the worker drops its transfers
        std::vector<Finished> batch;
        batch.swap(s.handoff);
        s.completing = true;
        lock.unlock();
        for (auto& f : batch) {
            if (f.file) FinishFile(*f.file, f.result);
            --s.pending;
            try {
                if (f.done) f.done(f.result);
            } catch (...) {}
            s.completions.fetch_add(1);
        }
        batch.clear();
        lock.lock();
        s.completing = false;
        s.changed.notify_all();
    }
}

// Places the body of `j` in its file: after the bytes the file holds when the request continues them,
// else at its start (emptied); starts the hash of a large file. Runs on the worker after every transfer
// cancelled before this one was started has ended, so what it measures is what they left. False, with
// the error set, when the file cannot be used.
// --- The worker ----------------------------------------------------------------------------------

bool PrepareFile(Job& j) {
    BodyFile& f = *j.file;
    const HttpRequest& q = j.request;
    std::int64_t have = 0;
    if (!f.created) {
        have = ::lseek(f.fd, 0, SEEK_END);
        if (have < 0) {
            j.writeError = "Could not read the partial file: " + q.filePath;
            return false;
        }
        const bool continues = q.resume && (q.maxBodyBytes < 0 || have < q.maxBodyBytes);
        if (have > 0 && !continues) {
            if (!RestartFile(j)) return false;
            have = 0;
        }
    }
    if (f.hash && !f.hasher && IsLargeFile(q)) f.hasher = std::make_unique<FileHasher>(f.fd, have);
    if (have > 0) {
        j.startOffset = have;
        SetReceived(j, have);
        const std::string range = std::to_string(have) + "-";
        curl_easy_setopt(j.easy, CURLOPT_RANGE, range.c_str());  // copied by libcurl
    }
    return true;
}

bool Setup(Job& j) {
    const HttpRequest& q = j.request;
    j.easy = curl_easy_init();
    if (j.easy == nullptr) {
        j.writeError = "Could not create a transfer.";
        return false;
    }
    CURL* e = j.easy;
    curl_easy_setopt(e, CURLOPT_URL, q.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &j);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, j.errorBuffer);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &j);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &j);
    // Far fewer reads and polls per byte on the one worker.
    if (const long buffer = ReceiveBuffer(q); buffer > kAnswerRoom) curl_easy_setopt(e, CURLOPT_BUFFERSIZE, buffer);
    return !j.file || PrepareFile(j);
}

std::string TimeoutText(const HttpRequest& q) {
    const std::string seconds = std::to_string(q.timeoutSeconds > 0 ? q.timeoutSeconds : 1);
    return q.stallTimeout ? "The transfer stalled for more than " + seconds + " seconds."
                          : "The request timed out after " + seconds + " seconds.";
}

// Ends the transfers asked to stop. Runs before new transfers are set up, so a file that a cancelled
// transfer wrote is closed before a later transfer opens it.
void EndCancelled(State& s, std::vector<std::unique_ptr<Job>>& running) {
    for (auto it = running.begin(); it != running.end();) {
        if ((*it)->cancel->load(std::memory_order_relaxed)) {
            (*it)->writeError = "The transfer was cancelled.";
            Finish(s, std::move(*it), CURLE_ABORTED_BY_CALLBACK);
            it = running.erase(it);
        } else {
            ++it;
        }
    }
}

// Ends the transfers whose time is up; returns how long the worker may wait for the next deadline.
std::chrono::milliseconds EndExpired(State& s, std::vector<std::unique_ptr<Job>>& running) {
    const TimePoint now = Now(s.workerClock.get());
    auto wait = std::chrono::milliseconds(1000);
    for (auto it = running.begin(); it != running.end();) {
        const TimePoint deadline = (*it)->Deadline();
        if (deadline <= now) {
            (*it)->writeError = TimeoutText((*it)->request);
            Finish(s, std::move(*it), CURLE_OK);
            it = running.erase(it);
            continue;
        }
        // Rounded up, so that the wake-up comes at or after the deadline, never just before it.
        wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
        ++it;
    }
    return wait;
}

void EndDone(State& s, std::vector<std::unique_ptr<Job>>& running) {
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Job* raw = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
        const CURLcode code = msg->data.result;
        for (auto it = running.begin(); it != running.end(); ++it) {
            if (it->get() == raw) {
                auto job = std::move(*it);
                running.erase(it);
                Finish(s, std::move(job), code);
                break;
            }
        }
    }
}

void WorkerLoop(State& s) {
    std::vector<std::unique_ptr<Job>> running;
    while (!s.stop.load()) {
        std::vector<std::unique_ptr<Job>> incoming;
        {
            std::lock_guard lock(s.mutex);
            incoming.swap(s.inbox);
            s.workerClock = s.clock;
            ++s.passesStarted;
        }
        EndCancelled(s, running);
        for (auto& job : incoming) {
            if (job->cancel->load(std::memory_order_relaxed)) {
                job->writeError = "The transfer was cancelled.";
                Finish(s, std::move(job), CURLE_ABORTED_BY_CALLBACK);
                continue;
            }
            if (!Setup(*job)) {
                Finish(s, std::move(job), CURLE_OK);
                continue;
            }
            curl_multi_add_handle(s.multi, job->easy);
            running.push_back(std::move(job));
        }
        int still = 0;
        curl_multi_perform(s.multi, &still);
        EndDone(s, running);
        const auto wait = EndExpired(s, running);
        {
            std::lock_guard lock(s.mutex);
            ++s.passesEnded;
            s.changed.notify_all();
        }
        curl_multi_poll(s.multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
    for (auto& job : running) {
        curl_multi_remove_handle(s.multi, job->easy);
        curl_easy_cleanup(job->easy);
    }
}

}  // namespace

// --- The interface -------------------------------------------------------------------------------

void HttpTransfer::Cancel() {
    cancel_.store(true, std::memory_order_relaxed);
    HttpClient::Wake();
}

std::shared_ptr<HttpTransfer> HttpClient::Start(HttpRequest request, Completion done) {
    static std::once_flag global;
    std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    State& s = S();
    const auto self = std::this_thread::get_id();
    const bool offMainThread = self == s.workerId || self == s.completerId;
    if (!request.completeOnWorker || !offMainThread) EnsureFrameService();
    auto transfer = std::make_shared<HttpTransfer>();
    auto job = std::make_unique<Job>();
    job->transfer = transfer;
    job->cancel = &HttpTransferAccess::Cancel(*transfer);
    job->done = std::move(done);
    if (request.hashBody && request.filePath.empty()) job->bodyHash.emplace();
    job->request = std::move(request);
    ++s.pending;
    std::string refused;
    if (!HttpUrl::IsWireSafe(job->request.url)) refused = "The address is not a valid request address.";
    else if (!job->request.filePath.empty()) job->file = OpenBodyFile(job->request, refused);
    if (!refused.empty()) {
        HttpResult r;
        r.error = std::move(refused);
        if (job->request.completeOnWorker) {
            --s.pending;
            if (job->done) job->done(r);
            Ended(s);
            return transfer;
        }
        std::lock_guard lock(s.mutex);
        QueueForMainThread(s, {std::move(job->done), std::move(r), nullptr});
        return transfer;
    }
    std::lock_guard lock(s.mutex);
    job->started = job->lastByte = Now(s.clock.get());
    if (s.multi == nullptr) {
        s.multi = curl_multi_init();
        s.stop = false;
        s.worker = std::thread([&s] { WorkerLoop(s); });
        s.workerId = s.worker.get_id();
        s.completer = std::thread([&s] { CompleterLoop(s); });
        s.completerId = s.completer.get_id();
    }
    // The worker takes the whole inbox at once; only a push into an empty one needs to wake it.
    const bool wake = s.inbox.empty();
    s.inbox.push_back(std::move(job));
    if (wake) curl_multi_wakeup(s.multi);
    return transfer;
}

void HttpClient::Pump() {
    State& s = S();
    std::vector<Finished> finished;
    {
        std::lock_guard lock(s.mutex);
        finished.swap(s.outbox);
    }
    const bool outer = s.inPump;
    s.inPump = true;
    for (auto& f : finished) {
        --s.pending;
        try {
            if (f.done) f.done(f.result);
        } catch (...) {
            Log::CurrentException();
        }
    }
    s.inPump = outer;
}

void HttpClient::EnsureFrameService() {
    State& s = S();
    if (s.inPump) return;  // the step is running, so it is registered
    const Engine::FrameService step = Engine::FrameService::Bind<&HttpClient::Pump>();
    Engine::RemoveFrameService(step);
    Engine::AddFrameService(step);
}

int HttpClient::Pending() { return S().pending; }

void HttpClient::Shutdown() {
    State& s = S();
    CURLM* multi = nullptr;
    {
        std::lock_guard lock(s.mutex);
        multi = s.multi;
    }
    if (multi != nullptr) {
        s.stop = true;
        curl_multi_wakeup(multi);
        if (s.worker.joinable()) s.worker.join();
        std::vector<Finished> dropped;
        {
            std::lock_guard lock(s.mutex);
            dropped.swap(s.handoff);
        }
        s.StopCompleter();
        std::vector<std::unique_ptr<Job>> left;
        std::lock_guard lock(s.mutex);
        left.swap(s.inbox);
        curl_multi_cleanup(s.multi);
        s.multi = nullptr;
    }
    std::lock_guard lock(s.mutex);
    s.outbox.clear();
    s.pending = 0;
    s.changed.notify_all();
}

void HttpClient::SetClock(std::shared_ptr<const TransferClock> clock) {
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        s.clock = std::move(clock);
    }
    Wake();
}

void HttpClient::Wake() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.multi != nullptr) curl_multi_wakeup(s.multi);
}

std::uint64_t HttpClient::Completions() { return S().completions.load(); }

void HttpClient::WaitForCompletion(std::uint64_t seen, std::chrono::milliseconds limit) {
    State& s = S();
    std::unique_lock lock(s.mutex);
    s.changed.wait_for(lock, limit, [&] { return s.completions.load() > seen || s.pending.load() == 0; });
}

void HttpClient::Sync() {
    State& s = S();
    std::unique_lock lock(s.mutex);
    if (s.multi == nullptr) return;
    const std::uint64_t target = s.passesStarted + 1;
    curl_multi_wakeup(s.multi);
    s.changed.wait(
        lock, [&] { return s.multi == nullptr || (s.passesEnded >= target && s.handoff.empty() && !s.completing); });
}

}  // namespace liftoff::host
