// Fitting text into a UI label's box: cutting it to what the label shows, with a fixed suffix.
#pragma once

#include <optional>
#include <string>

namespace liftoff::host {
class Label;
}

namespace liftoff {

/// Operations on a UI label (stateless). Lengths count UTF-16 units; a cut that would fall inside a
/// surrogate pair is moved before the pair. A null label or a null `value` throws
/// NullReferenceException and leaves the label unchanged.
class TextExtension {
public:
    /// The suffix of a cut text: the ellipsis "…" (U+2026, one UTF-16 unit).
    static constexpr const char* kSuffix = "\xE2\x80\xA6";

    /// Sets the label's text to `value`, or, when the label shows fewer units than `value` has, to
    /// its first (visible count - 1) units followed by kSuffix, which together take the visible
    /// count. With one unit visible or none the text is the suffix alone.
    static void SetTextWithEllipsis(host::Label* textComponent, const std::optional<std::string>& value);
    /// The same with the visible count given by the caller (no layout is done).
    static void SetTextWithEllipsis(host::Label* textComponent, const std::optional<std::string>& value,
                                    int characterVisibleCount);
    /// The part of `value` that the label shows: its first (visible count + 1) units when it does not
    /// all fit, else `value`. The label is not changed.
    static std::string GetShowText(host::Label* textComponent, const std::optional<std::string>& value);
    /// Sets the label's text to GetShowText's result and returns the rest of `value` (empty when all
    /// of it fits).
    static std::string GetNoShowText(host::Label* textComponent, const std::optional<std::string>& value);

private:
    static int VisibleCount(host::Label& label, const std::string& value);
};

}  // namespace liftoff
