#include "startscreen/DowndloadVersion.h"

#include "boot/BootScene.h"
#include "host/core/Format.h"
#include "host/core/Log.h"
#include "host/runtime/Engine.h"
#include "host/runtime/SceneObject.h"
#include "host/net/WebRequest.h"
#include "startscreen/StartController.h"

namespace liftoff {

void DowndloadVersion::Awake() {
    controller = host::Engine::FindObjectOfType<StartController>();
    StartCoroutine(DownFile(urlPath));
}

namespace {

// `text` as it may stand in one log line: control characters and backslashes written as escapes.
std::string EscapeForLog(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') out += "\\\\";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) out += host::Format("\\x{0:X2}", static_cast<std::int32_t>(c));
        else out += ch;
    }
    return out;
}

}  // namespace

host::Routine DowndloadVersion::DownFile(std::string url) {
    const auto request = host::WebRequest::Get(url);
    co_await request;

    // Any answer outside 200-299 is a failed fetch, as is a transport error: an error page is no version.
    if (!request->IsSuccess()) {
        Failed(url, request->Error());
        co_return;
    }

    const std::string& text = request->Text();
    if (text == "." || text == "..") {
        host::Log::Error(
            host::Format("DowndloadVersion: the fetched version text \"{0}\" is not a usable version.", text));
        Failed(url, "the text is not a usable version.");
        co_return;
    }
    host::Log::Info("下载完成 : " + EscapeForLog(text));
    BootScene* boot = GetSceneObject().GetComponent<BootScene>();
    if (boot == nullptr) {
        host::Log::Error(host::Format(
            "DowndloadVersion: no BootScene on '{0}' to take the fetched game version; start-up does not go on.",
            GetSceneObject().Path()));
        co_return;
    }
    boot->gameVersion = text;
    boot->SetEnabled(true);
}

void DowndloadVersion::Failed(const std::string& url, std::string why) {
    // The request's error may end with the address, which the line names first.
    const std::string suffix = " (" + url + ")";
    if (why.size() >= suffix.size() && why.compare(why.size() - suffix.size(), suffix.size(), suffix) == 0)
        why.resize(why.size() - suffix.size());
    host::Log::Error(host::Format("下载失败 : {0}: {1}", EscapeForLog(url), why));
    StartController* screen = controller.Get();
    if (screen == nullptr) {
        host::Log::Error("DowndloadVersion: no start screen to show the failed version fetch on; it is not retried.");
        return;
    }
    screen->ShowFailureBox("网络连接失败", StartController::OkAction::Bind<&DowndloadVersion::Retry>(this));
}

void DowndloadVersion::Retry() { StartCoroutine(DownFile(urlPath)); }

}  // namespace liftoff
