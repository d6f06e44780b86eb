/*
 * Checks the UART register tables and the functions that write them against a simulated register
 * file. One test reads the tables directly; the fixture tests install a one-board device table and
 * a register backend, preset a register, call a function for board 0 and compare what the register
 * then holds. Several presets carry bits outside the written field, so a write that disturbed its
 * neighbours would fail the comparison.
 */
#include "qorin_api/top_level_api/updaters/uart/uart_register_tables.h"

#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/register_file_backend.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>

namespace uart_register_test {

using qorin::UartFamily;

TEST(ChnUpdateUartRegisters, TablesHoldTheirRates)
{
    struct Case {
        UartFamily family;
        size_t count;
        uint32_t baud;
        uint16_t divisor;
    };
    const Case cases[] = {
        {UartFamily::Legacy, 7, 115200, 57},
        {UartFamily::Controller, 8, 921600, 7},
        {UartFamily::Dlv7324, 7, 9600, 10417},
    };
    for (const Case& c : cases) {
        const auto& table = qorin::uartRegisterTable(c.family);
        EXPECT_EQ(table.rates.size(), c.count);
        bool found = false;
        for (const auto& row : table.rates)
            found = found || (row.baud == c.baud && row.divisor == c.divisor);
        EXPECT_TRUE(found) << c.baud;
    }
}

class ChnUpdateUartRegistersTest : public ::testing::Test {
protected:
    ChnUpdateUartRegistersTest()
    {
        deviceTable().count = 1;
        // The register functions refuse a board without a record and hand its DrvHandle to the
        // driver calls, so record 0 gets the address of a real object.
        table.record(0).DrvHandle = &handle;
    }
    qn_testing::ScopedDeviceTable table;
    qn_testing::RegisterFileBackend registers {DevGetBackendMode()};
    int handle = 0;
};

TEST_F(ChnUpdateUartRegistersTest, RateGoesIntoTheLowHalfOfItsRegister)
{
    registers.preset(2, 0x150, 0xABCD0000);
    EXPECT_EQ(qorin::uartSetBaudRate(0, UartFamily::Dlv7324, 57600), 512U);
    // 57600 has divisor 1736 in this family's table; the upper half 0xABCD has to survive the
    // read-modify-write.
    EXPECT_EQ(registers.value(2, 0x150), 0xABCD0000U | 1736U);
    EXPECT_EQ(qorin::uartGetBaudRate(0, UartFamily::Dlv7324), 57600U);

    EXPECT_EQ(qorin::uartSetBaudRate(0, UartFamily::Legacy, 921600), 513U); // legacy has no 921600
    EXPECT_EQ(qorin::uartSetBaudRate(0, UartFamily::Controller, 921600), 512U);
    EXPECT_EQ(registers.value(2, 0xC0), 7U);
    // 1234 is not a divisor in the Legacy table, so the register cannot be mapped back to a rate.
    registers.preset(1, 0xC0, 1234);
    EXPECT_EQ(qorin::uartGetBaudRate(0, UartFamily::Legacy), 0U);
    // 9600 is a supported rate, so the 513 below comes from the failing write and not from the
    // table lookup.
    registers.failWrites(1, 0xC0);
    EXPECT_EQ(qorin::uartSetBaudRate(0, UartFamily::Legacy, 9600), 513U);
}

TEST_F(ChnUpdateUartRegistersTest, SyncCounterBits)
{
    struct Case {
        UartFamily family;
        uint32_t bar;
        int code;
        uint32_t preset;
        uint32_t expected;
    };
    // A code whose table entry is 0 just clears the field: Legacy code 4 removes mask 0x07000000
    // from 0xFFFFFFFF and leaves 0xF8FFFFFF.
    const Case cases[] = {
        {UartFamily::Legacy, 1, 1, 0x07FFFFFF, 0x01FFFFFF},     {UartFamily::Legacy, 1, 2, 0, 0x02000000},
        {UartFamily::Legacy, 1, 4, 0xFFFFFFFF, 0xF8FFFFFF},     {UartFamily::Controller, 2, 2, 0x40000001, 0x80000001},
        {UartFamily::Controller, 2, 3, 0xC0000000, 0},          {UartFamily::Dlv7324, 2, 1, 0xFFFFFFFE, 0xFFFFFFFD},
        {UartFamily::Dlv7324, 2, 4, 0x3, 0x2},                  {UartFamily::Dlv7324, 2, 2, 0x3, 0x0},
    };
    for (const Case& c : cases) {
        registers.preset(c.bar, 0xC0, c.preset);
        EXPECT_EQ(qorin::uartSetSyncCounter(0, c.family, c.code), 512U);
        EXPECT_EQ(registers.value(c.bar, 0xC0), c.expected) << c.code;
    }
    EXPECT_EQ(qorin::uartSetSyncCounter(0, UartFamily::Legacy, 5), 513U);
    EXPECT_EQ(qorin::uartSetSyncCounter(0, UartFamily::Legacy, 0), 513U);
}

} // namespace uart_register_test
