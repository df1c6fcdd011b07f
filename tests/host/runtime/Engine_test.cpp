#include "host/runtime/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/core/Errors.h"
#include "host/core/Log.h"
#include "support/EngineFixture.h"

namespace liftoff::host {
namespace {

std::vector<std::string>* g_journal = nullptr;

class Probe : public Component {
public:
    std::string tag;
    bool throwInUpdate = false;

protected:
    void Awake() override { Note("awake"); }
    void OnEnable() override { Note("enable"); }
    void Start() override { Note("start"); }
    void Update() override {
        Note("update");
        if (throwInUpdate) throw InvalidOperationException("update failed");
    }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

private:
    void Note(const char* what) { g_journal->push_back(tag + ":" + what); }
};

class EngineTest : public liftoff::testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_journal = &journal;
    }
    Probe& Add(SceneObject& o, const std::string& tag, bool enabled = true) {
        Probe& p = o.AddComponent<Probe>(enabled);
        p.tag = tag;
        return p;
    }
    std::vector<std::string> journal;
};

TEST_F(EngineTest, DisabledComponentIsCreatedButNotStartedUntilEnabled) {
    auto& scene = Engine::CreateScene("s");
    auto& obj = scene.CreateObject("o");
    journal.clear();
    Probe& p = obj.AddComponent<Probe>(false);
    p.tag = "p";
    EXPECT_EQ(journal, (std::vector<std::string>{":awake"}));  // created at once, before the tag was set
    journal.clear();
    Frame();
    EXPECT_TRUE(journal.empty());
    p.SetEnabled(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"p:enable"}));
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"p:enable", "p:start", "p:update"}));
    p.SetEnabled(false);
    Frame();
    EXPECT_EQ(journal.back(), "p:disable");
}

TEST_F(EngineTest, PerFrameStepsRunInCreationOrderAndAnErrorDoesNotStopTheOthers) {
    auto& scene = Engine::CreateScene("s");
    auto& a = scene.CreateObject("a");
    auto& b = scene.CreateObject("b");
    Add(b, "1").throwInUpdate = true;
    Add(a, "2");
    Add(b, "3");
    journal.clear();
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"1:start", "2:start", "3:start", "1:update", "2:update", "3:update"}));
    EXPECT_EQ(log.Messages(LogType::Exception), (std::vector<std::string>{"InvalidOperationException: update failed"}));
}

// For its lifetime every log line also goes to a hook that fails; the failures are collected.
class FailingHook {
public:
    FailingHook() {
        Log::SetHookErrorSink([this](std::string_view report) { reports.emplace_back(report); });
        Log::MessageReceived().Add(hook_);
    }
    ~FailingHook() {
        Log::MessageReceived().Remove(hook_);
        Log::SetHookErrorSink(nullptr);
    }
    FailingHook(const FailingHook&) = delete;
    FailingHook& operator=(const FailingHook&) = delete;

    std::vector<std::string> reports;

private:
    Log::Hook hook_{
        [](const std::string&, const std::string&, LogType) { throw IOException("No space left on device"); }};
};

TEST_F(EngineTest, ErrorsOfCallbacksRoutinesAndServicesAreLoggedWithoutThrowingWhenEveryHookFails) {
    struct FailingRoutine : Component {
        void Start() override { StartCoroutine(Run()); }
        Routine Run() {
            co_await NextFrame{};
            throw InvalidOperationException("routine failed");
        }
    };
    auto& scene = Engine::CreateScene("s");
    Add(scene.CreateObject("a"), "1").throwInUpdate = true;
    scene.CreateObject("r").AddComponent<FailingRoutine>();
    Add(scene.CreateObject("b"), "2");
    const Engine::FrameService service([] { throw InvalidOperationException("service failed"); });
    Engine::AddFrameService(service);
    FailingHook failing;
    journal.clear();
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_NO_THROW(Frame()) << frame;
        EXPECT_FALSE(Engine::InFrame()) << frame;
    }
    Engine::RemoveFrameService(service);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "2:update"), 3)
        << "the later component updates in every frame";
    EXPECT_EQ(log.Messages(LogType::Exception),
              (std::vector<std::string>{
                  "InvalidOperationException: update failed", "InvalidOperationException: service failed",
                  "InvalidOperationException: update failed", "InvalidOperationException: routine failed",
                  "InvalidOperationException: service failed", "InvalidOperationException: update failed",
                  "InvalidOperationException: service failed"}));
    EXPECT_EQ(failing.reports.size(), log.Lines().size()) << "one report per line the failing hook was given";
}

TEST_F(EngineTest, InactiveObjectDefersAwakeAndStopsUpdates) {
    auto& scene = Engine::CreateScene("s");
    auto& parent = scene.CreateObject("parent");
    auto& child = parent.CreateChild("child");
    parent.SetActive(false);
    Add(child, "c");
    EXPECT_TRUE(journal.empty());
    Frame();
    EXPECT_TRUE(journal.empty());
    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c:awake", "c:enable"}));
    Frame();
    parent.SetActive(false);
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"c:awake", "c:enable", "c:start", "c:update", "c:disable"}));
}

TEST_F(EngineTest, DestroyDuringAFrameHappensAtItsEndAndClearsWeakReferences) {
    auto& scene = Engine::CreateScene("s");
    auto& obj = scene.CreateObject("o");
    Probe& p = Add(obj, "p");
    WeakRef<Probe> ref(&p);
    WeakRef<SceneObject> objRef(&obj);
    Frame();
    journal.clear();
    p.throwInUpdate = false;
    struct Killer : Component {
        SceneObject* victim = nullptr;
        void Update() override { Engine::Destroy(*victim); }
    };
    auto& k = scene.CreateObject("k").AddComponent<Killer>();
    k.victim = &obj;
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    EXPECT_EQ(journal, (std::vector<std::string>{"p:update", "p:disable", "p:destroy"}));
}

TEST_F(EngineTest, FindByPathNamesThePathAndStartObjectWhenMissing) {
    auto& scene = Engine::CreateScene("s");
    auto& root = scene.CreateObject("Root");
    auto& ui = root.CreateChild("NorLoadingUIForms");
    auto& box = ui.CreateChild("MsgBox");
    box.CreateChild("Img_TipRoot").CreateChild("Btn_Ok");
    box.SetActive(false);
    EXPECT_EQ(ui.Find("MsgBox/Img_TipRoot/Btn_Ok")->Name(), "Btn_Ok");  // inactive ones are found too
    EXPECT_EQ(scene.Find("Root/NorLoadingUIForms/MsgBox")->Name(), "MsgBox");
    EXPECT_EQ(ui.Find("MsgBox//Btn_Ok"), nullptr);
    EXPECT_EQ(ui.Find(""), nullptr);
    try {
        ui.FindOrThrow("MsgBox/Nope");
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Scene object not found: \"MsgBox/Nope\" (relative to \"Root/NorLoadingUIForms\").");
    }
}

TEST_F(EngineTest, FindObjectOfTypeSkipsInactiveObjectsAndGetComponentInChildrenSearchesDepthFirst) {
    auto& scene = Engine::CreateScene("s");
    auto& off = scene.CreateObject("off");
    Add(off, "x");
    off.SetActive(false);
    auto& on = scene.CreateObject("on");
    auto& deep = on.CreateChild("a").CreateChild("b");
    Probe& wanted = Add(deep, "y");
    Add(on.CreateChild("c"), "z");
    EXPECT_EQ(Engine::FindObjectOfType<Probe>(), &wanted);
    EXPECT_EQ(on.GetComponentInChildren<Probe>(), &wanted);
    EXPECT_EQ(off.GetComponentInChildren<Probe>(), nullptr);
    EXPECT_NE(off.GetComponentInChildren<Probe>(true), nullptr);
}

TEST_F(EngineTest, DontDestroyOnLoadSurvivesUnloadingItsScene) {
    auto& scene = Engine::CreateScene("s");
    auto& keep = scene.CreateObject("keep");
    Probe& p = Add(keep, "k");
    keep.DontDestroyOnLoad();
    Add(scene.CreateObject("gone"), "g");
    Engine::UnloadScene(scene);
    EXPECT_EQ(Engine::FindObjectOfType<Probe>(), &p);
    EXPECT_TRUE(keep.SurvivesSceneLoad());
}

// Notes the number of children its object has each time the engine says they changed.
class ChildWatcher : public Component {
public:
    std::vector<std::size_t> seen;

protected:
    void OnTransformChildrenChanged() override { seen.push_back(GetSceneObject().Children().size()); }
};

TEST_F(EngineTest, ComponentsAreToldWhenAChildIsCreatedMovedOrDestroyed) {
    auto& scene = Engine::CreateScene("s");
    auto& parent = scene.CreateObject("parent");
    auto& other = scene.CreateObject("other");
    auto& watcher = parent.AddComponent<ChildWatcher>(false);  // disabled ones are told too
    auto& otherWatcher = other.AddComponent<ChildWatcher>();
    auto& a = parent.CreateChild("a");
    a.CreateChild("grandchild");  // not a child of parent
    auto& b = other.CreateChild("b");
    b.SetParent(&parent);
    Engine::DestroyImmediate(a);
    EXPECT_EQ(watcher.seen, (std::vector<std::size_t>{1, 2, 1}));
    EXPECT_EQ(otherWatcher.seen, (std::vector<std::size_t>{1, 0}));

    struct Killer : Component {
        SceneObject* victim = nullptr;
        std::vector<std::size_t>* seen = nullptr;
        std::size_t seenInFrame = 0;
        void Update() override {
            Engine::Destroy(*victim);
            seenInFrame = seen->size();
        }
    };
    auto& killer = scene.CreateObject("k").AddComponent<Killer>();
    killer.victim = &b;
    killer.seen = &watcher.seen;
    Frame();
    EXPECT_EQ(killer.seenInFrame, 3u) << "a child destroyed during a frame goes at its end";
    EXPECT_EQ(watcher.seen, (std::vector<std::size_t>{1, 2, 1, 0}));
}

TEST_F(EngineTest, ObjectsBeingDestroyedOrNotYetAwakeAreNotToldAboutTheirChildren) {
    auto& scene = Engine::CreateScene("s");
    auto& sleeping = scene.CreateObject("sleeping");
    sleeping.SetActive(false);
    auto& asleep = sleeping.AddComponent<ChildWatcher>();
    sleeping.CreateChild("c");
    EXPECT_TRUE(asleep.seen.empty()) << "its Awake has not run";

    auto& doomed = scene.CreateObject("doomed");
    doomed.CreateChild("x");
    doomed.CreateChild("y");
    struct Journal : ChildWatcher {
        std::vector<std::size_t>* out = nullptr;
        ~Journal() override { *out = seen; }
    };
    std::vector<std::size_t> seenBeforeDestruction;
    doomed.AddComponent<Journal>().out = &seenBeforeDestruction;
    Engine::DestroyImmediate(doomed);
    EXPECT_TRUE(seenBeforeDestruction.empty());
}

TEST_F(EngineTest, AnObjectCannotBePlacedBelowItself) {
    auto& scene = Engine::CreateScene("s");
    auto& root = scene.CreateObject("root");
    auto& leaf = root.CreateChild("mid").CreateChild("leaf");
    EXPECT_THROW(root.SetParent(&root), InvalidOperationException);
    EXPECT_THROW(root.SetParent(&leaf), InvalidOperationException);
    EXPECT_EQ(leaf.Path(), "root/mid/leaf");
    leaf.SetParent(nullptr);
    EXPECT_EQ(scene.Find("leaf"), &leaf);
    EXPECT_EQ(leaf.Path(), "leaf");
    EXPECT_TRUE(root.Find("mid")->Children().empty());
}

TEST_F(EngineTest, FrameServicesRunAfterRoutinesAndFrameCountAdvances) {
    auto& scene = Engine::CreateScene("s");
    Add(scene.CreateObject("o"), "p");
    std::vector<std::int32_t> frames;
    Engine::AddFrameService(Engine::FrameService([&] { frames.push_back(Time::FrameCount()); }));
    Frames(3);
    EXPECT_EQ(frames, (std::vector<std::int32_t>{1, 2, 3}));
}

}  // namespace
}  // namespace liftoff::host
