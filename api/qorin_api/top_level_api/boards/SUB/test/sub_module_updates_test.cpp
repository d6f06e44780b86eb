/*
 * Runs SubModuleCT and SubModuleXV against fake hardware and checks the exact writes they make.
 * The current transformer tests put a chip with known port levels into the TEDS chain of board 0,
 * channel 2, call updateIOPorts, and compare the recorded port writes with the levels left in the
 * chip. The high-voltage tests preset a register, call updateRange and compare the whole word
 * written back. The write log and the scripted answer are shared pointers, so a fixture can steer
 * and inspect an access object that the board's factory creates.
 */
#include "qorin_api/top_level_api/boards/SUB/paramupdateai_sub_ct.h"
#include "qorin_api/top_level_api/boards/SUB/paramupdateai_sub_xv.h"

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/testing/register_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace sub_module_updates_test {

using paramupdateai::SubModuleCT;
using paramupdateai::SubModuleXV;

constexpr uint32_t kXvBar = 1;

// The board's TEDS access as the sub-module sees it: its read options and the port writes.
class PortWriter final : public teds::IfTEDSHWAccess {
public:
    int32_t identifyTEDS(teds::IfTEDSData&, int, int) override { return 0; }
    int32_t identifyTEDSChain(std::vector<std::shared_ptr<teds::IfTEDSData>>&, int, int) override { return 0; }
    int32_t readTEDS(std::shared_ptr<teds::IfTEDSData>, int, int, int) override { return 0; }
    int32_t readTEDSChain(std::vector<std::shared_ptr<teds::IfTEDSData>>&, int, int, int) override { return 0; }
    int32_t writeTEDS(std::shared_ptr<teds::IfTEDSData>, int, int, int) override { return 0; }
    std::pair<int32_t, int32_t> getBridgeLocation(int, int) override { return {0x30, 0}; }
    // The lookup key is this value or'ed with 3, so it has to change together with the default key
    // of cache().
    int32_t getReadOptions() override { return 0x10; }
    int32_t writeIOPorts(std::shared_ptr<teds::IfTEDSData>, int board, int channel, teds::IOPortsData ports) override
    {
        // Logged before the answer is returned, so a write that is told to fail still shows up in
        // the list.
        writes->push_back({board, channel, ports.ChannelA, ports.ChannelB});
        return *answer;
    }
    int32_t prepareHardware(int, int) override { return 0; }
    int32_t restoreHardware(int, int) override { return 0; }
    std::shared_ptr<teds::IfTEDSHWConnection> createConnection(int, int) override { return nullptr; }
    uint32_t getI2CChannel(int, int) override { return 0; }

    struct Write {
        int board, channel, a, b;
        bool operator==(const Write&) const = default;
    };
    // Both pointers come from the fixture and must be set before the first writeIOPorts call,
    // which dereferences them unchecked.
    std::shared_ptr<std::vector<Write>> writes;
    std::shared_ptr<int32_t> answer;
};

class SubModuleCurrentTransformer : public ::testing::Test {
protected:
    SubModuleCurrentTransformer()
    {
        BackendFactories factories;
        factories.tedsHWAccess = [this](int) {
            // The flag is read when the factory runs, not when it is installed, so a test can
            // withdraw the access midway.
            if (!named)
                return std::shared_ptr<teds::IfTEDSHWAccess>();
            auto access = std::make_shared<PortWriter>();
            access->writes = writes;
            access->answer = answer;
            return std::shared_ptr<teds::IfTEDSHWAccess>(access);
        };
        previous_ = setBackendFactories(factories);
        chip->setTEDSType(teds::kChipDS2406);
    }
    // The installed factory captures this fixture, so it must be gone before the fixture is.
    ~SubModuleCurrentTransformer() override { setBackendFactories(previous_); }

    // The chip in channel 2's chain under the options the access reads with (0x10 | 3).
    void cache(std::optional<teds::IOPortsData> ports, int options = 0x13)
    {
        chip->setIOPorts(ports);
        board.board().getTedsChain(2)->put(options, module.romCode, chip);
    }
    static tagBOARD_AI_CHANNEL_PROP channel(uint32_t inputType, float rangeMax)
    {
        tagBOARD_AI_CHANNEL_PROP record;
        record.InputType = inputType;
        record.HWRangeMax = rangeMax;
        return record;
    }

    qn_testing::RegisterBoard<> board;
    SubModuleCT module {0, 2, {0x12, 1, 2, 3, 4, 5, 6, 0x40}};
    std::shared_ptr<teds::TEDSData> chip = std::make_shared<teds::TEDSData>();
    std::shared_ptr<std::vector<PortWriter::Write>> writes = std::make_shared<std::vector<PortWriter::Write>>();
    // Shared with the access objects already made: changing the value also changes what they
    // answer.
    std::shared_ptr<int32_t> answer = std::make_shared<int32_t>(0);
    bool named = true;

private:
    BackendFactories previous_;
};

// Input type 3 asks for level A = 1 and a range below 1 asks for level B = 1, so the cached {0, 0}
// becomes {1, 1}.
TEST_F(SubModuleCurrentTransformer, WritesChangedLevelsOnceAndCachesThem)
{
    cache(teds::IOPortsData {0, 0});
    const tagBOARD_AI_CHANNEL_PROP se = channel(3, 0.5F);
    EXPECT_EQ(module.updateIOPorts(se), 0);
    EXPECT_EQ(*writes, (std::vector<PortWriter::Write> {{0, 2, 1, 1}}));
    // The packed state has a present mark at bit 16 and the two levels in the bytes below it; {0,
    // 0} would read 0x010000.
    EXPECT_EQ(chip->getIOPorts(), 0x010101U);
    EXPECT_EQ(module.updateIOPorts(se), 0);
    EXPECT_EQ(writes->size(), 1U) << "unchanged settings make no 1-Wire access";
}

TEST_F(SubModuleCurrentTransformer, TheLevelsFollowInputTypeAndRange)
{
    struct Case {
        uint32_t inputType;
        float rangeMax;
        uint8_t a, b;
    };
    // 1.0 and 0.999 sit on either side of the range limit that decides level B; input types 3 and
    // 4 decide level A.
    for (const Case c : {Case {3, 1.0F, 1, 0}, Case {4, 0.999F, 0, 1}, Case {3, 20.0F, 1, 0}}) {
        SCOPED_TRACE(c.rangeMax);
        writes->clear();
        // Only A is flipped in the cached state. One differing level must be enough to cause a
        // write, and the write must carry both levels: for the first case {0, 0} is cached and {1,
        // 0} is written.
        cache(teds::IOPortsData {static_cast<uint8_t>(c.a ^ 1), c.b});
        EXPECT_EQ(module.updateIOPorts(channel(c.inputType, c.rangeMax)), 0);
        EXPECT_EQ(*writes, (std::vector<PortWriter::Write> {{0, 2, c.a, c.b}}));
    }
}

TEST_F(SubModuleCurrentTransformer, NothingToDoWithoutACachedSwitchChip)
{
    // Equal levels with no present mark: still nothing to write.
    cache(std::nullopt);
    // Type 4 with a range of 5 asks for {0, 0}.
    EXPECT_EQ(module.updateIOPorts(channel(4, 5.0F)), 0);
    // Cached under other options.
    board.board().getTedsChain(2)->clear();
    // Key 3 lacks the 0x10 of the access's read options, so the lookup misses. The chain is
    // cleared first because the entry under 0x13 would still be found.
    cache(teds::IOPortsData {0, 0}, 3);
    EXPECT_EQ(module.updateIOPorts(channel(3, 0.5F)), 0);
    // Not a DS2406.
    board.board().getTedsChain(2)->clear();
    auto memory = std::make_shared<teds::TEDSData>();
    memory->setTEDSType(static_cast<teds::TEDSChipType>(teds::kChipDS2406 - 1));
    board.board().getTedsChain(2)->put(0x13, module.romCode, memory);
    EXPECT_EQ(module.updateIOPorts(channel(3, 0.5F)), 0);
    EXPECT_TRUE(writes->empty());
}

TEST_F(SubModuleCurrentTransformer, AFailedWriteKeepsTheCachedStateAndNoAccessIsAnError)
{
    cache(teds::IOPortsData {0, 0});
    *answer = 200008;
    EXPECT_EQ(module.updateIOPorts(channel(3, 0.5F)), 200008);
    // The old levels stay cached, so the next update still sees a difference and tries again.
    EXPECT_EQ(chip->getIOPorts(), 0x010000U);
    named = false;
    // This call gets as far as needing the access only because the failed write above left the
    // levels different.
    EXPECT_EQ(module.updateIOPorts(channel(3, 0.5F)), ERR_INTERNAL_ERROR);
}

class SubModuleHighVoltage : public ::testing::Test {
protected:
    SubModuleHighVoltage()
    {
        deviceTable().count = 1;
        // An opened record with a non-null handle stands for the device; the register traffic
        // itself goes to the fake register file.
        table.record(0).DrvHandle = &handle_;
        table.record(0).m_opened = 1;
    }
    static tagBOARD_AI_CHANNEL_PROP range(float rangeMax, uint32_t autoRanging)
    {
        tagBOARD_AI_CHANNEL_PROP record;
        record.HWRangeMax = rangeMax;
        record.AutoRanging = autoRanging;
        return record;
    }

    qn_testing::ScopedDeviceTable table;
    qn_testing::RegisterFileBackend registers {DevGetBackendMode()};

private:
    int handle_ = 0;
};

// A lane is one byte, at bit 8 * (channel % 4), with auto-ranging in bit 7 and the range code
// below it. Channel 2 with range 100 and auto-ranging gives 0x80 | 1 = 0x81 in bits 16 to 23, so
// 0x11223344 becomes 0x11813344. The row preset to all ones shows that old lane bits are cleared,
// and 10.5 counts as 10.
TEST_F(SubModuleHighVoltage, WritesTheChannelsLane)
{
    struct Case {
        int channel;
        float rangeMax;
        uint32_t autoRanging;
        uint32_t reg, before, after;
    };
    const Case cases[] = {
        {2, 100.0F, 1, SubModuleXV::REG_XV_RANGE_CH0_3, 0x11223344, 0x11813344},
        {5, 1000.0F, 0, SubModuleXV::REG_XV_RANGE_CH4_7, 0xFFFFFFFF, 0xFFFF00FF},
        {0, 1.0F, 0, SubModuleXV::REG_XV_RANGE_CH0_3, 0xFFFFFF00, 0xFFFFFF03},
        {7, 10.5F, 1, SubModuleXV::REG_XV_RANGE_CH4_7, 0x00000000, 0x82000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        registers.preset(kXvBar, c.reg, c.before);
        // Only traffic caused by updateRange should be compared.
        registers.clearLog();
        EXPECT_EQ((SubModuleXV {0, c.channel}.updateRange(range(c.rangeMax, c.autoRanging))), 0);
        EXPECT_EQ(registers.writesTo(kXvBar, c.reg), (std::vector<uint32_t> {c.after}));
    }
}

TEST_F(SubModuleHighVoltage, RefusesWhatItCannotWriteSafely)
{
    // 9.99 is cut to 9 rather than rounded to 10, 50 has no code, and 1e30 is beyond any 32-bit
    // integer.
    for (const float rangeMax : {9.99F, 50.0F, -1.0F, 1e30F}) {
        SCOPED_TRACE(rangeMax);
        EXPECT_EQ((SubModuleXV {0, 1}.updateRange(range(rangeMax, 0))), ERR_INTERNAL_ERROR);
    }
    // Range 10 has a code, so these two errors can only come from the channel number.
    EXPECT_EQ((SubModuleXV {0, 8}.updateRange(range(10.0F, 0))), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ((SubModuleXV {0, -1}.updateRange(range(10.0F, 0))), ERR_AI_CHANNEL_NOT_VALID);
    // Both refusals happen before the register is touched.
    EXPECT_TRUE(registers.reads().empty());
    registers.failReads(kXvBar, SubModuleXV::REG_XV_RANGE_CH0_3);
    // The lane is merged into the word just read. Without that word, a write would overwrite the
    // three neighbouring channels.
    EXPECT_EQ((SubModuleXV {0, 1}.updateRange(range(10.0F, 0))), ERR_GET_VALUE);
    EXPECT_TRUE(registers.writes().empty()) << "the other lanes stay as they are";
    registers.failWrites(kXvBar, SubModuleXV::REG_XV_RANGE_CH4_7);
    // Channel 4 uses the second register, whose reads still work, so this error comes from the
    // write.
    EXPECT_EQ((SubModuleXV {0, 4}.updateRange(range(10.0F, 0))), ERR_INTERNAL_ERROR);
}

} // namespace sub_module_updates_test
