// The line-break rule for UI text: keeps closing and pausing marks off the start of a line and
// opening marks off its end, by inserting line feeds where the label's own wrap breaks badly.
#pragma once

#include <string>

#include "uiwidgets/OrderedStringSet.h"

namespace liftoff::host {
class Label;
}

namespace liftoff {

/// The rule and its two sets of marks. Process-wide state, created on first use (the builder, then
/// the marks that may not end a line, then those that may not begin one); main thread only, one run
/// at a time.
class UITextFormatApi {
public:
    /// Marks that may not end a line (one-character strings; the game logic may change the set).
    // NOLINTNEXTLINE(bugprone-reserved-identifier): the name the game logic reads the set by
    static OrderedStringSet& PUNCTUATION_MARKS__CAN_NOT_LAST();
    /// Marks that may not begin a line.
    // NOLINTNEXTLINE(bugprone-reserved-identifier): the name the game logic reads the set by
    static OrderedStringSet& PUNCTUATION_MARKS__CAN_NOT_FIRST();

    /// Runs the rule on `text` and sets the label's text to the result (also when nothing changed):
    /// trailing line feeds are dropped, then wherever a line would begin with a mark of
    /// PUNCTUATION_MARKS__CAN_NOT_FIRST or end with one of PUNCTUATION_MARKS__CAN_NOT_LAST, a line
    /// feed is inserted earlier in the previous line, and the text is laid out again. Only lines that
    /// the wrap begins are tested: a line that begins after a line feed stays as it is. A null label
    /// throws NullReferenceException. Indices are UTF-16 units; a line feed never splits a
    /// surrogate pair.
    static void LineBreak_ControllingFirstAndLastCharacters(host::Label* text);

    /// Restores both sets to their initial contents and empties the builder (tests only).
    static void ResetForTests();

private:
    struct State;
    static State& GetState();
    /// The text of the run in progress (UTF-16); empty between runs.
    static std::u16string& STR_BUILDER();
};

}  // namespace liftoff
