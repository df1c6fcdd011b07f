#include "support/ContentServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <chrono>
#include <thread>

namespace liftoff::testing {

struct ContentServer::Impl {
    struct Rule {
        Fault fault = Fault::None;
        int status = 500;
        int times = -1;
    };
    std::string folder;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::uint64_t releases = 0;
    std::map<std::string, Rule> rules;
    bool ranges = true;
    std::map<std::string, int> counts;
    int total = 0;
    std::vector<std::string> targets;
    std::vector<std::string> rangeHeaders;

    Rule TakeRule(const std::string& path) {
        std::lock_guard lock(mutex);
        for (const std::string& key : {path, std::string()}) {
            auto it = rules.find(key);
            if (it == rules.end() || it->second.times == 0) continue;
            Rule r = it->second;
            if (it->second.times > 0) --it->second.times;
            return r;
        }
        return {};
    }

    std::uint64_t Releases() {
        std::lock_guard lock(mutex);
        return releases;
    }

    // The held answer `body` from `offset` on: its first half at once, then a quarter per release;
    // `used` counts the releases this answer has spent. False closes the connection.
    bool Hold(const std::string& body, std::size_t offset, std::uint64_t& used, httplib::DataSink& sink) {
        const std::size_t half = body.size() / 2;
        if (offset < half) return sink.write(body.data() + offset, half - offset);
        {
            std::unique_lock lock(mutex);
            stopped.wait(lock, [&] { return stopping || releases > used; });
            if (stopping) return false;
            ++used;
        }
        const std::size_t quarter = std::max<std::size_t>(body.size() / 4, 1);
        return sink.write(body.data() + offset, std::min(quarter, body.size() - offset));
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        // This handler answers the Range header itself (or refuses it). cpp-httplib would otherwise cut
        // the requested range a second time out of the body given here, so a resumed transfer got the
        // wrong bytes. The request object is the server's own non-const one, handed over by reference.
        const_cast<httplib::Request&>(req).ranges.clear();
        {
            std::lock_guard lock(mutex);
            ++counts[req.path];
            ++total;
            targets.push_back(req.target);
            rangeHeaders.push_back(req.get_header_value("Range"));
        }
        const Rule rule = TakeRule(req.path);
        if (rule.fault == Fault::ErrorStatus) {
            res.status = rule.status;
            return;
        }
        if (req.path.find("..") != std::string::npos || req.path.find('\0') != std::string::npos) {
            res.status = 400;
            return;
        }
        std::ifstream in(folder + req.path, std::ios::binary);
        if (!in) {
            res.status = 404;
            return;
        }
        std::ostringstream whole;
        whole << in.rdbuf();  // in one piece: byte by byte costs seconds per MiB in a sanitizer build
        auto body = std::make_shared<std::string>(std::move(whole).str());
        std::size_t start = 0;
        bool useRanges = false;
        {
            std::lock_guard lock(mutex);
            useRanges = ranges;
        }
        const std::string range = req.get_header_value("Range");
        if (useRanges && range.rfind("bytes=", 0) == 0 && range.find(',') == std::string::npos && range.back() == '-') {
            start = std::stoull(range.substr(6, range.size() - 7));
            if (rule.fault == Fault::WrongRange) start = 0;
            if (rule.fault == Fault::LongRange) body->append(16, '+');
            if (start >= body->size()) {
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + std::to_string(body->size()));
                return;
            }
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(body->size() - 1) +
                                                "/" + std::to_string(body->size()));
        } else {
            res.status = 200;
        }
        auto part = std::make_shared<std::string>(body->substr(start));
        switch (rule.fault) {
            case Fault::Truncate: part->resize(part->size() / 2); break;
            case Fault::Alter:
                if (!part->empty()) (*part)[part->size() / 2] ^= 0x55;
                break;
            default: break;
        }
        const Fault fault = rule.fault;
        const std::size_t length = part->size();
        if (fault == Fault::Hold) {
            // The releases that came before this answer do not count for it.
            auto sent = std::make_shared<std::uint64_t>(Releases());
            res.set_content_provider(length, "application/octet-stream",
                                     [this, part, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         return Hold(*part, offset, *sent, sink);
                                     });
            return;
        }
        if (length == 0) {
            // A provider of 0 bytes would go out without a length, and the client would wait for more.
            res.set_content(std::string(), "application/octet-stream");
            return;
        }
        res.set_content_provider(length, "application/octet-stream",
                                 [this, part, fault](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     const std::size_t half = part->size() / 2;
                                     if (fault == Fault::Stall || fault == Fault::DropMidBody) {
                                         if (offset < half) {
                                             sink.write(part->data() + offset, half - offset);
                                             return true;
                                         }
                                         if (fault == Fault::Stall) {
                                             std::unique_lock lock(mutex);
                                             const std::uint64_t release = releases;
                                             stopped.wait_for(lock, std::chrono::seconds(30), [this, release] {
                                                 return stopping || releases != release;
                                             });
                                         }
                                         return false;  // closes the connection mid-body
                                     }
                                     sink.write(part->data() + offset, part->size() - offset);
                                     return true;
                                 });
    }
};

ContentServer::ContentServer(std::string folder) : impl_(std::make_unique<Impl>()) {
    impl_->folder = std::move(folder);
    Impl* p = impl_.get();
    // Every answer is written by Handle; the server's own range handling stays out of the way because
    // the Range header is answered here.
    p->server.Get(R"([\s\S]*)", [p](const httplib::Request& req, httplib::Response& res) { p->Handle(req, res); });
    p->port = p->server.bind_to_any_port("127.0.0.1");
    if (p->port <= 0) throw std::runtime_error("The content server could not listen.");
    p->thread = std::thread([p] { p->server.listen_after_bind(); });
    // A stop that comes before the loop runs would be lost; return only once the server listens.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!p->server.is_running()) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("The content server did not start.");
        std::this_thread::yield();
    }
}

ContentServer::~ContentServer() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->stopped.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::string ContentServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }
int ContentServer::Port() const { return impl_->port; }

void ContentServer::SetFault(const std::string& path, Fault fault, int status, int times) {
    std::lock_guard lock(impl_->mutex);
    impl_->rules[path] = {fault, status, times};
}
void ContentServer::ClearFaults() {
    std::lock_guard lock(impl_->mutex);
    impl_->rules.clear();
}
void ContentServer::ReleaseStalls() {
    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->releases;
    }
    impl_->stopped.notify_all();
}
void ContentServer::SetRangesSupported(bool on) {
    std::lock_guard lock(impl_->mutex);
    impl_->ranges = on;
}
int ContentServer::RequestCount(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    if (path.empty()) return impl_->total;
    auto it = impl_->counts.find(path);
    return it == impl_->counts.end() ? 0 : it->second;
}
std::vector<std::string> ContentServer::Targets() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->targets;
}
std::vector<std::string> ContentServer::RangeHeaders() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->rangeHeaders;
}

}  // namespace liftoff::testing
