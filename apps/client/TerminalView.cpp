#include "TerminalView.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <exception>

#include "host/core/Format.h"
#include "host/core/Log.h"
#include "host/engine/SceneObject.h"
#include "host/ui/Button.h"
#include "host/ui/Label.h"
#include "host/ui/Slider.h"
#include "startscreen/StartController.h"

namespace liftoff::client {

TerminalView::TerminalView(StartController& screen, bool autoConfirm, std::FILE* out, int input)
    : screen_(&screen), autoConfirm_(autoConfirm), out_(out), input_(input) {}

void TerminalView::Tick() {
    StartController* screen = screen_.Get();
    if (screen == nullptr) return;
    ShowStatus(*screen);
    ShowProgress(*screen);
    ShowBox(*screen);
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

void TerminalView::ShowBox(StartController& screen) {
    const host::SceneObject* box = screen.MessageBox();
    const bool shown = box != nullptr && box->ActiveInHierarchy();
    const bool typed = ReadLine();
    if (!shown) {
        boxOpen_ = false;
        typed_.clear();
        return;
    }
    if (!boxOpen_ || screen.MessageBoxCount() != boxSeen_) {
        // A new box: show it now and answer it from the next call on.
        boxOpen_ = true;
        boxSeen_ = screen.MessageBoxCount();
        typed_.clear();
        const host::Label* text = screen.MessageText();
        Print("");
        Print(text != nullptr ? text->Text() : std::string());
        if (autoConfirm_) {
            Print("[OK]");
        } else if (inputClosed_ || input_ < 0) {
            Print("[OK] (no keyboard input: this box cannot be answered; run with auto-confirm)");
            closedNoticeShown_ = true;
        } else {
            Print("[OK] press Enter");
        }
        return;
    }
    if (autoConfirm_) {
        if (failedBox_ != boxSeen_) Press(screen);  // a box whose action failed is not pressed again by itself
    } else if (typed) {
        Press(screen);
    } else if (inputClosed_ && !closedNoticeShown_) {
        Print("(keyboard input has ended: this box cannot be answered; run with auto-confirm)");
        closedNoticeShown_ = true;
    }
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

bool TerminalView::ReadLine() {
    if (input_ < 0 || inputClosed_) return false;
    for (;;) {
        pollfd p{input_, POLLIN, 0};
        const int ready = ::poll(&p, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (p.revents & (POLLIN | POLLHUP)) == 0) break;
        char buffer[256];
        const ssize_t n = ::read(input_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            inputClosed_ = true;
            break;
        }
        typed_.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t end = typed_.find('\n');
    if (end == std::string::npos) return false;
    typed_.erase(0, end + 1);
    return true;
}

void TerminalView::Print(const std::string& line) {
    if (out_ == nullptr) return;
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

}  // namespace liftoff::client
