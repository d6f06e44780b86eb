/*
 * Checks the GPS reset command, which looks up the board's "GPSReset" list, opens and starts the
 * UART, sends each line and then stops and closes it. The fake UART records the order of
 * operations and the bytes written, so framing and clean-up can both be compared.
 */
#include "qorin_api/top_level_api/chips/bus_api/gps_reset.h"

#include "qorin_api/testing/bus_board_fixture.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/write_uart_board_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace gps_reset_test {

using Strings = std::vector<std::string>;

class GpsReset : public ::testing::Test {
protected:
    GpsReset() = default;

    // Turns each recorded write into one string, so a line and its ending must arrive in a single
    // write.
    Strings sentLines() const
    {
        Strings lines;
        for (const auto& write : fx.uart->writes)
            lines.emplace_back(write.bytes.begin(), write.bytes.end());
        return lines;
    }

    qn_testing::WriteUartBoardTable writeUart_;
    log_test::LogEnvironment environment;
    qn_testing::BusBoardFixture fx;
};

TEST_F(GpsReset, SendsEveryLineFramedAndClosesTheUart)
{
    fx.setTimingList("GPSReset", {"$PMTK104*37", "$PMTK314,0*28", "$PMTK220,100*2F"});
    EXPECT_EQ(CmdSetResetGPS(0, 53, 7), ERR_NONE);
    // Every line goes out with a line feed followed by a carriage return, in that order.
    EXPECT_EQ(sentLines(), (Strings {"$PMTK104*37\n\r", "$PMTK314,0*28\n\r", "$PMTK220,100*2F\n\r"}));
    EXPECT_EQ(fx.uart->writes[0].channel, 0);
    EXPECT_EQ(fx.uart->takeOperations(), (Strings {"prepareOpen", "open", "start", "stop", "close"}));
    EXPECT_FALSE(fx.uart->isOpen());

    // An empty list opens, starts, stops and closes.
    fx.setTimingList("GPSReset", {});
    EXPECT_EQ(CmdSetResetGPS(0, 53, 0), ERR_NONE);
    EXPECT_EQ(fx.uart->takeOperations(), (Strings {"prepareOpen", "open", "start", "stop", "close"}));
}

TEST_F(GpsReset, WithoutTheListNothingIsTouched)
{
    // A list under another name does not count, and the lookup fails before the UART is opened.
    fx.setTimingList("GPSReceiverInit", {"x"});
    EXPECT_EQ(CmdSetResetGPS(0, 53, 0), ERROR_OPTIONGPS_NOT_VALID);
    EXPECT_TRUE(fx.uart->takeOperations().empty());
}

TEST_F(GpsReset, AFailingLineIsFoldedAndTheRestIsSent)
{
    fx.setTimingList("GPSReset", {"a", "b", "c"});
    // The fake records the failing write too, so "b" appears among the lines; the error is kept
    // while "c" is still sent.
    fx.uart->failingWrite = 2;
    EXPECT_EQ(CmdSetResetGPS(0, 53, 0), ERROR_REGISTER_WRITE_FAILED);
    EXPECT_EQ(sentLines(), (Strings {"a\n\r", "b\n\r", "c\n\r"}));
}

TEST_F(GpsReset, OpenAndStartFailures)
{
    fx.setTimingList("GPSReset", {"a"});
    fx.record().m_opened = 0;
    EXPECT_EQ(CmdSetResetGPS(0, 53, 0), ERR_BOARD_NOT_OPEN);
    EXPECT_TRUE(fx.uart->takeOperations().empty()) << "no stop or close";
    fx.record().m_opened = 1;

    fx.uart->startStatus = ApiFailed;
    EXPECT_EQ(CmdSetResetGPS(0, 53, 0), ERR_INVALID_IOCTL);
    // A failed start is followed by a close but no stop, and no line is sent.
    EXPECT_EQ(fx.uart->takeOperations(), (Strings {"prepareOpen", "open", "start", "close"}));
    EXPECT_TRUE(fx.uart->writes.empty());
}

} // namespace gps_reset_test
