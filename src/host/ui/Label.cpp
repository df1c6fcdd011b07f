#include "host/ui/Label.h"

#include <utility>

namespace liftoff::host {

void Label::SetText(std::string text) { text_ = std::move(text); }

}  // namespace liftoff::host
