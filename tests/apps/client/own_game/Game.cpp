// A small game of its own: reads its levels from a JSON asset of the package, announces each one,
// colours its banner, takes a screenshot, places the in-game debugger and ends.
#include "debugger/DebugManager.h"
#include "debugger/DebuggerComponent.h"
#include "enginetools/ScreenTool.h"
#include "host/assets/AssetHandle.h"
#include "host/assets/AssetPackageService.h"
#include "host/core/Format.h"
#include "host/core/Log.h"
#include "host/runtime/Application.h"
#include "host/runtime/Engine.h"
#include "host/runtime/Scene.h"
#include "host/runtime/SceneObject.h"
#include "host/loader/LibraryRegistrar.h"
#include "host/runtime/Routine.h"
#include "uiwidgets/ColorConvert.h"
#include "util/JsonReader.h"
#include "util/StringHelper.h"
#include "Levels.h"

namespace {

using namespace liftoff;
using own_game::Level;
using own_game::Levels;

class Game final : public host::Component {
protected:
    void Start() override { StartCoroutine(Play()); }

private:
    host::Routine Play() {
        auto load = host::AssetPackageService::LoadAssetAsync<host::TextAsset>("Assets/Config/levels.json");
        co_await load;
        const auto asset = load->GetAssetObject<host::TextAsset>();
        const Levels levels = JsonReader::Parse<Levels>(asset != nullptr ? asset->text() : "{}");
        load->Release();
        for (const Level& level : levels.levels) {
            StringHelper::Clear();
            StringHelper::Append("OwnGame: level ", level.name, " with ", level.stars, " stars");
            host::Log::Info(StringHelper::Result());
        }
        const host::Color32 banner = ColorConvert::ToColor32(host::Color(0.0f, 0.5f, 1.0f, 1.0f));
        host::Log::Info(host::Format("OwnGame: banner #{0:x2}{1:x2}{2:x2}", banner.r, banner.g, banner.b));
        ScreenTool::Instance().ScreenShotFile("own-game.png");
        co_await host::WaitForSeconds{0.2f};
        host::Log::Info(host::Format("OwnGame: debugger placed: {0}", DebuggerComponent::instance.Get() != nullptr));
        host::Application::Quit();
    }
};

void BuildScene() {
    host::Scene& scene = host::Engine::CreateScene("OwnGame");
    scene.CreateObject("Debugger").AddComponent<DebuggerComponent>();
    host::SceneObject& debug = scene.CreateObject("Debug");
    debug.SetActive(false);
    scene.CreateObject("DebugManager").AddComponent<DebugManager>().Debug = &debug;
    scene.CreateObject("Game").AddComponent<Game>();
    host::Engine::NotifySceneLoaded(scene);
}

class Entry {
public:
    static void Start() {
        host::Log::Info("OwnGame: started");
        BuildScene();
    }
};

}  // namespace

LIFTOFF_REGISTER_LIBRARY(registrar) {
    registrar.SetLibraryName("HotUpdate");
    registrar.AddType("Entry");
    registrar.AddStaticOperation("Entry", "Start", &Entry::Start);
}
