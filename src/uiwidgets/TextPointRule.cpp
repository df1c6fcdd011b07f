#include "uiwidgets/TextPointRule.h"

#include "host/core/Errors.h"
#include "host/core/Text.h"
#include "host/runtime/SceneObject.h"
#include "host/uikit/Label.h"
#include "uiwidgets/UITextFormatApi.h"

namespace liftoff {

void TextPointRule::Awake() {
    _text = GetSceneObject().GetComponent<host::Label>();
    host::Label* label = _text.Get();
    if (label == nullptr) throw host::NullReferenceException();
    label->RegisterDirtyVerticesCallback(host::Graphic::DirtyCallback::Bind<&TextPointRule::format>(this));
}

void TextPointRule::OnDestroy() {
    if (host::Label* label = _text.Get())
        label->UnregisterDirtyVerticesCallback(host::Graphic::DirtyCallback::Bind<&TextPointRule::format>(this));
}

void TextPointRule::format() {
    host::Label* label = _text.Get();
    if (label == nullptr) throw host::NullReferenceException();
    if (!label->Enabled()) return;
    const std::string& text = label->Text();
    if (host::text::Trim(text).empty()) return;
    if (txt_source.has_value() && *txt_source == text) return;
    txt_source = text;
    const auto callback = host::Graphic::DirtyCallback::Bind<&TextPointRule::format>(this);
    label->UnregisterDirtyVerticesCallback(callback);
    try {
        UITextFormatApi::LineBreak_ControllingFirstAndLastCharacters(label);
    } catch (...) {
        label->RegisterDirtyVerticesCallback(callback);
        throw;
    }
    label->RegisterDirtyVerticesCallback(callback);
}

}  // namespace liftoff
