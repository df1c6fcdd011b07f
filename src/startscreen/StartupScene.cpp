#include "startscreen/StartupScene.h"

#include "boot/BootScene.h"
#include "host/runtime/Engine.h"
#include "host/runtime/Scene.h"
#include "host/runtime/SceneObject.h"
#include "host/uikit/Button.h"
#include "host/uikit/Label.h"
#include "host/uikit/Slider.h"
#include "startscreen/DowndloadVersion.h"
#include "startscreen/StartController.h"

namespace liftoff {

StartController& StartupScene::CreateStartScreen(host::Scene& scene) {
    // The UI first, then the controller, which finds the UI when it is created.
    host::SceneObject& screen = scene.CreateObject(kStartScreenObject);
    host::SceneObject& loading = screen.CreateChild("NorLoadingUIForms");
    loading.CreateChild("Slider_Process").AddComponent<host::Slider>();
    loading.CreateChild("Txt_Process").AddComponent<host::Label>();
    loading.CreateChild("jiazai_9").AddComponent<host::Label>();
    host::SceneObject& box = loading.CreateChild("MsgBox");
    box.SetActive(false);
    host::SceneObject& tipRoot = box.CreateChild("Img_TipRoot");
    tipRoot.CreateChild("miaoshu1_36").AddComponent<host::Label>();
    tipRoot.CreateChild("Btn_Ok").AddComponent<host::Button>();
    loading.CreateChild("HEALTH_TIPS");
    return screen.AddComponent<StartController>();
}

StartupScene StartupScene::Build(const StartupSceneOptions& options) {
    StartupScene built;
    host::Scene& scene = host::Engine::CreateScene(options.sceneName);
    built.scene = &scene;

    built.startController = &CreateStartScreen(scene);

    // The start-up component, set up while its object is inactive so that every field holds its
    // value when the components are created.
    host::SceneObject& bootObject = scene.CreateObject(kBootObject);
    bootObject.SetActive(false);
    const bool fetchVersion = options.versionUrl.has_value();
    BootScene& boot = bootObject.AddComponent<BootScene>(!fetchVersion);
    boot.PlayMode = options.playMode;
    if (options.hostServerIP) boot.hostServerIP = *options.hostServerIP;
    if (options.gameVersion) boot.gameVersion = *options.gameVersion;
    built.bootScene = &boot;
    if (fetchVersion) {
        DowndloadVersion& fetch = bootObject.AddComponent<DowndloadVersion>();
        fetch.urlPath = *options.versionUrl;
        built.versionFetch = &fetch;
    }
    bootObject.SetActive(true);
    host::Engine::NotifySceneLoaded(scene);
    return built;
}

}  // namespace liftoff
