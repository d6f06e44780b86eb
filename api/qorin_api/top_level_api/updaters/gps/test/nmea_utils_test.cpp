/*
 * Checks the NMEA helpers step by step: checksum, time of day, timed lines, grouping into steps,
 * and shifting and joining the result. The builders at the top compute a matching checksum for the
 * body they are given, so a test that needs a broken sentence alters a finished one. Time keys are
 * seconds of the day times a multiplier, and a refused time has to leave the caller's key as it
 * was.
 */
#include "qorin_api/top_level_api/updaters/gps/nmea_utils.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace nmea_utils_test {

// "$" + body + "*" + its checksum.
std::string sentence(const std::string& body)
{
    // XOR over the characters between '$' and '*', which both stay out of the sum; the format pads
    // a small sum to two digits.
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    return fmt::format("${}*{:02X}", body, sum);
}

std::string gga(const std::string& time)
{
    return sentence("GPGGA," + time + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
}

std::string rmc(const std::string& time)
{
    return sentence("GPRMC," + time + ",A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
}

TEST(NmeaUtils_Checksum, FormAndDigits)
{
    const std::string good = gga("123519.00");
    EXPECT_TRUE(checkNMEAChecksum(good));
    EXPECT_TRUE(checkNMEAChecksum(good + "\r\n"));
    EXPECT_TRUE(checkNMEAChecksum("  " + good));

    std::string lower = good;
    for (size_t i = lower.size() - 2; i < lower.size(); ++i)
        lower[i] = static_cast<char>(std::tolower(lower[i]));
    EXPECT_TRUE(checkNMEAChecksum(lower));

    std::string wrong = good;
    wrong[wrong.size() - 1] = wrong.back() == '0' ? '1' : '0';
    EXPECT_FALSE(checkNMEAChecksum(wrong));
    EXPECT_FALSE(checkNMEAChecksum(good.substr(0, good.size() - 2) + "G1"));
    EXPECT_FALSE(checkNMEAChecksum(""));
    EXPECT_FALSE(checkNMEAChecksum(good.substr(1)));

    // Length limits after trimming: 10 and 90 pass, 9 and 91 fail.
    EXPECT_FALSE(checkNMEAChecksum(sentence("ABCDE")));  // 9 characters
    // The builder adds four characters to the body, so 6 letters give 10 characters and 86 give
    // 90.
    EXPECT_TRUE(checkNMEAChecksum(sentence("ABCDEF"))); // 10
    EXPECT_TRUE(checkNMEAChecksum(sentence(std::string(86, 'A'))));  // 90
    EXPECT_FALSE(checkNMEAChecksum(sentence(std::string(87, 'A')))); // 91
}

TEST(NmeaUtils_TimeOfDay, GgaAndRmcOnly)
{
    uint64_t key = 7;
    EXPECT_TRUE(getNMEATimeOfDay(gga("123519.00"), key, 1000));
    // 12 * 3600 + 35 * 60 + 19 = 45319 seconds, times 1000.
    EXPECT_EQ(key, 45319000u);
    EXPECT_TRUE(getNMEATimeOfDay("  " + rmc("000001.5"), key, 1000));
    EXPECT_EQ(key, 1500u);
    EXPECT_TRUE(getNMEATimeOfDay(gga("010000"), key, 1));
    EXPECT_EQ(key, 3600u);

    // Reset to a value the calls below must not touch; the check after them shows that a refusal
    // leaves the key alone.
    key = 7;
    EXPECT_FALSE(getNMEATimeOfDay(sentence("GPGSV,3,1,11,03,03,111,00"), key, 1000));
    EXPECT_FALSE(getNMEATimeOfDay(gga(""), key, 1000));
    EXPECT_FALSE(getNMEATimeOfDay(gga("12ab19"), key, 1000));
    EXPECT_FALSE(getNMEATimeOfDay("$GPGGA", key, 1000));
    EXPECT_EQ(key, 7u);
}

// Times a key cannot hold are refused rather than wrapped: a signed field, a huge seconds text,
// a multiplier that scales a day past 2^64.
TEST(NmeaUtils_TimeOfDay, TimesOutsideTheKeyAreRefused)
{
    struct Case {
        std::string time;
        uint64_t multiplier;
        bool accepted;
        uint64_t key;
    };
    // "-00000" passes because its hour reads as minus zero, which is 0. The last two rows stand on
    // either side of 2^64: 86399 * 213506453474109 is 18446744073709543491, which rounds to the
    // double 18446744073709543424 expected here, and a multiplier one higher goes past 2^64.
    const Case cases[] = {
        {"-10000", 1000, false, 0},
        {"00-100", 1000, false, 0},
        {"0000-1", 1000, false, 0},
        {"-00000", 1000, true, 0},
        {"0000" + std::string(70, '5'), 1000, false, 0},
        {"235959.999", 1000, true, 86399999},
        {"235959", 213506453474109ULL, true, 18446744073709543424ULL},
        {"235959", 213506453474110ULL, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time + " x " + std::to_string(c.multiplier));
        uint64_t key = 7;
        EXPECT_EQ(getNMEATimeOfDay(gga(c.time), key, c.multiplier), c.accepted);
        EXPECT_EQ(key, c.accepted ? c.key : 7u);
    }
}

TEST(NmeaUtils_TimedLines, TokensAndAcceptance)
{
    std::vector<TimedNMEASentence> records;
    std::string bad = gga("123519.00");
    bad.back() = bad.back() == '0' ? '1' : '0';

    EXPECT_FALSE(parseTimedNMEALine("1 2 3 " + gga("1"), records));
    EXPECT_FALSE(parseTimedNMEALine("0 5 " + bad, records));
    EXPECT_FALSE(parseTimedNMEALine("5 " + bad, records));
    EXPECT_TRUE(records.empty());

    // The non-zero first number lets the same bad sentence through that 0 refused above, and 12x
    // is read as 12.
    EXPECT_TRUE(parseTimedNMEALine("7   12x  " + bad, records));
    EXPECT_TRUE(parseTimedNMEALine("abc 3 " + gga("1"), records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].first, 7u);
    EXPECT_EQ(records[0].second, 12u);
    EXPECT_EQ(records[0].sentence, bad + "\n");
    EXPECT_EQ(records[1].first, 0u);
}

TEST(NmeaUtils_Grouping, StepsBeginAtNewTimes)
{
    const std::string gsv = sentence("GPGSV,3,1,11,03,03,111,00");
    const std::string gsa = sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
    const std::string invalid = "$GPXXX,broken";
    // The GSV has no time and comes before any, so it joins the step of the first GGA; the RMC
    // with the same time opens no new step. The last GSA ends in a carriage return, which the
    // expected lines do not have.
    const std::vector<std::string> lines {gsv, gga("100000"), gsa, rmc("100000"), invalid, gga("100001"), gsa + "\r"};

    const NMEAEpochMap map = groupNMEAByTime(lines, true, 1000);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(36000000), (std::vector<std::string> {gsv, gga("100000"), gsa, rmc("100000")}));
    EXPECT_EQ(map.at(36001000), (std::vector<std::string> {gga("100001"), gsa}));

    const NMEAEpochMap kept = groupNMEAByTime(lines, false, 1000);
    EXPECT_EQ(kept.at(36000000).back(), invalid);

    const NMEAEpochMap untimed = groupNMEAByTime({gsv, gsa}, true, 1000);
    ASSERT_EQ(untimed.size(), 1u);
    EXPECT_EQ(untimed.at(0).size(), 2u);
    // at() throws on a missing key, so this also shows that empty input still gives a step at 0.
    EXPECT_EQ(groupNMEAByTime({}, true, 1000).at(0).size(), 0u);
}

TEST(NmeaUtils_Rebase, ShiftsToStartAndJoins)
{
    const NMEAEpochMap map {{5000, {"a"}}, {6000, {"b", "c"}}};
    // The first key moves to 100 and the next keeps its distance: 6000 - 5000 + 100 = 1100.
    const NMEAEpochMap rebased = rebaseNMEATimeMap(map, 100);
    ASSERT_EQ(rebased.size(), 2u);
    EXPECT_EQ(rebased.at(100), std::vector<std::string> {"a"});
    EXPECT_EQ(rebased.at(1100).size(), 2u);
    EXPECT_TRUE(rebaseNMEATimeMap({}, 100).empty());
    EXPECT_EQ(joinNMEALines({"$A", "$B"}), "$A\n$B\n");
    EXPECT_EQ(joinNMEALines({}), "");
}

} // namespace nmea_utils_test
