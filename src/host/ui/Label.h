// A UI text label: a component holding the text its object shows.
#pragma once

#include <string>

#include "host/engine/Component.h"

namespace liftoff::host {

/// A line or block of UI text (UTF-8). Owned by its scene object.
class Label : public Component {
public:
    /// The text shown.
    const std::string& Text() const { return text_; }
    /// Replaces the text shown.
    void SetText(std::string text);

private:
    std::string text_;
};

}  // namespace liftoff::host
