#include "TerminalView.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <exception>
#include <utility>

#include "debugger/DebuggerComponent.h"
#include "host/core/Format.h"
#include "host/core/Log.h"
#include "host/runtime/Application.h"
#include "host/runtime/SceneObject.h"
#include "host/runtime/Time.h"
#include "host/gui/GUI.h"
#include "host/uikit/Button.h"
#include "host/uikit/Label.h"
#include "host/uikit/Slider.h"
#include "startscreen/StartController.h"

namespace liftoff::client {

namespace {

constexpr const char* kClearScreen = "\x1b[H\x1b[2J";
constexpr const char* kUseYes = "run with --yes to confirm boxes by themselves";

}  // namespace

TerminalView::TerminalView(StartController& screen, TerminalViewOptions options)
    : screen_(&screen),
      options_(options) {}

void TerminalView::Tick() {
    const double now = host::Time::RealtimeSinceStartup();
    keyboard_.Release(now);
    std::vector<host::KeyCode> keys = keyboard_.Feed(ReadKeys(), now);
    if (StartController* screen = screen_.Get()) {
        ShowStatus(*screen);
        ShowProgress(*screen);
        const bool enter = std::find(keys.begin(), keys.end(), host::KeyCode::Return) != keys.end();
        ShowBox(*screen, enter);
        // While a box is shown, Enter answers it and nothing else.
        if (boxOpen_) std::erase(keys, host::KeyCode::Return);
    }
    bool keyed = false;
    if (GuiTakesKeys())
        for (const host::KeyCode key : keys) keyed = gui_.HandleKey(key, host::GUI::Drawn()) || keyed;
    ShowGui(keyed);
}

bool TerminalView::GuiTakesKeys() {
    // A key's click waits for the next pass, however late it comes; so only a GUI that draws now takes it.
    if (host::GUI::PassFrame() < host::Time::FrameCount() - 1) return false;
    const DebuggerComponent* debugger = DebuggerComponent::instance.Get();
    return debugger == nullptr || (debugger->IsActiveAndEnabled() && debugger->ActiveWindow());
}

void TerminalView::ShowStatus(const StartController& screen) {
    const host::Label* label = screen.StatusText();
    if (label == nullptr || label->Text() == status_) return;
    status_ = label->Text();
    if (!status_.empty()) Print(status_);
}

void TerminalView::ShowProgress(const StartController& screen) {
    const host::Slider* bar = screen.ProgressBar();
    const host::Label* label = screen.ProgressText();
    if (bar == nullptr || label == nullptr) return;
    const std::string& text = label->Text();
    // A new line per whole percent or per finished file, not per progress message.
    const int percent = static_cast<int>(std::lround(bar->Value() * 100.0f));
    const std::string counts = text.substr(0, text.find(' '));
    if (percent == percent_ && counts == counts_) return;
    const bool untouched = percent_ < 0 && percent == 0 && text.empty();
    percent_ = percent;
    counts_ = counts;
    if (untouched) return;
    const int filled = percent * kBarWidth / 100;
    std::string line = "[";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    line += host::Format("] {0,3}%", percent);
    if (!text.empty()) line += "  " + text;
    Print(line);
}

void TerminalView::ShowBox(StartController& screen, bool enter) {
    const host::SceneObject* box = screen.MessageBox();
    if (box == nullptr || !box->ActiveInHierarchy()) {
        boxOpen_ = false;
        return;
    }
    const host::Label* label = screen.MessageText();
    const std::string text = label != nullptr ? label->Text() : std::string();
    if (!boxOpen_ || screen.MessageBoxCount() != boxSeen_) {
        // A new box: show it now and answer it from the next call on.
        boxOpen_ = true;
        boxSeen_ = screen.MessageBoxCount();
        const bool failureBox = screen.MessageBoxIsFailure();
        Print("");
        Print(text);
        if (options_.autoConfirm) {
            Print("[OK]");
            if (failureBox && CountFailureBox(text))
                Fail(host::Format("the same failure box has come {0} times, giving up", kMaxIdenticalFailureBoxes),
                     text);
        } else if (options_.input < 0) {
            Print("[OK]");
            Fail(host::Format("standard input is not a terminal, so this box cannot be answered ({0})", kUseYes), text);
        } else {
            Print("[OK] press Enter");
        }
        return;
    }
    if (failure_) return;
    if (options_.autoConfirm) {
        if (failedBox_ != boxSeen_) Press(screen);  // a box whose action failed is not pressed again by itself
    } else if (enter) {
        Press(screen);
    } else if (inputClosed_) {
        Fail(host::Format("keyboard input has ended, so this box cannot be answered ({0})", kUseYes), text);
    }
}

bool TerminalView::CountFailureBox(const std::string& text) {
    return ++failureBoxes_[text] >= kMaxIdenticalFailureBoxes;
}

void TerminalView::Press(StartController& screen) {
    host::Button* ok = screen.OkButton();
    if (ok == nullptr) return;
    try {
        ok->Click();
    } catch (const std::exception& e) {
        // The box stays up; the keyboard may try again.
        host::Log::Exception(e);
        failedBox_ = boxSeen_;
    }
}

void TerminalView::Fail(const std::string& why, const std::string& boxText) {
    if (failure_) return;
    failure_ = why + ": " + boxText;
    host::Application::Quit();
}

void TerminalView::ShowGui(bool keyed) {
    // The pass of this frame or of the one before: anything older means the GUI draws nothing now.
    const bool recent = host::GUI::PassFrame() >= host::Time::FrameCount() - 1;
    const std::string text = recent ? gui_.Render(host::GUI::Drawn()) : std::string();
    // A key's clicks act in this frame's pass; the next frame's pass shows what they did, and the view
    // reads it in the frame after that.
    const std::int32_t frame = host::Time::FrameCount();
    if (keyed) keyFrame_ = frame;
    if (text == guiShown_) return;
    const double now = host::Time::RealtimeSinceStartup();
    const bool answersKey = keyFrame_ >= 0 && frame - keyFrame_ == 2;
    const bool appearsOrGoes = guiShown_.empty() || text.empty();
    if (!answersKey && !appearsOrGoes && now - guiShownAt_ < kRedrawSeconds) return;
    guiShown_ = text;
    guiShownAt_ = now;
    if (options_.out == nullptr) return;
    if (options_.redrawInPlace) std::fputs(kClearScreen, options_.out);
    std::fputs(text.c_str(), options_.out);
    std::fflush(options_.out);
}

std::string TerminalView::ReadKeys() {
    std::string bytes;
    if (options_.input < 0 || inputClosed_) return bytes;
    for (;;) {
        pollfd p{options_.input, POLLIN, 0};
        const int ready = ::poll(&p, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (p.revents & (POLLIN | POLLHUP)) == 0) break;
        char buffer[256];
        const ssize_t n = ::read(options_.input, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            inputClosed_ = true;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

void TerminalView::Print(const std::string& line) {
    if (options_.out == nullptr) return;
    std::fputs(line.c_str(), options_.out);
    std::fputc('\n', options_.out);
    std::fflush(options_.out);
}

}  // namespace liftoff::client
