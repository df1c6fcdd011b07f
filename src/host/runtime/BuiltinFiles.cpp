#include "host/runtime/BuiltinFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/runtime/Application.h"

namespace liftoff::host {

namespace {

struct State {
    bool initialized = false;
    std::string root;
};
State& S() {
    static State s;
    return s;
}

bool IsContainedRelative(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos ||
        name.find('\\') != std::string::npos)
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find('/', start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

}  // namespace

void BuiltinFiles::Initialize() {
    S().root = Application::StreamingAssetsPath();
    S().initialized = true;
}

bool BuiltinFiles::IsInitialized() { return S().initialized; }

const std::string& BuiltinFiles::Root() {
    if (!S().initialized) Initialize();
    return S().root;
}

std::optional<std::string> BuiltinFiles::PathOf(const std::string& relativePath) {
    if (!IsContainedRelative(relativePath)) return std::nullopt;
    return Root() + "/" + relativePath;
}

bool BuiltinFiles::Exists(const std::string& relativePath) {
    const auto p = PathOf(relativePath);
    std::error_code ec;
    return p && std::filesystem::is_regular_file(*p, ec);
}

std::optional<std::vector<std::uint8_t>> BuiltinFiles::ReadAll(const std::string& relativePath) {
    const auto p = PathOf(relativePath);
    if (!p) return std::nullopt;
    std::ifstream in(*p, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> BuiltinFiles::ReadText(const std::string& relativePath) {
    auto bytes = ReadAll(relativePath);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace liftoff::host
