/*
 * Tests the CAN-FD simulator mainly through the registers of a simulated board: a test writes a
 * register, then checks what a read delivers, what is stored and what the XML report says. Reads
 * and stored words can differ, because busy bits are hidden on reading, so the fixture has a
 * helper for each. The cores of channels 0 and 1 sit at 0x7000 and 0x8000, and the transceiver
 * interfaces of the channels start at 0x6300 in steps of 0x20. Time moves only when a test sets
 * nowUs.
 */
#include "qorin_api/sim/can/qorin_can_fd_sim.h"

#include "qorin_api/sim/can/qorin_can_fd_tables.h"
#include "qorin_api/sim/test/sim_test_fixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace qorin_can_fd_sim_test {

using namespace sim::can_fd;
using sim::SimCanFdInfoBlock;
using sim::SimCanFdInfoBlockBase;
using sim::SimRegisterValue;

class QorinCanFDSimTest : public sim_test::SimSystemTest {
protected:
    void SetUp() override { setUpBoards({TAT_CAN_FD}); }

    uint32_t get(uint32_t offset) { return read(0, 1, offset); }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    void put(uint32_t offset, uint32_t value) { ASSERT_EQ(system->registerWrite(0, 1, offset, value), ApiSuccess); }
    // Gives the word as the board holds it: after 0x30000 is written to 0x6304, get delivers 0
    // while this still delivers 0x30000.
    uint32_t stored(uint32_t offset)
    {
        uint32_t value = 0;
        system->getBoardSim(0).bars().readRegister(1, offset, value, true);
        return value;
    }
    // The cast to a reference throws std::bad_cast if the board runs another kind of simulator.
    sim::QorinCanFDSim& can() { return dynamic_cast<sim::QorinCanFDSim&>(*system->getCANSim(0)); }
    std::string report(uint32_t mask)
    {
        // Raw format adds no indentation or line breaks, so tests can compare the text exactly.
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("CANSim");
        can().exportState(root, mask);
        std::ostringstream text;
        root.print(text, "", pugi::format_raw);
        return text.str();
    }
    void behave(std::vector<sim::SimBehaviourItem> items) { can().applySettings(0, items); }
    // Starts the board's acquisition clock at the test clock's present reading.
    void startClock()
    {
        startUs_ = nowUs.load();
        system->getAcqSystem().start(0);
    }
    // Sets the time since startClock and does not add to earlier calls: elapse(5'250'000) followed
    // by elapse(9'999'999) ends at 9.999999 s.
    void elapse(uint64_t microseconds) { nowUs = startUs_ + microseconds; }

private:
    uint64_t startUs_ = 0;
};

TEST(CanFDTables, TransceiverIdentity)
{
    EXPECT_EQ(std::string(xcvrIdentity.begin(), xcvrIdentity.end()), "TCAN1469");
}

TEST(BitTimingRegisters, Fields)
{
    // The expected values fit prop_seg from bit 0, phase_seg1 from bit 7, phase_seg2 from bit 13
    // and brp from bit 19: 0x1050A185 & 0x7F is 5, and the low byte of the word shifted right by
    // 19 is 10.
    const sim::BTRReg nominal(0x1050A185);
    EXPECT_EQ(nominal.brp(), 10);
    EXPECT_EQ(nominal.propSeg(), 5);
    EXPECT_EQ(nominal.phaseSeg1(), 3);
    EXPECT_EQ(nominal.phaseSeg2(), 5);
    // The data phase fields start at the same bits but the segments are one bit narrower:
    // 0x10206183 & 0x3F is 3, and shifted right by 19 the low byte is 4.
    const sim::BTRFDReg data(0x10206183);
    EXPECT_EQ(data.brp(), 4);
    EXPECT_EQ(data.propSeg(), 3);
    EXPECT_EQ(data.phaseSeg1(), 3);
    EXPECT_EQ(data.phaseSeg2(), 3);
    // Widest fields: 7/6/6 bits nominal, 6/5/5 bits data phase.
    const sim::BTRReg allNominal(0xFFFFFFFF);
    EXPECT_EQ(allNominal.propSeg(), 0x7F);
    EXPECT_EQ(allNominal.phaseSeg1(), 0x3F);
    EXPECT_EQ(allNominal.phaseSeg2(), 0x3F);
    EXPECT_EQ(allNominal.brp(), 0xFF);
    const sim::BTRFDReg allData(0xFFFFFFFF);
    EXPECT_EQ(allData.propSeg(), 0x3F);
    EXPECT_EQ(allData.phaseSeg1(), 0x1F);
    EXPECT_EQ(allData.phaseSeg2(), 0x1F);
}

TEST_F(QorinCanFDSimTest, DirectoryIsReadOnly)
{
    // The write reports success, yet the word keeps its value.
    put(0x6404, 0);
    EXPECT_EQ(get(0x6404), 0x20555443u);
    for (const SimRegisterValue& word : SimCanFdInfoBlock)
        EXPECT_EQ(get(SimCanFdInfoBlockBase + word.offset), word.value) << std::hex << word.offset;
}

TEST_F(QorinCanFDSimTest, CoreResetLoadsTheDefaultsAndIsReported)
{
    // Both timing elements are expected to end in this same text while the core registers are
    // still 0.
    const std::string zeroTiming = "ipcore_register_btr_val=\"0\" brp=\"0\" prop_seg=\"0\" phase_seg1=\"0\" "
                                   "phase_seg2=\"0\"/>";
    EXPECT_EQ(report(1), "<CANSim><CANSim Channel=\"0\" SimType=\"QORIN-CAN-FD-Sim\"><IPCoreHasBeenReset>false"
                         "</IPCoreHasBeenReset><TCANHasBeenReset>false</TCANHasBeenReset><BitTiming " +
                             zeroTiming + "<DataSegmentBitTiming " + zeroTiming +
                             "<ModeSettings ipcore_register_val=\"0\"/><CoreRegister0x68 ipcore_register_val=\"0\"/>"
                             "</CANSim></CANSim>");
    EXPECT_EQ(get(0x7024), 0u);

    // Bit 0 triggers the reset, which replaces the written 1 as well: the register then reads
    // 0x10, the 16 under ModeSettings. The reported timing words are 0x1050A185 and 0x10206183 in
    // decimal, the values decoded in the BitTimingRegisters test.
    put(0x7004, 1);
    EXPECT_EQ(report(1), "<CANSim><CANSim Channel=\"0\" SimType=\"QORIN-CAN-FD-Sim\"><IPCoreHasBeenReset>true"
                         "</IPCoreHasBeenReset><TCANHasBeenReset>false</TCANHasBeenReset><BitTiming "
                         "ipcore_register_btr_val=\"273719685\" brp=\"10\" prop_seg=\"5\" phase_seg1=\"3\" "
                         "phase_seg2=\"5\"/><DataSegmentBitTiming ipcore_register_btr_val=\"270557571\" brp=\"4\" "
                         "prop_seg=\"3\" phase_seg1=\"3\" phase_seg2=\"3\"/><ModeSettings ipcore_register_val=\"16\"/>"
                         "<CoreRegister0x68 ipcore_register_val=\"1\"/></CANSim></CANSim>");
    EXPECT_EQ(get(0x7004), 0x10u);
    EXPECT_EQ(get(0x7000), 0xCAFDu);
    EXPECT_EQ(get(0x7090), 0xDEADBEEFu);
    // Channel 1's core is untouched; a write with bit 0 clear is plain storage.
    EXPECT_EQ(get(0x8024), 0u);
    put(0x8004, 0x20);
    EXPECT_EQ(get(0x8004), 0x20u);
    EXPECT_EQ(get(0x8000), 0u);
}

TEST_F(QorinCanFDSimTest, CoreResetOfController1LoadsTheWholeResetImage)
{
    // A value written beforehand proves that the reset overwrites registers already in use.
    put(0x802C, 0x1234);
    put(0x8004, 1);
    for (const SimRegisterValue& row : sim::SimCanFdResetImage)
        EXPECT_EQ(get(0x8000 + row.offset), row.value) << std::hex << row.offset;
    EXPECT_EQ(get(0x802C), 0x18060u);
    EXPECT_EQ(get(0x7000), 0u); // controller 0 untouched
}

TEST_F(QorinCanFDSimTest, SpiReadTransferDeliversTheTransceiverRegister)
{
    // Bit 16 starts the transfer, bit 8 clear makes it a read and the address begins at bit 9:
    // 0x200 >> 9 is 1. The stored word loses the start bit, and the read adds the register's byte,
    // 0x43, in the low eight bits.
    put(0x6310, 0x10200);
    EXPECT_EQ(stored(0x6310), 0x200u);
    EXPECT_EQ(get(0x6310), 0x243u); // 'C' of "TCAN1469"
}

TEST_F(QorinCanFDSimTest, SpiWriteTransferReachesOnlyItsChannel)
{
    // 0x1115A is the start bit, address 8 (0x1000 >> 9), the write bit 0x100 and the data 0x5A.
    put(0x6330, 0x1115A);
    EXPECT_EQ(get(0x6330), 0x115Au);
    EXPECT_EQ(can().transceiver(1).registers()[8], 0x5A);
    EXPECT_EQ(can().transceiver(0).registers()[8], 0);
    // Without the start bit nothing is transferred.
    put(0x6330, 0x01166);
    EXPECT_EQ(can().transceiver(1).registers()[8], 0x5A);
}

TEST_F(QorinCanFDSimTest, SpiAddressesBeyondTheRegisterFile)
{
    // The register file has 97 entries, 0 to 96, so address 100 lies outside. The word still reads
    // back without its start bit, and the data byte must not turn up in any register.
    const uint32_t address = 100u << 9;
    put(0x6310, 0x10000 | address | 0x100 | 0x77);
    EXPECT_EQ(get(0x6310), address | 0x100 | 0x77);
    for (uint8_t byte : can().transceiver(0).registers())
        EXPECT_NE(byte, 0x77);
    EXPECT_EQ(can().transceiver(0).registers().size(), 97u);
}

TEST_F(QorinCanFDSimTest, BusyBitsClearOnReadWithoutBehaviour)
{
    // Bits 16 and 17 are the busy bits here. They vanish from the value delivered, not from the
    // stored word.
    put(0x6304, 0x30000);
    EXPECT_EQ(get(0x6304), 0u);
    EXPECT_EQ(stored(0x6304), 0x30000u);
    put(0x630C, 0x7);
    EXPECT_EQ(get(0x630C), 0u);
    EXPECT_EQ(stored(0x6304), 0x30000u); // command bit 0 sets bit 17, already set
}

TEST_F(QorinCanFDSimTest, CommandSetsTheBusyBitOfTheStatus)
{
    // The command adds 0x20000 to the 0x4 already in the status word; reading hides the busy bit
    // and keeps the 0x4.
    put(0x6364, 0x4);
    put(0x636C, 0x1);
    EXPECT_EQ(stored(0x6364), 0x20004u);
    EXPECT_EQ(stored(0x636C), 0x1u);
    EXPECT_EQ(get(0x6364), 0x4u);
}

TEST_F(QorinCanFDSimTest, SpiTimeoutKeepsBusyBitsForThatManyReads)
{
    // The number in the item is the count of reads that still show the busy bits. The reads of
    // 0x6304, 0x6324 and 0x6304 use up the 3, so the fourth finds them cleared.
    behave({{3, sim::SimBehaviourItem::SpiTimeout}});
    put(0x6304, 0x30000);
    put(0x6324, 0x30000);
    EXPECT_EQ(get(0x6304), 0x30000u);
    EXPECT_EQ(get(0x6324), 0x30000u); // the countdown is shared by all channels
    EXPECT_EQ(get(0x6304), 0x30000u);
    EXPECT_EQ(get(0x6304), 0u);
    EXPECT_EQ(get(0x6324), 0u);
}

TEST_F(QorinCanFDSimTest, SpiDisconnectNeverClearsBusyBits)
{
    // The item takes effect although it's second in the list. Its value switches it: 1 keeps the
    // busy bits for good, and 0 below lets them clear again.
    behave({{0, sim::SimBehaviourItem::None}, {1, sim::SimBehaviourItem::SpiDisconnect}});
    put(0x6308, 0x2);
    for (int read = 0; read < 5; ++read)
        EXPECT_EQ(get(0x6308), 0x2u);
    behave({{0, sim::SimBehaviourItem::SpiDisconnect}});
    EXPECT_EQ(get(0x6308), 0u);
}

TEST_F(QorinCanFDSimTest, TransceiverInterfaceReset)
{
    // Gives channel 1 a nonzero interface word and a transceiver register of 0x5A first, so that
    // the reset at 0x6328 shows what it clears and what it keeps.
    put(0x6320, 0x11);
    put(0x6330, 0x1115A);
    put(0x6328, 1);
    EXPECT_EQ(get(0x6324), 4u);
    EXPECT_EQ(get(0x6320), 0u);
    EXPECT_EQ(stored(0x6330), 0u);
    EXPECT_EQ(stored(0x6328), 1u);
    EXPECT_EQ(get(0x6328), 0u);
    EXPECT_EQ(can().transceiver(1).registers()[8], 0x5A); // the register file stays
    const std::string text = report(0x3);
    EXPECT_NE(text.find("<CANSim Channel=\"1\" SimType=\"QORIN-CAN-FD-Sim\"><IPCoreHasBeenReset>false"
                        "</IPCoreHasBeenReset><TCANHasBeenReset>true</TCANHasBeenReset>"),
              std::string::npos);
    EXPECT_NE(text.find("<CANSim Channel=\"0\" SimType=\"QORIN-CAN-FD-Sim\"><IPCoreHasBeenReset>false"
                        "</IPCoreHasBeenReset><TCANHasBeenReset>false</TCANHasBeenReset>"),
              std::string::npos);
}

TEST_F(QorinCanFDSimTest, ReportOfAChannelBeyondThreeFails)
{
    // Bit 4 selects channel 4, for which the report throws instead of skipping it; 0xF covers the
    // valid channels 0 to 3.
    EXPECT_THROW(report(0x10), std::out_of_range);
    EXPECT_NO_THROW(report(0xF));
}

TEST_F(QorinCanFDSimTest, TimeRegistersFollowTheAcquisitionClock)
{
    // Before the board's first acquisition start there is no clock.
    nowUs = 50'000'000;
    EXPECT_EQ(get(0x0C00), 0u);
    EXPECT_EQ(get(0x0C08), 0u);

    startClock();
    elapse(5'250'000);
    // Offset 0x0C00 gives whole seconds and 0x0C08 the nanoseconds within the second. Reading the
    // seconds at 5.25 s fixes 250000000 for the next nanosecond read, even though the clock has
    // moved on to 9.999999 s by then.
    EXPECT_EQ(get(0x0C00), 5u);
    elapse(9'999'999);
    EXPECT_EQ(get(0x0C08), 250000000u); // latched by the seconds read
    EXPECT_EQ(get(0x0C00), 9u);
    EXPECT_EQ(get(0x0C08), 999999000u);

    // The clock keeps running after the stop; a new start begins at 0 again.
    system->getAcqSystem().stop(0);
    startClock();
    elapse(1'500);
    EXPECT_EQ(get(0x0C00), 0u);
    EXPECT_EQ(get(0x0C08), 1'500'000u);
}

TEST_F(QorinCanFDSimTest, ChannelOperations)
{
    // Start and stop succeed even for channel 9, while a channel configuration is refused.
    EXPECT_TRUE(can().startChannel(9));
    EXPECT_TRUE(can().stopChannel(9));
    EXPECT_FALSE(can().setChannelConfig(0, QorinCanChannelSettings {}));
    EXPECT_FALSE(can().reservedA(0, nullptr));
    EXPECT_FALSE(can().reservedB(0, 0));
    EXPECT_FALSE(can().reservedC(0, nullptr));
}

TEST_F(QorinCanFDSimTest, ReplacedSimulatorLeavesNoHook)
{
    // An earlier owner of the time registers (the timing simulation) gives them up.
    system->resetBoard(0);
    startClock();
    elapse(2'000'000);
    EXPECT_EQ(get(0x0C00), 2u);
    put(0x7004, 1);
    EXPECT_EQ(get(0x7004), 0x10u);

    // With the board now of the classic type, the same offsets must act as plain storage: what is
    // written is read back, with no reset, no hidden busy bits and no clock.
    boards[0].type = TAT_CAN;
    system->resetBoard(0);
    put(0x6404, 0);
    EXPECT_EQ(get(0x6404), 0u);
    put(0x7004, 1);
    EXPECT_EQ(get(0x7004), 1u);
    put(0x6304, 0x30000);
    EXPECT_EQ(get(0x6304), 0x30000u);
    put(0x0C00, 77);
    EXPECT_EQ(get(0x0C00), 77u);
}

TEST(QorinCanFDSimAlone, WithoutBoardEverythingIsPlain)
{
    sim::QorinCanFDSim can;
    // Without a board there are no registers to read, and the report must still come out, with
    // zero values.
    can.init(nullptr);
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("CANSim");
    can.exportState(root, 1);
    EXPECT_STREQ(root.first_child().child("BitTiming").attribute("ipcore_register_btr_val").value(), "0");
}

} // namespace qorin_can_fd_sim_test
