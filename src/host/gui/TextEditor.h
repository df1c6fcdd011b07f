// The GUI's text-editing object: a text with focus, selection and copy to the system clipboard.
#pragma once

#include <string>

namespace liftoff::host {

/// One editable text. A value type; main thread only.
class TextEditor {
public:
    /// The edited text.
    std::string text;
    /// Gives the editor the focus and selects its whole text.
    void OnFocus() {
        focused_ = true;
        selectAll_ = true;
    }
    bool HasFocus() const { return focused_; }
    /// Copies the selection (the whole text after OnFocus) to the system clipboard; nothing without focus.
    void Copy();

private:
    bool focused_ = false;
    bool selectAll_ = false;
};

}  // namespace liftoff::host
