#include "host/net/Dns.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace liftoff::host {
namespace {

class ListResolver : public Resolver {
public:
    std::string HostName() override { return "box"; }
    std::vector<IPAddress> GetHostAddresses(std::string_view host) override {
        if (host != "box") throw SocketException("No such host is known.", 11001);
        return {IPAddress::V4(10, 1, 2, 3)};
    }
};

TEST(Dns, InstalledResolverAnswersEveryLookupUntilRemoved) {
    Dns::SetResolver(std::make_shared<ListResolver>());
    EXPECT_EQ(Dns::GetHostName(), "box");
    EXPECT_EQ(Dns::GetHostAddresses("box"), std::vector<IPAddress>{IPAddress::V4(10, 1, 2, 3)});
    try {
        Dns::GetHostAddresses("other");
        ADD_FAILURE();
    } catch (const SocketException& e) {
        EXPECT_EQ(e.ErrorCode(), 11001);
        EXPECT_STREQ(e.KindName(), "SocketException");
    }
    Dns::SetResolver(nullptr);
    EXPECT_FALSE(Dns::GetHostName().empty());  // the system's own name again
}

TEST(Dns, SystemResolverReadsAddressLiteralsWithoutTheNetwork) {
    auto system = Dns::SystemResolver();
    EXPECT_EQ(system->GetHostAddresses("127.0.0.1"), std::vector<IPAddress>{IPAddress::V4(127, 0, 0, 1)});
    const auto v6 = system->GetHostAddresses("::1");
    ASSERT_EQ(v6.size(), 1u);
    EXPECT_EQ(v6[0].Family(), AddressFamily::InterNetworkV6);
    EXPECT_EQ(v6[0].ToString(), "::1");
    EXPECT_THROW(system->GetHostAddresses(std::string("1.2.3.4\0evil", 12)), ArgumentException);
}

TEST(Dns, AddressesHaveTheirTextForms) {
    EXPECT_EQ(IPAddress::V4(192, 168, 0, 255).ToString(), "192.168.0.255");
    EXPECT_EQ(IPAddress::V4(1, 2, 3, 4).Bytes(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(IPAddress::TryParse("2001:db8:0:0:0:0:0:1")->ToString(), "2001:db8::1");
    EXPECT_EQ(IPAddress::TryParse("10.0.0.1"), IPAddress::V4(10, 0, 0, 1));
    EXPECT_EQ(IPAddress::TryParse("10.0.0"), std::nullopt);
    EXPECT_EQ(IPAddress::TryParse("host.example"), std::nullopt);
    EXPECT_EQ(IPAddress::TryParse("::1")->Bytes().size(), 16u);
}

}  // namespace
}  // namespace liftoff::host
