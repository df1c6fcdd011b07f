// The client on a text terminal: the start screen (the status line, a progress bar with its progress
// text, and each message box with an OK prompt answered with Enter or, for scripts, confirmed by
// itself), the keys typed fed to the engine's keyboard input (KeyboardFeed.h), and, whenever the
// immediate-mode GUI draws (the in-game debugger while it is shown), its pass as text (GuiTextView.h).
//
// When a box cannot be answered the view fails the run: without keyboard input and without
// auto-confirm at the first box, and with auto-confirm once the same failure box (one the start screen
// marks as a failure: the failed version fetch, the failed version, manifest or download step) has come
// kMaxIdenticalFailureBoxes times. It then asks the application to quit; Failure() holds why, with the
// box's text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "GuiTextView.h"
#include "KeyboardFeed.h"
#include "host/core/Object.h"

namespace liftoff {
class StartController;
}

namespace liftoff::client {

/// Settings of a terminal view.
struct TerminalViewOptions {
    /// Press each box's OK by itself (the client's --yes).
    bool autoConfirm = false;
    /// Where the view writes (not owned; null: nowhere).
    std::FILE* out = stdout;
    /// The keyboard: a file descriptor read without blocking (not owned; -1: none).
    int input = 0;
    /// Redraw the GUI's text in place (clear the screen first) instead of appending it: for a terminal.
    bool redrawInPlace = false;
};

/// Mirrors one start screen and the GUI on the terminal. Call Tick() once per frame (or register it
/// as a frame service: `host::Engine::FrameService::Bind<&TerminalView::Tick>(&view)`, the view
/// outliving the registration). Refers to the screen weakly: once it is gone only the keys and the GUI
/// are served.
class TerminalView {
public:
    /// With auto-confirm, the run fails when one failure box has come this many times.
    static constexpr int kMaxIdenticalFailureBoxes = 5;
    /// The GUI's text is redrawn at most this often (seconds of real time), and at once after a key.
    static constexpr double kRedrawSeconds = 0.5;
    /// Width of the progress bar in characters.
    static constexpr int kBarWidth = 30;

    TerminalView(StartController& screen, TerminalViewOptions options);
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;

    /// Reads the keys typed and feeds them to the engine, prints what changed on the screen since the
    /// last call and answers a shown box: with auto-confirm the call after the one that showed it
    /// presses OK; otherwise an Enter typed while it is shown does. An Enter typed while no box is shown
    /// never confirms a later box. The other keys act on the GUI only while it draws (a key typed while
    /// the debugger is hidden never acts on it later). Then shows the GUI's last pass when it is recent.
    void Tick();

    /// Why the run cannot go on (the box's text included), once it cannot.
    const std::optional<std::string>& Failure() const { return failure_; }

private:
    void ShowStatus(const StartController& screen);
    void ShowProgress(const StartController& screen);
    void ShowBox(StartController& screen, bool enter);
    /// Counts a new failure box; true when it has come too often.
    bool CountFailureBox(const std::string& text);
    void Press(StartController& screen);
    /// Ends the run (once): records why, with the box's text, and asks the application to quit.
    void Fail(const std::string& why, const std::string& boxText);
    /// Whether the GUI draws in this frame's pass, which the keys' clicks reach: it drew in the frame
    /// before (the view knows what it shows) and the in-game debugger, when there is one, is still
    /// shown (its chord may have hidden it earlier in this frame). Keys read while it does not reach only
    /// the game.
    static bool GuiTakesKeys();
    void ShowGui(bool keyed);
    /// The bytes the keyboard has ready.
    std::string ReadKeys();
    void Print(const std::string& line);

    host::WeakRef<StartController> screen_;
    TerminalViewOptions options_;
    bool inputClosed_ = false;
    std::optional<std::string> failure_;

    std::string status_;
    int percent_ = -1;
    std::string counts_;
    std::uint64_t boxSeen_ = 0;
    bool boxOpen_ = false;
    std::uint64_t failedBox_ = 0;
    std::map<std::string, int> failureBoxes_;

    KeyboardFeed keyboard_;
    GuiTextView gui_;
    std::string guiShown_;
    double guiShownAt_ = 0.0;
    std::int32_t keyFrame_ = -1;
};

}  // namespace liftoff::client
