// The system copy buffer. This host keeps it in the process (the terminal client has no system one).
// Main thread only.
#pragma once

#include <string>

namespace liftoff::host {

/// Static clipboard.
class Clipboard {
public:
    /// The text last copied ("" at start).
    static std::string GetText();
    /// Replaces the copied text.
    static void SetText(std::string text);
};

}  // namespace liftoff::host
