/*
 * Runs both bus steps on a board whose CAN, UART and GPS parts record what is called on them. The
 * tests compare those records as ordered lists, so a missing, extra or misplaced step fails them.
 * The CAN counters run on through a test, while takeOperations hands out the UART steps since the
 * last call.
 */
#include "qorin_api/top_level_api/services/bus_reset/bus_reset_steps.h"

#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/testing/bus_board_fixture.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/write_uart_board_table.h"
#include "qorin_api/top_level_api/chips/bus_api/api_main_can.h"
#include "qorin_api/top_level_api/chips/bus_api/api_main_uart.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace bus_reset_steps_test {

using Strings = std::vector<std::string>;

class BusResetSteps : public ::testing::Test {
protected:
    // The flag is global, so a test that sets it must not leave later tests on simulated boards.
    ~BusResetSteps() override { simulationActive = false; }

    qn_testing::WriteUartBoardTable writeUart_;
    log_test::LogEnvironment environment;
    qn_testing::BusBoardFixture fx;
};

TEST_F(BusResetSteps, CloseStopsAndClosesBothBuses)
{
    ASSERT_EQ(InternalOpenCAN(0), ERR_NONE);
    ASSERT_EQ(InternalStartCAN(0, -1), ERR_NONE);
    ASSERT_EQ(InternalOpenDmaUart(0), ERR_NONE);
    ASSERT_EQ(InternalStartDmaUart(0, 0), ERR_NONE);
    // Throws away the steps of the set-up, so the list checked below holds only what
    // closeBoardBuses did.
    fx.uart->takeOperations();
    EXPECT_EQ(closeBoardBuses(0), ERR_NONE);
    EXPECT_EQ(fx.can->stopCalls, (std::vector<int> {0, 1}));
    EXPECT_EQ(fx.can->closeCalls, 1);
    EXPECT_EQ(fx.uart->takeOperations(), (Strings {"stop", "close"}));

    // Nothing open: nothing to do.
    EXPECT_EQ(closeBoardBuses(0), ERR_NONE);
    // Still 1 from the first close: the counter is not reset between the calls.
    EXPECT_EQ(fx.can->closeCalls, 1);
    EXPECT_TRUE(fx.uart->takeOperations().empty());

    // A failing stop is folded; the close result is not.
    ASSERT_EQ(InternalOpenCAN(0), ERR_NONE);
    ASSERT_EQ(InternalStartCAN(0, 0), ERR_NONE);
    // Makes the stop of channel 0 fail. The close count then goes from 1 to 2, which shows that
    // CAN is closed in spite of the failed stop.
    fx.can->failing = {0};
    EXPECT_EQ(closeBoardBuses(0), ERR_CAN_CANNOT_STOP);
    EXPECT_EQ(fx.can->closeCalls, 2);
}

TEST_F(BusResetSteps, GpsSetUpSendsTheFramedInitialisationLines)
{
    fx.setTimingList("GPSReceiverInit", {"$PMTK251,38400", "$PMTK220,100"});
    EXPECT_EQ(InitGPSReceiver(0), ERR_NONE);
    EXPECT_EQ(fx.gps->framed, (Strings {"$PMTK251,38400", "$PMTK220,100"}));
    ASSERT_EQ(fx.uart->writes.size(), 2u);
    // What reaches the UART is the framed text, with "*" and the line end added, while framed
    // above holds the lines as they came from the property.
    EXPECT_EQ(std::string(fx.uart->writes[1].bytes.begin(), fx.uart->writes[1].bytes.end()), "$PMTK220,100*\r\n");
    EXPECT_EQ(fx.uart->takeOperations(), (Strings {"prepareOpen", "open", "start", "stop", "close"}));

    // Simulated: the UART goes through its steps, no line is written.
    simulationActive = true;
    // The two writes of the first run would otherwise still be in the list.
    fx.uart->writes.clear();
    EXPECT_EQ(InitGPSReceiver(0), ERR_NONE);
    EXPECT_TRUE(fx.uart->writes.empty());
    EXPECT_EQ(fx.uart->takeOperations(), (Strings {"prepareOpen", "open", "start", "stop", "close"}));
}

TEST_F(BusResetSteps, GpsSetUpLeavesBoardsWithoutListOrUartAlone)
{
    EXPECT_EQ(InitGPSReceiver(0), ERR_NONE) << "no list";
    fx.setTimingList("GPSReceiverInit", {"x"});
    // The list is now present, so the channel count alone must be what ends the call early.
    fx.record().m_channel_counts.uart = 0;
    EXPECT_EQ(InitGPSReceiver(0), ERR_NONE) << "no UART channel";
    EXPECT_TRUE(fx.uart->takeOperations().empty());

    fx.record().m_channel_counts.uart = 1;
    fx.uart->startStatus = ApiFailed;
    EXPECT_EQ(InitGPSReceiver(0), ERR_INVALID_IOCTL);
    // No "stop" in the list: a UART that did not start is only closed.
    EXPECT_EQ(fx.uart->takeOperations(), (Strings {"prepareOpen", "open", "start", "close"}));
}

} // namespace bus_reset_steps_test
