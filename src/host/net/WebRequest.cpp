#include "host/net/WebRequest.h"

#include "host/net/HttpClient.h"

namespace liftoff::host {

void WebRequestOperation::Finish(bool ok, long code, std::string text, std::string error) {
    success_ = ok;
    code_ = code;
    text_ = std::move(text);
    error_ = std::move(error);
    Complete();
}

std::shared_ptr<WebRequestOperation> WebRequest::Get(const std::string& url, int timeoutSeconds) {
    auto op = std::make_shared<WebRequestOperation>();
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    request.maxBodyBytes = std::int64_t{64} << 20;
    HttpClient::Start(std::move(request), [op](HttpResult& r) {
        op->Finish(r.ok, r.status, std::move(r.body), r.ok ? std::string() : r.error);
    });
    return op;
}

}  // namespace liftoff::host
