#include "uiwidgets/TextExtension.h"

#include "host/core/Errors.h"
#include "host/core/Text.h"
#include "host/uikit/Label.h"
#include "host/uikit/RectTransform.h"
#include "host/uikit/TextGenerator.h"

namespace liftoff {
namespace {

struct Checked {
    host::Label& label;
    const std::string& value;
};

Checked Check(host::Label* label, const std::optional<std::string>& value) {
    if (label == nullptr || !value.has_value()) throw host::NullReferenceException();
    return {*label, *value};
}

// The first `units` UTF-16 units of `s` (all of it when units is past the end, none when negative),
// moved before a surrogate pair that the count would split.
std::string Prefix(const std::string& s, long long units) {
    if (units <= 0) return {};
    std::size_t bytes = 0;
    long long taken = 0;
    while (bytes < s.size()) {
        std::size_t next = bytes;
        host::text::DecodeAt(s, next);
        const long long width = (next - bytes == 4) ? 2 : 1;
        if (taken + width > units) break;
        taken += width;
        bytes = next;
    }
    return s.substr(0, bytes);
}

}  // namespace

int TextExtension::VisibleCount(host::Label& label, const std::string& value) {
    host::TextGenerator generator;
    const host::Rect r = label.rectTransform().rect();
    generator.Populate(value, label.GetGenerationSettings({r.width, r.height}));
    return generator.characterCountVisible();
}

void TextExtension::SetTextWithEllipsis(host::Label* textComponent, const std::optional<std::string>& value) {
    const Checked c = Check(textComponent, value);
    SetTextWithEllipsis(textComponent, value, VisibleCount(c.label, c.value));
}

void TextExtension::SetTextWithEllipsis(host::Label* textComponent, const std::optional<std::string>& value,
                                        int characterVisibleCount) {
    const Checked c = Check(textComponent, value);
    const auto length = static_cast<long long>(host::text::Utf16Length(c.value));
    if (characterVisibleCount < length) {
        c.label.SetText(Prefix(c.value, static_cast<long long>(characterVisibleCount) - 1) + kSuffix);
        return;
    }
    c.label.SetText(c.value);
}

std::string TextExtension::GetShowText(host::Label* textComponent, const std::optional<std::string>& value) {
    const Checked c = Check(textComponent, value);
    const int n = VisibleCount(c.label, c.value);
    if (n < static_cast<long long>(host::text::Utf16Length(c.value)))
        return Prefix(c.value, static_cast<long long>(n) + 1);
    return c.value;
}

std::string TextExtension::GetNoShowText(host::Label* textComponent, const std::optional<std::string>& value) {
    const Checked c = Check(textComponent, value);
    std::string shown = GetShowText(textComponent, value);
    const std::size_t cut = shown.size();
    c.label.SetText(std::move(shown));
    return c.value.substr(cut);
}

}  // namespace liftoff
