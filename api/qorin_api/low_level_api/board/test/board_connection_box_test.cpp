/*
 * Checks that a connection box answering on a board's UART ends up in the board's list of
 * peripheral devices. The fixture binds board 0 to its record and creates backends whose KM43D
 * access talks over the simulated UART. Each test first stores XML in the box, then runs the
 * detection, then reads the device list.
 */
#include "qorin_api/low_level_api/board/qorin_board.h"

#include "qorin_api/sim/test/connection_box_fixture.h"
#include "qorin_api/testing/fake_board_standins.h"
#include "qorin_api/top_level_api/e2prom/km43d_access.h"

#include <gtest/gtest.h>

namespace board_connection_box_test {

// Simulated board 0 with a KM43D connection box on its UART.
class BoardConnectionBox : public sim_test::ConnectionBoxTest {
protected:
    BoardConnectionBox()
    {
        setUpBox();
        board.bindDevice(0, &table.record(0));
        // Starts the record as closed, so the first test can tell that detection opens the board
        // itself and leaves the count at 0 again.
        table.record(0).m_opened = 0;
        BackendFactories factories;
        // The lambda captures the fixture, so the backends may create an access only while the
        // fixture lives.
        factories.km43dAccess = [this](int b) { return std::make_shared<km43d::KM43DAccess>(b, uart); };
        board.setBackends(std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories)));
        board.getBackends()->createAll(0);
    }

    // Writes the box's device XML as a box of the factory would carry it.
    void storeBoxXml(const std::string& xml)
    {
        // A failed ASSERT here leaves only this helper; the calling test still runs on.
        km43d::KM43DAccess box(0, uart);
        ASSERT_TRUE(box.detectDevice(false));
        ASSERT_TRUE(box.setDeviceXML(xml));
    }

    qn_testing::FakeBoardCommands commands;
    QorinBoard board;
};

TEST_F(BoardConnectionBox, AnsweringBoxBecomesAPeripheralDevice)
{
    storeBoxXml("<EEPROM><DisplayName>QORIN-BOX</DisplayName><Model>00E743D1</Model><SerialNumber>77</SerialNumber>"
                "<Version>3</Version></EEPROM>");
    ASSERT_TRUE(board.detectConnectionBox());
    const std::vector<PeripheralDevice> devices = board.getPeripheralDevices();
    ASSERT_EQ(devices.size(), 1U);
    // The model text carries no 0x prefix, yet "00E743D1" is read as hexadecimal.
    EXPECT_EQ(devices[0].getModel(), 0x00E743D1U);
    EXPECT_EQ(devices[0].getName(), "QORIN-BOX");
    ASSERT_NE(devices[0].getEEPromDoc(), nullptr);
    EXPECT_STREQ(devices[0].getEEPromDoc()->child("EEPROM").child_value("DisplayName"), "QORIN-BOX");
    EXPECT_EQ(table.record(0).m_opened, 0) << "opened for the detection and closed again";
    EXPECT_EQ(commands.opened, std::vector<int> {0});
}

TEST_F(BoardConnectionBox, ABoxWithoutReadableXmlIsTheDefaultModel)
{
    storeBoxXml("");
    ASSERT_TRUE(board.detectConnectionBox());
    const std::vector<PeripheralDevice> devices = board.getPeripheralDevices();
    ASSERT_EQ(devices.size(), 1U);
    // Ends in D0, not D1 as in the first test, so the two results cannot be confused.
    EXPECT_EQ(devices[0].getModel(), 0x00E743D0U);
    EXPECT_EQ(devices[0].getName(), "QORIN-X-DLV-KM43-D9");
}

} // namespace board_connection_box_test
