// The client's command line (Usage.txt): read into ClientOptions and checked before anything is made,
// so that a bad option ends the run at once with the reason, naming the option.
//
// Checked: every value is present and of its kind (--mode and --platform one of their words, --frames a
// whole number from 1 on); the content-server address and the version text's address are http or https
// addresses with a host, as the package and the web requests take them; the game version is a text that
// names one folder of the content server; the application folder holds Data/ and StreamingAssets/; the
// per-user folder is a folder (it may be read-only) or can be made as one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/runtime/Application.h"
#include "startscreen/StartupScene.h"

namespace liftoff::client {

/// What the command line asks for.
struct ClientOptions {
    /// --help: print the usage and do nothing else.
    bool help = false;
    /// Frames to run; 0 runs until the game logic quits.
    std::int64_t frames = 0;
    bool yes = false;
    StartupSceneOptions scene;
    std::string appFolder;
    /// The per-user folder; `appFolder` + "-user" when not given.
    std::string userFolder;
    host::RuntimePlatform platform = host::RuntimePlatform::Desktop;
};

/// A command line read: the options, or the first thing wrong with it.
struct ParsedOptions {
    ClientOptions options;
    /// What is wrong, naming the option ("--server 127.0.0.1:18080: ..."); unset when nothing is.
    std::optional<std::string> error;
};

/// Reads and checks `args` (the command line without the program's name); `defaultAppFolder` is the
/// application folder when --app is not given. Reads the file system only (nothing is made); with
/// --help nothing else is checked.
ParsedOptions ParseOptions(const std::vector<std::string>& args, const std::string& defaultAppFolder);

/// Makes the per-user folder (with the folders above it); the reason when it cannot be made.
std::optional<std::string> MakeUserFolder(const std::string& folder);

}  // namespace liftoff::client
