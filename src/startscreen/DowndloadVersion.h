// Fetches the game version as a text from a web server before the start-up component runs: on success
// the text becomes BootScene::gameVersion and the BootScene on the same object (held disabled by the
// scene) is enabled; a failure is shown in the start screen's message box, whose OK fetches again.
#pragma once

#include <string>

#include "host/core/Object.h"
#include "host/runtime/Component.h"
#include "host/runtime/Routine.h"

namespace liftoff {

class StartController;

/// Component beside a disabled BootScene. Owned by its scene object; refers to the start screen weakly.
class DowndloadVersion : public host::Component {
public:
    /// Address of the version text; set before the component is created (no default).
    std::string urlPath;

protected:
    /// Finds the start screen and starts the fetch of `urlPath`.
    void Awake() override;

private:
    /// The fetch routine: GET `url`; on success store the text and enable BootScene, on failure show
    /// the retry box. A text of "." or ".." is no version (it would name another folder of the content
    /// server) and fails the fetch. The logged text has its control characters escaped.
    host::Routine DownFile(std::string url);
    /// Logs the failed fetch of `url` ("下载失败 : <url>: <why>", `why` the status or transport error)
    /// and shows the retry box, a failure box of the start screen.
    void Failed(const std::string& url, std::string why);
    /// The OK action of the failure box: fetches again, from `urlPath` as it is at the press.
    void Retry();

    host::WeakRef<StartController> controller;
};

}  // namespace liftoff
