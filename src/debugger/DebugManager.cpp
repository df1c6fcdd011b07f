#include "debugger/DebugManager.h"

#include "debugger/DebuggerComponent.h"
#include "host/input/Input.h"

namespace liftoff {

namespace {
void Toggle(host::SceneObject& object) { object.SetActive(!object.ActiveInHierarchy()); }
}  // namespace

void DebugManager::Start() { GetSceneObject().DontDestroyOnLoad(); }

void DebugManager::Update() {
    if (!host::Input::GetKeyDown(host::KeyCode::P)) return;
    if (!host::Input::GetKey(host::KeyCode::O)) return;
    if (host::SceneObject* debug = Debug.Get()) Toggle(*debug);
    if (DebuggerComponent* debugger = DebuggerComponent::instance.Get()) Toggle(debugger->GetSceneObject());
}

}  // namespace liftoff
