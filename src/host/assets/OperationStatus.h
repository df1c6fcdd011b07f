// The end state of a service operation.
#pragma once

#include <cstdint>

#include "host/core/Enum.h"

namespace liftoff::host {

/// None while running; Succeed or Failed once ended.
enum class EOperationStatus : std::int32_t { None = 0, Succeed = 1, Failed = 2 };

}  // namespace liftoff::host

LIFTOFF_ENUM_NAMES(liftoff::host::EOperationStatus, {liftoff::host::EOperationStatus::None, "None"},
                   {liftoff::host::EOperationStatus::Succeed, "Succeed"},
                   {liftoff::host::EOperationStatus::Failed, "Failed"});
