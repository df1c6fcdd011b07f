// Run modes of the asset-package service.
#pragma once

#include <cstdint>

#include "host/core/Enum.h"

namespace liftoff::host {

/// How a package finds its files: from the unpacked asset folder of a development machine (run as a
/// host package here), only from what is on the device, or from the device with updates from a
/// content server.
enum class ERunMode : std::int32_t { EditorSimulate = 0, Offline = 1, Host = 2 };

}  // namespace liftoff::host

LIFTOFF_ENUM_NAMES(liftoff::host::ERunMode, {liftoff::host::ERunMode::EditorSimulate, "EditorSimulate"},
                   {liftoff::host::ERunMode::Offline, "Offline"}, {liftoff::host::ERunMode::Host, "Host"});
