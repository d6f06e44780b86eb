// The SocketCAN backend on a simulated compact-system board: rates and bit timings from the
// limits and clock its controller reports, the configuration through link control, and the
// slots it answers itself.
#include "qorin_api/top_level_api/can/can_backend_socket.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/sim/can/socket_can_sim.h"
#include "qorin_api/sim/test/sim_test_fixture.h"
#include "qorin_api/top_level_api/can/socket_can_impl_mock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace can_backend_socket_test {

// The mock access with writes and an open that answer what the test says.
class ScriptedAccess : public can::SocketCANImplMock {
public:
    // The parent constructor gets 0, and the test then steers the object through opens and writes
    // alone.
    ScriptedAccess() : SocketCANImplMock(0) {}
    // When opens is false the short circuit returns before the mock's own open runs, so a refused
    // open leaves the mock as it was.
    bool open() override { return opens && SocketCANImplMock::open(); }
    int32_t writeFrame(const BOARD_CAN_FD_FRAME* frame) override
    {
        // The identifier is recorded before the answer is chosen, so a frame that is refused shows
        // up in written too.
        written.push_back(frame->identifier);
        // An empty script means success, so a test lists answers only as far as the failure it
        // wants.
        if (writes.empty())
            return 0;
        const int32_t answer = writes.front();
        writes.pop_front();
        return answer;
    }

    bool opens = true;
    // Answers are used up front to back, one for each writeFrame call.
    std::deque<int32_t> writes;
    std::vector<uint32_t> written;
};

class SocketCanBackendTest : public sim_test::SimDevTest {
protected:
    void SetUp() override { setUpSimulatedBoards({TAT_PELTRA}); }

    // The backend shares access with the fixture, so a test can change the script after building
    // it. The record getter captures this, so the backend must not outlive the fixture.
    std::unique_ptr<can::CANBackendSocket> makeBackend()
    {
        return std::make_unique<can::CANBackendSocket>(0, access, [this] { return &table.record(0); });
    }
    // The returned node is a handle into report, so the document has to outlive it. Each call
    // appends another CANSim element while the path finds the first match, so a second look at the
    // state needs a fresh document.
    pugi::xml_node interfaceState(pugi::xml_document& report)
    {
        dynamic_cast<sim::SocketCanSim&>(*system->getCANSim(0)).exportState(report.append_child("CANSim"), 1);
        return report.first_element_by_path("CANSim/CANSim");
    }

    std::shared_ptr<ScriptedAccess> access = std::make_shared<ScriptedAccess>();
};

TEST_F(SocketCanBackendTest, RatesFromTheSimulatedControllersLimitsAndClock)
{
    const auto backend = makeBackend();
    EXPECT_EQ(backend->getAchievableBaudRate(500000, 0, 0)->baudRate, 500000U);
    EXPECT_EQ(backend->getAchievableBaudRate(2000000, 1, 0)->baudRate, 2000000U);
    // 80,000,000 / (5 * 48) is 333,333.3, reported without its fraction.
    EXPECT_EQ(backend->getAchievableBaudRate(333333, 0, 0)->baudRate, 333333U) << "80 MHz over 5 quanta of prescaler 48";
    // A null result stands for "no rate", both for a phase other than 0 and 1 and for a requested
    // rate of zero.
    EXPECT_EQ(backend->getAchievableBaudRate(500000, 2, 0), nullptr);
    EXPECT_EQ(backend->getAchievableBaudRate(0, 0, 0), nullptr);

    // The sweep bounds and step are percentages, while the SamplePoint of each record is a
    // fraction of one. At 500 kbit/s a bit lasts 160 clock cycles, so prescaler times bit length
    // has to be 160.
    const std::vector<CANBitTimingRecord> candidates = backend->getBitTimingCandidates(0, 500000, 0, 50.0F, 97.0F, 0.1F);
    ASSERT_FALSE(candidates.empty());
    bool shortest = false;
    for (const CANBitTimingRecord& c : candidates) {
        EXPECT_EQ(c.BTL, 1 + c.TSeg1 + c.TSeg2);
        // The integer division hides no inexact timing: products of 159 and 161 would give 503144
        // and 496894.
        EXPECT_EQ(80000000 / (c.Prescaler * c.BTL), 500000);
        EXPECT_FLOAT_EQ(c.SamplePoint, static_cast<float>(1 + c.TSeg1) / static_cast<float>(c.BTL));
        EXPECT_GE(c.TSeg2, 2);
        // Five quanta leave four for the segments. With TSeg2 at least 2 and the sample point at
        // least 50 %, only TSeg1 = 2 and TSeg2 = 2 fit, sampled at 3/5.
        shortest = shortest || (c.BTL == 5 && c.Prescaler == 32);
    }
    EXPECT_TRUE(shortest) << "the bit of five quanta at prescaler 32";
    EXPECT_TRUE(backend->getBitTimingCandidates(2, 500000, 0, 50.0F, 97.0F, 0.1F).empty());
    EXPECT_TRUE(backend->getBitTimingCandidates(0, 500000, 0, 97.0F, 50.0F, 0.1F).empty());
}

TEST_F(SocketCanBackendTest, WithoutLimitsNoRateIsReachable)
{
    // The PCI mode lasts only while the backend is built. The queries run in simulator mode again
    // and still find nothing, which shows that the limits are taken at construction and not
    // fetched later.
    DevSetBackendMode(DEV_BACKEND_PCI);
    const auto backend = makeBackend();
    DevSetBackendMode(DEV_BACKEND_SIMULATOR);
    EXPECT_EQ(backend->getAchievableBaudRate(500000, 0, 0), nullptr);
    EXPECT_TRUE(backend->getBitTimingCandidates(0, 500000, 0, 50.0F, 97.0F, 0.1F).empty());
}

// The kernel takes the prescaler as a time quantum: 12.5 ns per step of the 80 MHz clock.
TEST_F(SocketCanBackendTest, AChannelUpdateConfiguresTheInterface)
{
    const auto backend = makeBackend();
    // Nominal phase: 1 + 13 + 6 = 20 quanta of 8 * 12.5 = 100 ns make a bit of 2 us, or 500
    // kbit/s. Data phase: 1 + 5 + 2 = 8 quanta of 3 * 12.5 = 37.5 ns.
    tagBOARD_CAN_FD_PARAM param {};
    param.nominalTSeg1 = 13;
    param.nominalTSeg2 = 6;
    param.nominalSjw = 1;
    param.nominalPrescaler = 8;
    param.dataTSeg1 = 5;
    param.dataTSeg2 = 2;
    param.dataSjw = 1;
    param.dataPrescaler = 3;
    param.loopback = 1;
    param.writeFrameRetransmit = 1;
    ASSERT_EQ(backend->setChannelProperty(0, param), 0);
    pugi::xml_document report;
    pugi::xml_node state = interfaceState(report);
    const pugi::xml_node nominal = state.child("BitTiming");
    EXPECT_EQ(nominal.attribute("tq").as_uint(), 100U);
    // Linux takes the quantum and segments as given when the bitrate is zero and tq is not; a
    // nonzero bitrate without tq would make it compute them itself.
    EXPECT_EQ(nominal.attribute("bitrate").as_uint(), 0U);
    // TSeg1 is split in two with the odd quantum going to phase 1: 13 becomes 6 + 7, and 5 in the
    // data phase becomes 2 + 3.
    EXPECT_EQ(nominal.attribute("prop_seg").as_uint(), 6U);
    EXPECT_EQ(nominal.attribute("phase_seg1").as_uint(), 7U);
    EXPECT_EQ(nominal.attribute("phase_seg2").as_uint(), 6U);
    EXPECT_EQ(nominal.attribute("brp").as_uint(), 8U);
    const pugi::xml_node data = state.child("DataSegmentBitTiming");
    EXPECT_EQ(data.attribute("tq").as_uint(), 38U) << "37.5 ns rounded";
    EXPECT_EQ(data.attribute("prop_seg").as_uint(), 2U);
    EXPECT_EQ(data.attribute("phase_seg1").as_uint(), 3U);
    EXPECT_STREQ(state.child_value("LoopBack"), "true");
    EXPECT_STREQ(state.child_value("ListenOnly"), "false");
    EXPECT_STREQ(state.child_value("OneShotMode"), "false");
    EXPECT_STREQ(state.child_value("IfState"), "down") << "a stopped channel stays down";

    ASSERT_EQ(backend->openChannel(), 0);
    ASSERT_EQ(backend->startChannel(0), 0);
    param.writeFrameRetransmit = 0;
    param.listenOnly = 1;
    ASSERT_EQ(backend->setChannelProperty(0, param), 0);
    pugi::xml_document again;
    state = interfaceState(again);
    EXPECT_STREQ(state.child_value("OneShotMode"), "true") << "no retransmission: one shot";
    EXPECT_STREQ(state.child_value("ListenOnly"), "true");
    EXPECT_STREQ(state.child_value("IfState"), "up") << "a started channel comes up again";

    // The same parameters were accepted just above, so the error comes from the change of mode
    // alone.
    DevSetBackendMode(DEV_BACKEND_PCI);
    EXPECT_EQ(backend->setChannelProperty(0, param), ERR_INTERNAL_ERROR);
}

TEST_F(SocketCanBackendTest, WritesStopAtTheFirstFrameThatFails)
{
    const auto backend = makeBackend();
    BOARD_CAN_FD_FRAME frames[3] {};
    for (uint32_t i = 0; i < 3; ++i)
        frames[i].identifier = 0x100 + i;
    // The odd start value shows that sent is not written at all when no channel has been started.
    int sent = -7;
    EXPECT_EQ(backend->writeFramesEx(frames, 3, &sent), ERR_CAN_NOT_STARTED);
    EXPECT_EQ(sent, -7);
    EXPECT_TRUE(access->written.empty());

    ASSERT_EQ(backend->openChannel(), 0);
    ASSERT_EQ(backend->startChannel(1), 0);
    // The second answer fails, so the third frame is never offered. The count covers only frames
    // that succeeded, here 1, while written holds two identifiers. The script is then empty, and
    // the next call sends all three.
    access->writes = {0, ERR_TIMEOUT};
    EXPECT_EQ(backend->writeFramesEx(frames, 3, &sent), ERR_TIMEOUT);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(access->written, (std::vector<uint32_t> {0x100, 0x101}));
    EXPECT_EQ(backend->writeFramesEx(frames, 3, &sent), 0);
    EXPECT_EQ(sent, 3);
    EXPECT_EQ(backend->writeFramesEx(frames, 0, &sent), 0);
    EXPECT_EQ(sent, 0);
}

TEST_F(SocketCanBackendTest, AccessAnswersBecomeResultCodes)
{
    const auto backend = makeBackend();
    // A refused open leaves the backend closed but usable: the same object opens once the access
    // agrees.
    access->opens = false;
    EXPECT_EQ(backend->openChannel(), ERR_INVALID_IOCTL);
    EXPECT_FALSE(backend->isOpen());
    access->opens = true;
    EXPECT_EQ(backend->openChannel(), 0);
    EXPECT_TRUE(backend->isOpen());
    EXPECT_EQ(backend->startChannel(2), 0);
    EXPECT_TRUE(backend->isChannelStarted(2));
    EXPECT_TRUE(backend->isStarted());
    EXPECT_EQ(backend->stopChannel(2), 0);
    EXPECT_EQ(backend->closeChannel(), 0);

    EXPECT_FALSE(backend->isDmaBufferAllocated());
    backend->allocateDmaBuffer(64);
    EXPECT_TRUE(backend->isDmaBufferAllocated());
    // The channel is closed by now, yet the read succeeds and overwrites the start value with a
    // count of zero.
    int count = -3;
    BOARD_CAN_FD_FRAME_NG ng[2];
    EXPECT_EQ(backend->readFramesNg(ng, 2, &count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(SocketCanBackendTest, SlotsTheBackendAnswersItself)
{
    const auto backend = makeBackend();
    // The start value has to survive the three refused calls below, which share this one output.
    int count = -3;
    BOARD_CAN_FRAME classic {};
    EXPECT_EQ(backend->readFrames(&classic, 1, &count), ERR_NOT_SUPPORTED_FUNCTION);
    EXPECT_EQ(backend->writeFrames(&classic, 1, &count), ERR_NOT_SUPPORTED_FUNCTION);
    void* records = nullptr;
    EXPECT_EQ(backend->readRawFrames(&records, &count), ERR_NOT_SUPPORTED_FUNCTION);
    EXPECT_EQ(count, -3) << "outputs untouched";
    EXPECT_EQ(backend->setChannelPropertyCAN(0, {}), ERR_FUNCTION_NOT_IMPLEMENTED);
    int errors = 9;
    EXPECT_EQ(backend->getErrorCount(0, &errors), 0);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(backend->setPollTime(100), WARNING_FUNCTION_NOT_IMPLEMENTED);
    // Unlike the refused reads and writes, this call clears its output although it answers with a
    // warning.
    std::string text = "old";
    EXPECT_EQ(backend->getTransceiverInfo(0, &text), WARNING_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(text, "");
    // NaN compares unequal even to itself, so callers have to test for it with isnan.
    EXPECT_TRUE(std::isnan(backend->getBaseClock(0)));
    EXPECT_FALSE(backend->supportsBusFaultState());
    EXPECT_EQ(backend->setChannelCount(4), 0);
    EXPECT_EQ(backend->freeFrames(4), 0);
    EXPECT_EQ(backend->getDefaultBitTiming(), (CANBitTimingRecord {0.7F, 20, 0, 6, 3}));
    // The fields are sample point, prescaler, bit length, TSeg1 and TSeg2: 1 + 16 + 3 = 20 quanta,
    // sampled after 17 of them, at 0.85.
    EXPECT_EQ(backend->getDefaultBitTimingHigh(), (CANBitTimingRecord {0.85F, 8, 20, 16, 3}));

    EXPECT_EQ(backend->getRawFrameSize(), 0U);
    EXPECT_FALSE(backend->encodeSimulatedFrame(0, {}, nullptr, 0.0));
    // The frame pointers here are null, so these calls have to answer without reading a frame.
    backend->queueWrittenFrame(nullptr);
    EXPECT_FALSE(backend->hasWrittenFrames()) << "the simulator never feeds this board";
    EXPECT_EQ(backend->getRawFrameTime(nullptr), (std::pair<int64_t, int64_t> {0, 0}));
}

TEST_F(SocketCanBackendTest, UsedAndLoopbackFromTheChannelsCanFdRecord)
{
    const auto backend = makeBackend();
    // The reference points into the table that the backend's getter returns, so each change below
    // is seen without building a new backend.
    QorinCanFdChannelProps& props = table.record(0).m_canfd_channels[1];
    props.used = 2;
    props.loopback = 2;
    // A used value of 2 counts as on, whereas loopback has to be exactly 1.
    EXPECT_TRUE(backend->isChannelUsed(1));
    EXPECT_FALSE(backend->isLoopbackEnabled(1)) << "only 1 is on";
    props.loopback = 1;
    EXPECT_TRUE(backend->isLoopbackEnabled(1));
    EXPECT_FALSE(backend->isChannelUsed(0));
    // Channel numbers outside the table answer false instead of indexing past its ends.
    EXPECT_FALSE(backend->isChannelUsed(-1));
    EXPECT_FALSE(backend->isChannelUsed(99));
}

TEST_F(SocketCanBackendTest, BitTimingListsPerPhaseAndChannel)
{
    const auto backend = makeBackend();
    // The list starts with an entry so that an empty result proves the getter replaces the
    // contents and does not append.
    std::vector<CANBitTimingRecord> list {{0.5F, 1, 1, 1, 1}};
    EXPECT_EQ(backend->getBitTimingList(0, 3, &list), 0);
    EXPECT_TRUE(list.empty()) << "never set";
    const std::vector<CANBitTimingRecord> nominal {{0.7F, 20, 10, 6, 3}};
    const std::vector<CANBitTimingRecord> data {{0.75F, 2, 8, 5, 2}};
    // The first argument is the phase and the second the channel. Both lists go to channel 3, so
    // reading each back shows that one phase does not overwrite the other.
    EXPECT_EQ(backend->setBitTimingList(0, 3, nominal), 0);
    EXPECT_EQ(backend->setBitTimingList(1, 3, data), 0);
    EXPECT_EQ(backend->getBitTimingList(0, 3, &list), 0);
    EXPECT_EQ(list, nominal);
    EXPECT_EQ(backend->getBitTimingList(1, 3, &list), 0);
    EXPECT_EQ(list, data);
    EXPECT_EQ(backend->getBitTimingList(2, 3, &list), ERR_INTERNAL_ERROR);
    EXPECT_EQ(backend->setBitTimingList(-1, 3, data), ERR_INTERNAL_ERROR);
}

} // namespace can_backend_socket_test
