#include "uni/command_runner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace address_namespace_test {

// The command server follows addresses that come and go on a real interface. The interface is
// the loopback of a network namespace that only the probe program lives in: the host's
// interfaces are never touched.
TEST(QORINetServerNamespace, AddedAndRemovedAddressesAreFollowed)
{
    struct stat info {};
    ASSERT_EQ(::stat("/proc/self/ns/net", &info), 0);
    uni::SpawnCommandRunner runner;
    const uni::CommandResult probe = runner.run({"unshare", "-rn", QN_ADDRESS_PROBE, std::to_string(info.st_ino)});
    if (!probe.started || probe.exitStatus == 77)
        GTEST_SKIP() << "no private network namespace here (unshare -rn): " << probe.output;
    EXPECT_TRUE(probe.succeeded()) << probe.output;
}

} // namespace address_namespace_test
