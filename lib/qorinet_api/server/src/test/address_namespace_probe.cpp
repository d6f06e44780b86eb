// Runs a command server in a network namespace of its own and adds and deletes a second
// address on its loopback interface: the server must follow, and keep serving the first. Started by the address test under
// "unshare -rn"; it refuses to run in the namespace it was started from.
// Exit status: 0 passed, 1 failed, 77 the namespace could not be had.

#include "qorinet_api/server/src/qorinet_server.h"
#include "qorinet_api/server/src/test/node_connection_test_support.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace node_connection_testing;

constexpr uint16_t kPort = 9237;

int fail(const char* what)
{
    std::fprintf(stdout, "address probe: %s\n", what);
    return 1;
}

// A client approved on the address; null with the reason in failure when it is not.
std::unique_ptr<TestClient> approvedClient(const char* address, std::string& failure)
{
    auto client = std::make_unique<TestClient>(kPort, address);
    if (!client->connected()) {
        failure = std::string("no listener on ") + address;
        return nullptr;
    }
    client->sendClientInfo("");
    const Frame reply = client->receive();
    if (reply.result <= 0 || reply.u32(0) != 0) {
        failure = std::string("not approved on ") + address;
        return nullptr;
    }
    return client;
}

std::string netNamespaceInode()
{
    struct stat info {};
    if (::stat("/proc/self/ns/net", &info) != 0)
        return {};
    return std::to_string(info.st_ino);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string own = netNamespaceInode();
    if (argc != 2 || own.empty() || own == argv[1]) {
        std::fprintf(stdout, "address probe: not in a namespace of its own\n");
        return 77;
    }
    if (std::system("ip link set lo up") != 0)
        return 77;

    qorinet_api::QORINetServer::QORINetServerParameters parameters;
    parameters.addressMode = 1;
    parameters.basePort = kPort;
    qorinet_api::QORINetServer::Parts parts;
    parts.loadLibrary = [] { return 0; };
    uni::EventQueue events;
    {
        qorinet_api::QORINetServer server(parameters, parts);
        server.attachEventQueue(&events);
        if (server.startServer() != 0)
            return fail("start");
        if (!waitForEvent(events, qorinet_api::EVENT_GOV_NODE_ADDED))
            return fail("node added");

        if (std::system("ip addr add 10.99.0.1/24 dev lo") != 0)
            return 77;
        if (!waitForEvent(events, qorinet_api::EVENT_GOV_ADDRESS_ADDED))
            return fail("no address-added event");
        std::string failure;
        const auto client = approvedClient("10.99.0.1", failure);
        if (!client)
            return fail(failure.c_str());
        if (server.getLocalAddress() != "10.99.0.1")
            return fail("local address");

        if (std::system("ip addr del 10.99.0.1/24 dev lo") != 0)
            return 77;
        // The address is gone, so nothing reaches the client any more: the server ends its
        // connection (after the drain) and says so.
        if (!waitForEvent(events, qorinet_api::EVENT_GOV_DISCONNECTED))
            return fail("no disconnected event");
        if (!waitForEvent(events, qorinet_api::EVENT_GOV_ADDRESS_REMOVED))
            return fail("no address-removed event");

        // The interface's other address is still served.
        if (!approvedClient("127.0.0.1", failure))
            return fail(failure.c_str());
        server.detachEventQueue();
    }
    return 0;
}
