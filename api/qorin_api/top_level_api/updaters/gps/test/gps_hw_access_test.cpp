/*
 * Pins the exact text that each command set produces and the answers it accepts. The tests start
 * from an unconfigured channel block, set just the words they are about and compare whole strings,
 * line ends included. Fixed checksums are compared in the first tests, so later ones can build
 * their expected text with the same checksum helpers the command sets use.
 */
#include "qorin_api/top_level_api/updaters/gps/gps_channel_settings.h"
#include "qorin_api/top_level_api/updaters/gps/gps_checksums.h"
#include "qorin_api/top_level_api/updaters/gps/gps_hw_access.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gps_hw_access_test {

using namespace gps;
using Strings = std::vector<std::string>;

// Every switch and every setting "NoConfig", no rates.
QorinUartChannelBlock unconfigured()
{
    QorinUartChannelBlock channel;
    // 0xFFFF counts as neither on nor off, so a test sees only the effect of the words it sets
    // itself.
    channel.words.fill(0xFFFF);
    return channel;
}

QorinUartChannelBlock& sentence(QorinUartChannelBlock& channel, Sentence which, int32_t on, int32_t rate = kNoRate)
{
    // Each sentence owns two neighbouring words, first the switch and then the rate, so an
    // enumerator of value 3 uses offsets 6 and 7. The block is changed in place, and leaving out
    // the rate resets it to unconfigured.
    channel.words[QorinUartChannelBlock::kSentences + 2 * static_cast<size_t>(which)] = on;
    channel.words[QorinUartChannelBlock::kSentences + 2 * static_cast<size_t>(which) + 1] = rate;
    return channel;
}

TEST(GpsChecksums, NmeaChecksumAndCrc32)
{
    // The widespread CRC-32 gives 0xCBF43926 for this text, so a stock routine with the usual
    // start and final values can't stand in for this one.
    EXPECT_EQ(receiverCrc32("123456789"), 0x2DFD2D88U);
    EXPECT_EQ(appendNMEAChecksum("$POVER"), "$POVER*5E");
    // "A" ^ "K" = 0x0A: two digits with a leading zero.
    EXPECT_EQ(appendNMEAChecksum("\r\n$AK"), "\r\n$AK*0A");
    // An existing "*" ends the covered part and gets no second one.
    EXPECT_EQ(appendNMEAChecksum("$AK*"), "$AK*0A");
    // The covered part still ends at the "*", so the digits are those of "AK", placed after the
    // text that was already there.
    EXPECT_EQ(appendNMEAChecksum("$AK*ZZ"), "$AK*ZZ0A");
    // The CRC equals that of "#LOG;VERSION" in the next test: the extra "#" at the front is not
    // covered, and neither is the text after "*" in the line below.
    EXPECT_EQ(appendCRC32("##LOG;VERSION"), "##LOG;VERSION*CC820447");
    EXPECT_EQ(appendCRC32("#LOG;VERSION*junk"), "#LOG;VERSION*junk*CC820447");
}

TEST(GpsCommandSets, GoldenTexts)
{
    const GPSHWAccess_NV08C nv08c(4);
    const GPSHWAccess_OEM719 oem(5);
    // GSV is switched off but has a rate, which must not bring it into the output.
    QorinUartChannelBlock channel = unconfigured();
    sentence(channel, Sentence::GGA, 1, 1);
    sentence(channel, Sentence::ZDA, 1, 10);
    sentence(channel, Sentence::GSV, 0, 5);

    EXPECT_EQ(nv08c.getCommTestRequest(0, 0), "$POVER*5E\r\n");
    EXPECT_EQ(nv08c.getSetBdRateCommand(channel, 115200), "$PORZA,1,115200,1*7D\r\n");
    // The intervals are 10 / 1 = 10 tenths for GGA and 10 / 10 = 1 for ZDA.
    EXPECT_EQ(nv08c.getNMEAEnableString(channel), "$PORZB*55\r\n$PORZB,GGA,10,ZDA,1*7B\r\n");
    EXPECT_EQ(oem.getCommTestRequest(0, 0), "#LOG;VERSION*CC820447\r\n");
    EXPECT_EQ(oem.getSetBdRateCommand(channel, 115200), "#SERIALCONFIG;COM1,115200,N,8,1,N,OFF*610AEF82\r\n");

    // A block with a single sentence keeps the expected text to the clearing command and one log
    // line.
    QorinUartChannelBlock gga = unconfigured();
    sentence(gga, Sentence::GGA, 1, 1);
    EXPECT_EQ(oem.getNMEAEnableString(gga), "#UNLOGALL;COM1,TRUE*559AC3B4\r\n#LOG;COM1,GPGGA,ONTIME,1*EBDF7F03\r\n");
}

TEST(GpsCommandSets, Navsync)
{
    const GPSHWAccess_Navsync navsync(1);
    QorinUartChannelBlock channel = unconfigured();
    EXPECT_EQ(navsync.getCommTestRequest(0, 0), "\n\r$PRTHQ,U1CM\n\r");
    EXPECT_EQ(navsync.getSetBdRateCommand(channel, 115200), "\n\r$PRTHS,U1CM,115200,115200,N,1\n\r");
    EXPECT_TRUE(navsync.checkCommTestAnswer(0, 0, "$PRTHQ,U1CM,115200,115200,N,1", 115200));
    // The line has the right form but reports another rate, so it does not prove the tested one.
    EXPECT_FALSE(navsync.checkCommTestAnswer(0, 0, "$PRTHQ,U1CM,9600,9600,N,1", 115200));
    // The rate fits here, but the line begins like the set command and not like the answer to the
    // query.
    EXPECT_FALSE(navsync.checkCommTestAnswer(0, 0, "$PRTHS,U1CM,115200,", 115200));

    // With nothing configured the command still goes out, just without items.
    EXPECT_EQ(navsync.getNMEAEnableString(channel), "\n\r$PRTHS,U1OP\n\r");
    // GGA and RMC are switched off too, yet only the other two may appear in the result.
    for (Sentence s : {Sentence::GGA, Sentence::RMC, Sentence::GLL, Sentence::ZDA})
        sentence(channel, s, 0);
    EXPECT_EQ(navsync.getNMEAEnableString(channel), "\n\r$PRTHS,U1OP,GLL=0,ZDA=0\n\r") << "GGA and RMC stay on";
    // The block is reused: GLL and ZDA are still off from the step above. The rate of 5 leaves no
    // trace, since this command set writes only on or off.
    for (Sentence s : {Sentence::GGA, Sentence::RMC, Sentence::VTG})
        sentence(channel, s, 1, 5);
    EXPECT_EQ(navsync.getNMEAEnableString(channel), "\n\r$PRTHS,U1OP,GGA=1,GLL=0,RMC=1,VTG=1,ZDA=0\n\r");

    EXPECT_EQ(navsync.getFramedCommand("$PRTHS,X"), "$PRTHS,X\n\r");
    // Normal is a real setting without a command here, and 0xFFFF is an unconfigured one; both
    // must give an empty list.
    const struct {
        int32_t dynamics;
        Strings expected;
    } settings[] = {{Stationary, {"\n\r$PRTHS,DYNA,0"}}, {Automotive, {"\n\r$PRTHS,DYNA,3"}}, {Normal, {}}, {0xFFFF, {}}};
    for (const auto& c : settings) {
        channel.words[QorinUartChannelBlock::kReceiverDynamic] = c.dynamics;
        EXPECT_EQ(navsync.getReceiverSettingStrings(channel), c.expected) << c.dynamics;
    }
}

TEST(GpsCommandSets, Topcon)
{
    // Both codes are built because the intervals at the head of the output text depend on them.
    const GPSHWAccess_Topcon tc20(2);
    const GPSHWAccess_Topcon tc100(3);
    QorinUartChannelBlock channel = unconfigured();
    EXPECT_EQ(tc20.getCommTestRequest(0, 0), "\n\r%%print,/par/dev/ser/d/rate\n\r");
    EXPECT_EQ(tc20.getSetBdRateCommand(channel, 38400), "\n\r%%set,/par/dev/ser/d/rate,38400\n\r");
    EXPECT_TRUE(tc20.checkCommTestAnswer(0, 0, "RE00A%% 38400", 38400));
    // One percent sign is missing here, and the line below lacks "RE00"; each refusal tests one of
    // the two conditions.
    EXPECT_FALSE(tc20.checkCommTestAnswer(0, 0, "RE00A% 38400", 38400));
    EXPECT_FALSE(tc20.checkCommTestAnswer(0, 0, "%% 38400", 38400));

    // Enabled without a rate, the sentence is written with no ":" and no period.
    sentence(channel, Sentence::GGA, 1);
    EXPECT_EQ(tc20.getNMEAEnableString(channel), "set,/par/raw/msint,50\n\rset,/par/pos/msint,50\n\r"
                                                  "em,,/msg/nmea/GGA\n\rset,nmea/gp,on\n\r");
    sentence(channel, Sentence::GGA, 1, 4);
    // RMC and GSA are both off, but only GSA may get a "dm" line. GLL and GSV are unconfigured and
    // must not appear at all.
    sentence(channel, Sentence::RMC, 0);
    sentence(channel, Sentence::GSA, 0);
    sentence(channel, Sentence::ZDA, 1, 5);
    sentence(channel, Sentence::VTG, 1, 0);
    // The code 3 object writes 10 where the code 2 object above wrote 50. The sentences come in
    // the order of the method's list, not in the order they were set.
    EXPECT_EQ(tc100.getNMEAEnableString(channel), "set,/par/raw/msint,10\n\rset,/par/pos/msint,10\n\r"
                                                   "em,,/msg/nmea/GGA:0.25\n\r"
                                                   "dm,,/msg/nmea/GSA\n\r"
                                                   "em,,/msg/nmea/VTG:inf\n\r"
                                                   "em,,/msg/nmea/ZDA:0.20000000000000001\n\r"
                                                   "set,nmea/gp,on\n\r");

    // The bands rise with the dynamics from 1 over 5 to 10; Stationary and the unconfigured word
    // give no command.
    const struct {
        int32_t dynamics;
        Strings expected;
    } settings[] = {
        {Normal, {"\n\r%%set,raw/dopp/band,1\n\r%%set,raw/dopp/smsm,off\n\r"}},
        {High, {"\n\r%%set,raw/dopp/band,5\n\r%%set,raw/dopp/smsm,off\n\r"}},
        {Highest, {"\n\r%%set,raw/dopp/band,10\n\r%%set,raw/dopp/smsm,off\n\r"}},
        {Stationary, {}},
        {0xFFFF, {}},
    };
    for (const auto& c : settings) {
        channel.words[QorinUartChannelBlock::kReceiverDynamic] = c.dynamics;
        EXPECT_EQ(tc20.getReceiverSettingStrings(channel), c.expected) << c.dynamics;
    }
}

TEST(GpsCommandSets, Nv08cIntervals)
{
    const GPSHWAccess_NV08C nv08c(4);
    const struct {
        // The rates cover the rounding and both edges: 3 gives 10 / 3 = 3, 6 gives 1, 10 is the
        // last rate with an interval, and 11, 0 and the unconfigured word give 0.
        int32_t rate;
        const char* interval;
    } cases[] = {{1, "10"}, {2, "5"}, {3, "3"}, {4, "2"}, {5, "2"}, {6, "1"}, {10, "1"}, {11, "0"}, {0xFFFF, "0"}, {0, "0"}};
    for (const auto& c : cases) {
        QorinUartChannelBlock channel = unconfigured();
        sentence(channel, Sentence::RMC, 1, c.rate);
        // A sentence that is off must stay out of the list even with a usable rate.
        sentence(channel, Sentence::GLL, 0, 1);
        EXPECT_EQ(nv08c.getNMEAEnableString(channel),
                  "$PORZB*55\r\n" + appendNMEAChecksum(std::string("$PORZB,RMC,") + c.interval) + "\r\n")
            << c.rate;
    }
    // The baud argument can be 0 because this check does not use it.
    EXPECT_TRUE(nv08c.checkCommTestAnswer(0, 0, "$ALVER,1,2", 0));
    EXPECT_FALSE(nv08c.checkCommTestAnswer(0, 0, "$POVER", 0));
    EXPECT_EQ(nv08c.getFramedCommand("$PORZX,1"), appendNMEAChecksum("$PORZX,1") + "\r\n");
    EXPECT_TRUE(nv08c.getReceiverSettingStrings(unconfigured()).empty());
}

TEST(GpsCommandSets, Oem719)
{
    const GPSHWAccess_OEM719 oem(6);
    QorinUartChannelBlock channel = unconfigured();
    // The table is deliberately not in output order; the expected logs below follow the sequence
    // in the command set, which starts with GLL.
    const struct {
        Sentence sentence;
        int32_t rate;
    } enabled[] = {{Sentence::ZDA, 3}, {Sentence::GGA, 20}, {Sentence::GLL, 100}, {Sentence::VTG, 0}, {Sentence::RMC, 0xFFFF}};
    for (const auto& e : enabled)
        sentence(channel, e.sentence, 1, e.rate);
    sentence(channel, Sentence::GSA, 0, 1);
    // 100 and 0xFFFF both meet the upper limit and give 0.01, 20 gives 1 / 20 = 0.05, and 3 gives
    // 0.333 after rounding to three digits.
    const Strings logs {"#LOG;COM1,GPGLL,ONTIME,0.01", "#LOG;COM1,GPRMC,ONTIME,0.01", "#LOG;COM1,GPGGA,ONTIME,0.05",
                        "#LOG;COM1,GPVTG,ONTIME,inf", "#LOG;COM1,GPZDA,ONTIME,0.333"};
    std::string expected = "#UNLOGALL;COM1,TRUE*559AC3B4\r\n";
    for (const std::string& log : logs)
        expected += appendCRC32(log) + "\r\n";
    EXPECT_EQ(oem.getNMEAEnableString(channel), expected);

    // The CRC is computed over the sample, so this line meets all three conditions and the refused
    // ones can be measured against it.
    const std::string answer = appendCRC32("#LOGR,COM1,0,80.0,FINE;OK");
    EXPECT_TRUE(oem.checkCommTestAnswer(0, 0, answer, 0));
    // Each line breaks one condition. Those with a missing word carry a correct CRC, so only the
    // word can refuse them; "XYZXYZXY" has the full eight characters, so it passes the length test
    // and fails on the digits.
    const struct {
        const char* what;
        std::string line;
    } refused[] = {
        {"wrong CRC", "#LOGR,COM1,0,80.0,FINE;OK*00000000"},
        {"short CRC", answer.substr(0, answer.size() - 1)},
        {"no OK", appendCRC32("#LOGR,COM1,0,80.0,FINE;ERR")},
        {"no #LOGR", appendCRC32("#LOGA,COM1;OK")},
        {"not hex", "#LOGR;OK*XYZXYZXY"},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(oem.checkCommTestAnswer(0, 0, c.line, 0)) << c.what;

    EXPECT_EQ(oem.getFramedCommand("#UNLOGALL;COM1,TRUE"), "#UNLOGALL;COM1,TRUE*559AC3B4\r\n");
    // The "*" marks a command that is already complete, so no CRC is added; the line below has no
    // "#" and gets none either.
    EXPECT_EQ(oem.getFramedCommand("#UNLOGALL*1"), "#UNLOGALL*1\r\n");
    EXPECT_EQ(oem.getFramedCommand("SBASCONTROL,disable"), "SBASCONTROL,disable\r\n");
}

TEST(GpsCommandSets, Oem719ReceiverSettings)
{
    const GPSHWAccess_OEM719 oem(5);
    QorinUartChannelBlock channel = unconfigured();
    // Unconfigured settings must add no entries, not empty ones.
    EXPECT_TRUE(oem.getReceiverSettingStrings(channel).empty());
    channel.words[QorinUartChannelBlock::kReceiverDynamic] = Highest;
    channel.words[QorinUartChannelBlock::kPositionSmoothing] = 3;
    // Code 5 is index 5 - 2 = 3 in the table of systems, "egnos".
    channel.words[QorinUartChannelBlock::kSBAS] = 5;
    channel.words[QorinUartChannelBlock::kVelocityType] = 2;
    // The entries come in a fixed order: dynamics, smoothing, SBAS, velocity. The two smoothing
    // commands share one entry, so the list has four.
    EXPECT_EQ(oem.getReceiverSettingStrings(channel),
              (Strings {appendCRC32("#DYNAMICS;AIR") + "\r\n", "PDPFILTER,enable\r\nPDPMODE,glide,dynamic\r\n",
                        "SBASCONTROL,enable,egnos\r\n", appendCRC32("#BESTVELTYPE;doppler") + "\r\n"}));
    // This command set has no word for Automotive, so the dynamics entry disappears and three
    // entries remain.
    channel.words[QorinUartChannelBlock::kReceiverDynamic] = Automotive;
    channel.words[QorinUartChannelBlock::kPositionSmoothing] = 1;
    channel.words[QorinUartChannelBlock::kSBAS] = 1;
    channel.words[QorinUartChannelBlock::kVelocityType] = 1;
    EXPECT_EQ(oem.getReceiverSettingStrings(channel),
              (Strings {"PDPFILTER,disable\r\n", "SBASCONTROL,disable\r\n", appendCRC32("#BESTVELTYPE;bestpos") + "\r\n"}));
}

TEST(GpsCommandSets, Liv3fSendsNothingButFramesAsTheOem719)
{
    const GPSHWAccess_LIV3F liv3f(7);
    QorinUartChannelBlock channel = unconfigured();
    // The block is filled with settings other command sets would act on, so the empty results come
    // from the class and not from an empty block.
    sentence(channel, Sentence::GGA, 1, 1);
    channel.words[QorinUartChannelBlock::kReceiverDynamic] = Normal;
    EXPECT_EQ(liv3f.getCommTestRequest(0, 0), "");
    EXPECT_EQ(liv3f.getSetBdRateCommand(channel, 9600), "");
    EXPECT_EQ(liv3f.getNMEAEnableString(channel), "");
    EXPECT_TRUE(liv3f.getReceiverSettingStrings(channel).empty());
    // This line has a valid CRC and the words the OEM719 check looks for, yet it must be refused
    // here.
    EXPECT_FALSE(liv3f.checkCommTestAnswer(0, 0, appendCRC32("#LOGR;OK"), 9600));
    // The expected text is the same as in the OEM719 test, since both classes call one framing
    // function.
    EXPECT_EQ(liv3f.getFramedCommand("#UNLOGALL;COM1,TRUE"), "#UNLOGALL;COM1,TRUE*559AC3B4\r\n");
}

} // namespace gps_hw_access_test
