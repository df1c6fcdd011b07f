#include "host/device/Screen.h"

namespace liftoff::host {

ScreenState& Screen::Get() {
    static ScreenState state;
    return state;
}

void Screen::ResetForTests() { Get() = ScreenState(); }

}  // namespace liftoff::host
