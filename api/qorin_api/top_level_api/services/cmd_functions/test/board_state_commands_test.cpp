/*
 * Checks commands that read or change the state of one board, from the acquisition state and the
 * firmware write protection to CAN polling, bus faults and the writing of peripheral documents.
 * Each group puts a fake under the command, then compares the returned code, the output value and
 * what reached the fake, so a refusal can be told from a call that was passed on and failed.
 * Output variables often start at 7, which separates a value left untouched from a written 0.
 */
#include "qorin_api/top_level_api/services/cmd_functions/board_state_commands.h"

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/testing/acq_board_fixture.h"
#include "qorin_api/testing/fake_cmd_hooks.h"
#include "qorin_api/testing/fake_can_backend.h"
#include "qorin_api/testing/fake_connection_box.h"
#include "qorin_api/testing/fake_fpga_flash.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <climits>

namespace board_state_commands_test {

using qn_testing::AcqBoardFixture;

// States 0, 1 and 3 pass through, while 2, -1 and 4 become 0xFFFF. The command returns 0 even
// then, so a caller has to look at the value to notice an unknown state.
TEST(CmdGetAcqState, PassesStoppedRunningAndStartedOnAndReportsEveryOtherStateAsUnknown)
{
    AcqBoardFixture fx;
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {3, 3}, {2, 0xFFFF}, {-1, 0xFFFF}, {4, 0xFFFF}};
    for (const auto& [state, expected] : cases) {
        fx.acqState.state = state;
        int value = 7;
        EXPECT_EQ(CmdGetAcqState(0, &value), 0) << state;
        EXPECT_EQ(value, expected) << state;
    }
    EXPECT_EQ(CmdGetAcqState(0, nullptr), ERR_PARAM_INVALID);
}

// Board 0 with an Avalon FPGA whose configuration flash sits behind a fake driver.
class AvalonBoard : public qn_testing::FpgaFlashBoard {
public:
    AvalonBoard()
    {
        QorinBoardMgr::CreateInstance(); // resets the records: the handle goes in again
        deviceTable().count = 1;
        // The integer is widened to pointer size through intptr_t before it becomes a void*,
        // because the record stores the handle as a pointer.
        table.record(0).DrvHandle = reinterpret_cast<void*>(static_cast<intptr_t>(fd));
        // The document has to be complete and attached before setupFromPropertyDoc runs, since
        // that call works from it. Its FpgaType entry is what makes this an Avalon board.
        auto doc = std::make_shared<pugi::xml_document>();
        doc->append_child("Properties").append_child("BoardSetup").append_child("BaseBoard").append_child("FpgaType").text().set(
            "Avalon");
        QorinBoard* board = QorinBoardMgr::instance()->getBoard(0);
        board->setPropertyDoc(doc);
        board->setupFromPropertyDoc();
    }
    ~AvalonBoard() { QorinBoardMgr::DestroyInstance(); }
    // The destructor destroys the one board manager instance, so a copy would tear it down a
    // second time.
    AvalonBoard(const AvalonBoard&) = delete;
    AvalonBoard& operator=(const AvalonBoard&) = delete;

    qn_testing::FakeSleepContext sleeps;
};

TEST(CmdFwWriteProtect, SwitchesTheAvalonFlashOnlyForZeroAndOne)
{
    AvalonBoard fx;
    // Building the board may have left entries, so the log is emptied to make sure that anything
    // in it comes from the refused calls.
    fx.driver.clearLog();
    for (const int refused : {2, -1, INT_MIN})
        EXPECT_EQ(CmdSetFwWriteProtect(0, refused), ERR_PARAM_INVALID) << refused;
    EXPECT_TRUE(fx.driver.log().empty());

    ASSERT_EQ(CmdSetFwWriteProtect(0, 0), 0);
    EXPECT_FALSE(fx.flash.isProtected);
    ASSERT_EQ(CmdSetFwWriteProtect(0, 1), 0);
    EXPECT_TRUE(fx.flash.isProtected);

    // The state is what the status register shows.
    int value = 7;
    // The register is written directly, past the set command, so the answer can only come from
    // reading it: 0x10 reads as protected, 0 as unprotected.
    fx.statusRegister() = 0x10;
    ASSERT_EQ(CmdGetFwWriteProtect(0, &value), 0);
    EXPECT_EQ(value, 1);
    fx.statusRegister() = 0;
    ASSERT_EQ(CmdGetFwWriteProtect(0, &value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(CmdGetFwWriteProtect(0, nullptr), 0) << "the value is optional";
}

// The first half needs a process without a board manager, so it has to stand before the fixture is
// created. In both halves the failing getter overwrites the 7 with 0.
TEST(CmdFwWriteProtect, BoardsWithoutProtectionOrManagerAnswerTheirCodeAndZero)
{
    int value = 7;
    EXPECT_EQ(CmdSetFwWriteProtect(0, 1), ERR_INTERNAL_ERROR) << "no board manager";
    EXPECT_EQ(CmdGetFwWriteProtect(0, &value), ERR_INTERNAL_ERROR);
    EXPECT_EQ(value, 0);

    // From here on a manager and a board exist, so the answer changes from the internal error to
    // the one for a board that lacks the function.
    AcqBoardFixture legacy;
    value = 7;
    EXPECT_EQ(CmdSetFwWriteProtect(0, 1), ERR_FUNCTION_NOT_VALID_FOR_BOARD);
    EXPECT_EQ(CmdGetFwWriteProtect(0, &value), ERR_FUNCTION_NOT_VALID_FOR_BOARD);
    EXPECT_EQ(value, 0);
}

// Value 54 updates entry 209 and value 55 entry 210. The second update is recorded although the
// updater fails, so its error is passed on rather than preventing the call.
TEST(CmdUpdateParamFreqOutExtTrig, WritesRegisterEntry209Or210AndAnswersTheUpdatersResult)
{
    {
        qn_testing::FakeAcqRegisterUpdate updater;
        EXPECT_EQ(CmdUpdateParamFreqOutExtTrig(2, 54), 0);
        updater.result = ERR_SET_VALUE;
        EXPECT_EQ(CmdUpdateParamFreqOutExtTrig(2, 55), ERR_SET_VALUE);
        EXPECT_EQ(updater.updates, (std::vector<std::pair<int, int>> {{2, 209}, {2, 210}}));
    }
}

// Board 0 with a CAN backend behind its proxy.
class BoardCanCommands : public ::testing::Test {
protected:
    // Both members are initialised before this body runs, so the fake can be handed over here. The
    // tests keep their own pointer to it to script answers and read what arrived.
    BoardCanCommands() { fx.board()->getCANBackend()->setBackend(can, nullptr); }

    AcqBoardFixture fx;
    std::shared_ptr<qn_testing::FakeCANBackend> can = std::make_shared<qn_testing::FakeCANBackend>();
};

// Both limits are inclusive, and values outside them are refused before the backend sees them,
// which is why pollTimes holds just 10 and 1000. Inside the range the backend's code comes back
// unchanged, warning or error.
TEST_F(BoardCanCommands, PollTimeAcceptsTenToAThousandMillisecondsAndAnswersTheBackend)
{
    const std::pair<int, int> cases[] = {
        {9, ERR_INVALID_VALUE}, {1001, ERR_INVALID_VALUE}, {-10, ERR_INVALID_VALUE}, {10, 0}, {1000, 0}};
    for (const auto& [milliseconds, expected] : cases)
        EXPECT_EQ(CmdSetAsyncPollingTime(0, milliseconds), expected) << milliseconds;
    EXPECT_EQ(can->pollTimes, (std::vector<int> {10, 1000}));

    can->pollTimeResult = WARNING_FUNCTION_NOT_IMPLEMENTED; // the SocketCAN backend
    EXPECT_EQ(CmdSetAsyncPollingTime(0, 100), WARNING_FUNCTION_NOT_IMPLEMENTED);
    can->pollTimeResult = ERR_INVALID_IOCTL;
    EXPECT_EQ(CmdSetAsyncPollingTime(0, 100), ERR_INVALID_IOCTL);

    fx.board()->getCANBackend()->clearBackend();
    EXPECT_EQ(CmdSetAsyncPollingTime(0, 100), ERR_FUNCTION_NOT_VALID_FOR_BOARD) << "a board without CAN";
}

// The checks are ordered: a null pointer is refused even while the channels are closed, then the
// channels must be open, and only then does it matter whether the backend reports faults. No
// refusal writes the mask or queries a channel.
TEST_F(BoardCanCommands, BusFaultMaskNeedsOpenChannelsAndABackendThatReportsFaults)
{
    int mask = 7;
    EXPECT_EQ(CmdIsBusFaultAll(0, nullptr), ERR_PARAM_INVALID);
    can->busFaultReporting = true;
    EXPECT_EQ(CmdIsBusFaultAll(0, &mask), ERR_CAN_NOT_OPEN);
    can->open = true;
    can->busFaultReporting = false; // the board CAN backend
    EXPECT_EQ(CmdIsBusFaultAll(0, &mask), ERR_FUNCTION_NOT_VALID_FOR_BOARD);
    EXPECT_EQ(mask, 7);
    EXPECT_TRUE(can->busFaultQueries.empty());
}

// Channel n sets bit n. With 4 channels only the faults on 1 and 3 count, giving 0b1010; with 40
// the queries stop at 32, so 1, 3, 4 and 31 give 0x8000001A and the fault on 35 is left out.
TEST_F(BoardCanCommands, BusFaultMaskCoversTheCanFdChannelsUpToThirtyTwo)
{
    can->open = true;
    can->busFaultReporting = true;
    can->busFaults = {1, 3, 4, 31, 35};
    struct Case {
        int channels;
        uint32_t mask;
        size_t queries;
    };
    const Case cases[] = {{0, 0, 0}, {4, 0b1010, 4}, {40, 0x8000001A, 32}};
    for (const Case& c : cases) {
        fx.record().m_channel_counts.canfd = c.channels;
        can->busFaultQueries.clear();
        int mask = 7;
        ASSERT_EQ(CmdIsBusFaultAll(0, &mask), 0) << c.channels;
        // A fault on channel 31 sets the sign bit of the int, so the mask is compared as unsigned.
        EXPECT_EQ(static_cast<uint32_t>(mask), c.mask) << c.channels;
        EXPECT_EQ(can->busFaultQueries.size(), c.queries) << c.channels;
    }
}

// Board 0 with two peripheral devices (the second without a document) and a connection box.
class PeripheralEepromWrite : public ::testing::Test {
protected:
    PeripheralEepromWrite()
    {
        auto document = std::make_shared<pugi::xml_document>();
        document->load_string("<Device><Model>7</Model></Device>");
        // The command addresses devices by their position in this list, so "Box" is device 0 and
        // "Bare" is device 1; the numbers 7 and 8 are not indices.
        fx.board()->getPeripheralDevices().emplace_back(7, "Box", document);
        fx.board()->getPeripheralDevices().emplace_back(8, "Bare", nullptr);

        // Only these two factories are replaced, the others keep their defaults. They hand out the
        // fixture's own objects, so a test can steer and inspect the very box the command writes
        // to.
        BackendFactories factories = defaultBackendFactories();
        factories.km43dAccess = [this](int) { return box; };
        factories.startStopAcq = [this](int) { return fx.startStop; };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(0);
        fx.board()->setBackends(backends);
    }

    AcqBoardFixture fx;
    std::shared_ptr<qn_testing::FakeKM43DAccess> box = std::make_shared<qn_testing::FakeKM43DAccess>(0);
};

TEST_F(PeripheralEepromWrite, WritesTheDevicesDocumentAsXmlText)
{
    ASSERT_EQ(CmdWritePeripheralEeprom(0, 0), 0);
    ASSERT_EQ(box->written.size(), 1U);
    // A substring search leaves room for text around the element, such as an XML declaration.
    EXPECT_NE(box->written[0].find("<Device><Model>7</Model></Device>"), std::string::npos) << box->written[0];

    box->accepts = false;
    EXPECT_EQ(CmdWritePeripheralEeprom(0, 0), ERROR_EEPROM_WRITE_FAILED);
}

TEST_F(PeripheralEepromWrite, NothingToWriteAnswersZeroAndWritesNothing)
{
    // Positions -1, 2 and 1000 lie outside the two-entry list, and 1 exists but has no document.
    // All of them count as success.
    for (const int device : {-1, 2, 1000, 1})
        EXPECT_EQ(CmdWritePeripheralEeprom(0, device), 0) << device;
    box->present = false;
    EXPECT_EQ(CmdWritePeripheralEeprom(0, 0), 0);
    EXPECT_TRUE(box->written.empty());

    // The box is back, so the 0 that follows is due to the emptied device list and not to an
    // absent box.
    box->present = true;
    fx.board()->getPeripheralDevices().clear();
    EXPECT_EQ(CmdWritePeripheralEeprom(0, 0), 0);
    EXPECT_TRUE(box->written.empty());
}

} // namespace board_state_commands_test
