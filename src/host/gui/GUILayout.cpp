#include "host/gui/GUILayout.h"

#include "host/gui/GuiRecorder.h"

namespace liftoff::host {

namespace {

using gui_detail::Record;

void ApplyOptions(GuiElement& e, GUILayoutOptions options) {
    for (const GUILayoutOption& o : options) {
        if (o.kind == GUILayoutOption::Kind::Width) e.width = o.value;
        if (o.kind == GUILayoutOption::Kind::Height) e.height = o.value;
    }
    gui_detail::SetLastRect(Rect(0, 0, e.width == e.width ? e.width : 0, e.height == e.height ? e.height : 0));
}

GuiElement& Control(GuiElementKind kind, const GUIContent& content, const GUIStyle& style, GUILayoutOptions options) {
    GuiElement& e = Record(kind);
    e.text = content.text;
    e.tooltip = content.tooltip;
    e.hasImage = content.image != nullptr;
    e.style = style.name;
    e.fontSize = style.fontSize;
    ApplyOptions(e, options);
    return e;
}

}  // namespace

void GUILayout::Label(const std::string& text, GUILayoutOptions options) { Label(text, GUI::skin().label, options); }
void GUILayout::Label(const std::string& text, const GUIStyle& style, GUILayoutOptions options) {
    Control(GuiElementKind::Label, GUIContent(text), style, options);
}

bool GUILayout::Button(const GUIContent& content, GUILayoutOptions options) {
    return Button(content, GUI::skin().button, options);
}
bool GUILayout::Button(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options) {
    Control(GuiElementKind::Button, content, style, options);
    return gui_detail::TakeClick(content.text, content.tooltip);
}

bool GUILayout::Toggle(bool value, const std::string& text, GUILayoutOptions options) {
    return Toggle(value, text, GUI::skin().toggle, options);
}
bool GUILayout::Toggle(bool value, const std::string& text, const GUIStyle& style, GUILayoutOptions options) {
    Control(GuiElementKind::Toggle, GUIContent(text), style, options).value = value;
    return gui_detail::TakeClick(text) ? !value : value;
}

void GUILayout::Box(const GUIContent& content, GUILayoutOptions options) { Box(content, GUI::skin().box, options); }
void GUILayout::Box(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options) {
    Control(GuiElementKind::Box, content, style, options);
}

std::string GUILayout::TextField(const std::string& text, GUILayoutOptions options) {
    return TextField(text, GUI::skin().textField, options);
}
std::string GUILayout::TextField(const std::string& text, const GUIStyle& style, GUILayoutOptions options) {
    Control(GuiElementKind::TextField, GUIContent(text), style, options);
    std::string typed = text;
    gui_detail::TakeTyping(typed);
    return typed;
}

void GUILayout::Space(float pixels) {
    GuiElement& e = Record(GuiElementKind::Space);
    e.width = pixels;
    e.height = pixels;
}

namespace {

// A row or grid of choices in `style` (`columns` across; 0 for a toolbar's one row): records it with
// the selected choice's text and gives the choice clicked in this pass, else `selected`.
int Choices(GuiElementKind kind, int selected, const std::vector<std::string>& texts, int columns,
            const GUIStyle& style, GUILayoutOptions options) {
    GuiElement& e = Record(kind);
    e.items = texts;
    e.selected = selected;
    e.columns = columns;
    e.style = style.name;
    if (selected >= 0 && static_cast<std::size_t>(selected) < texts.size())
        e.text = texts[static_cast<std::size_t>(selected)];
    ApplyOptions(e, options);
    int result = selected;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (gui_detail::TakeClick(texts[i])) result = static_cast<int>(i);
    return result;
}

}  // namespace

int GUILayout::Toolbar(int selected, const std::vector<std::string>& texts, GUILayoutOptions options) {
    return Choices(GuiElementKind::Toolbar, selected, texts, 0, GUI::skin().button, options);
}

int GUILayout::SelectionGrid(int selected, const std::vector<std::string>& texts, int xCount, const GUIStyle& style,
                             GUILayoutOptions options) {
    return Choices(GuiElementKind::SelectionGrid, selected, texts, xCount, style, options);
}

void GUILayout::BeginHorizontal(GUILayoutOptions options) {
    ApplyOptions(Record(GuiElementKind::BeginHorizontal), options);
    gui_detail::Enter();
}
void GUILayout::EndHorizontal() {
    gui_detail::Leave();
    Record(GuiElementKind::EndHorizontal);
}

void GUILayout::BeginVertical(GUILayoutOptions options) {
    ApplyOptions(Record(GuiElementKind::BeginVertical), options);
    gui_detail::Enter();
}
void GUILayout::BeginVertical(const GUIStyle& style, GUILayoutOptions options) {
    GuiElement& e = Record(GuiElementKind::BeginVertical);
    e.style = style.name;
    ApplyOptions(e, options);
    gui_detail::Enter();
}
void GUILayout::BeginVertical(const std::string& styleName, GUILayoutOptions options) {
    const GUIStyle* style = GUI::skin().FindStyle(styleName);
    GuiElement& e = Record(GuiElementKind::BeginVertical);
    e.style = style != nullptr ? style->name : styleName;
    ApplyOptions(e, options);
    gui_detail::Enter();
}
void GUILayout::EndVertical() {
    gui_detail::Leave();
    Record(GuiElementKind::EndVertical);
}

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, GUILayoutOptions options) {
    GuiElement& e = Record(GuiElementKind::BeginScrollView);
    e.scroll = scrollPosition;
    ApplyOptions(e, options);
    gui_detail::Enter();
    return scrollPosition;
}
void GUILayout::EndScrollView() {
    gui_detail::Leave();
    Record(GuiElementKind::EndScrollView);
}

Rect GUILayout::Window(int id, Rect screenRect, const std::function<void(int)>& func, const std::string& text,
                       GUILayoutOptions options) {
    GuiElement& e = Record(GuiElementKind::BeginWindow);
    e.id = id;
    e.rect = screenRect;
    e.text = text;
    e.style = GUI::skin().window.name;
    ApplyOptions(e, options);
    gui_detail::Enter();
    if (func) func(id);
    gui_detail::Leave();
    Record(GuiElementKind::EndWindow).id = id;
    return screenRect;
}

Rect GUILayoutUtility::GetLastRect() { return gui_detail::LastRect(); }

}  // namespace liftoff::host
