// The device's first IPv4 address.
#pragma once

#include <optional>
#include <string>

namespace liftoff {

/// Static network helpers.
class NetHelper {
public:
    NetHelper() = delete;

    /// Looks up the device's own host name (waiting for the lookup) and returns the text form of the
    /// first IPv4 address in lookup order, or none when every address is IPv6. A failed lookup throws
    /// the lookup's error (host::SocketException).
    static std::optional<std::string> GetLocalIpv4();
};

}  // namespace liftoff
