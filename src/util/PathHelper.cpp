#include "util/PathHelper.h"

#include "host/runtime/Application.h"
#include "util/StringHelper.h"
#include "util/ToolUtils.h"

namespace liftoff {

std::string PathHelper::GetRegularPath(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string PathHelper::DirectoryPart(std::string_view filePath) {
    const auto last = filePath.rfind('/');
    if (last == std::string_view::npos) return {};
    std::string_view head = filePath.substr(0, last);
    while (!head.empty() && head.back() == '/') head.remove_suffix(1);
    if (head.empty()) {
        // Everything before the last separator is separators: the root, unless the path is a root alone.
        const bool rootAlone = filePath.find_first_not_of('/') == std::string_view::npos;
        return rootAlone ? std::string() : std::string("/");
    }
    std::string out;
    out.reserve(head.size());
    for (char c : head) {
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    return out;
}

std::string PathHelper::GetDirectory(std::string_view filePath) { return GetRegularPath(DirectoryPart(filePath)); }

std::string PathHelper::MakeStreamingLoadPath(std::string_view path) {
    return StringHelper::Format("{0}/Game/{1}", host::Application::StreamingAssetsPath(), path);
}

std::string PathHelper::MakePersistentLoadPath(std::string_view path) {
    const std::string root = MakePersistentRootPath();
    return StringHelper::Format("{0}/{1}", root, path);
}

std::string PathHelper::MakePersistentRootPath() {
    std::string base = (ToolUtils::IsVelmoEditor() || ToolUtils::IsStandWindow())
                           ? GetDirectory(host::Application::DataPath())
                           : host::Application::PersistentDataPath();
    return StringHelper::Format("{0}/Sandbox", base);
}

std::string PathHelper::ConvertToWWWPath(std::string_view path) {
    if (ToolUtils::IsVelmoEditor()) return StringHelper::Format("file:///{0}", path);
    if (ToolUtils::IsApple()) return StringHelper::Format("file://{0}", path);
    return std::string(path);
}

}  // namespace liftoff
