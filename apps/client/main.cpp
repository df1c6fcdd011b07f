// The client: builds the start-up scene and runs the engine loop in real time.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "boot/BootScene.h"
#include "host/core/Log.h"
#include "host/engine/Engine.h"

namespace {

volatile bool g_stop = false;

void OnSignal(int) { g_stop = true; }

struct Options {
    long long frames = 0;
};

void Usage() {
    std::printf(
        "usage: liftoff_client [--frames N]\n"
        "  --frames N   stop after N frames (default: run until Ctrl-C)\n");
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) {
            o.frames = std::atoll(argv[++i]);
        } else if (a == "--help" || a == "-h") {
            Usage();
            std::exit(0);
        } else {
            std::fprintf(stderr, "unknown option: %s\n", a.c_str());
            Usage();
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace liftoff;
    Options options;
    if (!Parse(argc, argv, options)) return 2;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    host::Engine::Reset(std::make_shared<host::RealClock>());
    auto& scene = host::Engine::CreateScene("Boot");
    auto& root = scene.CreateObject("Boot");
    root.AddComponent<BootScene>(true);

    host::Engine::Run(options.frames, &g_stop);
    host::Engine::Reset();
    return 0;
}
