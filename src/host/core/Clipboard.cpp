#include "host/core/Clipboard.h"

#include <utility>

namespace liftoff::host {

namespace {
std::string& Buffer() {
    static std::string text;
    return text;
}
}  // namespace

std::string Clipboard::GetText() { return Buffer(); }
void Clipboard::SetText(std::string text) { Buffer() = std::move(text); }

}  // namespace liftoff::host
