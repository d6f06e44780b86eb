// The CAN-FD backend against a fake CAN-FD board: core configuration by register, reads with
// their status records, writes into the transmit rings.
#include "fd_board_fixture.h"

#include "qorin_api/low_level_api/acq_running_flag.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cmath>

namespace can_backend_qorin_fd_test {

using namespace can::qorin_can_fd;
using fd_test::FdBackendTest;

// Offset of the mode register inside a core, used with core(channel, offset). The tests read
// kEnable there to tell an enabled core from a disabled one.
constexpr uint32_t kMode = 0x04;
constexpr uint32_t kEnable = 1U << 22;

// Builds a CAN FD frame as the receive ring holds it. The channel sits in the top four bits, and
// length code 9 stands for 12 data bytes, so data[11] is the last valid one. A standard identifier
// is kept 18 bits up: 0x123 becomes 0x048C0000.
CanFdRawFrame received(int channel, uint32_t identifier, uint32_t seconds, uint32_t nanoseconds)
{
    CanFdRawFrame frame;
    frame.format = static_cast<uint32_t>(channel) << 28 | kFdBit | kBitRateSwitchBit | kErrorStateBit | 9U;
    frame.identifier = identifier << 18;
    frame.seconds = seconds;
    frame.nanoseconds = nanoseconds;
    frame.data[11] = 0xAB;
    return frame;
}

TEST_F(FdBackendTest, StartConfiguresTheCoreFromTheStoredSettings)
{
    open();
    channel(1).writeFrameRetransmit = 1;
    channel(1).listenOnly = 1;
    channel(1).txAcknowledge = 1;
    channel(1).termination = 1;
    channel(1).bitTiming = {0.7F, 4, 20, 13, 6};
    // The low byte of 0x107 is 7, which fits the rest: 1 + 7 + 2 = 10 quanta with the sample point
    // at 8 / 10 = 0.8.
    channel(1).bitTimingHigh = {0.8F, 2, 10, 0x107, 2}; // only TSeg1's low byte counts
    // Each channel has four bits in this register, channel 1 bits 4 to 7. All ones beforehand show
    // that the start changes these four alone: 0xFFFF becomes 0xFF0F, then 0xFF4F.
    board.registers[0x40C0] = 0xFFFF;
    board.registers[transceiver(1, 0)] = 0x300;
    // What the mode register reads after the reset. Bit 3 has to survive into the next write,
    // while bits 25 and 16 have to go.
    board.resetImage[core(1, kMode)] = 1U << 25 | 1U << 16 | 0x8;
    // Bit 16 here reports the core ready. Without it the start gives up, as the test with the 200
    // pauses shows.
    board.registers[core(1, 0x2C)] = 1U << 16;
    ASSERT_EQ(backend.startChannel(1), 0);

    EXPECT_EQ(board.writesTo(0x40C0), (std::vector<uint32_t> {0xFF0F, 0xFF4F})) << "idle, then running";
    const std::vector<uint32_t> modes = board.writesTo(core(1, kMode));
    ASSERT_EQ(modes.size(), 3U);
    EXPECT_EQ(modes[0], 1U) << "reset";
    EXPECT_EQ(modes[1], 1U << 21 | 1U << 7 | 1U << 4 | 0x8 | 1U << 2 | 1U << 1)
        << "retransmitting, listen-only, self-acknowledged";
    EXPECT_EQ(modes[2], modes[1] | kEnable);
    EXPECT_EQ(board.registers[core(1, 0x68)] & 1U << 16, 1U << 16);
    EXPECT_EQ(board.writesTo(transceiver(1, 0)), (std::vector<uint32_t> {0x301, 0x101, 0x001}))
        << "termination, loopback on while the core starts, off";
    EXPECT_EQ(board.registers[core(1, 0x78)], 0x01234567U);
    EXPECT_EQ(board.registers[core(1, 0x14)], 0x802U);
    // The arguments are TSeg1, TSeg2, prescaler and jump width. The stored settings hold no jump
    // width, and the start uses 1.
    EXPECT_EQ(board.registers[core(1, 0x24)], bitTimingRegister(13, 6, 4, 1));
    EXPECT_EQ(board.registers[core(1, 0x28)], bitTimingRegister(7, 2, 2, 1));
    EXPECT_TRUE(backend.isChannelStarted(1));
    EXPECT_TRUE(backend.isStarted());
    EXPECT_FALSE(backend.isChannelStarted(0));
}

// The counterpart of the test above, with no option set. Bits 7, 2 and 1, which follow listen-only
// and self-acknowledge, are cleared although the reset left them set. Bit 16 is set because
// retransmission is off, so it works the other way round. Bits 21 and 4 are set in both tests, and
// bit 25 is cleared in both.
TEST_F(FdBackendTest, ModeRuleWithEverythingOff)
{
    open();
    board.resetImage[core(0, kMode)] = 1U << 25 | 1U << 7 | 1U << 2 | 1U << 1;
    board.registers[core(0, 0x2C)] = 1U << 16;
    ASSERT_EQ(backend.startChannel(0), 0);
    EXPECT_EQ(board.writesTo(core(0, kMode))[1], 1U << 21 | 1U << 16 | 1U << 4);
}

TEST_F(FdBackendTest, ACoreThatNeverGetsReadyFailsTheStartAfterTwoHundredPauses)
{
    open();
    EXPECT_EQ(backend.startChannel(2), ERR_INTERNAL_ERROR);
    // 200 entries of 1: the start pauses between its looks at the ready bit and gives up after a
    // fixed number instead of waiting for ever.
    EXPECT_EQ(sleeps.sleeps(), std::vector<uint32_t>(200, 1));
    EXPECT_EQ(board.registers[core(2, kMode)] & kEnable, kEnable) << "the enable bit stays";
    EXPECT_FALSE(backend.isChannelStarted(2));
}

TEST_F(FdBackendTest, StartRefusals)
{
    EXPECT_EQ(backend.startChannel(0), ERR_CAN_NOT_OPEN);
    EXPECT_TRUE(board.writes.empty()) << "no register touched";
    open();
    // The board has channels 0 to 3, so 4 is the first invalid one.
    EXPECT_EQ(backend.startChannel(4), ERR_INVALID_CHANNEL_NO);
    board.failingWrites = {0x40C0};
    EXPECT_EQ(backend.startChannel(0), ERR_INTERNAL_ERROR);
    board.failingWrites = {core(0, 0x24)};
    // The core reports ready, so the refusal comes from the failing bit timing write and not from
    // the wait.
    board.registers[core(0, 0x2C)] = 1U << 16;
    EXPECT_EQ(backend.startChannel(0), ERR_INTERNAL_ERROR) << "bit timing";
    EXPECT_TRUE(board.writesTo(core(0, 0x28)).empty()) << "the steps after it are not run";
    board.failingWrites.clear();
    // The start changes part of this register and must read it first. If that read fails, writing
    // would overwrite the other channels' bits with made-up values.
    board.failingReads = {0x40C0};
    board.writes.clear();
    EXPECT_EQ(backend.startChannel(0), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(board.writes.empty()) << "an unreadable register is not written from a guess";
}

TEST_F(FdBackendTest, StopDisablesAChannelItStarted)
{
    open();
    EXPECT_EQ(backend.stopChannel(3), 0) << "never started: nothing to do";
    EXPECT_TRUE(board.writes.empty());
    start(3);
    board.writes.clear();
    ASSERT_EQ(backend.stopChannel(3), 0);
    EXPECT_EQ(board.registers[core(3, kMode)] & kEnable, 0U);
    EXPECT_EQ(board.registers[core(3, 0x74)], 0xF04U);
    // Channel 3 owns bits 12 to 15, and 0 there means idle.
    EXPECT_EQ(board.registers[0x40C0] >> 12 & 0xF, 0U);
    EXPECT_FALSE(backend.isChannelStarted(3));
    EXPECT_FALSE(backend.isStarted());
    // The channel is stopped already, yet this call still reaches the driver and reports its
    // failure. That differs from the first call of the test, where the channel had never been
    // started.
    board.setAnswer("canTxStop", ApiFailed);
    EXPECT_EQ(backend.stopChannel(3), ERR_INTERNAL_ERROR);
}

TEST_F(FdBackendTest, CloseStopsRunningChannels)
{
    open();
    start(0);
    start(2);
    // A driver failure is reported but does not keep the backend open, so isOpen and isStarted
    // must both be false afterwards.
    board.setAnswer("closePxiCan", ApiFailed);
    EXPECT_EQ(backend.closeChannel(), ERR_INVALID_IOCTL);
    EXPECT_FALSE(backend.isOpen()) << "closed whatever the driver answered";
    EXPECT_FALSE(backend.isStarted());
}

// An open needs a receive ring from allocateDmaBuffer and then a transmit ring that the driver
// accepts. Either failure leaves the backend closed, and a later try succeeds once the cause is
// gone. A second open answers 0 without asking the driver.
TEST_F(FdBackendTest, OpenNeedsTheRingsBound)
{
    EXPECT_EQ(backend.openChannel(), ERR_BUFFER_NOT_ASSIGNED) << "no receive ring";
    backend.allocateDmaBuffer(8);
    board.setAnswer("initTxBuffer", ApiFailed);
    EXPECT_EQ(backend.openChannel(), ERR_BUFFER_NOT_ASSIGNED);
    board.setAnswer("initTxBuffer", ApiSuccess);
    EXPECT_EQ(backend.openChannel(), 0);
    EXPECT_TRUE(backend.isOpen());
    board.clear();
    EXPECT_EQ(backend.openChannel(), 0);
    EXPECT_TRUE(board.calls().empty()) << "already open";
}

// A running channel is reconfigured in two steps: setChannelProperty writes the settings and
// enables the core again with loopback still on, and postUpdateChore takes loopback off and marks
// the channel running. Without the second call the channel would stay in loopback.
TEST_F(FdBackendTest, ReconfiguringARunningChannelIsFinishedAfterTheUpdate)
{
    open();
    start(1);
    tagBOARD_CAN_FD_PARAM p {};
    p.used = 1;
    p.termination = 1;
    p.nominalSjw = 1;
    p.nominalTSeg1 = 13;
    p.nominalTSeg2 = 6;
    p.nominalPrescaler = 4;
    p.dataSjw = 1;
    p.dataTSeg1 = 7;
    p.dataTSeg2 = 2;
    p.dataPrescaler = 1;
    board.registers[transceiver(1, 4)] = 0x4;
    ASSERT_EQ(backend.setChannelProperty(1, p), 0);
    // 0x27 is the used bit, 0x20, with 7 in the low bits for normal mode. Listen-only, tested
    // below, has 5 there and no used bit.
    EXPECT_EQ(board.registers[transceiver(1, 4)], 0x27U) << "normal mode, used";
    EXPECT_EQ(board.registers[core(1, 0x24)], bitTimingRegister(13, 6, 4, 1));
    EXPECT_EQ(board.registers[core(1, 0x28)], bitTimingRegister(7, 2, 1, 1));
    EXPECT_EQ(board.registers[core(1, kMode)] & kEnable, kEnable) << "enabled again at once";
    EXPECT_EQ(board.registers[transceiver(1, 0)] & 0x301, 0x101U) << "termination, loopback until finished";

    ASSERT_EQ(backend.postUpdateChore(1), 0);
    EXPECT_EQ(board.registers[transceiver(1, 0)] & 0x300, 0U);
    // Bits 4 to 7 belong to channel 1, and 4 is the running value that a start writes too.
    EXPECT_EQ(board.registers[0x40C0] >> 4 & 0xF, 4U);

    // A stopped channel stays disabled and needs no finishing.
    board.registers[core(2, kMode)] = 0;
    p.listenOnly = 1;
    board.registers[transceiver(2, 4)] = 0x27;
    ASSERT_EQ(backend.setChannelProperty(2, p), 0);
    EXPECT_EQ(board.registers[transceiver(2, 4)], 0x5U) << "listen only: used bit cleared";
    EXPECT_EQ(board.registers[core(2, kMode)] & kEnable, 0U);
    board.writes.clear();
    EXPECT_EQ(backend.postUpdateChore(2), 0);
    EXPECT_TRUE(board.writes.empty());
}

TEST_F(FdBackendTest, ErrorCounterBusFaultBaseClockAndTransceiver)
{
    board.registers[core(3, 0x9C)] = 0x00120034;
    int errors = -1;
    EXPECT_EQ(backend.getErrorCount(3, &errors), 0);
    // The register comes back as it is, with no counter picked out of it.
    EXPECT_EQ(errors, 0x00120034);
    board.failingReads = {core(3, 0x9C)};
    EXPECT_EQ(backend.getErrorCount(3, &errors), ERR_GET_VALUE) << "a failed read is no count of 0";
    board.failingReads.clear();

    // The fault bits are spread over two registers: bit 22 here is channel 1, bit 6 of 0x40B0 is
    // channel 2.
    board.registers[0x40AC] = 1U << 22;
    board.registers[0x40B0] = 1U << 6;
    EXPECT_EQ((std::vector<bool> {backend.isBusFault(0), backend.isBusFault(1), backend.isBusFault(2),
                                  backend.isBusFault(3)}),
              (std::vector<bool> {false, true, true, false}));

    // Directory at 0x6410, channel 2's block at 0x6440, its base clock one word in.
    board.registers[0x6400] = 0xABCD0010;
    // The low half of 0x6400, 0x0010, puts the directory at 0x6410. Channel 2's entry is two words
    // further, at 0x6418, and its 0x40 leads to the block at 0x6440. The 0xABCD in the upper half
    // must not count.
    board.registers[0x6418] = 0x00000040;
    board.registers[0x6444] = 80'000'000;
    EXPECT_EQ(backend.getBaseClock(2), 80e6);
    EXPECT_TRUE(std::isnan(backend.getBaseClock(4)));

    std::string text;
    EXPECT_EQ(backend.getTransceiverInfo(0, &text), 0);
    EXPECT_EQ(text, "TCAN1469");
    // The length is given explicitly. Byte 1 cannot be printed and is shown as '#'.
    board.identity = std::string("TC\x01N1469", 8);
    EXPECT_EQ(backend.getTransceiverInfo(0, &text), 0);
    EXPECT_EQ(text, "TC#N1469");
    board.transceiverHangs = true;
    EXPECT_EQ(backend.getTransceiverInfo(0, &text), ERR_INTERNAL_ERROR);
    // On failure the text is replaced too, by a message with the address that could not be read,
    // so the old identity does not remain.
    EXPECT_EQ(text, "Error reading address: '00'");
}

TEST_F(FdBackendTest, BitTimingListsAndPollTime)
{
    const std::vector<CANBitTimingRecord> list {{0.7F, 8, 20, 13, 6}};
    // The first argument is the phase, 0 or 1, and the second the channel. Phases 2 and -1 are
    // refused.
    EXPECT_EQ(backend.setBitTimingList(1, 2, list), 0);
    std::vector<CANBitTimingRecord> out;
    EXPECT_EQ(backend.getBitTimingList(1, 2, &out), 0);
    EXPECT_EQ(out, list);
    EXPECT_EQ(backend.getBitTimingList(0, 2, &out), 0);
    // out still held the other phase's list, so the getter has to empty it and not merely add
    // nothing.
    EXPECT_TRUE(out.empty()) << "each phase its own";
    EXPECT_EQ(backend.setBitTimingList(2, 2, list), ERR_INTERNAL_ERROR);
    EXPECT_EQ(backend.getBitTimingList(-1, 2, &out), ERR_INTERNAL_ERROR);

    board.setAnswer("setPollTimeMs", ApiFailed);
    EXPECT_EQ(backend.setPollTime(20), ERR_INVALID_IOCTL);
    // The refused 20 is not taken over: the period stays at the 100 ms from which the status times
    // in the read tests are worked out.
    EXPECT_EQ(backend.impl().pollPeriod(), 100);
}

// Starts every read test with channels 0 and 1 running, the acquisition on and status records off,
// so a test asks for these by wantStatus.
class FdReads : public FdBackendTest {
protected:
    void SetUp() override
    {
        open();
        start(0);
        start(1);
        setAcqRunning(record(), true);
        board.registers[0x0C00] = 10; // board time 10 s, reference 0
    }
    void wantStatus(int c)
    {
        channel(c).used = 1;
        channel(c).statusMessages = 1;
    }
};

TEST_F(FdReads, FramesAndTheStatusPairs)
{
    wantStatus(1);
    board.registers[core(1, 0x9C)] = 0x01020304;
    board.registers[0x40AC] = 1U << 22;
    // Three frames are read, but channel 7 does not exist. Its frame is not delivered, yet its
    // place in the ring is given back with the others, otherwise the ring would lose room with
    // each such frame. Two frames and two status records make the count of 4.
    board.receive(5, {received(1, 0x123, 3, 500), received(7, 0x1, 3, 0), received(0, 0x7FF, 4, 0)});
    std::array<BOARD_CAN_FD_FRAME_NG, 16> out {};
    int count = 0;
    ASSERT_EQ(backend.readFramesNg(out.data(), 16, &count), 0);
    ASSERT_EQ(count, 4) << "a frame of channel 7 is dropped";
    EXPECT_EQ(board.released, std::vector<uint32_t> {3}) << "every frame given back";
    const BOARD_CAN_FD_FRAME_NG& frame = out[0];
    EXPECT_EQ(frame.source, 1);
    EXPECT_EQ(frame.channel, 1);
    EXPECT_EQ(frame.identifier, 0x123U);
    EXPECT_EQ(frame.dataLength, 12U);
    // One flag each for the FD, bit rate switch and error state bits that received sets.
    EXPECT_EQ(frame.flags, 2U | 4U | 8U);
    EXPECT_EQ(frame.data[11], 0xAB);
    EXPECT_EQ(frame.seconds, 3);
    EXPECT_EQ(frame.nanoseconds, 500U);
    EXPECT_EQ(out[1].identifier, 0x7FFU);
    const BOARD_CAN_FD_FRAME_NG& fault = out[2];
    // An identifier of all ones marks a status record, as no CAN identifier reaches beyond 29
    // bits. The first data byte gives the kind: 1 for bus fault, with the state after it, 2 for
    // the error counter.
    EXPECT_EQ(fault.identifier, 0xFFFFFFFFU);
    EXPECT_EQ(fault.channel, 1);
    EXPECT_EQ(fault.dataLength, 2U);
    EXPECT_EQ((std::array<uint8_t, 2> {fault.data[0], fault.data[1]}), (std::array<uint8_t, 2> {1, 1}));
    // 10 s less 2 * 100 ms is 9.8 s.
    EXPECT_EQ(fault.seconds, 9);
    EXPECT_EQ(fault.nanoseconds, 800'000'000U) << "board time less twice the poll period";
    const BOARD_CAN_FD_FRAME_NG& counter = out[3];
    EXPECT_EQ(counter.dataLength, 5U);
    // After the kind come the four bytes of the error register, 0x01020304, highest byte first.
    EXPECT_EQ((std::vector<uint8_t>(counter.data, counter.data + 5)), (std::vector<uint8_t> {2, 1, 2, 3, 4}));
    EXPECT_EQ(counter.source, 1);

    // Nothing new arrived: the pair alone, and no frame is given back.
    board.pending = 0;
    ASSERT_EQ(backend.readFramesNg(out.data(), 16, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(board.released.size(), 1U);
}

TEST_F(FdReads, AskingTheDriverLeavesRoomForStatusRecords)
{
    board.receive(0, std::vector<CanFdRawFrame>(20, received(0, 1, 1, 0)));
    std::array<BOARD_CAN_FD_FRAME_NG, 16> out {};
    int count = 0;
    // Above 8 places, 8 are kept free for status records, two for each of four channels: 16 leaves
    // 8 frames and 9 leaves 1. A request for 8 or fewer is used for frames in full.
    for (const auto& [max, limit] : {std::pair {16, 8U}, std::pair {9, 1U}, std::pair {8, 8U}, std::pair {3, 3U}}) {
        ASSERT_EQ(backend.readFramesNg(out.data(), max, &count), 0);
        EXPECT_EQ(count, static_cast<int>(limit)) << max;
    }
    wantStatus(0);
    wantStatus(1);
    ASSERT_EQ(backend.readFramesNg(out.data(), 5, &count), 0);
    EXPECT_EQ(count, 5) << "never more than asked for: a pair only where two places remain";
    board.pending = 0;
    // With no frames and 3 places, channel 0's pair takes two. The single place left cannot hold
    // channel 1's pair, so that is left out whole.
    ASSERT_EQ(backend.readFramesNg(out.data(), 3, &count), 0);
    EXPECT_EQ(count, 2);
}

// The reference is 4 s. The frame at 3 s lies before it and is skipped, the one at 9 s is
// delivered as 5 s. The status time would be 5 - 0.2 - 4 = 0.8 s, but it is raised to the last
// frame's 5 s so that the times in the output do not go back.
TEST_F(FdReads, FramesBeforeTheReferenceAreSkippedAndStatusNeverGoesBack)
{
    wantStatus(0);
    board.registers[0x0C10] = 4;
    board.registers[0x0C00] = 5;
    board.receive(0, {received(0, 1, 3, 0), received(0, 2, 9, 0)});
    std::array<BOARD_CAN_FD_FRAME_NG, 16> ng {};
    int count = 0;
    ASSERT_EQ(backend.readFramesNg(ng.data(), 16, &count), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(ng[0].identifier, 2U) << "the earlier frame is not delivered, the later one is";
    EXPECT_EQ(ng[0].seconds, 5);
    EXPECT_EQ(ng[1].seconds, 5) << "the last frame is later than the status time";

    std::array<BOARD_CAN_FD_FRAME, 16> ex {};
    board.receive(0, {received(0, 2, 9, 123'456)});
    ASSERT_EQ(backend.readFramesEx(ex.data(), 16, &count), 0);
    ASSERT_EQ(count, 3);
    // 5 s are 50,000,000 ticks of 100 ns. The 123,456 ns are first cut to 123 whole microseconds,
    // which adds 1,230 ticks and not 1,234.
    EXPECT_EQ(ex[0].timeStamp, 50'001'230) << "100 ns ticks since the reference";
    EXPECT_EQ(ex[0].channel, 0U);
    EXPECT_EQ(ex[2].timeStamp, 50'001'230);

    // The status time is now 3 - 0.2 = 2.8 s, before the reference at 4 s, so channel 0's pair is
    // left out although it is asked for.
    board.registers[0x0C00] = 3;
    backend.resetTimeReference();
    board.pending = 0;
    ASSERT_EQ(backend.readFramesNg(ng.data(), 16, &count), 0);
    EXPECT_EQ(count, 0) << "the status time lies before the reference";
}

// Without a running acquisition readFramesEx answers 0 with no frames and leaves the waiting frame
// in place, and readFramesNg then delivers it.
TEST_F(FdReads, AcquisitionFlagGatesTheExReaderOnly)
{
    setAcqRunning(record(), false);
    board.receive(0, {received(0, 1, 1, 0)});
    std::array<BOARD_CAN_FD_FRAME, 16> ex {};
    int count = -1;
    ASSERT_EQ(backend.readFramesEx(ex.data(), 16, &count), 0);
    EXPECT_EQ(count, 0);
    std::array<BOARD_CAN_FD_FRAME_NG, 16> ng {};
    ASSERT_EQ(backend.readFramesNg(ng.data(), 16, &count), 0);
    EXPECT_EQ(count, 1);
}

// Three driver answers become a result code of their own, while a plain ApiFailed is reported as
// 0. In all four cases the count is set to 0, and the status records that channel 0 asks for are
// held back as well.
TEST_F(FdReads, DriverAnswersOfARead)
{
    std::array<BOARD_CAN_FD_FRAME_NG, 16> out {};
    int count = -1;
    for (const auto& [status, result] : {std::pair<uint32_t, int> {ApiOverwrite, ERR_STATUS_OVERWRITE},
                                         std::pair<uint32_t, int> {ApiCanIntError, ERR_STATUS_INT},
                                         std::pair<uint32_t, int> {ApiFifoFull, ERR_STATUS_FIFO_FULL},
                                         std::pair<uint32_t, int> {ApiFailed, 0}}) {
        board.readStatus = status;
        board.pending = 3;
        wantStatus(0);
        EXPECT_EQ(backend.readFramesNg(out.data(), 16, &count), result) << status;
        EXPECT_EQ(count, 0) << "no frame and no status record";
    }
    backend.stopChannel(0);
    backend.stopChannel(1);
    // Forgets the driver calls made by the two stops, so the empty list below speaks for the read
    // alone.
    board.clear();
    EXPECT_EQ(backend.readFramesNg(out.data(), 16, &count), ERR_CAN_NOT_STARTED);
    EXPECT_TRUE(board.calls().empty()) << "before any driver request";
}

class FdWrites : public FdReads {
protected:
    // 13 data bytes are not a CAN FD length and are sent as 16, length code 10. Byte 12 is the
    // last one given, so finding 0x5A there shows that the data was copied to its end.
    BOARD_CAN_FD_FRAME frame(uint32_t c, uint32_t identifier) const
    {
        BOARD_CAN_FD_FRAME f {};
        f.channel = c;
        f.identifier = identifier;
        f.dataLength = 13;
        f.flags = 2 | 4;
        f.data[12] = 0x5A;
        return f;
    }
};

// A full ring is an error, but the frames that fitted are still sent. The caller has to go by
// sent, here 2, and can offer the third frame again. The free places are asked for once and
// counted down from there.
TEST_F(FdWrites, ThreeFramesIntoTwoFreePlaces)
{
    board.freeFrames[1] = 2;
    const std::vector<BOARD_CAN_FD_FRAME> frames {frame(1, 10), frame(1, 11), frame(1, 12)};
    int sent = -1;
    EXPECT_EQ(backend.writeFramesEx(frames.data(), 3, &sent), ERR_BUFFER_NO_SPACE_LEFT);
    EXPECT_EQ(sent, 2) << "the frames committed";
    EXPECT_EQ(board.committed, (std::vector<std::pair<int, int>> {{1, 2}}));
    const CanFdRawFrame first = board.transmitted(1, 0);
    EXPECT_EQ(first.format, 1U << 28 | kFdBit | kBitRateSwitchBit | 10U);
    EXPECT_EQ(first.identifier, 10U << 18);
    EXPECT_EQ(first.data[12], 0x5A);
    EXPECT_EQ(board.transmitted(1, 1).identifier, 11U << 18);
    size_t queries = 0;
    for (const auto& call : board.calls())
        queries += call.operation == "canTxGetFramesBuffAvail" ? 1 : 0;
    EXPECT_EQ(queries, 1U) << "asked once per call";
}

TEST_F(FdWrites, TheRingWrapsAndEachChannelCommitsOnce)
{
    board.freeFrames[0] = 4;
    board.freeFrames[3] = 4;
    // The ring has 128 places, 0 to 127, so the second frame for channel 0 has to go to place 0.
    board.writeFrame[0] = 127; // the last frame of the ring
    // Channel 9 is refused without holding up the others: three frames go out. Channel 3 comes
    // first in the list, but the commits are made once per channel in rising order, so channel 0
    // with its two frames comes first there.
    const std::vector<BOARD_CAN_FD_FRAME> frames {frame(3, 1), frame(0, 2), frame(0, 3), frame(9, 4)};
    int sent = 0;
    EXPECT_EQ(backend.writeFramesEx(frames.data(), 4, &sent), ERR_BUFFER_NO_SPACE_LEFT) << "channel 9 has no ring";
    EXPECT_EQ(sent, 3);
    EXPECT_EQ(board.transmitted(0, 127).identifier, 2U << 18);
    EXPECT_EQ(board.transmitted(0, 0).identifier, 3U << 18) << "wrapped to the start";
    EXPECT_EQ(board.committed, (std::vector<std::pair<int, int>> {{0, 2}, {3, 1}})) << "in channel order";
}

TEST_F(FdWrites, NothingIsWrittenWithoutAcquisitionOrAStartedChannel)
{
    const BOARD_CAN_FD_FRAME one = frame(0, 1);
    int sent = -1;
    setAcqRunning(record(), false);
    // No acquisition is no error: the write answers 0, and sent, preset to -1, is set to 0.
    EXPECT_EQ(backend.writeFramesEx(&one, 1, &sent), 0);
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(board.committed.empty());
    // Both channels that the fixture started are stopped, so no channel of the board is running
    // any more.
    backend.stopChannel(0);
    backend.stopChannel(1);
    EXPECT_EQ(backend.writeFramesEx(&one, 1, &sent), ERR_CAN_NOT_STARTED);
}

TEST_F(FdWrites, AWritePositionOutsideTheRingIsNeverWrittenTo)
{
    board.freeFrames[0] = 4;
    // The position comes from the driver and is checked before use. 128 would lie behind the
    // ring's memory, so the write is refused as if there were no room, although four places are
    // reported free.
    board.writeFrame[0] = 128; // one past the end
    const BOARD_CAN_FD_FRAME one = frame(0, 1);
    int sent = -1;
    EXPECT_EQ(backend.writeFramesEx(&one, 1, &sent), ERR_BUFFER_NO_SPACE_LEFT);
    EXPECT_EQ(sent, 0);
}

// Frames written for loop-back wait at most as many as the receive ring holds; a stopped
// channel's frames go, and a close leaves none.
TEST_F(FdBackendTest, WrittenFramesWaitUpToTheReceiveRing)
{
    // The size of the receive ring, 3, is also the limit for written frames that wait, counted
    // over all channels together.
    backend.allocateDmaBuffer(3);
    ASSERT_EQ(backend.openChannel(), 0);
    start(0);
    start(1);
    FrameContent content;
    content.channel = 0;
    const CanFdRawFrame onZero = encodeCanFdRawFrame(content);
    content.channel = 1;
    content.identifier = 0x101;
    const CanFdRawFrame onOne = encodeCanFdRawFrame(content);
    const auto queue = [this](const CanFdRawFrame& frame) {
        return backend.queueWrittenFrame(reinterpret_cast<const uint8_t*>(&frame));
    };
    EXPECT_TRUE(queue(onZero));
    EXPECT_TRUE(queue(onOne));
    EXPECT_TRUE(queue(onZero));
    EXPECT_FALSE(queue(onOne)) << "the ring's worth waits already";

    // Two of the three waiting frames belong to channel 0 and go with it. The next take therefore
    // yields channel 1's frame.
    ASSERT_EQ(backend.stopChannel(0), 0);
    CanFdRawFrame out;
    ASSERT_TRUE(backend.takeWrittenFrame(reinterpret_cast<uint8_t*>(&out), 1.0));
    EXPECT_EQ(frameIdentifier(out), 0x101U) << "channel 1's frame stays";
    EXPECT_FALSE(backend.hasWrittenFrames());

    // Three fit again, so the places of the dropped and the taken frames are free.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(queue(onOne)) << i;
    EXPECT_FALSE(queue(onOne));
    ASSERT_EQ(backend.closeChannel(), 0);
    EXPECT_FALSE(backend.hasWrittenFrames());
    // Queueing works without reopening, and the limit follows the new ring of one frame.
    backend.allocateDmaBuffer(1);
    EXPECT_TRUE(queue(onOne));
    EXPECT_FALSE(queue(onOne)) << "the smaller ring bounds the queue";
}

TEST(CanFdSimulationSlots, WrittenFramesComeBackStampedOnceTheirTimeHasCome)
{
    // Neither a record nor a device handle is there, so everything this test calls has to work
    // without a board.
    can::CANBackendQorinFD backend {{[] { return nullptr; }, [] { return nullptr; }, 0}};
    EXPECT_EQ(backend.getRawFrameSize(), 80U);
    backend.allocateDmaBuffer(4);
    FrameContent content;
    content.channel = 2;
    content.identifier = 0x55;
    // Has no time of its own and gets that of the take: 1.5 becomes 1 s and 500,000,000 ns. The
    // next frame carries 5.0, is held back at 4.0 and keeps its 5 s when taken at 6.0.
    CanFdRawFrame unstamped = encodeCanFdRawFrame(content);
    CanFdRawFrame later = encodeCanFdRawFrameAt(content, 5.0);
    backend.queueWrittenFrame(reinterpret_cast<const uint8_t*>(&unstamped));
    backend.queueWrittenFrame(reinterpret_cast<const uint8_t*>(&later));
    // A null record must be ignored. Otherwise the queue would not be empty after the two takes.
    backend.queueWrittenFrame(nullptr);
    CanFdRawFrame out;
    ASSERT_TRUE(backend.takeWrittenFrame(reinterpret_cast<uint8_t*>(&out), 1.5));
    EXPECT_EQ(backend.getRawFrameTime(reinterpret_cast<const uint8_t*>(&out)), (std::pair<int64_t, int64_t> {1, 500000000}));
    EXPECT_FALSE(backend.takeWrittenFrame(reinterpret_cast<uint8_t*>(&out), 4.0)) << "not yet";
    EXPECT_TRUE(backend.hasWrittenFrames());
    ASSERT_TRUE(backend.takeWrittenFrame(reinterpret_cast<uint8_t*>(&out), 6.0));
    EXPECT_EQ(out.seconds, 5U) << "its own time";
    EXPECT_FALSE(backend.hasWrittenFrames());

    SIMULATION_CAN_FRAME scripted;
    scripted.id = 0x18FF00AA;
    scripted.extended = 1;
    scripted.length = 3;
    scripted.data[2] = 7;
    ASSERT_TRUE(backend.encodeSimulatedFrame(1, scripted, reinterpret_cast<uint8_t*>(&out), 2.25));
    // No FD bit is set, and the length 3 is its own code. The extended identifier uses all 29 bits
    // and is stored unshifted, unlike a standard one.
    EXPECT_EQ(out.format, 1U << 28 | kExtendedBit | 3U) << "a classic frame";
    EXPECT_EQ(out.identifier, 0x18FF00AAU);
    EXPECT_EQ(out.data[2], 7);
    EXPECT_EQ(backend.getRawFrameTime(reinterpret_cast<const uint8_t*>(&out)), (std::pair<int64_t, int64_t> {2, 250000000}));
    EXPECT_EQ(backend.getRawFrameTime(nullptr), (std::pair<int64_t, int64_t> {0, 0}));
    backend.queueWrittenFrame(reinterpret_cast<const uint8_t*>(&unstamped));
    backend.clearWrittenFrames();
    EXPECT_FALSE(backend.hasWrittenFrames());
}

} // namespace can_backend_qorin_fd_test
