// A package's requests to its content servers as awaited tasks (host/tasks/Task.h): a transfer's result
// resumes its awaiter on the main thread, in the frame step in which the transfer ends, and "ask each
// server in turn until one answers" is written once, for the version, the manifest and its signature.
//
// A request never outlives its owner: when the owner goes (or the service is reset, which drops its
// packages), every request still pending ends at once with RequestCancelled, thrown from the await.
// The coroutines that await a request do not catch it, so none of their code runs past that await:
// they end, and the one that started them (ServerRequests::Run) ends without a log line.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/core/Errors.h"
#include "host/net/HttpClient.h"
#include "host/tasks/Task.h"

namespace liftoff::host {

/// The end of a request whose owner went before its answer came.
class RequestCancelled : public Exception {
public:
    RequestCancelled() : Exception("The request was cancelled: its owner has gone.") {}
    const char* KindName() const noexcept override { return "RequestCancelled"; }
};

/// What asking one server gave: a value, or the error that says why not.
template <typename T>
struct ServerAnswer {
    std::optional<T> Value;
    std::string Error;
};

/// The transfers of one owner (a package), which keeps this object as its last member so that it goes
/// first. Not copyable; main thread only.
class ServerRequests {
public:
    ServerRequests();
    /// Ends every request still pending with RequestCancelled, inside this call; their transfers' results,
    /// should they still come, are dropped.
    ~ServerRequests();
    ServerRequests(const ServerRequests&) = delete;
    ServerRequests& operator=(const ServerRequests&) = delete;

    /// Starts `request` (HttpClient::Start, its completion on the main thread). The task ends with the
    /// transfer's result in the frame step in which the transfer ends, or with RequestCancelled when this
    /// object goes first.
    Task<HttpResult> Fetch(HttpRequest request);

    /// Asks each of `urls` in turn with `attempt`, the next only once the one before has answered, until
    /// one gives a value. Ends with that value, or, when none gives one, with the first error. An error
    /// thrown by an attempt (RequestCancelled) passes out.
    template <typename T>
    static Task<ServerAnswer<T>> AskEachServer(std::vector<std::string> urls,
                                               std::function<Task<ServerAnswer<T>>(const std::string& url)> attempt);

    /// Lets `request` run to its end with nobody awaiting it. An end by RequestCancelled is quiet; any
    /// other error goes to the error log.
    static void Run(Task<void> request);

private:
    struct Pending;
    std::shared_ptr<Pending> pending_;
};

template <typename T>
Task<ServerAnswer<T>> ServerRequests::AskEachServer(
    std::vector<std::string> urls, std::function<Task<ServerAnswer<T>>(const std::string& url)> attempt) {
    std::string firstError;
    for (const std::string& url : urls) {
        ServerAnswer<T> answer = co_await attempt(url);
        if (answer.Value) co_return answer;
        if (firstError.empty()) firstError = std::move(answer.Error);
    }
    co_return ServerAnswer<T>{std::nullopt, std::move(firstError)};
}

}  // namespace liftoff::host
