#include "host/runtime/Resources.h"

#include <fstream>
#include <iterator>

#include "host/runtime/Application.h"

namespace liftoff::host {

namespace {

bool IsContainedRelative(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos ||
        name.find('\\') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = name.find('/', start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::string Resources::Folder() { return Application::DataPath() + "/Resources"; }

std::optional<std::vector<std::uint8_t>> Resources::Load(const std::string& name) {
    if (!IsContainedRelative(name)) return std::nullopt;
    std::ifstream in(Folder() + "/" + name, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace liftoff::host
