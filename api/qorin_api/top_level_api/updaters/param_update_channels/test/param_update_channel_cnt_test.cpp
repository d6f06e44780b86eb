/*
 * Checks the path from a counter's settings to its hardware: two register words for source
 * selection and counting mode, and the threshold and retrigger levels, which go to comparator
 * registers or to DACs on a serial bus. Small functions that yield codes are tested alone first,
 * then the words composed from them, the choice of channels, and the level routines, picked by the
 * board's "CntUpdateType" key. A fake register file records register accesses and bus frames, and
 * fake services supply the calibration values. The derived fixtures select other board types and
 * fill in the calibration that their level routines read.
 */
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_cnt.h"

#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/counter_code_maps.h"
#include "qorin_api/top_level_api/updaters/update_cnt/channel_update_cnt.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/test/update_board_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace cnt_update_test {

using Write = qn_testing::RegisterFileBackend::Write;

// One channel of an AD5627R as the bus saw it written: address, DAC channel, 16-bit code.
struct Dac {
    int address;
    int dacChannel;
    int value;
    // Lets a whole list of DAC writes be compared with one EXPECT_EQ.
    bool operator==(const Dac&) const = default;
};
using param_update_channels::BOARD_CHANNEL_CONFIG;

// Equals 2147482624, which a float holds exactly, so the same mark works in integer and in float
// settings.
constexpr int32_t kNotUsed = 0x7FFFFC00;
constexpr float kOff = static_cast<float>(0x7ffff200);

// The default factories have no counter backend, and without one the input selectors come out as
// 0.
BackendFactories standardCounterBackend()
{
    BackendFactories f = defaultBackendFactories();
    f.channelUpdateCnt = [](int) { return std::make_shared<param_update_cnt::ChannelUpdateCntStd>(); };
    return f;
}

class ChnUpdateCntTest : public ::testing::Test, public update_test::UpdateBoardFixture {
protected:
    ChnUpdateCntTest()
    {
        setBoard("TAT_COUNTER", "CntUpdateType", "CntUpdate_Base");
        setBackends(standardCounterBackend());
        record().m_channel_counts.cnt = 4;
    }

    QorinCounterChannelBlock& counter(int n) { return record().m_counter_channels.at(static_cast<size_t>(n)); }
    void changed(int n) { record().cntChanged.at(static_cast<size_t>(n)) = 1; }
    // Counter n has its selection word at 0x4000 + 4 * n and its mode word at 0x4040 + 4 * n;
    // counter 1 uses 0x4004 and 0x4044.
    uint32_t reg(uint32_t offset) const { return registers.value(1, offset); }

    // The DAC writes (AD5627R at 24 or 30, write-and-update commands) among the bus frames.
    std::vector<Dac> dacWrites() const
    {
        // The low three bits of the command byte name the DAC channel, and the code follows with
        // its high byte first: 0x2A, 0xF0 is 10992.
        std::vector<Dac> writes;
        for (const auto& frame : registers.frames())
            if (frame.bytes.size() == 4 && (frame.bytes[0] == 24 || frame.bytes[0] == 30))
                writes.push_back({frame.bytes[0], frame.bytes[1] & 0x07, frame.bytes[2] << 8 | frame.bytes[3]});
        return writes;
    }
    // The output register values written to the high-pass expander (PCA9554A 6, address 0x7C).
    std::vector<uint8_t> expanderWrites() const
    {
        // The length of three bytes and register number 1 pick out the output writes; the frames
        // that set up a read or address another register are left out.
        std::vector<uint8_t> values;
        for (const auto& frame : registers.frames())
            if (frame.bytes.size() == 3 && frame.bytes[0] == 0x7C && frame.bytes[1] == 1)
                values.push_back(frame.bytes[2]);
        return values;
    }
};

TEST(ChnUpdateCnt_FilterCode, OnlyTheSevenListedValuesSelectAFilter)
{
    // The match is exact and does not round to a neighbour: 0.3 gives no filter although 0.2 and
    // 0.5 are listed. The marks for off and not used, and NaN, also give 0.
    const std::vector<std::pair<float, uint8_t>> cases = {
        {0.1F, 1}, {0.2F, 2}, {0.5F, 3}, {1.0F, 4}, {5.0F, 5}, {10.0F, 6}, {100.0F, 7},
        {0.3F, 0}, {0.0F, 0}, {1000.0F, 0}, {kOff, 0}, {static_cast<float>(kNotUsed), 0}, {NAN, 0},
    };
    for (const auto& [filter, code] : cases)
        EXPECT_EQ(getCntFilterCode(filter), code) << filter;
}

TEST(ChnUpdateCnt_ModeCode, CountingFunctionByModeResetRepeatAndEncoder)
{
    struct Case {
        int32_t mode, reset, repeat, encoder;
        uint8_t code;
    };
    // Modes 1 and 2 give 15, or 14 with Reset 3. In modes 3 to 5 a repeated last value adds 1, as
    // in 6 to 7. Mode 6 passes on the encoder mode, with 3 for a value not used. Modes 0 and 8 are
    // unknown and give 0, the same code as mode 6 with encoder mode 0.
    const Case cases[] = {
        {1, 0, 0, 0, 15}, {1, 3, 0, 0, 14}, {2, 3, 0, 0, 14}, {2, 1, 1, 0, 15}, {3, 0, 0, 0, 6}, {3, 0, 1, 0, 7},
        {4, 0, 0, 0, 4},  {4, 0, 1, 0, 5},  {5, 0, 0, 0, 8},  {5, 0, 1, 0, 9},  {6, 0, 0, 0, 0}, {6, 0, 0, 1, 1},
        {6, 0, 0, 2, 2},  {6, 0, 0, 3, 3},  {6, 0, 0, kNotUsed, 3},             {7, 3, 1, 0, 15}, {0, 0, 0, 0, 0},
        {8, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        QorinCounterChannelBlock s;
        s.Mode = c.mode;
        s.Reset = c.reset;
        s.RepeatLastValue = c.repeat;
        s.EncoderMode = c.encoder;
        EXPECT_EQ(getCntModeCode(s), c.code) << c.mode << "/" << c.reset << "/" << c.repeat << "/" << c.encoder;
    }
}

TEST_F(ChnUpdateCntTest, InputSelectCombinesTheBackendsCodes)
{
    // A final code is returned as it is. Other sources get 0x80 when not inverted and 0xC0 when
    // inverted, so selector 1 becomes 0x81 or 0xC1. An unused inversion counts as inverted here,
    // unlike for the board counter. An unknown source or inversion gives 0.
    EXPECT_EQ(getCntInputSelect(0, 0, 12, 1), 0x40);        // final: inversion ignored
    EXPECT_EQ(getCntInputSelect(0, 0, kNotUsed, 0), 0x40);  // final
    EXPECT_EQ(getCntInputSelect(0, 0, 21, 0), 0x81);        // Input_B not inverted
    EXPECT_EQ(getCntInputSelect(0, 0, 26, 1), 19 | 0xC0);   // 40MHz inverted
    EXPECT_EQ(getCntInputSelect(0, 0, 21, kNotUsed), 0xC1); // PARAM_NOT_USED inversion
    EXPECT_EQ(getCntInputSelect(0, 0, 21, 7), 0);           // inversion unknown
    EXPECT_EQ(getCntInputSelect(0, 0, 33, 0), 0);           // source unknown
    setBackends(defaultBackendFactories());
    EXPECT_EQ(getCntInputSelect(0, 0, 12, 0), 0); // no counter backend
}

TEST_F(ChnUpdateCntTest, ComposesBothRegistersFromTheSettings)
{
    struct Case {
        const char* name;
        void (*set)(QorinCounterChannelBlock&);
        uint32_t sel;
        uint32_t mode;
    };
    const Case cases[] = {
        {"encoder reset on signal, A and B high",
         [](QorinCounterChannelBlock& s) {
             // The encoder code 0 adds nothing, bit 0 means counting up, and EncoderReset 0x11
             // with the reset on signal fills bits 6 to 8, which is 0x1C0.
             s.Mode = 6, s.EncoderMode = 0, s.Reset = 3, s.EncoderReset = 0x11;
         },
         0x00404040, 0x1C1},
        {"events reset on signal keep Z",
         [](QorinCounterChannelBlock& s) {
             // Source 22 inverted is 0xC2 in bits 8 to 15. The reset on signal needs this input,
             // so edge separation does not replace it. Mode code 14 shifted by two gives 0x38,
             // plus bit 0.
             s.Mode = 1, s.Reset = 3, s.Mode_Sub = 1, s.Source_Z = 22, s.Inverted_Z = 1;
         },
         0x0040C240, 0x39},
        {"edge separation replaces Z",
         [](QorinCounterChannelBlock& s) {
             // The same source Z with Reset 1 is replaced by the fixed 0x40, even though the
             // sub-counter itself is not in use. Reset 1 sets bit 14.
             s.Mode = 1, s.Reset = 1, s.Mode_Sub = 1, s.Source_Z = 22, s.Inverted_Z = 1;
         },
         0x00404040, 0x403D},
        {"sub-counter auto on period clears bit 18",
         [](QorinCounterChannelBlock& s) {
             // 100 gives filter code 7 in bits 16 to 18, or 0x70000; with bit 18 cleared, 0x30000
             // remains.
             s.Mode = 3, s.subCounterUsed = 1, s.Source_Sub = 3, s.Mode_Sub = 2, s.Filter_B = 100.0F;
         },
         0x08404040, 0x00031419},
        {"used, up/down counting down, filters, reset on restart",
         [](QorinCounterChannelBlock& s) {
             // Filter A gives 3 << 22 and filter Z 6 << 19, together 0xF00000. Reset 2 sets bit
             // 13. Mode 7 gives 0x3C and bit 1, and counting down clears bit 0, so the word ends
             // in 0x3E.
             s.used = 1, s.Mode = 7, s.CountDown = 1, s.Reset = 2, s.Filter_A = 0.5F, s.Filter_Z = 10.0F,
             s.Source_A = 20, s.Inverted_A = 0, s.Source_B = 12;
         },
         0x04804040, 0x00F0203E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        counter(1) = QorinCounterChannelBlock {};
        c.set(counter(1));
        // The update keeps foreign bits, so both registers start at zero to make the expected
        // words complete.
        registers.preset(1, 0x4004, 0);
        registers.preset(1, 0x4044, 0);
        EXPECT_EQ(updateCntRegister(0, 1), 0);
        EXPECT_EQ(reg(0x4004), c.sel);
        EXPECT_EQ(reg(0x4044), c.mode);
    }
}

TEST_F(ChnUpdateCntTest, KeepsTheBitsItDoesNotOwnAndWritesOnlyChanges)
{
    // Presetting ones everywhere but in the enable bits shows which bits belong to the update: the
    // selection keeps its top byte, the mode word keeps bit 15 and bits 25 to 31.
    registers.preset(1, 0x4000, 0xF3FFFFFF);
    registers.preset(1, 0x4040, 0xFFFFFFFF);
    counter(0).Mode = 1;
    ASSERT_EQ(updateCntRegister(0, 0), 0);
    EXPECT_EQ(reg(0x4000), 0xF3404040U);
    EXPECT_EQ(reg(0x4040), 0xFE00803DU);

    // The registers already hold the wanted words, so the second run reads both and writes
    // neither.
    registers.clearLog();
    ASSERT_EQ(updateCntRegister(0, 0), 0);
    EXPECT_TRUE(registers.writes().empty());
    EXPECT_EQ(registers.reads().size(), 2U);
}

TEST_F(ChnUpdateCntTest, EnableBitsStayAsReadWhileTheAcquisitionRuns)
{
    // The register has the counter enabled while the settings ask for the sub-counter. The change
    // from bit 26 to bit 27 has to wait until the acquisition has ended.
    registers.preset(1, 0x4000, 1U << 26);
    record().m_acq_running = 1;
    counter(0).used = 0;
    counter(0).subCounterUsed = 1;
    ASSERT_EQ(updateCntRegister(0, 0), 0);
    EXPECT_EQ(reg(0x4000) & (3U << 26), 1U << 26);
    record().m_acq_running = 0;
    ASSERT_EQ(updateCntRegister(0, 0), 0);
    EXPECT_EQ(reg(0x4000) & (3U << 26), 1U << 27);
}

TEST_F(ChnUpdateCntTest, CountingDownClearsBitZero)
{
    counter(0).Mode = 1;
    ASSERT_EQ(updateCntRegister(0, 0), 0);
    EXPECT_EQ(reg(0x4040) & 1U, 1U);
    counter(0).CountDown = 1;
    ASSERT_EQ(updateCntRegister(0, 0), 0);
    EXPECT_EQ(reg(0x4040) & 1U, 0U);
}

TEST_F(ChnUpdateCntTest, PeltraMovesTheUpperChannelsRegisters)
{
    // Counter 4 normally has its mode word at 0x4050. On the Peltra board both of its registers
    // lie 0x10 higher, at 0x4020 and 0x4060.
    counter(4).Mode = 1;
    record().m_channel_counts.cnt = 8;
    ASSERT_EQ(updateCntRegister(0, 4), 0);
    EXPECT_NE(reg(0x4050), 0U);
    EXPECT_EQ(reg(0x4060), 0U);

    setBoard("TAT_PELTRA", "CntUpdateType", "CntUpdate_Base");
    ASSERT_EQ(updateCntRegister(0, 4), 0);
    EXPECT_NE(reg(0x4060), 0U);
    // The log also holds the reads for the first board type, so the last two are taken.
    const std::vector<std::pair<uint32_t, uint32_t>> reads(registers.reads().end() - 2, registers.reads().end());
    EXPECT_EQ(reads, (std::vector<std::pair<uint32_t, uint32_t>> {{1, 0x4020}, {1, 0x4060}}));
}

TEST_F(ChnUpdateCntTest, AFailedReadWritesNothingAndAFailedWriteIsReported)
{
    counter(0).Mode = 1;
    // Both registers are read before the first write. A failure on the mode word therefore leaves
    // the selection word untouched too.
    registers.failReads(1, 0x4040);
    EXPECT_EQ(updateCntRegister(0, 0), ERR_GET_VALUE);
    EXPECT_TRUE(registers.writes().empty());

    counter(1).Mode = 1;
    registers.failWrites(1, 0x4044);
    EXPECT_EQ(updateCntRegister(0, 1), ERR_SET_VALUE);
}

TEST_F(ChnUpdateCntTest, SelectionSkipsUnknownAndUnchangedChannels)
{
    for (int i = 0; i < 4; ++i)
        counter(i).Mode = 1;
    changed(1);
    changed(2);
    // A channel beyond the count of four is skipped with result 0, just like the unchanged channel
    // 0, and no channel configuration follows.
    EXPECT_EQ(ParamUpdateChannelCNT(0, 5), 0);
    EXPECT_EQ(ParamUpdateChannelCNT(0, 0), 0);
    EXPECT_TRUE(registers.reads().empty());
    EXPECT_TRUE(services.channelConfigs.empty());

    EXPECT_EQ(ParamUpdateChannelCNT(0, TARGET_INDEX_ALL), 0);
    EXPECT_EQ(reg(0x4040), 0U);
    EXPECT_NE(reg(0x4044), 0U);
    EXPECT_NE(reg(0x4048), 0U);
    EXPECT_EQ(record().cntChanged[1], 1) << "the counter flags are never cleared";

    // Channel 2 is still marked as changed from above, so the group call updates it again and
    // reads just its two registers.
    record().m_cnt_group = {2};
    registers.clearLog();
    EXPECT_EQ(ParamUpdateChannelCNT(0, TARGET_INDEX_GROUP), 0);
    EXPECT_EQ(registers.reads(), (std::vector<std::pair<uint32_t, uint32_t>> {{1, 0x4008}, {1, 0x4048}}));

    // Forcing replaces the missing change flag of channel 0.
    apiRuntimeSettings().forceUpdateCnt = true;
    EXPECT_EQ(ParamUpdateChannelCNT(0, 0), 0);
    EXPECT_NE(reg(0x4040), 0U);
    EXPECT_EQ(ParamUpdateChannelCNT(129, 0), ERR_BOARD_NOT_FOUND);
}

TEST_F(ChnUpdateCntTest, ChannelConfigurationCountsUsedCountersOfTheFirstSixteen)
{
    apiRuntimeSettings().forceUpdateCnt = true;
    // The board reports more counters than the update handles. Sixteen are processed, which makes
    // 32 reads at two registers each.
    record().m_channel_counts.cnt = 20;
    counter(0).used = 1;
    counter(3).used = 1;
    counter(3).subCounterUsed = 1;
    EXPECT_EQ(ParamUpdateChannelCNT(0, TARGET_INDEX_ALL), 0);
    // Two counters and one sub-counter are in use; these are the leading numbers of the two pairs.
    EXPECT_EQ(services.channelConfigs,
              (std::vector<qn_testing::FakeUpdateServices::ChannelConfig> {{1, {2, 4}, {1, 4}}}));
    EXPECT_EQ(registers.reads().size(), 32U);

    services.channelConfigResult = 100005;
    EXPECT_EQ(ParamUpdateChannelCNT(0, 2), 100005);
}

TEST_F(ChnUpdateCntTest, LevelRoutineIsChosenByTheUpdateKey)
{
    // The key is accepted in lower case. A key without a level routine, and an empty one, answer
    // an internal error.
    const std::vector<std::pair<std::string, int>> cases = {
        {"cntupdate_std", 0}, {"CntUpdate_7324_DLV", 0}, {"CntUpdate_CAN_FD", ERR_INTERNAL_ERROR}, {"", ERR_INTERNAL_ERROR},
    };
    for (const auto& [key, result] : cases) {
        setBoard("TAT_COUNTER", "CntUpdateType", key);
        EXPECT_EQ(SetThresholdTrigger(0, 0), result) << key;
    }
    // The value is a known key but stands under the property for board counters, so it is not
    // found.
    setBoard("TAT_COUNTER", "BdCntUpdateType", "CntUpdate_STD");
    EXPECT_EQ(SetThresholdTrigger(0, 0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(SetThresholdTrigger(129, 0), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(SetThresholdTrigger(0, 16), ERR_CNT_CHANNEL_NOT_VALID);
}

TEST(ChnUpdateCnt_Comparator, LevelCodes)
{
    // The range 0 to 100 maps to the signed 32-bit range around 50, cut towards zero. 75 gives
    // half of 0x7FFFFFFF, or 0x3FFFFFFF; 25 gives the negative of that, 0xC0000001.
    const std::vector<std::pair<float, uint32_t>> cases = {
        {0.0F, 0x80000001}, {25.0F, 0xC0000001}, {50.0F, 0}, {75.0F, 0x3FFFFFFF}, {100.0F, 0x7FFFFFFF},
    };
    for (const auto& [level, code] : cases)
        EXPECT_EQ(comparatorLevelCode(level), code) << level;
    EXPECT_EQ(comparatorLevelCode(NAN), 0U);
    (void)comparatorLevelCode(1e30F); // cut, not undefined
}

TEST_F(ChnUpdateCntTest, ComparatorsOfSignalsSharingRegistersKeepTheLaterName)
{
    setBoard("TAT_73XX_MULTI", "CntUpdateType", "CntUpdate_73xx_MULTI");
    // Input_AI3 and Input_AI7 use the same register pair. Both are written, which makes four
    // writes, and the values of Input_AI7 remain. "Other" leads to no write.
    record().m_trigger_levels = {{"Input_AI3", {20.0F, 10.0F}}, {"Input_AI7", {80.0F, 70.0F}}, {"Other", {1, 1}}};
    EXPECT_EQ(SetThresholdTrigger(0, 3), 0);
    EXPECT_EQ(registers.writes().size(), 4U);
    EXPECT_EQ(reg(0x4b0), comparatorLevelCode(80.0F));
    EXPECT_EQ(reg(0x4b4), comparatorLevelCode(70.0F));

    registers.failWrites(1, 0x4b4);
    EXPECT_EQ(SetThresholdTrigger(0, 0), ERR_SET_VALUE);
}

TEST(ChnUpdateCnt_ThresholdCheck, TwiceTheRetriggerWhenNotAbove)
{
    // A threshold of 1 is not above the retrigger of 1.5 and becomes 2 * 1.5 = 3. A threshold
    // above it is kept, and an unused retrigger is not compared.
    float out = 0;
    CheckThreshHold(&out, 1.0F, 1.5F);
    EXPECT_EQ(out, 3.0F);
    CheckThreshHold(&out, 2.0F, 1.5F);
    EXPECT_EQ(out, 2.0F);
    CheckThreshHold(&out, 1.0F, static_cast<float>(kNotUsed));
    EXPECT_EQ(out, 1.0F);
}

class ChnUpdateCntBoardLevelTest : public ChnUpdateCntTest {
protected:
    ChnUpdateCntBoardLevelTest()
    {
        setBoard("TAT_COUNTER", "CntUpdateType", "CntUpdate_CNT");
        // Level 0 belongs to code 1000 and level 2 to code 21000, so a step of 1 is worth 10000
        // codes.
        calibrate(2, 0, 2, 1000, 21000);
    }
    // Reference levels r and channel codes c of both the threshold and the retrigger DAC.
    void calibrate(int channel, double r0, double r1, double c0, double c1)
    {
        // The reference levels are stored once per kind of level for the board, the codes
        // separately for each counter. A second call with other levels thus changes them for every
        // counter.
        const std::string base = "BoardId00/BaseEEPROM/";
        for (const char* level : {"Threshold", "ReTrigger"}) {
            set(base + "CalMethod/CNT_" + level + "/Table", r0, r1);
            set(base + "BaseCal/CNT" + std::to_string(channel) + "/" + level, c0, c1);
        }
    }
    void set(const std::string& target, double first, double second)
    {
        services.xml[target + "|ID0"] = std::to_string(first);
        services.xml[target + "|ID1"] = std::to_string(second);
    }
};

TEST_F(ChnUpdateCntBoardLevelTest, TwoPointCalibrationReachesTheDacWithItsLowBitsCleared)
{
    int threshold = 0;
    int retrigger = 0;
    // 1000 + 1.0 * 10000 is 11000, and 0.5 gives 6000. This function returns the codes as
    // calculated; the clearing of low bits comes with the write.
    ASSERT_EQ(QorinCNT_SetThresholdRetrigger(0, 2, 1.0F, 0.5F, &threshold, &retrigger), 0);
    EXPECT_EQ(threshold, 11000);
    EXPECT_EQ(retrigger, 6000);

    counter(2).Threshold = 1.0F;
    counter(2).ReTrigger = 0.5F; // threshold above: stays 1.0
    ASSERT_EQ(SetThresholdTrigger(0, 2), 0);
    // 11000 is 0x2AF8 and loses its low four bits to become 10992. 6000 is 0x1770 and stays.
    EXPECT_EQ(dacWrites(), (std::vector<Dac> {{24, 0, 10992}, {24, 1, 6000}}));
    // The DACs on the channel's own bus, then the expander's read and write on the common one.
    EXPECT_EQ(registers.writesTo(1, 0x50), (std::vector<uint32_t> {1U << 18, 0x4000000, 0x4000000, 0x4000000}));
}

TEST_F(ChnUpdateCntBoardLevelTest, CodesBeyondTheDacRangeAreClamped)
{
    counter(2).Threshold = 10.0F; // 101000
    counter(2).ReTrigger = -1.0F; // -9000
    ASSERT_EQ(SetThresholdTrigger(0, 2), 0);
    EXPECT_EQ(dacWrites(), (std::vector<Dac> {{24, 0, 0xFFF0}, {24, 1, 0}}));
    // The limit to 0xFFFF comes before the low four bits are cleared. The other way round, a value
    // with more than 16 bits could end up anywhere in the range.
    EXPECT_EQ(dacWord(0x12345), 0xFFF0);
    EXPECT_EQ(dacWord(0x1234F), 0xFFF0);
    EXPECT_EQ(dacWord(0x123F), 0x1230);
}

TEST_F(ChnUpdateCntBoardLevelTest, EqualReferenceLevelsGiveCodeZero)
{
    // Equal levels leave no slope to divide by, so the code is set to 0 and the call succeeds. The
    // -1 below shows that both outputs are written.
    calibrate(2, 1, 1, 1000, 21000);
    int threshold = -1;
    int retrigger = -1;
    ASSERT_EQ(QorinCNT_SetThresholdRetrigger(0, 2, 1.0F, 0.5F, &threshold, &retrigger), 0);
    EXPECT_EQ(threshold, 0);
    EXPECT_EQ(retrigger, 0);
}

TEST_F(ChnUpdateCntBoardLevelTest, MissingCalibrationWritesNothingForTheChannel)
{
    // The threshold's calibration is complete and just the last retrigger value fails. Nothing may
    // reach the bus, so all values are read before the first frame is sent.
    services.failingXml.insert("BoardId00/BaseEEPROM/BaseCal/CNT2/ReTrigger|ID1");
    EXPECT_EQ(SetThresholdTrigger(0, 2), ERR_GET_VALUE);
    EXPECT_EQ(SetThresholdTrigger(0, 1), ERR_TARGET_UNKNOWN); // channel 1 has no calibration at all
    EXPECT_TRUE(registers.frames().empty());
}

TEST_F(ChnUpdateCntBoardLevelTest, HighPassSwitchFollowsTheFilterValue)
{
    calibrate(6, 0, 2, 1000, 21000);
    counter(6).HPFilter_Val_A = 0.0F; // channels above 5 keep their bit
    registers.answerReads({0xFF});
    ASSERT_EQ(SetThresholdTrigger(0, 6), 0);
    EXPECT_EQ(expanderWrites().back(), 0xFF);

    // A filter value of 0 clears the counter's bit, here bit 2: 0xFF becomes 0xFB. The value 0.5
    // sets it again. The other bits come from the preceding read and are kept.
    counter(2).HPFilter_Val_A = 0.0F;
    registers.answerReads({0xFF});
    ASSERT_EQ(SetThresholdTrigger(0, 2), 0);
    EXPECT_EQ(expanderWrites().back(), 0xFB);
    counter(2).HPFilter_Val_A = 0.5F;
    registers.answerReads({0xFB});
    ASSERT_EQ(SetThresholdTrigger(0, 2), 0);
    EXPECT_EQ(expanderWrites().back(), 0xFF);

    // Without the current output value the other counters' bits are unknown, so the expander is
    // not written.
    registers.failByteReads(true);
    const size_t written = expanderWrites().size();
    EXPECT_EQ(SetThresholdTrigger(0, 2), ERR_GET_VALUE);
    EXPECT_EQ(expanderWrites().size(), written);
}

TEST_F(ChnUpdateCntBoardLevelTest, AllChannelsGoOnAfterAFailureAndAnswerIt)
{
    record().m_channel_counts.cnt = 3;
    calibrate(0, 0, 2, 1000, 21000);
    calibrate(2, 0, 2, 1000, 21000); // channel 1 uncalibrated
    // Channel 1 fails, but channels 0 and 2 still get two writes each, and the error is returned
    // at the end. The bus selection is back at 0x4000000 even then.
    EXPECT_EQ(SetThresholdTriggerALLDAC(0), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(dacWrites().size(), 4U);
    EXPECT_EQ(registers.writesTo(1, 0x50).back(), 0x4000000U);

    record().m_channel_counts.cnt = 0;
    registers.clearTrace();
    EXPECT_EQ(SetThresholdTriggerALLDAC(0), 0);
    EXPECT_TRUE(dacWrites().empty());
}

class ChnUpdateDaccLevelTest : public ChnUpdateCntTest {
protected:
    ChnUpdateDaccLevelTest()
    {
        setBoard("TAT_8652_DACC", "CntUpdateType", "CntUpdate_DACC");
        BackendFactories factories = standardCounterBackend();
        factories.calAccess = [this](int) { return cal; };
        setBackends(factories);
        record().m_channel_counts.cnt = 2;
        const std::string base = "BoardId00/BaseEEPROM/";
        // Calibration is stored per range, with the full-scale point first and zero second. The
        // full-scale codes 20000, 21000 and 22000 differ, so a result reveals which range was
        // used; the zero code is 10000 for all.
        const double ranges[] = {10, 5, 1};
        for (int i = 0; i < 3; ++i) {
            const std::string id = "ID" + std::to_string(i);
            services.xml[base + "CalMethod/CNT_Threshold/Range|" + id] = std::to_string(ranges[i]);
            // The retrigger's ranges are half as large, which keeps its search separate from that
            // of the threshold.
            services.xml[base + "CalMethod/CNT_ReTrigger/Range|" + id] = std::to_string(ranges[i] / 2);
            for (int channel = 0; channel < 2; ++channel)
                for (const char* level : {"Threshold", "ReTrigger"}) {
                    const std::string target =
                        base + "BaseCal/CNT" + std::to_string(channel) + "/Range/" + id + "/" + level;
                    services.xml[target + "|ID0"] = std::to_string(20000 + 1000 * i); // at full scale
                    services.xml[target + "|ID1"] = "10000";                          // at 0
                }
        }
    }

    std::shared_ptr<qn_testing::FakeCalAccess> cal = std::make_shared<qn_testing::FakeCalAccess>();
};

TEST_F(ChnUpdateDaccLevelTest, RangeSearchTakesTheFirstElementNotAboveTheRange)
{
    // 7 is between 10 and 5 and takes the 5 range with code 21000. 20 is above all ranges and
    // takes the first, 10, with code 20000.
    const std::vector<std::pair<float, int>> cases = {{5.0F, 21000}, {7.0F, 21000}, {20.0F, 20000}, {1.0F, 22000}};
    for (const auto& [range, fullScaleCode] : cases) {
        int threshold = 0;
        int retrigger = 0;
        ASSERT_EQ(QorindACC_SetThresholdRetrigger(0, 0, range, 0.0F, 0.0F, &threshold, &retrigger), 0);
        EXPECT_EQ(threshold, 10000) << range;
        // Repeats the expected choice of range, so that the threshold lies exactly on the
        // full-scale point and must give its code without interpolation.
        const double fullScale = range >= 10 ? 10 : (range >= 5 ? 5 : 1);
        ASSERT_EQ(QorindACC_SetThresholdRetrigger(0, 0, range, static_cast<float>(fullScale), 0.0F, &threshold,
                                                  &retrigger),
                  0);
        EXPECT_EQ(threshold, fullScaleCode) << range;
    }
}

TEST_F(ChnUpdateDaccLevelTest, ChannelsUseTheirDacAddressAndTheCurrentRange)
{
    // The range comes from the calibration access, not from the counter's settings. In the 5 range
    // a threshold of 5 is full scale, 21000, and a retrigger of 0 gives 10000.
    cal->hwRange = {1, 5.0F};
    counter(1).Threshold = 5.0F;
    counter(1).ReTrigger = 0.0F;
    ASSERT_EQ(SetThresholdTrigger(0, 1), 0);
    EXPECT_EQ(cal->rangeQueries, (std::vector<std::pair<int, int>> {{1, 2}}));
    EXPECT_EQ(dacWrites(), (std::vector<Dac> {{30, 0, dacWord(21000)}, {30, 1, 10000}}));

    registers.clearTrace();
    ASSERT_EQ(SetThresholdTrigger(0, 0), 0);
    // Counter 0 uses the DAC at address 24, counter 1 the one at 30.
    EXPECT_EQ(dacWrites().front().address, 24);

    registers.clearTrace();
    // Counter 2 has no DAC: the call answers 0 and sends nothing. The failed range query that
    // follows also ends before the first write, so one check covers both.
    EXPECT_EQ(SetThresholdTrigger(0, 2), 0);
    cal->hwRangeResult = ERR_GET_VALUE;
    EXPECT_EQ(SetThresholdTrigger(0, 1), ERR_GET_VALUE);
    EXPECT_TRUE(dacWrites().empty());
}

} // namespace cnt_update_test
