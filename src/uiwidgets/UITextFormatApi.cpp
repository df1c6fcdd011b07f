#include "uiwidgets/UITextFormatApi.h"

#include "host/core/Errors.h"
#include "host/core/Text.h"
#include "host/uikit/Label.h"
#include "host/uikit/RectTransform.h"

namespace liftoff {
namespace {

OrderedStringSet InitialCanNotLast() {
    return {"\xE2\x80\x98" /* ‘ */,  "\xE2\x80\x9C" /* “ */,  "\"", "\xE3\x80\x8A" /* 《 */,
            "\xEF\xBC\x88" /* （ */, "\xE3\x80\x90" /* 【 */, "[",  "\xE3\x80\x94" /* 〔 */,
            "\xE3\x80\x8E" /* 『 */, "\xE3\x80\x8C" /* 「 */, "<",  "/"};
}

OrderedStringSet InitialCanNotFirst() {
    return {"\xE3\x80\x82" /* 。 */,
            "\xEF\xBC\x9F" /* ？ */,
            "\xEF\xBC\x81" /* ！ */,
            "\xEF\xBC\x8C" /* ， */,
            "\xE3\x80\x81" /* 、 */,
            "\xEF\xBC\x9B" /* ； */,
            "\xEF\xBC\x9A" /* ： */,
            "\xE2\x80\x99" /* ’ */,
            "\xE2\x80\x9D" /* ” */,
            "\xEF\xBC\x89" /* ） */,
            "\xE3\x80\x8B" /* 》 */,
            "\xE3\x80\x91" /* 】 */,
            "\xE3\x80\x95" /* 〕 */,
            "]",
            "\xE3\x80\x8F" /* 』 */,
            "\xE3\x80\x8D" /* 」 */,
            "\xE2\x80\x94" /* — */,
            "-",
            "\xEF\xBD\x9E" /* ～ */,
            "\xC2\xB7" /* · */,
            "__",
            "/",
            "\xE2\x80\xA6" /* … */,
            ">",
            "/" /* a second time: no change */};
}

bool IsSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }

// The rule's view of the builder during one run.
class Run {
public:
    Run(std::u16string& text, bool richText, const OrderedStringSet& canNotLast, const OrderedStringSet& canNotFirst)
        : text_(text),
          rich_(richText),
          last_(canNotLast),
          first_(canNotFirst) {}

    // The last position of [left, right] that is not part of trailing markup tags.
    int TagSkip(int left, int right) const {
        if (!rich_) return right;
        while (right > left && At(right) == u'>') {
            int found = -1;
            for (int q = right - 1; q >= left + 1; --q)
                if (At(q) == u'<') {
                    found = q;
                    break;
                }
            if (found < 0) {
                right = left - 1;
                break;
            }
            right = found - 1;
        }
        return right;
    }

    bool FollowsLineFeed(int i) const { return At(i - 1) == u'\n'; }
    bool InCanNotLast(int i) const { return In(last_, i); }
    bool InCanNotFirst(int i) const { return In(first_, i); }

    // The position before which a line feed mends the edge after the line [left, right], or -1.
    int BreakSearch(int left, int right) const {
        while (right > left) {
            const int c = TagSkip(left, right);
            // the previous line's first character never moves to the next line
            if (c <= left) return -1;
            right = c - 1;
            const int b = TagSkip(left, right);
            // never split a surrogate pair
            const bool insidePair = c > 0 && IsLow(At(c)) && IsHigh(At(c - 1));
            if (!insidePair && !InCanNotFirst(c) && !InCanNotLast(b)) return c;
        }
        return -1;
    }

private:
    static bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
    static bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
    // The unit at i; 0 (no character) outside the text.
    char16_t At(int i) const {
        return i >= 0 && static_cast<std::size_t>(i) < text_.size() ? text_[static_cast<std::size_t>(i)] : 0;
    }
    bool In(const OrderedStringSet& set, int i) const {
        if (i < 0 || static_cast<std::size_t>(i) >= text_.size()) return false;
        const char16_t u = text_[static_cast<std::size_t>(i)];
        if (IsSurrogate(u)) return false;  // half a character is no one-character string
        return set.Contains(host::text::ToUtf8(std::u16string_view(&text_[static_cast<std::size_t>(i)], 1)));
    }

    std::u16string& text_;
    bool rich_;
    const OrderedStringSet& last_;
    const OrderedStringSet& first_;
};

// Empties the builder when the run ends, also by an error, so the next run starts clean.
struct BuilderGuard {
    std::u16string& builder;
    ~BuilderGuard() { builder.clear(); }
};

}  // namespace

struct UITextFormatApi::State {
    std::u16string builder;
    OrderedStringSet canNotLast = InitialCanNotLast();
    OrderedStringSet canNotFirst = InitialCanNotFirst();
};

UITextFormatApi::State& UITextFormatApi::GetState() {
    static State state;
    return state;
}

OrderedStringSet& UITextFormatApi::PUNCTUATION_MARKS__CAN_NOT_LAST() { return GetState().canNotLast; }
OrderedStringSet& UITextFormatApi::PUNCTUATION_MARKS__CAN_NOT_FIRST() { return GetState().canNotFirst; }
std::u16string& UITextFormatApi::STR_BUILDER() { return GetState().builder; }

void UITextFormatApi::ResetForTests() {
    State& s = GetState();
    s.builder.clear();
    s.canNotLast = InitialCanNotLast();
    s.canNotFirst = InitialCanNotFirst();
}

void UITextFormatApi::LineBreak_ControllingFirstAndLastCharacters(host::Label* text) {
    if (text == nullptr) throw host::NullReferenceException();
    std::string t = text->Text();
    while (!t.empty() && t.back() == '\n') t.pop_back();

    const host::Rect r = text->rectTransform().rect();
    const host::TextGenerationSettings settings = text->GetGenerationSettings({r.width, r.height});
    host::TextGenerator& generator = text->cachedTextGenerator();

    std::u16string& builder = STR_BUILDER();
    BuilderGuard guard{builder};
    builder.append(host::text::ToUtf16(t));
    const Run run(builder, text->SupportRichText(), PUNCTUATION_MARKS__CAN_NOT_LAST(),
                  PUNCTUATION_MARKS__CAN_NOT_FIRST());

    // Each inserted line feed ends line n - 1 for good: line n then follows a line feed and is not
    // tested again, so the run ends whatever the sets hold.
    std::size_t n = 1;
    for (;;) {
        int breakAt = -1;
        generator.Populate(host::text::ToUtf8(builder), settings);
        const auto& lines = generator.lines();
        while (n < lines.size()) {
            const int p = lines[n - 1].startCharIdx;
            const int s = lines[n].startCharIdx;
            const int e = run.TagSkip(p, s - 1);
            // a line that begins after a line feed begins where the text says; only wraps move
            if (!run.FollowsLineFeed(s) && (run.InCanNotLast(e) || run.InCanNotFirst(s))) {
                const int b = run.BreakSearch(p, e);
                if (b >= 0) {
                    breakAt = b;
                    break;
                }
            }
            ++n;
        }
        if (breakAt >= 1) {
            builder.insert(static_cast<std::size_t>(breakAt), 1, u'\n');
            continue;
        }
        const std::string result = host::text::ToUtf8(builder);
        builder.clear();
        text->SetText(result);
        return;
    }
}

}  // namespace liftoff
