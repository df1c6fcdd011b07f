#include "util/ProfilerMgr.h"

namespace liftoff {

void ProfilerMgr::BeginSample(std::string_view) {}
void ProfilerMgr::EndSample() {}

}  // namespace liftoff
