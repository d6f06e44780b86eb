// Every driver on the raw byte functions, through one table: the bytes of a good transfer, the
// retries (its success line when the last attempt succeeds), and the code after the last
// failure, on a failing bus and on a closed board.

#include "chip_bus_fixture.h"

#include "qorin_api/top_level_api/i2c/dac_drivers.h"
#include "qorin_api/top_level_api/i2c/i2c_AK4452.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/i2c/potentiometers.h"
#include "qorin_api/top_level_api/i2c/temperature_chips.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <functional>

namespace attempt_loop_test {

// The read drivers in the table store here. The table outlives any single test, so its lambdas
// need targets that live as long.
uint8_t byteOut = 0;
uint16_t wordOut = 0;
uint32_t portsOut = 0;
uint64_t wideOut = 0;
int intOut = 0;
double degreesOut = 0.0;

// Gives each register its own index as value, so the expected bytes 00 to 0C after the start
// register also prove the order.
std::vector<i2c_ak4452::AK4452Reg> codecMap()
{
    std::vector<i2c_ak4452::AK4452Reg> map;
    for (uint32_t i = 0; i < i2c_ak4452::kRegisterCount; ++i)
        map.push_back({i, true});
    return map;
}

// One driver call with everything the four tests expect of it. The fields are filled by position,
// so a new one belongs at the end or every row has to change.
struct DriverCase {
    const char* name;
    std::function<int32_t()> call;
    // Written in the bus trace's notation: @ and the selected channel word, S and the address byte
    // of a start, r and a byte read, P for the stop. "S5B r00P" is a start at 0x5B, one byte read
    // as 00, and a stop.
    const char* bytes; // of a good transfer
    // The total number of tries, the first one included.
    int attempts;
    const char* okText;    // null: no success line
    int32_t failed;        // after the last failure on the bus
    // Kept apart from the code above because some drivers answer differently: Set_TCA6424_Data
    // gives 776 on a failing bus but 0x0105 on a closed board.
    int32_t failedClosed;  // after the last failure on a closed board
    // True for a driver whose success line counts the successful attempt along with the failed
    // ones.
    bool countsSuccessfulAttempt = false;
};

// A row added here runs through all four tests. Several arguments are wider than what is sent, so
// the expected bytes also pin the truncation and the byte order: 0x1FF goes out as FF, 0x12AB as
// AB 12, and 0x12345678 as 78 56 34.
const DriverCase kDrivers[] = {
    {"I2C_WriteReg8B", [] { return I2C_WriteReg8B(0, 0xE0, 1, 0x1FF); }, "SE0 01 FFP", 11, nullptr, 776, 776},
    {"I2C_WriteReg16B", [] { return I2C_WriteReg16B(0, 0x40, 6, 0x12AB); }, "S40 06 AB 12P", 11, nullptr, 776, 776},
    {"I2C_ReadReg8B", [] { return I2C_ReadReg8B(0, 0xE0, 2, &byteOut, 0x04000000); },
     "@04000000 SE0 02P SE1 r00P", 25, nullptr, 775, 775},
    {"I2C_ReadReg16B", [] { return I2C_ReadReg16B(0, 0x40, 0, &wordOut, 0x04000000); },
     "@04000000 S40 00P S41 r00 r00P", 26, nullptr, 775, 775},
    {"Set_TCA6424_Data", [] { return Set_TCA6424_Data(0, 0x44, 0x10000, 0x12345678); },
     "@00010000 S44 84 78 56 34P", 11, "Set_TCA6424_Data ok after retires: ", 776, 0x0105},
    {"Set_TCA6424_Direction", [] { return Set_TCA6424_Direction(0, 0x46, 0, 0x00FFFF); }, "S46 8C FF FF 00P", 10,
     "Set_TCA6424_Direction ok after retires: ", 776, 0x0105, true},
    {"Get_TCA6424_Data", [] { return Get_TCA6424_Data(0, 0x44, 0, &portsOut); }, "S44 84 S45 r00 r00 r00P", 11,
     "Get_TCA6424_Data ok after retires: ", 776, 0x0105},
    {"Get_TCA6424_Direction", [] { return Get_TCA6424_Direction(0, 0x44, 0, &portsOut); },
     "S44 8C S45 r00 r00 r00P", 11, "Get_TCA6424_Direction ok after retires: ", 776, 0x0105},
    {"Get_TCA6408_Data", [] { return Get_TCA6408_Data(0, 0x40, 0x20000, &wideOut); },
     "@00020000 S40 01 S41 r00P", 11, "Get_TCA6408_Data ok after retries: ", 776, 0x0105},
    {"PowerUpDownDAC7678", [] { return PowerUpDownDAC7678(0, 2, 0x08000000, 8, 0); }, "@08000000 S94 40 1F E0P", 11,
     "PowerUpDownDAC7678 ok after retires: ", 776, 776},
    {"SetIntRefDAC7678", [] { return SetIntRefDAC7678(0, 2, 0x08000000, true); }, "@08000000 S94 80 00 10P", 11,
     "SetIntRefDAC7678 ok after retires: ", 776, 776},
    {"SetDAC7678", [] { return SetDAC7678(0, 2, 0x08000000, 3, 0xABC, 2); }, "@08000000 S94 33 AB C0P", 11,
     "SetDAC7678 ok after retires: ", 776, 776},
    {"Set_MCP4725", [] { return Set_MCP4725(0, 0xC0, 0, 0x1234); }, "SC0 02 34P", 11, "Set_MCP4725 ok after retries: ",
     776, 0x0105},
    {"I2C_SetAD5627R", [] { return I2C_SetAD5627R(0, 0x18, 1, 0x8000 + 15, 1); }, "S18 19 80 00P", 11,
     "I2C_SetAD5XX7 ok after retires: ", 776, 776},
    {"I2C_PowerUpDownAD5627R", [] { return I2C_PowerUpDownAD5627R(0, 0x18, 2, true); }, "S18 20 00 03P", 11,
     "I2C_PowerUpDownAD5627R ok after retries: ", 776, 776},
    {"I2C_SetIntRefAD5627R", [] { return I2C_SetIntRefAD5627R(0, 0x18, true); }, "S18 38 00 01P", 11,
     "I2C_SetIntRefAD5627R ok after retries: ", 776, 776},
    {"I2C_SetAD5667y", [] { return I2C_SetAD5667y(0, 0x1E, 0x04000000, 0x1234, 0x015D, true); },
     "@04000000 S1E 00 12 34 11 01 5D 30 00 00P", 11, "I2C_SetAD5667 ok after retries: ", 776, 776},
    {"I2C_SetAD5245", [] { return I2C_SetAD5245(0, 1, 0x80); }, "S5A 00 80P", 11, "I2C_SetAD5245 ok after retires: ",
     776, 776},
    {"I2C_GetAD5245", [] { return I2C_GetAD5245(0, 1, &intOut); }, "S5B r00P", 10, nullptr, 775, 775},
    {"InitTMP112", [] { return InitTMP112(0, 0x90, 0x20000, 0x60A0); }, "@00020000 S90 01 60 A0P", 11,
     "InitTMP112 ok after retires: ", 776, 0x0105},
    {"LM73::GetTemperature", [] { return LM73::GetTemperature(0, 0x90, 0, &degreesOut); }, "S90 00P S91 r00 r00P", 11,
     "LM73::GetTemperature ok after retires: ", 776, 0x0105},
    {"set_AK4452Reg", [] { return set_AK4452Reg(0, 0x20, 0x1000000, 5, {0x81, true}); }, "@01000000 S20 05 81P", 11,
     "Set_AK4452Reg ok after retries: ", 776, 776},
    {"set_AK4452RegMap", [] { return set_AK4452RegMap(0, 0x20, 0x1000000, codecMap()); },
     "@01000000 S20 00 00 01 02 03 04 05 06 07 08 09 0A 0B 0CP", 11, "Set_AK4452RegMap ok after retries: ", 776, 776},
};

// The test board and its bus come from the second base; every call in the table addresses board 0.
class ChipDriverAttempts : public ::testing::Test, public chip_test::ChipBusBoard {};

TEST_F(ChipDriverAttempts, AGoodTransferPutsTheDriversBytesOnTheBus)
{
    for (const DriverCase& c : kDrivers) {
        // Names the driver in a failure message. The checks are EXPECT, so one failing driver does
        // not keep the rest of the table from running.
        SCOPED_TRACE(c.name);
        // All drivers share one bus within a test, so without this the trace would still hold the
        // bytes of the driver before.
        bus.clearTrace();
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(bus.trace(), c.bytes);
    }
}

TEST_F(ChipDriverAttempts, SuccessInTheLastAttemptLogsTheRetries)
{
    for (const DriverCase& c : kDrivers) {
        SCOPED_TRACE(c.name);
        // Created anew for each driver, so that a line logged by an earlier one cannot satisfy the
        // check.
        const chip_test::DevLog log(4);
        // Leaves exactly the last attempt to succeed. A driver with fewer attempts than its row
        // says returns an error here; one with more is caught by the byte count in the next test.
        const int failures = c.attempts - 1;
        bus.failNext(failures);
        EXPECT_EQ(c.call(), 0);
        if (c.okText != nullptr) {
            // With 11 attempts, 10 fail and the line ends in 10. Set_TCA6424_Direction has 10
            // attempts, so 9 fail, but it counts the good one too and also ends in 10.
            const int count = c.countsSuccessfulAttempt ? failures + 1 : failures;
            EXPECT_TRUE(log.hasLineEnding(c.okText + std::to_string(count)));
        } else {
            // A driver without a success line must not log one by another route, so every message
            // is searched.
            for (const std::string& line : log.messages())
                EXPECT_EQ(line.find("ok after"), std::string::npos) << line;
        }
        // Takes back any failures still pending, so the next driver starts on a working bus.
        bus.heal();
    }
}

TEST_F(ChipDriverAttempts, EveryAttemptFailingGivesTheDriversCode)
{
    for (const DriverCase& c : kDrivers) {
        SCOPED_TRACE(c.name);
        const chip_test::DevLog log(7);
        bus.clearTrace();
        bus.failAll();
        EXPECT_EQ(c.call(), c.failed);
        // An attempt ends at its first failing byte, so the number of byte calls equals the number
        // of attempts; a driver that carried on after a failure would exceed it.
        EXPECT_EQ(bus.byteCalls(), c.attempts) << "one failing byte per attempt";
        // The code must also reach the log as its constant's text, not just the caller.
        EXPECT_TRUE(log.hasLineEnding(LookupErrorConstantText(c.failed)));
        bus.heal();
    }
}

TEST_F(ChipDriverAttempts, AClosedBoardFailsEveryAttemptWithoutBusTraffic)
{
    // Set once before the loop, so every driver in the table meets the closed board.
    record().m_opened = 0;
    for (const DriverCase& c : kDrivers) {
        SCOPED_TRACE(c.name);
        bus.clearTrace();
        EXPECT_EQ(c.call(), c.failedClosed);
        // The failure has to come before the first byte: a single byte call here means that a
        // driver reached the bus of a closed board.
        EXPECT_EQ(bus.byteCalls(), 0);
    }
}

} // namespace attempt_loop_test
