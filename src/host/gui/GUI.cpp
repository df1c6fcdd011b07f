#include "host/gui/GUI.h"

#include <map>
#include <utility>

#include "host/runtime/Time.h"
#include "host/gui/GuiRecorder.h"

namespace liftoff::host {

namespace {

struct Click {
    std::string text;
    int occurrence = 0;
    int seen = 0;
    bool done = false;
};

struct GuiState {
    bool passOpen = false;
    std::int32_t passFrame = 0;
    std::vector<GuiElement> drawn;
    const GUISkin* skin = nullptr;
    Matrix4x4 matrix = Matrix4x4::Identity();
    int depth = 0;
    Rect lastRect;
    // Input scripted for the next pass, and the input of the current pass.
    std::vector<Click> pendingClicks, clicks;
    std::map<int, std::string> pendingTyping, typing;
    int fieldsSeen = 0;
};

GuiState& S() {
    static GuiState s;
    return s;
}

}  // namespace

void GUI::BeginPass() {
    GuiState& s = S();
    s.passOpen = true;
    s.passFrame = Time::FrameCount();
    s.drawn.clear();
    s.skin = nullptr;
    s.matrix = Matrix4x4::Identity();
    s.depth = 0;
    s.lastRect = Rect();
    s.clicks = std::move(s.pendingClicks);
    s.pendingClicks.clear();
    s.typing = std::move(s.pendingTyping);
    s.pendingTyping.clear();
    s.fieldsSeen = 0;
}

void GUI::EnsurePass() {
    GuiState& s = S();
    if (!s.passOpen || s.passFrame != Time::FrameCount()) BeginPass();
}

const std::vector<GuiElement>& GUI::Drawn() { return S().drawn; }

std::int32_t GUI::PassFrame() { return S().passOpen ? S().passFrame : -1; }

void GUI::ResetForTests() { S() = GuiState(); }

const GUISkin& GUI::skin() {
    EnsurePass();
    const GUISkin* skin = S().skin;
    return skin != nullptr ? *skin : GUISkin::Default();
}
void GUI::SetSkin(const GUISkin* skin) {
    EnsurePass();
    S().skin = skin;
}
const Matrix4x4& GUI::matrix() {
    EnsurePass();
    return S().matrix;
}
void GUI::SetMatrix(const Matrix4x4& matrix) {
    EnsurePass();
    S().matrix = matrix;
}

void GUI::Label(Rect position, const std::string& text, const GUIStyle& style) {
    GuiElement& e = gui_detail::Record(GuiElementKind::Label);
    e.text = text;
    e.style = style.name;
    e.fontSize = style.fontSize;
    e.rect = position;
}
void GUI::Label(Rect position, const std::string& text) { Label(position, text, skin().label); }

std::string GUI::TextField(Rect position, const std::string& text, const GUIStyle& style) {
    GuiElement& e = gui_detail::Record(GuiElementKind::TextField);
    e.text = text;
    e.style = style.name;
    e.fontSize = style.fontSize;
    e.rect = position;
    std::string typed = text;
    gui_detail::TakeTyping(typed);
    return typed;
}

void GUI::DragWindow(Rect position) { gui_detail::Record(GuiElementKind::DragWindow).rect = position; }

void GuiInput::Click(const std::string& text, int occurrence) { S().pendingClicks.push_back({text, occurrence}); }

void GuiInput::Type(int index, const std::string& text) { S().pendingTyping[index] = text; }

namespace gui_detail {

GuiElement& Record(GuiElementKind kind) {
    GUI::EnsurePass();
    GuiState& s = S();
    GuiElement& e = s.drawn.emplace_back();
    e.kind = kind;
    e.depth = s.depth;
    e.scale = {s.matrix.m[0][0], s.matrix.m[1][1], s.matrix.m[2][2]};
    e.skin = GUI::skin().name;
    return e;
}

bool TakeClick(const std::string& text, const std::string& tooltip) {
    const std::string& label = text.empty() ? tooltip : text;
    for (Click& c : S().clicks) {
        if (c.done || c.text != label) continue;
        if (c.seen++ == c.occurrence) {
            c.done = true;
            return true;
        }
    }
    return false;
}

bool TakeTyping(std::string& text) {
    GuiState& s = S();
    const int index = s.fieldsSeen++;
    auto it = s.typing.find(index);
    if (it == s.typing.end()) return false;
    text = it->second;
    s.typing.erase(it);
    return true;
}

void Enter() { ++S().depth; }
void Leave() {
    if (S().depth > 0) --S().depth;
}
void SetLastRect(Rect rect) { S().lastRect = rect; }
Rect LastRect() { return S().lastRect; }

}  // namespace gui_detail

}  // namespace liftoff::host
