#include "host/core/ProcessBarrier.h"

#include <exception>

#if defined(__linux__) && __has_include(<linux/membarrier.h>)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#if defined(SYS_membarrier)
#define LIFTOFF_MEMBARRIER 1
#endif
#endif

namespace liftoff::host {

bool ProcessBarrier::Available() {
    static const bool available = [] {
#if defined(LIFTOFF_MEMBARRIER)
        const long commands = ::syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
        return commands > 0 && (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0 &&
               ::syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
#else
        return false;
#endif
    }();
    return available;
}

void ProcessBarrier::Issue() {
#if defined(LIFTOFF_MEMBARRIER)
    if (::syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) != 0) std::terminate();
#endif
}

}  // namespace liftoff::host
