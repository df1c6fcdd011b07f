#include "host/device/SystemInfo.h"

namespace liftoff::host {

SystemInfoState& SystemInfo::Get() {
    static SystemInfoState state;
    return state;
}

GraphicsInfoState& SystemInfo::Graphics() {
    static GraphicsInfoState state;
    return state;
}

void SystemInfo::ResetForTests() {
    Get() = SystemInfoState();
    Graphics() = GraphicsInfoState();
}

}  // namespace liftoff::host
