#include "qorinet_api/common/src/qorinet_scan_request.h"

#include "uni/net/test/loopback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qorinet_scan_request_test {

using qorinet_api::parseScanRequest;

std::vector<uint8_t> scanPayload(const std::string& text, uint32_t announced)
{
    std::vector<uint8_t> payload(4 + text.size());
    std::memcpy(payload.data(), &announced, 4);
    std::memcpy(payload.data() + 4, text.data(), text.size());
    return payload;
}

std::vector<uint8_t> scanPayload(const std::string& text)
{
    return scanPayload(text, static_cast<uint32_t>(text.size()));
}

TEST(ScanRequest_Parse, ReadsAddressMaskAndPort)
{
    const auto payload = scanPayload("<Cmd><NetBase><net-addr> 10.1.2.3 </net-addr><net-mask>255.255.0.0</net-mask>"
                                     "<port>10000</port><other>x</other></NetBase></Cmd>");
    const auto request = parseScanRequest(payload.data(), static_cast<uint32_t>(payload.size()));
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->netAddr, "10.1.2.3");
    EXPECT_EQ(request->netMask, "255.255.0.0");
    EXPECT_EQ(request->port, std::optional<uint16_t>(10000));
}

// A CDATA section is text like any other: read with the text around it, and checked as it is.
TEST(ScanRequest_Parse, ReadsCdataSectionsAsText)
{
    const auto payload = scanPayload("<Cmd><NetBase><net-addr><![CDATA[10.1.2.3]]></net-addr>"
                                     "<net-mask>255.<![CDATA[255.0.0]]></net-mask><port><![CDATA[10000]]></port>"
                                     "</NetBase></Cmd>");
    const auto request = parseScanRequest(payload.data(), static_cast<uint32_t>(payload.size()));
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->netAddr, "10.1.2.3");
    EXPECT_EQ(request->netMask, "255.255.0.0");
    EXPECT_EQ(request->port, std::optional<uint16_t>(10000));

    const auto badPort = scanPayload("<Cmd><NetBase><net-addr>10.1.2.3</net-addr><port>1<![CDATA[x]]></port>"
                                     "</NetBase></Cmd>");
    EXPECT_FALSE(parseScanRequest(badPort.data(), static_cast<uint32_t>(badPort.size())).has_value());
}

TEST(ScanRequest_Parse, PortAndMaskAreOptional)
{
    const auto payload = scanPayload("<Cmd><NetBase><net-addr>10.1.2.3</net-addr></NetBase></Cmd>");
    const auto request = parseScanRequest(payload.data(), static_cast<uint32_t>(payload.size()));
    ASSERT_TRUE(request.has_value());
    EXPECT_FALSE(request->port.has_value());
    EXPECT_TRUE(request->netMask.empty());
}

TEST(ScanRequest_Parse, DropsRequestsThatCannotBeAnswered)
{
    const std::string good = "<Cmd><NetBase><net-addr>10.1.2.3</net-addr></NetBase></Cmd>";
    const auto withPort = [](const std::string& port) {
        return "<Cmd><NetBase><net-addr>10.1.2.3</net-addr><port>" + port + "</port></NetBase></Cmd>";
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> payload;
    };
    const std::vector<Case> cases = {
        {"length beyond the payload", scanPayload(good, static_cast<uint32_t>(good.size()) + 1)},
        {"huge length", scanPayload(good, 0xFFFFFFFFu)},
        {"no length word", {0x01, 0x00}},
        {"not XML", scanPayload("<Cmd><NetBase>")},
        {"no net-addr", scanPayload("<Cmd><NetBase><port>1</port></NetBase></Cmd>")},
        {"wrong root", scanPayload("<Node><NetBase><net-addr>10.1.2.3</net-addr></NetBase></Node>")},
        {"port above 65535", scanPayload(withPort("65536"))},
        {"port not decimal", scanPayload(withPort("0x10"))},
        {"negative port", scanPayload(withPort("-1"))},
        {"empty port", scanPayload(withPort(""))},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(parseScanRequest(c.payload.data(), static_cast<uint32_t>(c.payload.size())).has_value()) << c.name;
}

TEST(ScanRequest_Parse, ReadsNothingPastTheAnnouncedText)
{
    // The text ends before the closing tags that follow it in the buffer.
    const std::string text = "<Cmd><NetBase><net-addr>10.1.2.3</net-addr></NetBase></Cmd>";
    auto payload = scanPayload(text + "<more/>", static_cast<uint32_t>(text.size()));
    const auto request = parseScanRequest(payload.data(), static_cast<uint32_t>(payload.size()));
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->netAddr, "10.1.2.3");

    auto cut = scanPayload(text, static_cast<uint32_t>(text.size()) - 6);
    EXPECT_FALSE(parseScanRequest(cut.data(), static_cast<uint32_t>(cut.size())).has_value());
}

TEST(ScanRequest_Send, ReplyIsOneFramedDatagram)
{
    auto receiver = loopback::receiver(2000);
    const uint16_t port = loopback::boundPort(receiver->getDescriptor());
    std::vector<uint8_t> buffer(16);
    const std::string text(100, 'x');
    const uint32_t length = qorinet_api::placeScanText(buffer, text);
    EXPECT_EQ(length, 104u);
    qorinet_api::QORINetBase framing;
    EXPECT_EQ(qorinet_api::sendScanDatagram(framing, "127.0.0.1", port, buffer, qorinet_api::kDiscoveryReply, length),
              144);

    std::vector<uint8_t> received(1024);
    uint32_t command = 0;
    uint32_t payloadLength = 0;
    std::string source;
    ASSERT_EQ(framing.receiveDatagramMessage(*receiver, received, command, payloadLength, source), 144);
    EXPECT_EQ(command, qorinet_api::kDiscoveryReply);
    EXPECT_EQ(source, "127.0.0.1");
    EXPECT_EQ(std::string(received.begin() + 12, received.begin() + 112), text);
}

} // namespace qorinet_scan_request_test
