/*
 * Drives the 8652 dSTG analog-input updater against a simulated board and checks the traffic it
 * causes. A test picks the board generation through the version in the base EEPROM, fills the
 * channel record, calls the updater, and turns the logged I2C frames and register writes back into
 * port words, expander bytes and DAC codes. The fixture shares one board, one updater and one
 * board name among these steps, so a setting stays in force until the test changes it. The port
 * words combine separate bit fields for range, filters, input type and excitation.
 */
#include "qorin_api/top_level_api/boards/8652_DSTG/paramupdateai_8652_dstg.h"

#include "qorin_api/low_level_api/board/board_modules.h"
#include "qorin_api/top_level_api/boards/test/plugin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dstg8652_updater_test {

using paramupdateai::ChannelUpdateAI_8652_dSTG;

// Both markers are multiples of 128, the spacing of floats just below 2^31, so they are held
// exactly and can be compared with EXPECT_EQ: 2147482624 is 2^31 - 1024 and 2147480576 is 2^31 -
// 3072.
constexpr float kNotUsed = 2147482624.0F;
constexpr float kAuto = 2147480576.0F;
constexpr uint32_t kMilliampere = 0x21003;
constexpr uint32_t kVolt = 0x10000;
constexpr uint32_t kOhm = 0x30000;
constexpr uint32_t kPanel = 0x8000000;

// The IDs of the low-pass list are the codes that end up in bits 14-15 of the port word: 5800 is
// ID2, and 2 << 14 is 0x8000.
constexpr const char* kProperties =
    "<Variable><LPF><ID0>0</ID0><ID1>1000</ID1><ID2>5800</ID2><ID3>20000</ID3></LPF>"
    "<HPF><ID0>0</ID0><ID1>0.1</ID1><ID2>1</ID2><ID3>10</ID3><ID4>100</ID4></HPF>"
    "<BridgeRes><ID0>120</ID0><ID1>350</ID1></BridgeRes><ShuntRes><ID0>100000</ID0><ID1>59880</ID1></ShuntRes>"
    "</Variable>";

// Currents fall from 10 to 1 mA (codes 1000 a milliampere), voltages from 10 to 1 V (codes
// 6000 a volt), both on channel 1.
std::string baseEeprom(int version)
{
    // CalMethod lists the nominal points and BaseCal the DAC codes for them, paired by ID: 5 mA is
    // ID1, and so is code 5000. AI1 is the one channel with codes, so the excitation tests have to
    // use channel 1.
    return "<BaseEEPROM><BoardInfo><BaseVersion>" + std::to_string(version) +
           "</BaseVersion></BoardInfo><CalMethod>"
           "<AI_ExcCur><Table><ID0>10</ID0><ID1>5</ID1><ID2>1</ID2></Table></AI_ExcCur>"
           "<AI_ExcVoltage><Table><ID0>10</ID0><ID1>5</ID1><ID2>1</ID2></Table></AI_ExcVoltage></CalMethod>"
           "<BaseCal><AI1><ExcCur><Table><ID0>10000</ID0><ID1>5000</ID1><ID2>1000</ID2></Table></ExcCur>"
           "<ExcVoltage><Table><ID0>60000</ID0><ID1>30000</ID1><ID2>6000</ID2></Table></ExcVoltage></AI1>"
           "</BaseCal></BaseEEPROM>";
}

class Dstg8652 : public ::testing::Test {
protected:
    Dstg8652() : board(8, kProperties)
    {
        useGeneration(10000);
        board.cal->hwRange = {0, 10.0F};
        board.useUpdater(updater);
        BoardModules modules = boardModules();
        // The name is looked up in the fixture at each call, so a test can rename the board after
        // the updater exists. Items other than BoardName answer an empty text and success.
        modules.getParamText = [this](const std::string&, const std::string& item, std::string& text) {
            text = item == "BoardName" ? boardName : "";
            return 0;
        };
        previousModules = setBoardModules(std::move(modules));
        for (int c = 0; c < 8; ++c) {
            tagBOARD_AI_CHANNEL_PROP& record = board.channel(c);
            record.Mode = 1;
            record.Used = 1;
            record.InputType = 3; // SE
            record.lpfilter_val = kNotUsed;
            record.hpfilter_val = kNotUsed;
            record.Excitation = kNotUsed;
            record.bridgeres = kNotUsed;
            record.shunttype = 0x7FFFF200; // Off
        }
    }
    // The installed lambda holds a pointer to this fixture, so it has to be taken out before the
    // fixture dies; a later name query would otherwise read a destroyed object.
    ~Dstg8652() override { setBoardModules(previousModules); }

    void useGeneration(int version) { board.setBaseEeprom(baseEeprom(version)); }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return board.channel(c); }
    // The words written to the channel's PCA9535 output port (device = channel, 0x4000000).
    std::vector<uint32_t> ports(int c) const
    {
        // The port's low byte comes first: on channel 1 the frame 42 02 45 21 (hex) reads as
        // 0x2145. Frames of another length, address or register are passed over.
        std::vector<uint32_t> words;
        for (const auto& frame : board.bus.frames())
            if (frame.channel == 0x4000000 && frame.bytes.size() == 4 && frame.bytes[0] == 0x40 + 2 * c &&
                frame.bytes[1] == 2)
                words.push_back(frame.bytes[2] | static_cast<uint32_t>(frame.bytes[3]) << 8);
        return words;
    }
    // The bytes written to output register 1 of a PCA9554 on a channel word.
    std::vector<uint32_t> expanderBytes(uint32_t segment, int device) const
    {
        // Device 1 is addressed as 0x72, so the frame 72 01 6B (hex) yields 0x6B.
        std::vector<uint32_t> bytes;
        for (const auto& frame : board.bus.frames())
            if (frame.channel == segment && frame.bytes.size() == 3 && frame.bytes[0] == 0x70 + 2 * device &&
                frame.bytes[1] == 1)
                bytes.push_back(frame.bytes[2]);
        return bytes;
    }
    // The DAC8568 writes of a channel: (engine, code), engine 1 the voltage, 2 the current DAC.
    std::vector<std::pair<uint32_t, uint32_t>> dacWrites(int c) const
    {
        std::vector<std::pair<uint32_t, uint32_t>> codes;
        const auto& writes = board.bus.writes();
        // A DAC command is a pair of writes, the data word at 0x90 and then the engine at 0x94.
        // Bits 20-23 of the data word are the channel and bits 4-19 the code: 0x113880 is channel
        // 1 with code 0x1388, which is 5000. The bound k + 1 < size() skips a trailing write
        // without a partner and also holds for an empty log, where size() - 1 would wrap.
        for (size_t k = 0; k + 1 < writes.size(); ++k)
            if (writes[k].bar == 1 && writes[k].offset == 0x90 && writes[k + 1].offset == 0x94 &&
                (writes[k].value >> 20 & 0xF) == static_cast<uint32_t>(c))
                codes.emplace_back(writes[k + 1].value, writes[k].value >> 4 & 0xFFFF);
        return codes;
    }

    plugin_test::PluginBoard board;
    std::shared_ptr<ChannelUpdateAI_8652_dSTG> updater = std::make_shared<ChannelUpdateAI_8652_dSTG>(0);
    std::string boardName = "8652 dSTG";
    BoardModules previousModules;
};

TEST_F(Dstg8652, GenerationsComposeAndSwitch)
{
    // Version 10 selects the first generation, whose word is final after updateChannel, so no
    // post-update is asked for.
    useGeneration(10);
    board.cal->hwRange = {1, 1.0F};
    EXPECT_EQ(updater->updateChannel(0), 0);
    EXPECT_EQ(ports(0), std::vector<uint32_t> {0x0000}) << "first generation, range 1, SE, nothing set";
    EXPECT_EQ(board.record().m_ai_update[0].PostUpdateNeeded, 0);

    board.bus.clearTrace();
    useGeneration(10000);
    board.cal->hwRange = {0, 10.0F};
    // Short on range 0 is 0x2100 | 0x45. The post-update first drops bit 8, turning 0x2145 into
    // 0x2045, and then writes the word again with the low-pass code, which changes nothing while
    // no low-pass is set.
    channel(0).InputType = 0; // Short
    EXPECT_EQ(updater->updateChannel(0), 0);
    EXPECT_EQ(ports(0), std::vector<uint32_t> {0x2145});
    EXPECT_EQ(board.record().m_ai_update[0].PostUpdateNeeded, 1);
    EXPECT_EQ(board.record().m_ai_update[0].postUpdateWait, 1u);
    EXPECT_EQ(updater->postUpdateChannel(0), 0);
    EXPECT_EQ(ports(0), (std::vector<uint32_t> {0x2145, 0x2045, 0x2045}));
    EXPECT_EQ(board.sleeps.sleeps(), std::vector<uint32_t> {1});

    board.bus.clearTrace();
    // Low-pass code 2 gives 0x2045 | 0x8000 = 0xA045. updateChannel still sends 0x2145: in the
    // second generation the low-pass reaches the port with the post-update.
    channel(0).lpfilter_val = 5800.0F;
    updater->updateChannel(0);
    updater->postUpdateChannel(0);
    EXPECT_EQ(ports(0), (std::vector<uint32_t> {0x2145, 0x2045, 0xA045})) << "the low-pass code replaces bits 14-15";
    EXPECT_EQ(board.record().m_ai_control_words[0], 0xA045u);
}

TEST_F(Dstg8652, RangeCodes)
{
    struct Case {
        int version;
        int32_t index;
        uint32_t word;
        int result;
    };
    // An index outside the generation's table is answered with an error, yet a word still goes
    // out, that of range 0: index 9 gives 0x2000 on version 10 and 0x2100 on version 11.
    for (const Case& c : {Case {10, 0, 0x2000, 0}, Case {10, 4, 0x3100, 0}, Case {10, 7, 0x1200, 0},
                          Case {10, 9, 0x2000, ERROR_AI_RANGE_NOT_VALID}, Case {11, 1, 0x0100, 0},
                          Case {11, 6, 0xB100, 0}, Case {11, 9, 0x2100, ERROR_AI_RANGE_NOT_VALID}}) {
        useGeneration(c.version);
        board.cal->hwRange = {c.index, 1.0F};
        board.bus.clearTrace();
        EXPECT_EQ(updater->updateChannel(2), c.result) << c.version << " " << c.index;
        EXPECT_EQ(ports(2), std::vector<uint32_t> {c.word}) << c.version << " " << c.index;
    }
}

TEST_F(Dstg8652, FiltersAndInputTypes)
{
    // The first generation puts the low-pass into this word at once: 10.0 with 20000 on range 0 is
    // 0x2000 | 0x0C00 | 0xC000 = 0xEC00. The second leaves it to the post-update, so 20000 with
    // DIFF gives 0x2104, bits 14-15 clear. An active high-pass also changes the low input bits:
    // type 7 goes from 0x2105 to 0x2700.
    struct Case {
        int version;
        uint32_t inputType;
        float highPass;
        float lowPass;
        uint32_t low16;
    };
    // Second generation words carry range 0's 0x2100.
    for (const Case& c : {Case {11, 7, 0.0F, kNotUsed, 0x2105}, Case {11, 7, 1.0F, kNotUsed, 0x2700},
                          Case {11, 10, 100.0F, kNotUsed, 0x2F00}, Case {11, 1, kNotUsed, kNotUsed, 0x2186},
                          Case {11, 32, kNotUsed, kNotUsed, 0x21C5}, Case {11, 4, kNotUsed, 20000.0F, 0x2104},
                          Case {10, 3, 10.0F, 20000.0F, 0xEC00}, Case {10, 3, 0.1F, 1000.0F, 0x6400}}) {
        useGeneration(c.version);
        channel(1).InputType = c.inputType;
        channel(1).hpfilter_val = c.highPass;
        channel(1).lpfilter_val = c.lowPass;
        board.bus.clearTrace();
        updater->updateChannel(1);
        EXPECT_EQ(ports(1), std::vector<uint32_t> {c.low16}) << c.version << " type " << c.inputType;
    }
    // Version and filters are still those of the last case, 0.1 and 1000 on version 10, which make
    // up 0x6400; EXCCUR adds the 0x87. Reordering the cases would change this word.
    channel(1).InputType = 31; // EXCCUR
    board.bus.clearTrace();
    updater->updateChannel(1);
    EXPECT_EQ(ports(1), std::vector<uint32_t> {0x6487}) << "EXCCUR";
    EXPECT_EQ(expanderBytes(0x4000000, 1), std::vector<uint32_t> {0xE0});
}

TEST_F(Dstg8652, AutoLowPassSurvivesTheLookup)
{
    // The marker itself must stay in the record: if a looked-up frequency replaced it, a later
    // update could no longer tell that Auto was asked for. Version 10 covers updateChannel,
    // version 11 postUpdateChannel.
    useGeneration(10);
    channel(0).lpfilter_val = kAuto;
    updater->updateChannel(0);
    EXPECT_EQ(channel(0).lpfilter_val, kAuto);
    useGeneration(11);
    updater->postUpdateChannel(0);
    EXPECT_EQ(channel(0).lpfilter_val, kAuto) << "also after the post-update pass";
}

TEST_F(Dstg8652, SpecialGainAndArguments)
{
    for (const uint32_t mode : {1u, 2u, 5u, 11u}) {
        channel(0).Mode = mode;
        EXPECT_EQ(updater->updateSpecialGain(0), 0);
        EXPECT_EQ(channel(0).SpecialGain, mode == 11 ? 2.0F : 1.0F) << mode;
    }
    // Bad channel and board numbers are refused before anything is sent. Board 129 is refused by
    // the call, as the constructor has no result to give.
    EXPECT_EQ(updater->updateChannel(32), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(ChannelUpdateAI_8652_dSTG(129).updateChannel(0), ERR_BOARD_NOT_FOUND);
    EXPECT_TRUE(board.bus.frames().empty());
}

TEST_F(Dstg8652, CurrentExcitation)
{
    // The voltage DAC is set first, then the current DAC. 5 mA is code 5000; the voltage code is
    // (10 + 2 + 5 x 0.05) x 4369 = 12.25 x 4369, cut to 53520: the range's top, a fixed 2 and a
    // share that grows with the current.
    channel(1).Mode = 2; // Resistance
    channel(1).HWRangeMin = -10.0F;
    channel(1).HWRangeMax = 10.0F;
    channel(1).Excitation = 5.0F;
    channel(1).ExcitationUnit = kMilliampere;
    EXPECT_EQ(updater->updateChannel(1), 0);
    EXPECT_EQ(dacWrites(1), (std::vector<std::pair<uint32_t, uint32_t>> {{1, 53520}, {2, 5000}}));
    EXPECT_EQ(ports(1).back() & 0x30, 0x10u) << "excitation on, no voltage bit";

    board.bus.clearLog();
    // 12 mA lies 2 mA above ID0 at 1000 codes a milliampere, so 10000 + 2000 = 12000. For the
    // bridge the voltage code is 10 x 4369 = 43690, without the 2 and the current's share.
    channel(1).Mode = 5; // Bridge
    channel(1).Excitation = 12.0F; // above the table's top: extrapolated from ID0 and ID1
    EXPECT_EQ(updater->updateChannel(1), 0);
    EXPECT_EQ(dacWrites(1), (std::vector<std::pair<uint32_t, uint32_t>> {{1, 43690}, {2, 12000}}));

    board.bus.clearLog();
    // The 12 mA are still set, hence the 0.6. 22.6 x 4369 is about 98739, more than 16 bits hold,
    // so the code stops at 0xFFFF and the caller gets a warning.
    channel(1).Mode = 2;
    channel(1).HWRangeMax = 20.0F; // (20 + 2 + 0.6) x 4369 > 65535
    EXPECT_EQ(updater->updateChannel(1), WARNING_AI_EXCITATION_ADJUSTED);
    EXPECT_EQ(dacWrites(1).front(), (std::pair<uint32_t, uint32_t> {1, 0xFFFF}));

    board.bus.clearLog();
    channel(1).Mode = 4; // IEPE: both DACs off, no excitation bit
    EXPECT_EQ(updater->updateChannel(1), 0);
    EXPECT_EQ(dacWrites(1), (std::vector<std::pair<uint32_t, uint32_t>> {{1, 0}, {2, 0}}));
    EXPECT_EQ(ports(1).back() & 0x30, 0u);
}

TEST_F(Dstg8652, VoltageExcitation)
{
    // 2.5 V lies between the 5 V and 1 V points: 6000 + 1.5 x 6000 = 15000. The current DAC now
    // comes first, the reverse of current excitation. In the port word 0x3D is 0x20 for voltage,
    // 0x10 for on, 0x08 for the quarter bridge and 0x05 for the input type.
    channel(1).Mode = 5;
    channel(1).InputType = 10; // BRQUARTER4W
    channel(1).Excitation = 2.5F;
    channel(1).ExcitationUnit = kVolt;
    EXPECT_EQ(updater->updateChannel(1), 0);
    EXPECT_EQ(dacWrites(1), (std::vector<std::pair<uint32_t, uint32_t>> {{2, 20000}, {1, 15000}}));
    EXPECT_EQ(ports(1).back() & 0x3F, 0x3Du) << "voltage, excitation on, quarter bridge in volts, input type";

    board.bus.clearLog();
    channel(1).ExcitationUnit = kOhm;
    EXPECT_EQ(updater->updateChannel(1), 0) << "no excitation unit: only a warning in the log";
    EXPECT_TRUE(dacWrites(1).empty());
}

TEST_F(Dstg8652, ExcitationTablesThatCannotBeUsed)
{
    struct Case {
        const char* table;
        int result;
    };
    // A lone point gives no line to interpolate on, and x is not a number; the two failures have
    // different results. The BaseCal codes are complete in both cases, so it is the CalMethod
    // table that fails.
    for (const Case& c : {Case {"<ID0>10</ID0>", ERR_TARGET_UNKNOWN}, Case {"<ID0>10</ID0><ID1>x</ID1>", ERR_INTERNAL_ERROR}}) {
        board.setBaseEeprom(std::string("<BaseEEPROM><BoardInfo><BaseVersion>11</BaseVersion></BoardInfo><CalMethod>"
                                        "<AI_ExcCur><Table>") +
                            c.table +
                            "</Table></AI_ExcCur></CalMethod><BaseCal><AI1><ExcCur><Table><ID0>1</ID0><ID1>2</ID1>"
                            "</Table></ExcCur></AI1></BaseCal></BaseEEPROM>");
        int result = 0;
        EXPECT_FALSE(updater->excitationCode(1, "ExcCur", 5.0, result)) << c.table;
        EXPECT_EQ(result, c.result) << c.table;
    }
}

TEST_F(Dstg8652, ConnectorPanel)
{
    // Channels 2 and 3 share device 1, channel 2 in the low half and channel 3 in the high half.
    // The byte is read first so that the neighbour's bits survive: 0x0B read, 0x60 for channel 3,
    // 0x6B written. lastConPanelBits keeps the half in its place, 0x60 and not 0x6.
    channel(3).Mode = 5;
    channel(3).shunttype = 0; // Internal
    channel(3).shuntresistance = Scalar {59880.0, static_cast<int32_t>(kOhm)};
    channel(3).bridgeres = 350.0F;
    board.bus.answerReads({0x0B});
    EXPECT_EQ(updater->updateConPanel(3), 0);
    EXPECT_EQ(expanderBytes(kPanel, 1), std::vector<uint32_t> {0x6B}) << "high half 0x60, low half kept";
    EXPECT_EQ(board.record().m_ai_update[3].lastConPanelBits, 0x60u);

    board.bus.clearTrace();
    EXPECT_EQ(updater->updateConPanel(3), 0);
    EXPECT_TRUE(board.bus.frames().empty()) << "an unchanged half is neither read nor written";

    // Neither value is in its property list. The half is written all the same, as 0, and one of
    // the two errors is returned.
    channel(3).bridgeres = 200.0F;
    channel(3).shuntresistance = Scalar {1.0, static_cast<int32_t>(kOhm)};
    EXPECT_EQ(updater->updateConPanel(3), ERROR_AI_BRIDGERESISTANCE_NOT_VALID) << "the bridge error wins";
    EXPECT_EQ(expanderBytes(kPanel, 1), std::vector<uint32_t> {0x00});

    channel(2).Mode = 1; // not a bridge: both shunt bits, no completion set
    EXPECT_EQ(updater->updateConPanel(2), 0);
    EXPECT_EQ(expanderBytes(kPanel, 1).back(), 0x0Fu);

    board.bus.clearTrace();
    board.bus.failAll();
    // The new resistance makes the half differ; otherwise the call would skip the bus and never
    // meet the failure. As the stored half stays at 0x0F, a later call still sees the difference
    // and tries the write again.
    channel(2).bridgeres = 120.0F;
    EXPECT_EQ(updater->updateConPanel(2), ERR_SET_VALUE);
    EXPECT_EQ(board.record().m_ai_update[2].lastConPanelBits, 0x0Fu) << "a failed write keeps the last half";
}

TEST_F(Dstg8652, BoardsWithoutAPanel)
{
    // Having no panel is not an error: these names are answered with 0 and no traffic, while the
    // fixture's default name does reach the panel in the test above.
    channel(0).bridgeres = 120.0F;
    for (const char* name : {"8652 dSTG.te", "8652 dSTG-NoConnectorPanel", "8652 DSTG-oem"}) {
        boardName = name;
        board.bus.clearTrace();
        EXPECT_EQ(updater->updateConPanel(0), 0) << name;
        EXPECT_TRUE(board.bus.frames().empty()) << name;
    }
}

} // namespace dstg8652_updater_test
