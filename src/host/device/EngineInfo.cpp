#include "host/device/EngineInfo.h"

namespace liftoff::host {

EngineInfoState& EngineInfo::Get() {
    static EngineInfoState state;
    return state;
}

void EngineInfo::ResetForTests() { Get() = EngineInfoState(); }

}  // namespace liftoff::host
