#include "debugger/DebugManager.h"

#include <gtest/gtest.h>

#include "DebuggerTestPeer.h"
#include "host/runtime/Engine.h"
#include "host/input/Input.h"

namespace liftoff {
namespace {

using host::KeyCode;

class DebugManagerTest : public testing::DebuggerFixture {
protected:
    void SetUp() override {
        DebuggerFixture::SetUp();
        host::Input::ResetForTests();
        scene = &host::Engine::CreateScene("Main");
        debugObject = &scene->CreateObject("Debug");
        manager = &scene->CreateObject("DebugManager").AddComponent<DebugManager>();
        manager->Debug = debugObject;
    }
    void TearDown() override {
        if (DebuggerComponent* d = DebuggerComponent::instance.Get()) d->UnregisterDebuggerWindow("Console");
        host::Input::ResetForTests();
        DebuggerFixture::TearDown();
    }
    host::SceneObject& AddDebugger() {
        host::SceneObject& o = scene->CreateObject("Debugger");
        o.AddComponent<DebuggerComponent>();
        return o;
    }

    host::Scene* scene = nullptr;
    host::SceneObject* debugObject = nullptr;
    DebugManager* manager = nullptr;
};

TEST_F(DebugManagerTest, PGoingDownWhileOIsHeldTogglesBothObjectsEachFromItsOwnState) {
    host::SceneObject& debuggerObject = AddDebugger();
    debugObject->SetActive(false);
    Frame();
    EXPECT_TRUE(manager->GetSceneObject().SurvivesSceneLoad());

    host::Input::PressKey(KeyCode::O);
    Frame();
    host::Input::PressKey(KeyCode::P);
    Frame();
    EXPECT_TRUE(debugObject->ActiveSelf());
    EXPECT_FALSE(debuggerObject.ActiveSelf());
    Frame();  // P is held, not going down: nothing
    EXPECT_TRUE(debugObject->ActiveSelf());
}

TEST_F(DebugManagerTest, TheChordNeedsPGoingDownWithOHeldOrGoingDownTogether) {
    host::Input::PressKey(KeyCode::P);
    Frame();
    EXPECT_TRUE(debugObject->ActiveSelf());  // P without O
    host::Input::PressKey(KeyCode::O);
    Frame();
    EXPECT_TRUE(debugObject->ActiveSelf());  // O going down while P is held
    host::Input::ReleaseKey(KeyCode::P);
    host::Input::ReleaseKey(KeyCode::O);
    Frame();
    host::Input::PressKey(KeyCode::O);
    host::Input::PressKey(KeyCode::P);
    Frame();
    EXPECT_FALSE(debugObject->ActiveSelf());  // both in the same frame
}

TEST_F(DebugManagerTest, WithoutALiveDebuggerOnlyTheDebugObjectIsToggled) {
    host::SceneObject& debuggerObject = AddDebugger();
    Frame();
    DebuggerComponent::instance.Get()->UnregisterDebuggerWindow("Console");
    host::Engine::DestroyImmediate(debuggerObject);
    host::Input::PressKey(KeyCode::O);
    host::Input::PressKey(KeyCode::P);
    Frame();
    EXPECT_FALSE(debugObject->ActiveSelf());
}

TEST_F(DebugManagerTest, ADebugObjectUnderAnInactiveParentIsSwitchedOnByItsHierarchyState) {
    host::SceneObject& parent = scene->CreateObject("Parent");
    host::SceneObject& child = parent.CreateChild("Child");
    parent.SetActive(false);
    manager->Debug = &child;
    host::Input::PressKey(KeyCode::O);
    host::Input::PressKey(KeyCode::P);
    Frame();
    EXPECT_TRUE(child.ActiveSelf());  // it was inactive in the scene, so it is set active

    manager->Debug = nullptr;  // an unset object is left alone
    host::Input::ReleaseKey(KeyCode::P);
    Frame();
    host::Input::PressKey(KeyCode::P);
    Frame();
}

}  // namespace
}  // namespace liftoff
