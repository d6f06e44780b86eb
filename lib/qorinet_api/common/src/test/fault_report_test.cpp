/*
 * Checks the text built for a socket that could not listen, and the two functions that report a
 * fault or a warning. The first part provokes real bind failures on the loopback address, over TCP
 * and UDP. The second sends a message through a real file sink and looks for it both on standard
 * error and in the log file, which must hold it as soon as the report returns.
 */
#include "qorinet_api/common/src/fault_report.h"

#include "testing/temp_dir.h"
#include "uni/log/log_core.h"
#include "uni/net/udp_socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cerrno>
#include <fstream>
#include <string>

namespace fault_report_test {

using qorinet_api::listenFailureText;

// Asks the kernel which port it gave a socket that was opened with port 0. The port comes back in
// network byte order, hence ntohs.
uint16_t boundPort(const uni::Socket& socket)
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    ::getsockname(socket.getDescriptor(), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Opens one socket on a free port, then a second on the same port, and checks the text made from
// the second one's failure.
template <class Socket>
void expectTakenPortNamed(uint32_t flags, const char* role, const std::string& transport)
{
    // Linux shares an address only when both sockets ask for reuse. Taking the flag from the
    // holder makes the second open fail although that one still asks for it.
    Socket holder(flags & ~uni::SocketFlag::ReuseAddress, uni::kFamilyIpv4);
    holder.setLocalAddress("127.0.0.1", 0);
    ASSERT_EQ(holder.open(), 0);
    const uint16_t port = boundPort(holder);
    Socket second(flags, uni::kFamilyIpv4);
    second.setLocalAddress("127.0.0.1", port);
    ASSERT_NE(second.open(), 0);
    EXPECT_EQ(listenFailureText(second, role), "cannot listen on 127.0.0.1:" + std::to_string(port) + " (" +
                                                   transport + ", " + role + "): Address already in use");
}

TEST(FaultReport, ListenFailureNamesAddressPortTransportServiceAndReason)
{
    expectTakenPortNamed<uni::TCPSocket>(uni::SocketFlag::Listener | uni::SocketFlag::ReuseAddress, "control", "TCP");
    expectTakenPortNamed<uni::UDPSocket>(uni::SocketFlag::Receiver | uni::SocketFlag::ReuseAddress, "discovery",
                                         "UDP");
    // This socket was never opened, so there is no system error to quote and the text says so
    // instead.
    uni::TCPSocket never(uni::SocketFlag::Listener, uni::kFamilyIpv4);
    never.setLocalAddress("127.0.0.1", 9242);
    EXPECT_EQ(listenFailureText(never, "log"), "cannot listen on 127.0.0.1:9242 (TCP, log): not opened");
}

TEST(FaultReport, FaultsAndWarningsGoToStandardErrorAndReachTheLogFileAtOnce)
{
    // For each report function: the message passed in, what follows the program name on standard
    // error, and the record expected in the log. Only a warning is marked as such on standard
    // error.
    const struct {
        void (*report)(const uni::log::ChannelLogger&, const std::string&);
        const char* text;
        const char* line;
        const char* record;
    } cases[] = {
        {qorinet_api::reportFault, "cannot listen on 127.0.0.1:9237 (TCP, control): Address already in use",
         ": cannot listen on 127.0.0.1:9237 (TCP, control): Address already in use\n",
         "qnbsrv [ERROR] cannot listen on 127.0.0.1:9237 (TCP, control): Address already in use"},
        {qorinet_api::reportWarning, "serial-number file /w/sn.txt not read: Invalid argument",
         ": warning: serial-number file /w/sn.txt not read: Invalid argument\n",
         "qnbsrv [WARNING] serial-number file /w/sn.txt not read: Invalid argument"},
    };
    for (const auto& c : cases) {
        qn_testing::TempDir dir;
        const std::string path = (dir / "node.log").string();
        ASSERT_TRUE(uni::log::initLogCore());
        // The daemon's sink: asynchronous, written by its own thread; at a level that would
        // drop both records, as the operator may have chosen.
        ASSERT_TRUE(
            uni::log::addFileSink(path, false, uni::log::UniLogSeverityLevel::FATAL, 52428800, false, "", 0, 0, ""));
        const uni::log::ChannelLogger channel("qnbsrv");

        testing::internal::CaptureStderr();
        c.report(channel, c.text);
        const std::string err = testing::internal::GetCapturedStderr();
        // Read before the log core is shut down: a record still waiting in the sink's queue would
        // be missing here, which is what the test is meant to catch.
        std::ifstream file(path);
        const std::string logged((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Shut down inside the loop, so that the next case can set up a log core with a file of
        // its own.
        uni::log::shutdownLogCore();

        EXPECT_EQ(err, std::string(program_invocation_short_name) + c.line);
        EXPECT_NE(logged.find(c.record), std::string::npos) << logged;
    }
}

} // namespace fault_report_test
