#include "qorin_api/low_level_api/board/qorin_board.h"

#include "qorin_api/testing/connection_box_board.h"
#include "qorin_api/testing/fake_board_standins.h"
#include "qorin_api/top_level_api/e2prom/km43d_access.h"

#include <gtest/gtest.h>

namespace board_connection_box_test {

// Simulated board 0 with a KM43D connection box on its UART, closed until a detection opens it.
class BoardConnectionBox : public ::testing::Test {
protected:
    BoardConnectionBox() { fx.record().m_opened = 0; }

    // Writes the box's device XML as a box of the factory would carry it (the UART needs the
    // board open meanwhile).
    void storeBoxXml(const std::string& xml)
    {
        fx.record().m_opened = 1;
        km43d::KM43DAccess box(0);
        ASSERT_TRUE(box.detectDevice(false));
        ASSERT_TRUE(box.setDeviceXML(xml));
        fx.record().m_opened = 0;
    }

    qn_testing::ConnectionBoxBoard fx;
    qn_testing::FakeBoardCommands commands;
};

TEST_F(BoardConnectionBox, AnsweringBoxBecomesAPeripheralDevice)
{
    storeBoxXml("<EEPROM><DisplayName>QORIN-BOX</DisplayName><Model>00E743D1</Model><SerialNumber>77</SerialNumber>"
                "<Version>3</Version></EEPROM>");
    ASSERT_TRUE(fx.board().detectConnectionBox());
    const std::vector<PeripheralDevice> devices = fx.board().getPeripheralDevices();
    ASSERT_EQ(devices.size(), 1U);
    EXPECT_EQ(devices[0].getModel(), 0x00E743D1U);
    EXPECT_EQ(devices[0].getName(), "QORIN-BOX");
    ASSERT_NE(devices[0].getEEPromDoc(), nullptr);
    EXPECT_STREQ(devices[0].getEEPromDoc()->child("EEPROM").child_value("DisplayName"), "QORIN-BOX");
    EXPECT_EQ(fx.record().m_opened, 0) << "opened for the detection and closed again";
    EXPECT_EQ(commands.opened, std::vector<int> {0});
}

TEST_F(BoardConnectionBox, ABoxWithoutReadableXmlIsTheDefaultModel)
{
    storeBoxXml("");
    ASSERT_TRUE(fx.board().detectConnectionBox());
    const std::vector<PeripheralDevice> devices = fx.board().getPeripheralDevices();
    ASSERT_EQ(devices.size(), 1U);
    EXPECT_EQ(devices[0].getModel(), 0x00E743D0U);
    EXPECT_EQ(devices[0].getName(), "QORIN-X-DLV-KM43-D9");
}

} // namespace board_connection_box_test
