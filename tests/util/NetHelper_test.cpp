#include "util/NetHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/net/Dns.h"

namespace liftoff {
namespace {

using host::IPAddress;

class FakeResolver : public host::Resolver {
public:
    explicit FakeResolver(std::vector<IPAddress> addresses) : addresses_(std::move(addresses)) {}
    std::string HostName() override { return "device"; }
    std::vector<IPAddress> GetHostAddresses(std::string_view host) override {
        asked = std::string(host);
        if (fail) throw host::SocketException("No such host is known.");
        return addresses_;
    }
    std::string asked;
    bool fail = false;

private:
    std::vector<IPAddress> addresses_;
};

class NetHelperTest : public ::testing::Test {
protected:
    void TearDown() override { host::Dns::SetResolver(nullptr); }
    std::shared_ptr<FakeResolver> Install(std::vector<IPAddress> list) {
        auto r = std::make_shared<FakeResolver>(std::move(list));
        host::Dns::SetResolver(r);
        return r;
    }
};

TEST_F(NetHelperTest, ReturnsTheFirstIpv4InLookupOrder) {
    auto r = Install({*IPAddress::TryParse("fe80::1"), IPAddress::V4(192, 168, 1, 20), IPAddress::V4(10, 0, 0, 1)});
    EXPECT_EQ(NetHelper::GetLocalIpv4(), "192.168.1.20");
    EXPECT_EQ(r->asked, "device");
}

TEST_F(NetHelperTest, OnlyIpv6AddressesGiveNone) {
    Install({*IPAddress::TryParse("::1"), *IPAddress::TryParse("2001:db8::5")});
    EXPECT_EQ(NetHelper::GetLocalIpv4(), std::nullopt);
    Install({});
    EXPECT_EQ(NetHelper::GetLocalIpv4(), std::nullopt);
}

TEST_F(NetHelperTest, FailedLookupPassesTheError) {
    auto r = Install({});
    r->fail = true;
    EXPECT_THROW(NetHelper::GetLocalIpv4(), host::SocketException);
}

}  // namespace
}  // namespace liftoff
