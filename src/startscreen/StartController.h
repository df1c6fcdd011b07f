// The loading screen of the start-up scene: the one listener of the six patch messages. It shows a
// status line per patch step, a progress bar and a progress text while files download, and a message
// box with an OK button for the update found and for every failure; the OK hands the user's choice back
// to the patch flow.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "boot/PatchScreen.h"
#include "bus/EventGroup.h"
#include "bus/IEventMessage.h"
#include "host/core/Delegate.h"
#include "host/core/Object.h"
#include "host/runtime/Component.h"

namespace liftoff::host {
class Button;
class Label;
class SceneObject;
class Slider;
}  // namespace liftoff::host

namespace liftoff {

/// Component on the start screen's object; the UI it drives lies below that object:
///   NorLoadingUIForms                     loading UI root; the first Slider below it (active objects,
///                                         depth first) is the progress bar
///   NorLoadingUIForms/Txt_Process         Label: progress text
///   NorLoadingUIForms/jiazai_9            Label: status line
///   NorLoadingUIForms/MsgBox              the message box, shown and hidden as a whole
///   .../MsgBox/Img_TipRoot/miaoshu1_36    Label: the box's text
///   .../MsgBox/Img_TipRoot/Btn_Ok         Button: the box's OK
///   NorLoadingUIForms/HEALTH_TIPS         health-tips panel, hidden at start
/// The UI objects are owned by the scene; the controller only refers to them weakly.
class StartController : public host::Component, public IPatchScreen {
public:
    /// The action of a message box's OK; may be empty.
    using OkAction = host::Delegate<void()>;

    /// Shows the message box with `content` and makes `ok` the OK button's action in place of any
    /// earlier box's action. A press of OK then runs `ok` (when set) and afterwards hides the box,
    /// unless the action itself showed a new box, which then stays on screen with its own action.
    void ShowMessageBox(const std::string& content, OkAction ok);
    /// ShowMessageBox for a box that reports a failure and whose OK, `retry`, tries again: the patch
    /// flow's three failure boxes and the failed version fetch. The box is marked as a failure box (see
    /// MessageBoxIsFailure) until the next box is shown.
    void ShowFailureBox(const std::string& content, OkAction retry);
    /// Whether the box shown last reports a failure (shown by ShowFailureBox); false before any box.
    bool MessageBoxIsFailure() const { return _boxIsFailure; }

    /// Takes the screen's listeners off the bus: it hears no further patch messages.
    void Disable() override;

    /// How many boxes have been shown so far (a new box, even with the same text, counts anew).
    std::uint64_t MessageBoxCount() const { return _boxCount; }

    /// The UI the screen drives, found when it was created; null when missing or destroyed.
    host::SceneObject* LoadingRoot() const;
    host::Slider* ProgressBar() const;
    host::Label* ProgressText() const;
    host::Label* StatusText() const;
    host::SceneObject* MessageBox() const;
    host::Label* MessageText() const;
    host::Button* OkButton() const;
    host::SceneObject* HealthTips() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    friend struct StartControllerTestAccess;

    /// The listener of the six patch messages.
    void OnHandleEvent(const std::shared_ptr<IEventMessage>& msg);
    /// The OK button's click listener.
    void OnContinueClicked();

    // The four OK actions shared by every start screen of the process, each created on first use.
    static const OkAction& BeginDownloadWebFilesAction();
    static const OkAction& TryUpdateStaticVersionAction();
    static const OkAction& TryUpdatePatchManifestAction();
    static const OkAction& TryDownloadWebFilesAction();

    EventGroup _eventGroup;
    host::WeakRef<host::SceneObject> loadui;
    host::WeakRef<host::Slider> slider;
    host::WeakRef<host::Label> proText;
    host::WeakRef<host::Label> updateTxt;
    host::WeakRef<host::SceneObject> MsgBox;
    host::WeakRef<host::Label> MsgText;
    host::WeakRef<host::Button> Continue;
    host::WeakRef<host::SceneObject> HealthTipsPanel;

    /// Shows a box of either kind.
    void ShowBox(const std::string& content, OkAction ok, bool failure);

    OkAction _okAction;
    std::uint64_t _boxCount = 0;
    bool _boxIsFailure = false;
};

}  // namespace liftoff
