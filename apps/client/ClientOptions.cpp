#include "ClientOptions.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "host/net/HttpUrl.h"

namespace liftoff::client {

namespace {

namespace fs = std::filesystem;
using Problem = std::optional<std::string>;

// ---- Values -------------------------------------------------------------------------------------

Problem ReadMode(const std::string& value, ClientOptions& o) {
    if (value == "offline") o.scene.playMode = host::ERunMode::Offline;
    else if (value == "host") o.scene.playMode = host::ERunMode::Host;
    else return "it must be offline or host";
    return std::nullopt;
}

Problem ReadPlatform(const std::string& value, ClientOptions& o) {
    using P = host::RuntimePlatform;
    if (value == "desktop") o.platform = P::Desktop;
    else if (value == "android") o.platform = P::Android;
    else if (value == "iphone") o.platform = P::IPhone;
    else if (value == "browser") o.platform = P::Browser;
    else return "it must be desktop, android, iphone or browser";
    return std::nullopt;
}

Problem ReadFrames(const std::string& value, ClientOptions& o) {
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || n < 1)
        return "it must be a whole number of frames from 1 on";
    o.frames = n;
    return std::nullopt;
}

// ---- Addresses ----------------------------------------------------------------------------------

// What keeps `url` from being an http or https address with a host, or nothing.
Problem AddressProblem(std::string_view url) {
    if (url.empty()) return "it is empty";
    const std::size_t sep = url.find("://");
    if (sep == std::string_view::npos)
        return "it has no scheme: it must begin with http:// or https:// (as in http://" + std::string(url) + ")";
    const std::string_view scheme = url.substr(0, sep);
    if (scheme != "http" && scheme != "https")
        return "its scheme is \"" + std::string(scheme) + "\": it must begin with http:// or https://";
    const std::string_view rest = url.substr(sep + 3);
    const std::string_view authority = rest.substr(0, rest.find('/'));
    if (authority.empty()) return "it names no host after " + std::string(scheme) + "://";
    for (const char ch : authority) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7f || c == '?' || c == '#' || c == '\\')
            return "its host part \"" + std::string(authority) +
                   "\" holds a blank, a control character, a byte outside ASCII or one of ? # \\";
    }
    if (!host::HttpUrl::IsWireSafe(url)) return "it holds a blank, a control character or a byte outside ASCII";
    return std::nullopt;
}

Problem ServerProblem(const std::string& url) {
    if (Problem p = AddressProblem(url)) return p;
    if (!host::HttpUrl::NormaliseBase(url)) return "a \".\" or \"..\" in its path would name another folder";
    return std::nullopt;
}

Problem VersionProblem(const std::string& version) {
    if (version.empty()) return "it is empty";
    if (version == "." || version == "..") return "it would name another folder of the content server";
    return std::nullopt;
}

// ---- Folders ------------------------------------------------------------------------------------

Problem AppFolderProblem(const std::string& folder) {
    std::error_code ec;
    if (!fs::exists(folder, ec)) return "there is no such folder";
    if (!fs::is_directory(folder, ec)) return "it is not a folder";
    std::string missing;
    for (const char* part : {"Data", "StreamingAssets"})
        if (!fs::is_directory(fs::path(folder) / part, ec))
            missing += (missing.empty() ? "" : " and ") + std::string(part) + "/";
    if (!missing.empty()) return "it is not an application folder: it has no " + missing;
    return std::nullopt;
}

Problem UserFolderProblem(const std::string& folder) {
    std::error_code ec;
    fs::path existing = fs::absolute(folder, ec);
    while (!existing.empty() && !fs::exists(existing, ec) && existing != existing.parent_path())
        existing = existing.parent_path();
    if (!fs::is_directory(existing, ec))
        return existing == fs::absolute(folder, ec) ? std::string("it is not a folder")
                                                    : existing.string() + " is not a folder";
    // A folder that exists may be read-only: offline, the package then runs on what ships and what the
    // cache holds, and writes nothing. One that must be made needs a folder above it to write in.
    if (existing != fs::absolute(folder, ec) && ::access(existing.c_str(), W_OK | X_OK) != 0)
        return "there is no permission to write in " + existing.string();
    return std::nullopt;
}

// ---- The command line ---------------------------------------------------------------------------

// Reads the options one by one; the first problem, naming its option.
Problem ReadArguments(const std::vector<std::string>& args, ClientOptions& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            return std::nullopt;
        }
        if (a == "--yes") {
            o.yes = true;
            continue;
        }
        static const char* const kValued[] = {"--mode", "--server", "--version",  "--version-url",
                                              "--app",  "--user",   "--platform", "--frames"};
        bool known = false;
        for (const char* name : kValued) known = known || a == name;
        if (!known) return "unknown option: " + a;
        if (i + 1 >= args.size()) return a + " needs a value";
        const std::string& v = args[++i];
        Problem p;
        if (a == "--mode") p = ReadMode(v, o);
        else if (a == "--platform") p = ReadPlatform(v, o);
        else if (a == "--frames") p = ReadFrames(v, o);
        else if (a == "--server") o.scene.hostServerIP = v;
        else if (a == "--version") o.scene.gameVersion = v;
        else if (a == "--version-url") o.scene.versionUrl = v;
        else if (v.empty()) p = "it is empty";
        else if (a == "--app") o.appFolder = v;
        else o.userFolder = v;
        if (p) return a + " " += v + ": " += *p;
    }
    return std::nullopt;
}

// Checks the addresses, the version and the folders; the first problem, naming its option.
Problem CheckValues(const ClientOptions& o, bool appGiven, bool userGiven) {
    const auto named = [](const std::string& option, const std::string& value, const Problem& p) -> Problem {
        if (!p) return std::nullopt;
        return option + " " + value + ": " + *p;
    };
    if (o.scene.hostServerIP)
        if (Problem p = named("--server", *o.scene.hostServerIP, ServerProblem(*o.scene.hostServerIP))) return p;
    if (o.scene.gameVersion)
        if (Problem p = named("--version", "\"" + *o.scene.gameVersion + "\"", VersionProblem(*o.scene.gameVersion)))
            return p;
    if (o.scene.versionUrl)
        if (Problem p = named("--version-url", *o.scene.versionUrl, AddressProblem(*o.scene.versionUrl))) return p;
    if (Problem p = AppFolderProblem(o.appFolder))
        return appGiven ? "--app " + o.appFolder + ": " + *p : "the application folder " + o.appFolder + ": " + *p;
    if (Problem p = UserFolderProblem(o.userFolder))
        return userGiven ? "--user " + o.userFolder + ": " + *p : "the per-user folder " + o.userFolder + ": " + *p;
    return std::nullopt;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args, const std::string& defaultAppFolder) {
    ParsedOptions parsed;
    ClientOptions& o = parsed.options;
    o.scene.playMode = host::ERunMode::Offline;
    parsed.error = ReadArguments(args, o);
    if (parsed.error || o.help) return parsed;
    const bool appGiven = !o.appFolder.empty();
    const bool userGiven = !o.userFolder.empty();
    if (!appGiven) o.appFolder = defaultAppFolder;
    if (!userGiven) o.userFolder = o.appFolder + "-user";
    parsed.error = CheckValues(o, appGiven, userGiven);
    return parsed;
}

std::optional<std::string> MakeUserFolder(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "the per-user folder " + folder + " cannot be made: " + ec.message();
    return std::nullopt;
}

}  // namespace liftoff::client
