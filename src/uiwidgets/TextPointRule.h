// A component that applies the line-break rule to the label on its own object whenever the label's
// text changes.
#pragma once

#include <optional>
#include <string>

#include "host/core/Object.h"
#include "host/runtime/Component.h"

namespace liftoff::host {
class Label;
}

namespace liftoff {

/// Applies UITextFormatApi's rule to the label of its object. Owned by its scene object; holds the
/// label weakly. Its own enabled flag is not consulted; a disabled label stops it.
class TextPointRule : public host::Component {
public:
    /// The label's text as it was when the rule last started on it; null at creation.
    std::optional<std::string> txt_source;

    /// Runs the rule when the label is enabled, its text is not blank and differs from
    /// `txt_source`; the rule's own change of the text does not call this again. Without a label,
    /// NullReferenceException.
    void format();

protected:
    /// Finds the label and registers `format` as its vertices-changed callback (without a label,
    /// NullReferenceException).
    void Awake() override;
    /// Removes the callback, so that the label never calls a component that is gone.
    void OnDestroy() override;

private:
    host::WeakRef<host::Label> _text;
};

}  // namespace liftoff
