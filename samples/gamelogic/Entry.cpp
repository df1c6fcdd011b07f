// The sample game-logic library "HotUpdate". The host loads it from the bytes of its asset and calls
// Entry.Start once the patch flow is done. It is a tiny arena game built on the library the client
// carries: the arena's rules are a JSON asset of the package (read with the utility library), each
// round's line is built on the shared string builder, the scoreboard is fitted into its label with the
// UI text helpers, the last screen is captured to a file with the engine helpers, and the in-game
// debugger sits in the scene, hidden until its key chord (O held, then P) shows it.
//
// The host's and the libraries' symbols stay undefined here and resolve against the program.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "debugger/DebugManager.h"
#include "debugger/DebuggerComponent.h"
#include "enginetools/ScreenTool.h"
#include "host/assets/AssetHandle.h"
#include "host/assets/AssetPackageService.h"
#include "host/core/Errors.h"
#include "host/core/Format.h"
#include "host/core/Log.h"
#include "host/runtime/Application.h"
#include "host/runtime/Engine.h"
#include "host/runtime/Scene.h"
#include "host/runtime/SceneObject.h"
#include "host/loader/LibraryRegistrar.h"
#include "host/runtime/Routine.h"
#include "host/uikit/Label.h"
#include "host/uikit/RectTransform.h"
#include "uiwidgets/ColorConvert.h"
#include "uiwidgets/TextExtension.h"
#include "util/JsonReader.h"
#include "util/StringHelper.h"

namespace {

using namespace liftoff;

constexpr const char* kRulesAsset = "Assets/Config/arena.json";
constexpr const char* kGreetingAsset = "Assets/Config/motd.txt";

// One round of the arena: the player's hits against a wave of foes, scored by what was felled.
struct Round {
    std::int32_t foes = 0;
    std::int32_t foeHealth = 0;
    std::int32_t hits = 0;
    std::int32_t damagePerHit = 0;

    void FromJson(const host::JsonValue& json) {
        JsonReader::Field(json, "foes", foes);
        JsonReader::Field(json, "foeHealth", foeHealth);
        JsonReader::Field(json, "hits", hits);
        JsonReader::Field(json, "damagePerHit", damagePerHit);
    }
    std::int32_t Felled() const {
        const std::int64_t dealt = static_cast<std::int64_t>(hits) * damagePerHit;
        const std::int64_t felled = foeHealth > 0 ? dealt / foeHealth : 0;
        return static_cast<std::int32_t>(std::min<std::int64_t>(felled, foes));
    }
    std::int32_t Points() const { return Felled() * 100 + (Felled() == foes ? 250 : 0); }
};

// The arena's rules, from the package's JSON asset.
struct ArenaRules {
    float roundSeconds = 2.0f;
    std::vector<Round> rounds;

    void FromJson(const host::JsonValue& json) {
        JsonReader::Field(json, "roundSeconds", roundSeconds);
        JsonReader::Field(json, "rounds", rounds);
    }
};

// The text of a text asset of the default package, or empty when it cannot be loaded.
std::string TextOf(const host::AssetHandle& handle) {
    const auto asset = handle.GetAssetObject<host::TextAsset>();
    return asset != nullptr ? asset->text() : std::string();
}

// Plays the rounds one after another and ends the game. The game does not end while the debugger is
// shown: it waits until the chord hides it again.
class ArenaGame final : public host::Component {
public:
    host::WeakRef<host::SceneObject> debugger;
    host::WeakRef<host::Label> scoreboard;

protected:
    void Start() override {
        // The debugger has started (it was created first) and captures the log from here on; the chord
        // shows it.
        if (host::SceneObject* d = debugger.Get()) d->SetActive(false);
        StartCoroutine(Play());
    }

private:
    host::Routine Play() {
        auto rulesLoad = host::AssetPackageService::LoadAssetAsync<host::TextAsset>(kRulesAsset);
        co_await rulesLoad;
        const auto rules = JsonReader::Parse<ArenaRules>(TextOf(*rulesLoad));
        rulesLoad->Release();

        std::int32_t score = 0;
        std::int32_t best = 0;
        for (std::size_t i = 0; i < rules.rounds.size(); ++i) {
            co_await host::WaitForSeconds{rules.roundSeconds};
            const Round& round = rules.rounds[i];
            score += round.Points();
            best = std::max(best, round.Points());
            StringHelper::Clear();
            StringHelper::Append("Arena: round ", static_cast<std::int32_t>(i + 1), ": ", round.Felled(), " of ",
                                 round.foes, " foes felled, ", round.Points(), " points");
            host::Log::Info(StringHelper::Result());
        }
        host::Log::Info(host::Format("Arena: {0} rounds played, score {1:N0}, best round {2}",
                                     static_cast<std::int32_t>(rules.rounds.size()), score, best));

        auto greetingLoad = host::AssetPackageService::LoadAssetAsync<host::TextAsset>(kGreetingAsset);
        co_await greetingLoad;
        ShowScoreboard(TextOf(*greetingLoad), score);
        greetingLoad->Release();

        // A screenshot the user folder cannot take (read-only, full) does not end the game early.
        try {
            ScreenTool::Instance().ScreenShotFile("arena.png");
        } catch (const host::Exception& e) {
            host::Log::Warning(host::Format("Arena: no screenshot: {0}", std::string(e.what())));
        }
        co_await host::WaitUntil{[this] { return !DebuggerShown(); }};
        host::Log::Info("Arena: game over");
        host::Application::Quit();
    }

    // The greeting and the score on the one-line scoreboard, cut with an ellipsis when too long.
    void ShowScoreboard(const std::string& greeting, std::int32_t score) {
        host::Label* label = scoreboard.Get();
        if (label == nullptr) return;
        label->SetColor(score >= 2000 ? host::Color(1.0f, 0.84f, 0.0f, 1.0f) : host::Color::White());
        TextExtension::SetTextWithEllipsis(label, host::Format("{0:N0} | {1}", score, greeting));
        const host::Color32 c = ColorConvert::ToColor32(label->GetColor());
        host::Log::Info(host::Format("Arena: scoreboard \"{0}\" in #{1:x2}{2:x2}{3:x2}", label->Text(), c.r, c.g, c.b));
    }

    bool DebuggerShown() const {
        const host::SceneObject* d = debugger.Get();
        return d != nullptr && d->ActiveInHierarchy();
    }
};

// The arena scene: the debugger (created first, so that it starts before the game hides it), its key
// chord with an empty debug object, and the game with its scoreboard.
void BuildArenaScene() {
    host::Scene& scene = host::Engine::CreateScene("Arena");
    host::SceneObject& debuggerObject = scene.CreateObject("Debugger");
    debuggerObject.AddComponent<DebuggerComponent>();
    host::SceneObject& debugObject = scene.CreateObject("Debug");
    debugObject.SetActive(false);
    scene.CreateObject("DebugManager").AddComponent<DebugManager>().Debug = &debugObject;

    host::SceneObject& board = scene.CreateObject("Scoreboard");
    board.AddComponent<host::RectTransform>().sizeDelta = {280.0f, 14.0f};
    host::Label& label = board.AddComponent<host::Label>();

    ArenaGame& game = scene.CreateObject("Arena").AddComponent<ArenaGame>();
    game.debugger = &debuggerObject;
    game.scoreboard = &label;
    host::Engine::NotifySceneLoaded(scene);
}

class Entry {
public:
    static void Start() {
        host::Log::Info("Entry.Start: game logic running");
        BuildArenaScene();
    }
};

}  // namespace

LIFTOFF_REGISTER_LIBRARY(registrar) {
    registrar.SetLibraryName("HotUpdate");
    registrar.AddType("Entry");
    registrar.AddStaticOperation("Entry", "Start", &Entry::Start);
}
