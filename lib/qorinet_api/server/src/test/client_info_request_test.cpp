#include "qorinet_api/server/src/client_info_request.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace client_info_request_test {

using qorinet_api::ClientInfoRequest;
using qorinet_api::parseClientInfoRequest;

std::vector<uint8_t> requestPayload(const std::string& document, uint32_t announced)
{
    std::vector<uint8_t> payload(8 + document.size());
    std::memcpy(payload.data() + 4, &announced, sizeof announced);
    std::memcpy(payload.data() + 8, document.data(), document.size());
    return payload;
}

bool parse(const std::string& clientElements, ClientInfoRequest& request)
{
    const std::string document = "<Cmd><Client>" + clientElements + "</Client></Cmd>";
    const auto payload = requestPayload(document, static_cast<uint32_t>(document.size()));
    return parseClientInfoRequest(payload.data(), static_cast<uint32_t>(payload.size()), request);
}

TEST(ClientInfoRequest_Parse, ReadsEveryElement)
{
    ClientInfoRequest request;
    ASSERT_TRUE(parse("<cmd-version>3</cmd-version><sw-version>131586</sw-version><net-addr>10.0.0.7</net-addr>"
                      "<net-mask>255.255.255.0</net-mask><ctrl_port>9237</ctrl_port><data_port>9300</data_port>"
                      "<session>18446744073709551615</session><scan-time>12</scan-time>",
                      request));
    EXPECT_EQ(request.cmdVersion, 3u);
    EXPECT_EQ(request.swVersion, "131586");
    EXPECT_EQ(request.netAddr, "10.0.0.7");
    EXPECT_EQ(request.netMask, "255.255.255.0");
    EXPECT_EQ(request.ctrlPort, 9237u);
    EXPECT_EQ(request.dataPort, 9300u);
    EXPECT_EQ(request.session, 18446744073709551615ull);
    EXPECT_EQ(request.scanTime, 12u);
}

// A CDATA section is text like any other: read with the text around it, and checked as it is.
TEST(ClientInfoRequest_Parse, ReadsCdataSectionsAsText)
{
    ClientInfoRequest request;
    ASSERT_TRUE(parse("<cmd-version><![CDATA[3]]></cmd-version><sw-version>13<![CDATA[15]]>86</sw-version>"
                      "<net-addr><![CDATA[10.0.0.7]]></net-addr><net-mask><![CDATA[ 255.255.255.0 ]]></net-mask>"
                      "<ctrl_port><![CDATA[9237]]></ctrl_port><data_port>93<![CDATA[0]]>0</data_port>"
                      "<session><![CDATA[1]]><![CDATA[6]]></session><scan-time><![CDATA[12]]></scan-time>",
                      request));
    EXPECT_EQ(request.cmdVersion, 3u);
    EXPECT_EQ(request.swVersion, "131586");
    EXPECT_EQ(request.controlProtocol, 2u);
    EXPECT_EQ(request.netAddr, "10.0.0.7");
    EXPECT_EQ(request.netMask, "255.255.255.0");
    EXPECT_EQ(request.ctrlPort, 9237u);
    EXPECT_EQ(request.dataPort, 9300u);
    EXPECT_EQ(request.session, 16u);
    EXPECT_EQ(request.scanTime, 12u);

    for (const char* refused : {"<session><![CDATA[abc]]></session>", "<data_port>9<![CDATA[x]]></data_port>",
                                "<net-mask><![CDATA[255.0.255.0]]></net-mask>", "<sw-version><![CDATA[v2]]></sw-version>"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(parse(refused, request));
    }
}

TEST(ClientInfoRequest_Parse, ProtocolNumbersFollowTheSoftwareVersion)
{
    struct Case {
        const char* elements;
        uint32_t base, data, control;
    };
    const Case cases[] = {
        {"<sw-version>268435457</sw-version>", 1, 1, 1},
        {"<sw-version>131586</sw-version>", 2, 2, 2},
        {"<sw-version>197121</sw-version>", 1, 2, 3},
        {"", 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elements);
        ClientInfoRequest request;
        ASSERT_TRUE(parse(c.elements, request));
        EXPECT_EQ(request.baseProtocol, c.base);
        EXPECT_EQ(request.dataProtocol, c.data);
        EXPECT_EQ(request.controlProtocol, c.control);
        EXPECT_EQ(request.legacyClient, std::string(c.elements).find("268435457") != std::string::npos);
    }
}

TEST(ClientInfoRequest_Parse, MissingNumbersAreZero)
{
    ClientInfoRequest request;
    ASSERT_TRUE(parse("", request));
    EXPECT_EQ(request.cmdVersion, 0u);
    EXPECT_EQ(request.session, 0u);
    EXPECT_FALSE(request.hasNetAddr);
    EXPECT_FALSE(request.hasSwVersion);
}

TEST(ClientInfoRequest_Parse, RefusesWhatDoesNotConvert)
{
    const char* const refused[] = {
        "<session>abc</session>",
        "<session>-1</session>",
        "<session>18446744073709551616</session>",
        "<ctrl_port>4294967296</ctrl_port>",
        "<data_port>x12</data_port>",
        "<sw-version>v2</sw-version>",
        "<cmd-version>+</cmd-version>",
        // Numbers parse whole: a digit prefix is no number.
        "<session>0x10</session>",
        "<ctrl_port> 12ab</ctrl_port>",
        "<data_port>9300 9301</data_port>",
        "<scan-time>12.5</scan-time>",
        "<sw-version>131586-beta</sw-version>",
        "<cmd-version>++2</cmd-version>",
    };
    for (const char* elements : refused) {
        SCOPED_TRACE(elements);
        ClientInfoRequest request;
        EXPECT_FALSE(parse(elements, request));
    }
    // What stoul takes as well: blanks around the digits and a plus sign.
    ClientInfoRequest request;
    ASSERT_TRUE(parse("<ctrl_port>\n 12 \t</ctrl_port><session>+16</session>", request));
    EXPECT_EQ(request.ctrlPort, 12u);
    EXPECT_EQ(request.session, 16u);
}

// The client's software version goes into the node-info document that discovery answers in
// one datagram: leading zeros keep it a number, but not beyond the bound of a version text.
TEST(ClientInfoRequest_Parse, SoftwareVersionKeepsToTheBoundOfAVersionText)
{
    const auto version = [](size_t zeros) { return "<sw-version>" + std::string(zeros, '0') + "131586</sw-version>"; };
    ClientInfoRequest request;
    ASSERT_TRUE(parse(version(64 - 6), request));
    EXPECT_EQ(request.swVersion.size(), 64u);
    EXPECT_EQ(request.controlProtocol, 2u);
    EXPECT_FALSE(parse(version(64 - 5), request));
    EXPECT_FALSE(parse(version(60'000), request));
}

TEST(ClientInfoRequest_Parse, NetMaskIsAContiguousDottedMask)
{
    struct Case {
        const char* mask;
        bool accepted;
    };
    const Case cases[] = {
        {"255.255.255.0", true},
        {"255.0.0.0", true},
        {"255.255.255.255", true},
        {"0.0.0.0", true},
        {"255.255.255.252", true},
        {"", true},  // no mask given
        {"255.0.255.0", false},
        {"255.0.255.0%n%s", false},
        {"0.255.255.255", false},
        {"255.255.255.1", false},
        {"255.255.255", false},
        {"255.255.255.0.0", false},
        {"256.0.0.0", false},
        {"24", false},
        {"/24", false},
        {"255.255.255.0 x", false},
        {"255.255.255.00", false},
        {"ffff:ff00::", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        ClientInfoRequest request;
        EXPECT_EQ(parse(std::string("<net-mask>") + c.mask + "</net-mask>", request), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(request.netMask, c.mask);
        }
    }
    // The element's text counts without the blanks around it.
    ClientInfoRequest request;
    ASSERT_TRUE(parse("<net-mask> 255.255.0.0\n</net-mask>", request));
    EXPECT_EQ(request.netMask, "255.255.0.0");
    ASSERT_TRUE(parse("", request));
    EXPECT_EQ(request.netMask, "");
}

// One document, and nothing after its end but blanks, comments or a terminating zero.
TEST(ClientInfoRequest_Parse, NothingFollowsTheDocument)
{
    const std::string client = "<Cmd><Client><session>7</session></Client></Cmd>";
    struct Case {
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {client, true},
        {client + " \r\n\t", true},
        {client + "<!-- end -->", true},
        {"<?xml version=\"1.0\"?>\n" + client, true},
        {client + std::string(1, '\0'), true},
        {client + std::string(3, '\0'), true},
        {client + client, false},
        {client + "<Cmd><Client><session>9</session></Client></Cmd>", false},
        {client + "x", false},
        {client + "&amp;", false},
        {client + "<![CDATA[x]]>", false},
        {"text" + client, false},
        {client + std::string(1, '\0') + client, false},
        {client + std::string(1, '\0') + "x", false},
        {client + "</Cmd>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        ClientInfoRequest request;
        const auto payload = requestPayload(c.text, static_cast<uint32_t>(c.text.size()));
        EXPECT_EQ(parseClientInfoRequest(payload.data(), static_cast<uint32_t>(payload.size()), request), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(request.session, 7u);
        }
    }
}

TEST(ClientInfoRequest_Parse, RefusesBrokenFraming)
{
    const std::string document = "<Cmd><Client/></Cmd>";
    ClientInfoRequest request;
    auto beyond = requestPayload(document, static_cast<uint32_t>(document.size() + 1));
    EXPECT_FALSE(parseClientInfoRequest(beyond.data(), static_cast<uint32_t>(beyond.size()), request));
    auto huge = requestPayload(document, 0xFFFFFFFFu);
    EXPECT_FALSE(parseClientInfoRequest(huge.data(), static_cast<uint32_t>(huge.size()), request));
    EXPECT_FALSE(parseClientInfoRequest(beyond.data(), 7, request));
    EXPECT_FALSE(parseClientInfoRequest(nullptr, 0, request));

    for (const std::string& text : {std::string("<Cmd><Client>"), std::string("<Cmd><Other/></Cmd>"),
                                    std::string("<Client/>")}) {
        SCOPED_TRACE(text);
        auto payload = requestPayload(text, static_cast<uint32_t>(text.size()));
        EXPECT_FALSE(parseClientInfoRequest(payload.data(), static_cast<uint32_t>(payload.size()), request));
    }
    // Bytes after the announced document are not part of it.
    auto trailing = requestPayload(document + "garbage", static_cast<uint32_t>(document.size()));
    EXPECT_TRUE(parseClientInfoRequest(trailing.data(), static_cast<uint32_t>(trailing.size()), request));
}

} // namespace client_info_request_test
