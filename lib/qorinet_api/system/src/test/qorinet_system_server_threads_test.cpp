/*
 * Runs a server with no configured addresses in mode 1 while one thread adds and removes an
 * interface, another applies address lists, a third sends datagrams, and the test thread connects
 * clients. The threads meet at the fixture's server, interface list and clocks. Once all three are
 * joined, one last address list is applied and polled until a client gets its reply, and only then
 * is the server stopped.
 */
#include "qorinet_api/system/src/test/sys_server_fixture.h"

#include <thread>

namespace qorinet_api::sys_server_test::qorinet_system_server_threads_test {
namespace {

using SysServer_Threads = SysServerTest;

// Address changes from the monitor's side and from the owner, a client and datagrams, all at
// once; then a stop. The sanitizer judges; the end state must be a served 127.0.0.1.
TEST_F(SysServer_Threads, AddressChangesClientsAndDatagramsMeetOnTheServerThread)
{
    createServer({}, 1);
    ASSERT_EQ(server_->start(), 0);
    std::atomic<bool> done {false};

    std::thread monitor([&] {
        // The list changes before each notification, so a server that reads it on being told finds
        // dummy0 there after the first call and, in this loop, gone after the second.
        for (int i = 0; i < 40; ++i) {
            interfaces_->add("dummy0", 5, kInterfaceBroadcastFlag, {"127.0.0.2"});
            server_->onNetIfChange(5, 1);
            interfaces_->remove(5);
            server_->onNetIfChange(5, 2);
        }
    });
    std::thread owner([&] {
        const QORINetPorts ports(ctrlPort_);
        for (int i = 0; i < 20; ++i) {
            server_->applyIpConfig({uni::IpAddressPair("127.0.0.1", "255.0.0.0")}, ports);
            server_->applyIpConfig({uni::IpAddressPair("127.0.0.1", "255.0.0.0"),
                                    uni::IpAddressPair("127.0.0.3", "255.0.0.0")},
                                   ports);
            (void)server_->getAddresses();
            server_->setVersionText(std::to_string(i));
        }
    });
    std::thread datagrams([&] {
        while (!done)
            sendDatagram(framed(SYS_CMD_RESERVED, {}));
    });

    int answered = 0;
    for (int i = 0; i < 20; ++i) {
        // An attempt may fail while the owner swaps address lists, so a miss is not an error here;
        // one answer in twenty is enough below.
        SysClient client("127.0.0.1", acceptPort());
        if (client.connected() && client.send(SYS_CMD_RESERVED, {}) > 0 && client.receive().command == 0x54CCu)
            ++answered;
        sysServerWallUs += QORINetSystemServer::kAnnouncePeriodUs;
    }
    monitor.join();
    owner.join();
    // Set only after the other two have ended, so datagrams keep coming through all their changes;
    // the join below would never return without it.
    done = true;
    datagrams.join();

    server_->applyIpConfig({uni::IpAddressPair("127.0.0.1", "255.0.0.0")}, QORINetPorts(ctrlPort_));
    bool served = false;
    // The server works through the queued changes first.
    for (int i = 0; i < 500 && !served; ++i) {
        SysClient probe("127.0.0.1", acceptPort());
        served = probe.connected() && probe.send(SYS_CMD_RESERVED, {}) > 0 && probe.receive().command == 0x54CCu;
        if (!served)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(served) << "running " << server_->isRunning();
    EXPECT_GT(answered, 0);
    server_->stop();
    EXPECT_FALSE(server_->isRunning());
}

} // namespace
} // namespace qorinet_api::sys_server_test::qorinet_system_server_threads_test
