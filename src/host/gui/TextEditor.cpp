#include "host/gui/TextEditor.h"

#include "host/core/Clipboard.h"

namespace liftoff::host {

void TextEditor::Copy() {
    if (focused_ && selectAll_) Clipboard::SetText(text);
}

}  // namespace liftoff::host
