#include "startscreen/StartController.h"

#include <algorithm>
#include <string_view>

#include "boot/PatchEventMessageDefine.h"
#include "boot/PatchUpdater.h"
#include "host/core/Errors.h"
#include "host/core/Format.h"
#include "host/core/Type.h"
#include "host/runtime/SceneObject.h"
#include "host/uikit/Button.h"
#include "host/uikit/Label.h"
#include "host/uikit/Slider.h"

namespace liftoff {
namespace {

using Messages = PatchEventMessageDefine;

/// The object a weak reference names; a missing or destroyed one is a null reference.
template <typename T>
T& Need(const host::WeakRef<T>& ref) {
    T* p = ref.Get();
    if (p == nullptr) throw host::NullReferenceException();
    return *p;
}

/// The component T on the object at `path` below `from`; a clear error when either is missing.
template <typename T>
T& ComponentAt(const host::SceneObject& from, std::string_view path, std::string_view kind) {
    host::SceneObject& object = from.FindOrThrow(path);
    T* component = object.GetComponent<T>();
    if (component == nullptr)
        throw host::InvalidOperationException(
            host::Format("The start screen needs a {0} on '{1}'.", kind, object.Path()));
    return *component;
}

/// Bytes in MB, single precision: the count as a float times 2^-20.
float Megabytes(std::int64_t bytes) { return static_cast<float>(bytes) * (1.0f / 1048576.0f); }

/// A size in MB with one decimal.
std::string MegabytesText(float megabytes) { return host::Format("{0:F1}", megabytes); }

void BeginDownloadWebFiles() { PatchUpdater::HandleOperation(EPatchOperation::BeginDownloadWebFiles); }
void TryUpdateStaticVersion() { PatchUpdater::HandleOperation(EPatchOperation::TryUpdateStaticVersion); }
void TryUpdatePatchManifest() { PatchUpdater::HandleOperation(EPatchOperation::TryUpdatePatchManifest); }
void TryDownloadWebFiles() { PatchUpdater::HandleOperation(EPatchOperation::TryDownloadWebFiles); }

}  // namespace

void StartController::Awake() {
    host::SceneObject& self = GetSceneObject();
    self.DontDestroyOnLoad();

    host::SceneObject& root = self.FindOrThrow("NorLoadingUIForms");
    loadui = &root;
    host::Slider* bar = root.GetComponentInChildren<host::Slider>();
    if (bar == nullptr)
        throw host::InvalidOperationException(
            host::Format("The start screen needs an active Slider below '{0}'.", root.Path()));
    slider = bar;
    proText = &ComponentAt<host::Label>(root, "Txt_Process", "Label");
    updateTxt = &ComponentAt<host::Label>(root, "jiazai_9", "Label");
    host::SceneObject& box = root.FindOrThrow("MsgBox");
    MsgBox = &box;
    MsgText = &ComponentAt<host::Label>(box, "Img_TipRoot/miaoshu1_36", "Label");
    Continue = &ComponentAt<host::Button>(box, "Img_TipRoot/Btn_Ok", "Button");
    HealthTipsPanel = &root.FindOrThrow("HEALTH_TIPS");
}

void StartController::Start() {
    Need(HealthTipsPanel).SetActive(false);
    Need(updateTxt).SetText("检测更新中.");

    // Every kind gets a listener of its own: a separate closure, so no two of the six are equal. Each
    // refers to the screen weakly, so the bus never keeps a destroyed screen.
    const host::WeakRef<StartController> self(this);
    const auto listener = [self] {
        return EventListener([self](const std::shared_ptr<IEventMessage>& msg) {
            StartController* screen = self.Get();
            if (screen == nullptr) throw host::NullReferenceException();
            screen->OnHandleEvent(msg);
        });
    };
    _eventGroup.AddListener<Messages::PatchStatesChange>(listener());
    _eventGroup.AddListener<Messages::FoundUpdateFiles>(listener());
    _eventGroup.AddListener<Messages::DownloadProgressUpdate>(listener());
    _eventGroup.AddListener<Messages::StaticVersionUpdateFailed>(listener());
    _eventGroup.AddListener<Messages::PatchManifestUpdateFailed>(listener());
    _eventGroup.AddListener<Messages::WebFileDownloadFailed>(listener());
}

void StartController::OnDestroy() {
    // A screen that is gone must not stay on the bus.
    _eventGroup.RemoveAllListener();
}

void StartController::Disable() { _eventGroup.RemoveAllListener(); }

void StartController::OnHandleEvent(const std::shared_ptr<IEventMessage>& msg) {
    if (!msg) throw host::NullReferenceException();
    const IEventMessage* m = msg.get();

    if (const auto* step = dynamic_cast<const Messages::PatchStatesChange*>(m)) {
        host::Label& status = Need(updateTxt);
        switch (step->CurrentStates) {
            case EPatchStates::UpdateStaticVersion: status.SetText("更新静态版本..."); return;
            case EPatchStates::UpdateManifest: status.SetText("更新补丁清单..."); return;
            case EPatchStates::CreateDownloader: status.SetText("查看下载内容..."); return;
            case EPatchStates::DownloadWebFiles: status.SetText("下载补丁文件..."); return;
            case EPatchStates::PatchDone: {
                host::Slider& bar = Need(slider);
                bar.SetValue(1.0f);
                status.SetText("更新完成 !!!");
                return;
            }
        }
        throw host::NotImplementedException(host::Format("{0}", static_cast<std::int32_t>(step->CurrentStates)));
    }

    if (const auto* found = dynamic_cast<const Messages::FoundUpdateFiles*>(m)) {
        const float megabytes = std::clamp(Megabytes(found->TotalSizeBytes), 0.1f, 3.4028235e38f);
        ShowMessageBox(
            host::Format("找到更新补丁文件，总数 {0}, 总大小 {1}MB", found->TotalCount, MegabytesText(megabytes)),
            BeginDownloadWebFilesAction());
        return;
    }

    if (const auto* progress = dynamic_cast<const Messages::DownloadProgressUpdate*>(m)) {
        host::Slider& bar = Need(slider);
        host::Label& text = Need(proText);
        const float current = static_cast<float>(progress->CurrentDownloadSizeBytes);
        const float total = static_cast<float>(progress->TotalDownloadSizeBytes);
        // Nothing to measure against a total of 0 bytes: the bar shows 0 rather than the undefined 0/0.
        bar.SetValue(total != 0.0f ? current / total : 0.0f);
        text.SetText(host::Format("{0}/{1} {2}MB/{3}MB", progress->CurrentDownloadCount, progress->TotalDownloadCount,
                                  MegabytesText(Megabytes(progress->CurrentDownloadSizeBytes)),
                                  MegabytesText(Megabytes(progress->TotalDownloadSizeBytes))));
        return;
    }

    if (dynamic_cast<const Messages::StaticVersionUpdateFailed*>(m) != nullptr) {
        ShowFailureBox("更新静态版本失败，请检查网络状态.", TryUpdateStaticVersionAction());
        return;
    }

    if (dynamic_cast<const Messages::PatchManifestUpdateFailed*>(m) != nullptr) {
        ShowFailureBox("更新补丁清单失败，请检查网络状态.", TryUpdatePatchManifestAction());
        return;
    }

    if (const auto* failed = dynamic_cast<const Messages::WebFileDownloadFailed*>(m)) {
        ShowFailureBox("下载文件失败 : " + failed->FileName, TryDownloadWebFilesAction());
        return;
    }

    throw host::NotImplementedException(host::Format("{0}", host::TypeOfObject(*m).Name()));
}

void StartController::ShowMessageBox(const std::string& content, OkAction ok) {
    ShowBox(content, std::move(ok), false);
}

void StartController::ShowFailureBox(const std::string& content, OkAction retry) {
    ShowBox(content, std::move(retry), true);
}

void StartController::ShowBox(const std::string& content, OkAction ok, bool failure) {
    host::SceneObject& box = Need(MsgBox);
    host::Label& text = Need(MsgText);
    host::Button& button = Need(Continue);

    ++_boxCount;
    _boxIsFailure = failure;
    box.SetActive(true);
    text.SetText(content);
    _okAction = std::move(ok);
    const auto clicked = host::Button::ClickHandler::Bind<&StartController::OnContinueClicked>(this);
    if (!button.onClick.Contains(clicked)) button.onClick.Add(clicked);
}

void StartController::OnContinueClicked() {
    // Run the box's action, then hide the box; but an action that showed a new box leaves it shown.
    const std::uint64_t shown = _boxCount;
    const OkAction action = _okAction;  // a copy: the action may replace the box's action
    if (action) action();
    if (_boxCount == shown) Need(MsgBox).SetActive(false);
}

const StartController::OkAction& StartController::BeginDownloadWebFilesAction() {
    static const OkAction action(&BeginDownloadWebFiles);
    return action;
}

const StartController::OkAction& StartController::TryUpdateStaticVersionAction() {
    static const OkAction action(&TryUpdateStaticVersion);
    return action;
}

const StartController::OkAction& StartController::TryUpdatePatchManifestAction() {
    static const OkAction action(&TryUpdatePatchManifest);
    return action;
}

const StartController::OkAction& StartController::TryDownloadWebFilesAction() {
    static const OkAction action(&TryDownloadWebFiles);
    return action;
}

host::SceneObject* StartController::LoadingRoot() const { return loadui.Get(); }
host::Slider* StartController::ProgressBar() const { return slider.Get(); }
host::Label* StartController::ProgressText() const { return proText.Get(); }
host::Label* StartController::StatusText() const { return updateTxt.Get(); }
host::SceneObject* StartController::MessageBox() const { return MsgBox.Get(); }
host::Label* StartController::MessageText() const { return MsgText.Get(); }
host::Button* StartController::OkButton() const { return Continue.Get(); }
host::SceneObject* StartController::HealthTips() const { return HealthTipsPanel.Get(); }

}  // namespace liftoff
