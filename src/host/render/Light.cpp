#include "host/render/Light.h"

namespace liftoff::host {

// Everything is inline; this unit keeps the component's pair complete and checks the header alone.

}  // namespace liftoff::host
