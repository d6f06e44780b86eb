/*
 * Tests the scoped UART object at two levels: a fake UART shows which open, start, stop and close
 * calls it makes, and a recording device backend answers its register reads and writes. The
 * fixture begins with the UART closed and stopped, so the first object has to do both steps and
 * undo them. Register tests create the object first and then clear the recorder, which leaves only
 * the accesses of the method under test.
 */
#include "qorin_api/top_level_api/chips/bus_api/scoped_uart_access.h"

#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/bus_board_fixture.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scoped_uart_access_test {

using Strings = std::vector<std::string>;

class ScopedUartAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is built for simulator mode, so this mode must be active for register
        // accesses to reach it.
        DevSetBackendMode(DEV_BACKEND_SIMULATOR);
        fx.uart->opened = false;
        fx.uart->started = false;
    }
    void TearDown() override
    {
        DevSetBackendMode(savedMode_);
        simulationActive = savedSimulated_;
    }
    size_t callsOf(const std::string& operation) const
    {
        size_t n = 0;
        for (const auto& call : driver_.calls())
            n += call.operation == operation ? 1 : 0;
        return n;
    }

    log_test::LogEnvironment environment;
    qn_testing::BusBoardFixture fx;
    // Member initialisers run before SetUp, so the mode and the flag are saved before a test
    // changes them.
    int savedMode_ = DevGetBackendMode();
    bool savedSimulated_ = simulationActive.load();
    qn_testing::RecordingDeviceBackend driver_ {DEV_BACKEND_SIMULATOR};
};

TEST_F(ScopedUartAccessTest, OpensAndStartsAndUndoesOnlyThat)
{
    {
        uart::ScopedUartAccess access(0);
        EXPECT_EQ(access.getStatus(), 0);
        EXPECT_TRUE(access.isOpen());
        EXPECT_TRUE(fx.uart->opened);
        EXPECT_TRUE(fx.uart->started);
        fx.uart->takeOperations();
    }
    EXPECT_EQ(fx.uart->takeOperations(), (Strings {"stop", "close"}));

    // Already open and running: nothing to undo.
    {
        uart::ScopedUartAccess access(0);
        fx.uart->takeOperations();
        // The first object has left the UART open and running, so the second finds nothing to do.
        uart::ScopedUartAccess second(0);
        EXPECT_EQ(second.getStatus(), 0);
        EXPECT_TRUE(fx.uart->takeOperations().empty());
    }
}

TEST_F(ScopedUartAccessTest, FailedStartClosesWhatItOpened)
{
    // The open succeeds and the start fails, so construction closes the UART again and leaves
    // nothing for the destructor.
    fx.uart->startStatus = ApiFailed;
    {
        uart::ScopedUartAccess access(0);
        EXPECT_EQ(access.getStatus(), ERR_INVALID_IOCTL);
        EXPECT_FALSE(access.isOpen());
        EXPECT_FALSE(fx.uart->opened);
        fx.uart->takeOperations();
    }
    EXPECT_TRUE(fx.uart->takeOperations().empty());

    // A board that is not open: the first query fails and nothing is touched.
    fx.record().m_opened = 0;
    uart::ScopedUartAccess access(0);
    EXPECT_EQ(access.getStatus(), ERR_BOARD_NOT_OPEN);
    EXPECT_TRUE(fx.uart->takeOperations().empty());
}

TEST_F(ScopedUartAccessTest, ReadByteOnceInSimulation)
{
    simulationActive = true;
    uart::ScopedUartAccess access(0);
    driver_.clear();
    // Bit 29 marks an empty receiver; the 0x41 in the low byte must then be ignored.
    driver_.setResults("registerRead", {0x20000041}); // receive empty
    EXPECT_EQ(access.readByte(), (std::pair<int, uint8_t> {ERR_INTERNAL_ERROR, 0}));
    // In simulation an empty receiver is asked once, without further polling.
    EXPECT_EQ(callsOf("registerRead"), 1u);
    // Only the low 8 bits are the received byte: 0x141 gives 0x41.
    driver_.setResults("registerRead", {0x141});
    EXPECT_EQ(access.readByte(), (std::pair<int, uint8_t> {0, 0x41}));
    EXPECT_EQ(driver_.calls().back().arguments[2], 0xC4u);
    // A failed read is no byte, whatever the value.
    driver_.setAnswer("registerRead", ApiFailed);
    EXPECT_EQ(access.readByte().first, ERR_INTERNAL_ERROR);
}

TEST_F(ScopedUartAccessTest, WriteWaitsForReadyAndSent)
{
    uart::ScopedUartAccess access(0);
    driver_.clear();
    EXPECT_EQ(access.write({}, 0), 0);
    EXPECT_TRUE(driver_.calls().empty());

    // 0x40 means ready and 0x20 means sent, so 0x60 satisfies both waits at the first read.
    driver_.setResults("registerRead", {0x60}); // ready and sent
    ASSERT_EQ(access.write({0x31, 0x32}, 0), 0);
    std::vector<uint64_t> written;
    for (const auto& call : driver_.calls()) {
        if (call.operation == "registerWrite") {
            EXPECT_EQ(call.arguments[2], 0x144u);
            written.push_back(call.arguments[3]);
        }
    }
    EXPECT_EQ(written, (std::vector<uint64_t> {0x31, 0x32}));

    driver_.setAnswer("registerWrite", ApiFailed);
    EXPECT_EQ(access.write({1}, 0), ERR_INTERNAL_ERROR);
    driver_.setAnswer("registerWrite", ApiSuccess);
    driver_.setResults("registerRead", {0x40}); // ready, never sent
    driver_.clear();
    EXPECT_EQ(access.write({1}, 0), ERR_INTERNAL_ERROR);
    // One read finds the transmitter ready, then 500 reads wait in vain for the sent bit.
    EXPECT_EQ(callsOf("registerRead"), 501u);
}

TEST_F(ScopedUartAccessTest, FlushRxIsBounded)
{
    uart::ScopedUartAccess access(0);
    driver_.clear();
    // Without the empty bit only the limit of 4096 reads ends the flush.
    driver_.setResults("registerRead", {0x41}); // never reports empty
    access.flushRx();
    EXPECT_EQ(callsOf("registerRead"), 4096u);
    driver_.clear();
    driver_.setResults("registerRead", {0x20000000});
    access.flushRx();
    EXPECT_EQ(callsOf("registerRead"), 1u);
    driver_.clear();
    // A failed read ends the flush at once, so a dead device does not cost 4096 attempts.
    driver_.setAnswer("registerRead", ApiFailed);
    access.flushRx();
    EXPECT_EQ(callsOf("registerRead"), 1u);
}

} // namespace scoped_uart_access_test
