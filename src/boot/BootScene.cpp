#include "boot/BootScene.h"

#include "boot/FsmManager.h"
#include "bus/EventManager.h"
#include "host/engine/Application.h"

namespace liftoff {

void BootScene::Awake() {
    s_instance = this;
    GamePlayMode = ERunMode::Host;
    host::Application::SetTargetFrameRate(60);
    host::Application::SetRunInBackground(true);
}

void BootScene::Start() {}

void BootScene::Update() {
    EventManager::Update();
    FsmManager::Update();
}

void BootScene::OnDestroy() {
    if (s_instance == this) s_instance = nullptr;
}

}  // namespace liftoff
