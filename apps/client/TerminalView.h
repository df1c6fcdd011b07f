// The start screen on a text terminal: the status line, a progress bar with its progress text, and each
// message box with an OK prompt answered from the keyboard (Enter) or, for scripts, confirmed by itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/core/Object.h"

namespace liftoff {
class StartController;
}

namespace liftoff::client {

/// Mirrors one start screen on the terminal. Call Tick() once per frame after the engine's step (or
/// register it as a frame service: `host::Engine::FrameService::Bind<&TerminalView::Tick>(&view)`, the
/// view outliving the registration). Refers to the screen weakly: once it is gone Tick does nothing.
/// Writes to `out` (not owned); reads the answers from the file descriptor `input` without blocking
/// (-1: no keyboard).
class TerminalView {
public:
    TerminalView(StartController& screen, bool autoConfirm, std::FILE* out = stdout, int input = 0);
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;

    /// Prints what changed on the screen since the last call and answers a shown box: with auto-confirm
    /// the call after the one that showed it presses OK; otherwise a line read from the keyboard does.
    /// Lines typed while no box is shown are dropped, so an early Enter never confirms a later box.
    void Tick();

    /// Width of the progress bar in characters.
    static constexpr int kBarWidth = 30;

private:
    void ShowStatus(const StartController& screen);
    void ShowProgress(const StartController& screen);
    void ShowBox(StartController& screen);
    void Press(StartController& screen);
    /// Reads what the keyboard has ready; true when a whole line (an Enter) came in.
    bool ReadLine();
    void Print(const std::string& line);

    host::WeakRef<StartController> screen_;
    bool autoConfirm_;
    std::FILE* out_;
    int input_;
    bool inputClosed_ = false;
    bool closedNoticeShown_ = false;

    std::string status_;
    int percent_ = -1;
    std::string counts_;
    std::uint64_t boxSeen_ = 0;
    bool boxOpen_ = false;
    std::uint64_t failedBox_ = 0;
    std::string typed_;
};

}  // namespace liftoff::client
