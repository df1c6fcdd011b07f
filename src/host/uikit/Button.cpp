#include "host/uikit/Button.h"

namespace liftoff::host {

bool Button::Click() {
    if (!IsActiveAndEnabled()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace liftoff::host
