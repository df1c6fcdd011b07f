// The client: builds the start-up scene and runs the engine loop in real time, showing the start screen
// on the terminal and feeding it the keys typed. It ends when the game logic quits, after a frame limit,
// on Ctrl-C, or with status 1 when a message box cannot be answered or the game logic cannot start (see
// Usage.txt).
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ClientOptions.h"
#include "ClientUsage.h"
#include "TerminalMode.h"
#include "TerminalView.h"
#include "boot/BootScene.h"
#include "boot/FsmPatchDone.h"
#include "host/core/Log.h"
#include "host/runtime/Application.h"
#include "host/runtime/Engine.h"
#include "host/net/HttpClient.h"
#include "startscreen/StartController.h"
#include "startscreen/StartupScene.h"

namespace {

volatile bool g_stop = false;

void OnSignal(int) { g_stop = true; }

void Usage(std::FILE* to) { std::fputs(liftoff::client::kUsage, to); }

std::string DefaultAppFolder(const char* argv0) {
#ifdef LIFTOFF_SAMPLE_APP_DIR
    (void)argv0;
    return LIFTOFF_SAMPLE_APP_DIR;
#else
    return (std::filesystem::path(argv0).parent_path() / "app").string();
#endif
}

// Reports a bad command line: the reason, then the usage.
int BadOptions(const std::string& why) {
    std::fprintf(stderr, "liftoff_client: %s\n\n", why.c_str());
    Usage(stderr);
    return 2;
}

// Reports why the run could not go on.
int Failed(const std::string& why) {
    std::fprintf(stderr, "liftoff_client: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace liftoff;
    const client::ParsedOptions parsed =
        client::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), DefaultAppFolder(argv[0]));
    if (parsed.error) return BadOptions(*parsed.error);
    const client::ClientOptions& options = parsed.options;
    if (options.help) {
        Usage(stdout);
        return 0;
    }
    if (auto why = client::MakeUserFolder(options.userFolder)) return BadOptions(*why);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    host::Application::SetPlatform(options.platform);
    host::Application::SetDataPath(options.appFolder + "/Data");
    host::Application::SetStreamingAssetsPath(options.appFolder + "/StreamingAssets");
    host::Application::SetPersistentDataPath(options.userFolder);

    host::Engine::Reset(std::make_shared<host::RealClock>());
    StartupScene scene = StartupScene::Build(options.scene);
    StartController* screen = scene.startController.Get();
    if (screen == nullptr) {
        std::fprintf(stderr, "liftoff_client: the start screen could not be built\n");
        return 1;
    }
    // Keys are read from standard input only when it is a terminal.
    const client::TerminalMode keys(STDIN_FILENO);
    client::TerminalView view(*screen, {.autoConfirm = options.yes,
                                        .out = stdout,
                                        .input = keys.Active() ? STDIN_FILENO : -1,
                                        .redrawInPlace = ::isatty(STDOUT_FILENO) != 0});
    host::Engine::AddFrameService(host::Engine::FrameService::Bind<&client::TerminalView::Tick>(&view));

    // When the game logic cannot start there is nothing to go on with: end with the error.
    std::optional<std::string> startFailure;
    FsmPatchDone::StartFailed().Add([&](const std::string& error) {
        startFailure = error;
        g_stop = true;
    });

    host::Engine::Run(options.frames, &g_stop);
    host::Engine::Reset();
    host::HttpClient::Shutdown();
    if (view.Failure()) return Failed(*view.Failure());
    if (startFailure) return Failed("the game logic could not start: " + *startFailure);
    return 0;
}
