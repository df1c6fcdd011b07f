#include "util/NetHelper.h"

#include "host/net/Dns.h"

namespace liftoff {

std::optional<std::string> NetHelper::GetLocalIpv4() {
    const std::string name = host::Dns::GetHostName();
    for (const host::IPAddress& a : host::Dns::GetHostAddresses(name))
        if (a.Family() == host::AddressFamily::InterNetwork) return a.ToString();
    return std::nullopt;
}

}  // namespace liftoff
