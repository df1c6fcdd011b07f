// A UI button: a component with an ordered list of click listeners.
#pragma once

#include "host/core/Delegate.h"
#include "host/runtime/Component.h"

namespace liftoff::host {

/// A push button. Owned by its scene object; `onClick` holds the listeners (bound objects are not
/// kept alive, closures are).
class Button : public Component {
public:
    /// A click listener.
    using ClickHandler = Event<void()>::Handler;

    /// The click listeners, called in the order added.
    Event<void()> onClick;

    /// A press of the button, as a user (or the terminal client, or a test) makes it: runs the click
    /// listeners in order when the button is enabled and its object active in the hierarchy, and
    /// returns true. A hidden or disabled button cannot be pressed: nothing runs and it returns false.
    /// An error from a listener ends the press and passes to the caller.
    bool Click();
};

}  // namespace liftoff::host
