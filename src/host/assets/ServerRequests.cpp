#include "host/assets/ServerRequests.h"

#include <cstdint>
#include <unordered_map>

namespace liftoff::host {

namespace {

// Awaits `request`, so that an end by RequestCancelled ends this task without an error.
Task<void> Quietly(Task<void> request) {
    try {
        co_await request;
    } catch (const RequestCancelled&) {
        // The owner has gone: there is nobody left to tell.
    }
}

}  // namespace

// The requests still waiting for their transfer, by number. Shared with the transfers' completions,
// which hold it weakly: one that comes after the owner has gone finds nothing.
struct ServerRequests::Pending {
    std::unordered_map<std::uint64_t, TaskCompletionSource<HttpResult>> sources;
    std::uint64_t next = 0;
    bool closing = false;
};

ServerRequests::ServerRequests() : pending_(std::make_shared<Pending>()) {}

ServerRequests::~ServerRequests() {
    pending_->closing = true;  // a request started by what these wake is cancelled at once
    auto sources = std::move(pending_->sources);
    for (auto& [id, source] : sources) source.TrySetException(std::make_exception_ptr(RequestCancelled()));
}

Task<HttpResult> ServerRequests::Fetch(HttpRequest request) {
    TaskCompletionSource<HttpResult> source;
    if (pending_->closing) {
        source.TrySetException(std::make_exception_ptr(RequestCancelled()));
        return source.GetTask();
    }
    const std::uint64_t id = pending_->next++;
    pending_->sources.emplace(id, source);
    std::weak_ptr<Pending> pending = pending_;
    try {
        HttpClient::Start(std::move(request), [pending = std::move(pending), id](HttpResult& result) {
            const auto p = pending.lock();
            if (!p) return;
            auto node = p->sources.extract(id);
            if (!node.empty()) node.mapped().TrySetResult(std::move(result));
        });
    } catch (...) {
        pending_->sources.erase(id);
        throw;
    }
    return source.GetTask();
}

void ServerRequests::Run(Task<void> request) { Quietly(std::move(request)).Forget(); }

}  // namespace liftoff::host
