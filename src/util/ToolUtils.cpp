#include "util/ToolUtils.h"

#include "host/runtime/Application.h"

namespace liftoff {

std::int64_t ToolUtils::MergeInt(std::int32_t high, std::int32_t low) {
    const std::uint64_t h = static_cast<std::uint64_t>(static_cast<std::int64_t>(high)) << 32;
    return static_cast<std::int64_t>(h + static_cast<std::uint64_t>(static_cast<std::int64_t>(low)));
}

std::pair<std::int32_t, std::int32_t> ToolUtils::ParseLong(std::int64_t longValue) {
    const auto high = static_cast<std::int32_t>(longValue >> 32);  // arithmetic shift: bits 32..63
    const auto low = static_cast<std::int32_t>(longValue & 0xFFFFF);
    return {high, low};
}

bool ToolUtils::IsVelmoEditor() { return host::Application::Platform() == host::RuntimePlatform::Editor; }
bool ToolUtils::IsStandWindow() { return host::Application::Platform() == host::RuntimePlatform::Desktop; }
bool ToolUtils::IsAndroid() { return host::Application::Platform() == host::RuntimePlatform::Android; }
bool ToolUtils::IsApple() { return host::Application::Platform() == host::RuntimePlatform::IPhone; }

}  // namespace liftoff
