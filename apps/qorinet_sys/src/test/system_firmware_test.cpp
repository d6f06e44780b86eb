/*
 * Checks the serial link to the micro-controller against a pseudo terminal peer: what is sent on
 * opening and on reboot, how replies are trimmed and what a failing port returns. Constructing a
 * SystemFirmware already sends #SDN:, and request() replaces its argument with the reply.
 */
#include "system_firmware.h"

#include "pty_peer.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace system_firmware_test {

using qn_sys_testing::PtyPeer;
using qorinet_sys::SystemFirmware;

// Splits at newlines only, so the carriage return that ends a logged request stays in its line.
std::vector<std::string> firmwareLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(SystemFirmware, OpeningAnnouncesTheLinkAndRebootIsLoggedWithTimeStamps)
{
    PtyPeer peer({{"#SDN:\r", "#SDN-OK\r\n"}, {"#CS:\r", "#CS-ACK\r\n"}});
    ASSERT_FALSE(peer.devicePath().empty());
    std::ostringstream out;
    {
        SystemFirmware firmware(peer.devicePath(), 38400, out);
        EXPECT_EQ(out.str(), "") << "the opening exchange is never shown";
        firmware.setLogEnabled(true);
        firmware.triggerReboot();

        const std::vector<std::string> lines = firmwareLines(out.str());
        ASSERT_EQ(lines.size(), 2u) << out.str();
        // The last group uses [\s\S] because a dot does not match the carriage return at the end
        // of the request line.
        const std::regex stamped(R"(\[(\d+)s (\d{6})us\] SystemFirmware::logMsg: ([\s\S]*))");
        std::smatch request;
        std::smatch reply;
        ASSERT_TRUE(std::regex_match(lines[0], request, stamped)) << lines[0];
        ASSERT_TRUE(std::regex_match(lines[1], reply, stamped)) << lines[1];
        EXPECT_EQ(request[3], "req:#CS:\r");
        EXPECT_EQ(reply[3], "ret:CS-ACK");
        // The reply is the last activity, so its stamp must match: 12,000,345 us would read "12s
        // 000345us".
        const uint64_t stamp = firmware.lastActivityUs();
        EXPECT_EQ(std::stoull(reply[1]), stamp / 1'000'000);
        EXPECT_EQ(std::stoull(reply[2]), stamp % 1'000'000);
    }
    EXPECT_EQ(peer.requests(), (std::vector<std::string> {"#SDN:\r", "#CS:\r"}));
}

TEST(SystemFirmware, RepliesLoseOnlyALeadingHash)
{
    // The opening #SDN: gets no answer from this table, and the link must still work afterwards.
    PtyPeer peer({{"#A:\r", "#X#Y\r\n"}, {"#B:\r", "plain\n"}, {"#C:\r", "#\n"}});
    SystemFirmware firmware(peer.devicePath(), 38400);
    const std::vector<std::pair<std::string, std::string>> cases {
        {"#A:\r", "X#Y"}, {"#B:\r", "plain"}, {"#C:\r", ""}};
    for (const auto& [request, expected] : cases) {
        // A copy, as the call overwrites it with the reply.
        std::string text = request;
        EXPECT_EQ(firmware.request(text), 0) << request;
        EXPECT_EQ(text, expected) << request;
    }
}

TEST(SystemFirmware, SilentOrMissingControllerGivesPortErrors)
{
    PtyPeer silent({});
    SystemFirmware quiet(silent.devicePath(), 38400);
    std::string text = "#CS:\r";
    EXPECT_EQ(quiet.request(text), -8);

    SystemFirmware missing("/nonexistent/qn-tty", 38400);
    // Set again, since the request before may have changed it.
    text = "#CS:\r";
    EXPECT_LT(missing.request(text), 0);
}

} // namespace system_firmware_test
