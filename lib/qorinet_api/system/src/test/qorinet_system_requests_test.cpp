/*
 * Checks the functions that turn request bytes and XML into values the system server can act on,
 * and those that produce its date answer and clock commands. Tables of input and expected result
 * drive most tests, with refusals listed beside accepted values so that both sides of a limit are
 * pinned. Requests pass through in two steps, the text being cut out of the payload first and then
 * parsed. Dates are read and written in the process's local time, so the tests that depend on it
 * hold a SysRequestsZone while they run.
 */
#include "qorinet_api/system/src/qorinet_system_codes.h"
#include "qorinet_api/system/src/qorinet_system_requests.h"
#include "qorinet_api/system/src/test/sys_time_zone.h"
#include "testing/tzdata_leap_seconds.h"
#include "uni/calendar_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace qorinet_api {
namespace {

// Lays out four zero bytes, the declared length at byte 4 and the text from byte 8. The length is
// a separate argument so that a test can make it disagree with the text.
std::vector<uint8_t> textPayload(const std::string& text, uint32_t declaredLength)
{
    std::vector<uint8_t> payload(8 + text.size(), 0);
    std::memcpy(payload.data() + 4, &declaredLength, sizeof declaredLength);
    std::memcpy(payload.data() + 8, text.data(), text.size());
    return payload;
}

TEST(SysRequests_Text, TakesTheDeclaredLengthOnlyWhenThePayloadHoldsIt)
{
    const std::vector<uint8_t> fits = textPayload("<Cmd/>", 6);
    EXPECT_EQ(requestText(fits.data(), static_cast<uint32_t>(fits.size())), "<Cmd/>");
    // Shorter than the payload: the rest is not part of the text.
    EXPECT_EQ(requestText(fits.data(), static_cast<uint32_t>(fits.size())).value_or("?").size(), 6u);
    // Nine characters are held and six declared, so the trailing xyz must not appear.
    const std::vector<uint8_t> shortDeclared = textPayload("<Cmd/>xyz", 6);
    EXPECT_EQ(requestText(shortDeclared.data(), static_cast<uint32_t>(shortDeclared.size())), "<Cmd/>");

    const std::vector<uint8_t> beyond = textPayload("<Cmd/>", 7);
    EXPECT_FALSE(requestText(beyond.data(), static_cast<uint32_t>(beyond.size())));
    // Adding the 8 leading bytes to this length in 32 bits would wrap to 7, which looks as if it
    // fitted the 14-byte payload. The check has to hold without such a sum.
    const std::vector<uint8_t> huge = textPayload("<Cmd/>", 0xFFFFFFFFu);
    EXPECT_FALSE(requestText(huge.data(), static_cast<uint32_t>(huge.size())));
    // Seven bytes cannot even hold the length field, so the size has to be checked before the
    // length is read.
    EXPECT_FALSE(requestText(fits.data(), 7));
    EXPECT_FALSE(requestText(nullptr, 0));
    EXPECT_EQ(requestText(fits.data(), 8), std::nullopt);  // declares 6 bytes, holds none
}

std::string ipConfigXml(const std::string& mode, const std::string& address, const std::string& netmask,
                        const char* hwAddress)
{
    std::string xml = "<Cmd><IPConfig><mode>" + mode + "</mode><address>" + address + "</address><netmask>"
                      + netmask + "</netmask>";
    // A null pointer leaves the element out, while an empty string writes an empty one. Both are
    // accepted and give an event text without a fourth field.
    if (hwAddress != nullptr)
        xml += std::string("<hw-addr>") + hwAddress + "</hw-addr>";
    return xml + "</IPConfig></Cmd>";
}

TEST(SysRequests_IpConfig, UsableRequestsGiveTheEventText)
{
    struct Case {
        std::string xml;
        std::string text;
    };
    // Each field of the event text ends with a semicolon, the last one included. The hardware
    // address keeps the letter case it came in.
    const Case cases[] = {
        {ipConfigXml("0", "192.168.1.10", "255.255.255.0", nullptr), "0;192.168.1.10;255.255.255.0;"},
        {ipConfigXml("0", "192.168.1.10", "255.255.255.0", "00:11:22:33:44:55"),
         "0;192.168.1.10;255.255.255.0;00:11:22:33:44:55;"},
        {ipConfigXml("4352", "10.0.0.2", "255.0.0.0", ""), "4352;10.0.0.2;255.0.0.0;"},
        {ipConfigXml("0", "10.0.0.2", "255.255.255.252", "aA:bB:cC:dD:eE:fF"),
         "0;10.0.0.2;255.255.255.252;aA:bB:cC:dD:eE:fF;"},
        // DHCP applies neither address nor netmask: they are not judged as a host's.
        {ipConfigXml("4352", "0.0.0.0", "0.0.0.0", nullptr), "4352;0.0.0.0;0.0.0.0;"},
    };
    for (const Case& c : cases) {
        const IpConfigRequest request = parseIpConfigRequest(c.xml);
        EXPECT_EQ(request.result, kSysAnswerDone) << c.xml;
        EXPECT_EQ(request.eventText, c.text) << c.xml;
    }
}

TEST(SysRequests_IpConfig, RefusesWhatTheNodeSystemCouldNotApply)
{
    const std::string cases[] = {
        ipConfigXml("0", "192.168.1.10", "", nullptr),
        ipConfigXml("", "192.168.1.10", "255.255.255.0", nullptr),
        ipConfigXml("0", "", "255.255.255.0", nullptr),
        ipConfigXml("dhcp", "192.168.1.10", "255.255.255.0", nullptr),
        ipConfigXml("12a", "192.168.1.10", "255.255.255.0", nullptr),
        ipConfigXml("0", "192.168.1.300", "255.255.255.0", nullptr),
        ipConfigXml("0", "192.168.1.10;/sbin/reboot", "255.255.255.0", nullptr),
        ipConfigXml("0", "192.168.1.10", "255.0.255.0", nullptr),
        ipConfigXml("0", "192.168.1.10", "255.255.255.0", "00:11:22:33:44"),
        ipConfigXml("0", "192.168.1.10", "255.255.255.0", "00-11-22-33-44-55"),
        ipConfigXml("0", "192.168.1.10", "255.255.255.0", "00:11:22:33:44:5g"),
        "<Cmd><Other/></Cmd>",
        "<Rsp><IPConfig><mode>0</mode></IPConfig></Rsp>",
        "<Cmd><IPConfig>",
        "",
    };
    for (const std::string& xml : cases) {
        const IpConfigRequest request = parseIpConfigRequest(xml);
        EXPECT_EQ(request.result, kSysAnswerNotUsable) << xml;
        // A refusal must leave no text behind that a caller could post by mistake.
        EXPECT_TRUE(request.eventText.empty()) << xml;
    }
}

TEST(SysRequests_IpConfig, RefusesStaticSettingsNoHostCanHaveAndUnknownModes)
{
    struct Case {
        const char* mode;
        const char* address;
        const char* netmask;
    };
    const Case cases[] = {
        {"0", "0.0.0.0", "0.0.0.0"},
        {"0", "0.0.0.0", "255.255.255.0"},
        {"0", "255.255.255.255", "255.255.255.0"},
        {"0", "10.1.2.3", "255.255.255.255"},
        {"0", "10.1.2.3", "0.0.0.0"},
        {"0", "127.0.0.1", "255.0.0.0"},
        {"0", "224.1.1.1", "255.255.255.0"},
        {"0", "240.1.2.3", "255.0.0.0"},
        {"0", "255.1.2.3", "255.0.0.0"},
        {"0", "192.168.1.0", "255.255.255.0"},
        {"0", "192.168.1.255", "255.255.255.0"},
        {"-1", "192.168.1.10", "255.255.255.0"},
        {"1", "192.168.1.10", "255.255.255.0"},
        {"256", "192.168.1.10", "255.255.255.0"},
        {"4096", "192.168.1.10", "255.255.255.0"},
        {"4353", "192.168.1.10", "255.255.255.0"},
    };
    for (const Case& c : cases) {
        const IpConfigRequest request = parseIpConfigRequest(ipConfigXml(c.mode, c.address, c.netmask, nullptr));
        EXPECT_EQ(request.result, kSysAnswerNotUsable) << c.mode << " " << c.address << "/" << c.netmask;
        EXPECT_TRUE(request.eventText.empty());
    }
}

TEST(SysRequests_DateTime, LocalDatesFollowTheZonesSummerTime)
{
    SysRequestsZone zone("Europe/Berlin");
    // Berlin is two hours ahead of UTC in July, so noon there is 10:00 UTC; in January it is one
    // hour ahead and noon is 11:00 UTC. A fixed offset would get one of the two wrong.
    EXPECT_EQ(parseDateTimeRequest("<Cmd><DateTime>2024-07-01T12:00:00</DateTime></Cmd>"), 1719828000);
    EXPECT_EQ(parseDateTimeRequest("<Cmd><DateTime>2024-01-15T12:00:00</DateTime></Cmd>"), 1705316400);
}

TEST(SysRequests_DateTime, TextsThatAreNoDateChangeNothing)
{
    SysRequestsZone zone("UTC");
    // The whole text has to match: trailing characters, a space in place of the T, another element
    // name or a missing Cmd root each refuse it. The result is nullopt and not 0, because 0 is a
    // valid moment.
    const char* cases[] = {
        "<Cmd><DateTime>2024-13-01T12:00:00</DateTime></Cmd>",
        "<Cmd><DateTime>2024-07-01 12:00:00</DateTime></Cmd>",
        "<Cmd><DateTime>2024-07-01T12:00:00junk</DateTime></Cmd>",
        "<Cmd><DateTime></DateTime></Cmd>",
        "<Cmd><Time>2024-07-01T12:00:00</Time></Cmd>",
        "<DateTime>2024-07-01T12:00:00</DateTime>",
        "not xml",
    };
    for (const char* xml : cases)
        EXPECT_EQ(parseDateTimeRequest(xml), std::nullopt) << xml;
}

TEST(SysRequests_DateTime, DaysTheCalendarLacksAndMomentsBeforeTheEpochAreRefused)
{
    SysRequestsZone zone("UTC");
    // A conversion such as mktime would carry 2024-02-30 over into 1 March, so the fields must be
    // checked as given. 2100 is no leap year, being divisible by 100 but not by 400. Second 60 is
    // refused too, and 1969-12-31T23:59:59 would be -1.
    const char* refused[] = {
        "2024-02-30T12:00:00", "2023-04-31T12:00:00", "2023-02-29T12:00:00", "2100-02-29T12:00:00",
        "2024-13-01T12:00:00", "2024-03-00T12:00:00", "2024-01-01T24:00:00", "2024-01-01T12:60:00",
        "2024-01-01T12:00:60", "2024-01-01T12:00:61", "0000-01-01T00:00:00", "1969-12-31T23:59:59",
    };
    for (const char* text : refused)
        EXPECT_EQ(parseDateTimeRequest(std::string("<Cmd><DateTime>") + text + "</DateTime></Cmd>"), std::nullopt)
            << text;

    struct Accepted {
        const char* text;
        int64_t seconds;
    };
    // These sit right at the limits: the epoch itself, 29 February in 2024 and in 2000, which is
    // divisible by 400, and the last second of a year.
    const Accepted accepted[] = {
        {"1970-01-01T00:00:00", 0},
        {"2024-02-29T12:00:00", 1709208000},
        {"2000-02-29T00:00:00", 951782400},
        {"2023-12-31T23:59:59", 1704067199},
    };
    for (const Accepted& c : accepted)
        EXPECT_EQ(parseDateTimeRequest(std::string("<Cmd><DateTime>") + c.text + "</DateTime></Cmd>"), c.seconds)
            << c.text;
}

// The system clock takes no time from 2232-04-18T23:47:16 UTC on: a setting for such a moment
// is refused as a day the calendar lacks is, and the second before it is taken. The bound is
// the clock's, in UTC, whatever the local zone.
TEST(SysRequests_DateTime, MomentsPastWhatTheSystemClockTakesAreRefused)
{
    const auto request = [](const char* text) {
        return parseDateTimeRequest(std::string("<Cmd><DateTime>") + text + "</DateTime></Cmd>");
    };
    {
        // The inner block ends this zone object before the next one is made, so only one is alive
        // at a time.
        SysRequestsZone zone("UTC");
        EXPECT_EQ(request("2232-04-18T23:47:15"), uni::kLatestSystemClockSecond);
        for (const char* text : {"2232-04-18T23:47:16", "2262-04-12T00:00:00", "9999-12-31T23:59:59"})
            EXPECT_EQ(request(text), std::nullopt) << text;
    }
    // In a POSIX zone text the sign counts westward, so XST-1 is one hour ahead of UTC. Local
    // 00:47:15 on the 19th is therefore 23:47:15 UTC on the 18th, the last second taken.
    SysRequestsZone east("XST-1");
    EXPECT_EQ(request("2232-04-19T00:47:15"), uni::kLatestSystemClockSecond);
    EXPECT_EQ(request("2232-04-19T00:47:16"), std::nullopt);
}

TEST(SysRequests_DateTime, TheEpochIsAnInstantNotALocalDate)
{
    // Local midnight of 1970-01-01 in Berlin was an hour before the epoch.
    SysRequestsZone zone("Europe/Berlin");
    // Berlin was one hour ahead, so local midnight is -3600 and refused, while 01:00 is exactly 0
    // and accepted. Judging the written date instead of the instant would take both.
    EXPECT_EQ(parseDateTimeRequest("<Cmd><DateTime>1970-01-01T00:00:00</DateTime></Cmd>"), std::nullopt);
    EXPECT_EQ(parseDateTimeRequest("<Cmd><DateTime>1970-01-01T01:00:00</DateTime></Cmd>"), 0);
}

TEST(SysRequests_DateTime, AnswerTextIsTheDeclarationAndOneRspElement)
{
    SysRequestsZone zone("UTC");
    // The text shows local time, so the zone has to be fixed for the literal to hold. The
    // comparison is exact and leaves no room for a line break or indentation.
    EXPECT_EQ(dateTimeAnswerText(1719835200),
              "<?xml version=\"1.0\"?><Rsp><DateTime>2024-07-01T12:00:00</DateTime></Rsp>");
}

TEST(SysRequests_LeapSeconds, EveryRowOfTheTzdataListMatches)
{
    const auto rows = qn_testing::readTzdataLeapSeconds();
    if (!rows)
        GTEST_SKIP() << "tzdata's leap-seconds.list is not installed here";
    // The offset expected before the first row. Each row is probed at its own second, where the
    // new offset must hold, and one second earlier, where the previous row's still must; this
    // catches a boundary that is off by one.
    int32_t previous = 10;
    for (const qn_testing::TzdataLeapRow& row : *rows) {
        EXPECT_EQ(leapSecondsAt(row.utc), row.offset) << row.utc;
        EXPECT_EQ(leapSecondsAt(row.utc - 1), previous) << row.utc;
        previous = row.offset;
    }
    // Ties the test to a list of 28 rows, so an installed list with another entry fails here. The
    // two lines after it check the open ends: 10 before the first row, and 37 still in 2100.
    EXPECT_EQ(rows->size(), 28U);
    EXPECT_EQ(leapSecondsAt(-1), 10);
    EXPECT_EQ(leapSecondsAt(4102444800), 37);
}

TEST(SysRequests_ClockCommands, RunInOrderWithThePtpClockOnTai)
{
    // The order is part of the contract: linuxptp is stopped before the PTP clock is set and
    // started again last. That clock gets TAI, here 1483228800 + 37 = 1483228837. The double dash
    // ends option parsing, so a negative time is not read as an option.
    const std::vector<std::vector<std::string>> expected = {
        {"/sbin/hwclock", "--systohc"},
        {"/bin/systemctl", "stop", "linuxptp.service"},
        {"/usr/sbin/phc_ctl", "/dev/ptp0", "--", "set", "1483228837"},
        {"/bin/systemctl", "restart", "systemd-timesyncd"},
        {"/bin/systemctl", "start", "linuxptp.service"},
    };
    EXPECT_EQ(clockFollowUpCommands(1483228800), expected);

    struct Case {
        int64_t utc;
        int64_t tai;
    };
    // One moment for each of several offsets: 37 a day after the 2017 step, 32 at the start of
    // 1999, and 10 in 1971 and before the epoch, where -86400 becomes -86390.
    const Case cases[] = {{1483228800 + 86400, 1483315237}, {915148800, 915148832}, {31536000, 31536010},
                          {-86400, -86390}};
    // Picks the time argument, the fifth word of the third command, and so depends on the order
    // checked above.
    for (const Case& c : cases)
        EXPECT_EQ(clockFollowUpCommands(c.utc)[2][4], std::to_string(c.tai)) << c.utc;
}

} // namespace
} // namespace qorinet_api
