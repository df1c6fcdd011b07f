#include "host/device/QualitySettings.h"

#include <algorithm>

namespace liftoff::host {

QualityState& QualitySettings::Get() {
    static QualityState state;
    return state;
}

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    QualityState& s = Get();
    if (s.names.empty()) return;
    s.level = std::clamp(index, 0, static_cast<int>(s.names.size()) - 1);
    ++s.levelChanges;
    s.lastApplyExpensiveChanges = applyExpensiveChanges;
}

void QualitySettings::ResetForTests() { Get() = QualityState(); }

}  // namespace liftoff::host
