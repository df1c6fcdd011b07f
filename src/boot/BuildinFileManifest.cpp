#include "boot/BuildinFileManifest.h"

#include "host/runtime/Resources.h"

namespace liftoff {

BuildinFileManifest BuildinFileManifest::Parse(std::span<const std::uint8_t> bytes) {
    BuildinFileManifest manifest;
    std::string line;
    auto flush = [&] {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) manifest.BuildinFiles.push_back(line);
        line.clear();
    };
    for (const std::uint8_t b : bytes) {
        if (b == '\n') flush();
        else line.push_back(static_cast<char>(b));
    }
    flush();
    return manifest;
}

std::string BuildinFileManifest::Serialize() const {
    std::string out;
    for (const auto& name : BuildinFiles) out += name + "\n";
    return out;
}

std::optional<BuildinFileManifest> BuildinFileManifest::Load() {
    auto bytes = host::Resources::Load("BuildinFileManifest");
    if (!bytes) return std::nullopt;
    return Parse(*bytes);
}

}  // namespace liftoff
