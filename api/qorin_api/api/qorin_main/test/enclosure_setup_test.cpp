#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_ident/enc_ident.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>

namespace enclosure_setup_test {

using driver_test::DriverEnvironment;
namespace fs = std::filesystem;

// "$" + body + "*" + its checksum.
std::string sentence(const std::string& body)
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    return fmt::format("${}*{:02X}", body, sum);
}

class EnclosureSetup_Files : public ::testing::Test {
protected:
    EnclosureSetup_Files() { QorinBoardMgr::CreateInstance(); }
    ~EnclosureSetup_Files() override { QorinBoardMgr::DestroyInstance(); }

    void writeConfigFile(const std::string& name, const std::string& content)
    {
        fs::create_directories(env.configDirectory());
        std::ofstream(env.configDirectory() / name) << content;
    }

    SimulationInfo& info() { return getBoardInfoBlock(0); }

    DriverEnvironment env;
};

TEST_F(EnclosureSetup_Files, EnclosureStoreKeepsItsFirstKilobyte)
{
    std::vector<uint8_t> buffer {1, 2, 3};
    EXPECT_FALSE(readEnclosureStore(buffer));
    EXPECT_EQ(buffer.size(), 3u);

    std::vector<uint8_t> content(2000);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<uint8_t>(i);
    ASSERT_TRUE(writeEnclosureStore(content.data(), content.size()));
    ASSERT_TRUE(readEnclosureStore(buffer));
    EXPECT_EQ(buffer, std::vector<uint8_t>(content.begin(), content.begin() + 1024));
    EXPECT_EQ(qn_testing::TempDir::modeOf(env.configDirectory() / "enclosure.dat"), 0644u);

    EXPECT_TRUE(deleteEnclosureStore());
    EXPECT_FALSE(deleteEnclosureStore());
    EXPECT_FALSE(readEnclosureStore(buffer));
}

TEST_F(EnclosureSetup_Files, CanDataSkipsMalformedLines)
{
    writeConfigFile("can.txt", "0x123 0.001 01 02\nnot a frame\n0x7FF 0.002\n");
    info().CANDataFile = "can.txt";
    EXPECT_EQ(extractCANData(0), 0);
    EXPECT_TRUE(info().CANDataLoaded);
    EXPECT_EQ(info().CANFrames.size(), 2u);

    for (const std::string& refused : {(env.configDirectory() / "can.txt").string(), std::string("../config/can.txt"),
                                       std::string("missing.txt")}) {
        info().CANDataFile = refused;
        extractCANData(0);
        EXPECT_FALSE(info().CANDataLoaded) << refused;
        EXPECT_TRUE(info().CANFrames.empty());
    }
}

TEST_F(EnclosureSetup_Files, UartDataPlainTimedOrNone)
{
    writeConfigFile("none.nmea", "no sentences here\n\n");
    info().NMEADataFile = "none.nmea";
    extractUARTData(0);
    EXPECT_FALSE(info().UARTReplay);

    const std::string gga1 = sentence("GPGGA,100000.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    const std::string gsa = sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
    const std::string gga2 = sentence("GPGGA,100001.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    writeConfigFile("plain.nmea", gga1 + "\n" + gsa + "\n" + gga2 + "\n");
    info().NMEADataFile = "plain.nmea";
    info().NMEAStartTime = 5000000;
    extractUARTData(0);
    EXPECT_TRUE(info().UARTReplay);
    ASSERT_EQ(info().UARTLines.size(), 2u);
    EXPECT_EQ(info().UARTLines[0].lineTime, 5000000u);
    EXPECT_EQ(info().UARTLines[0].text, gga1 + "\n" + gsa + "\n");
    EXPECT_EQ(info().UARTLines[1].lineTime, 6000000u);

    writeConfigFile("timed.nmea", "7 9 " + gsa + "\n" + gga1 + "\n");
    info().NMEADataFile = "timed.nmea";
    extractUARTData(0);
    EXPECT_TRUE(info().UARTReplay);
    ASSERT_EQ(info().UARTLines.size(), 1u) << "timed lines win over plain ones";
    EXPECT_EQ(info().UARTLines[0].text, gsa + "\n");

    info().UARTReplay = false;
    installConnectorBlock(0);
    EXPECT_TRUE(info().UARTReplay);
}

class EnclosureSetup_Driver : public ::testing::Test {
protected:
    static constexpr uint32_t kIdentity = 0x01020300;

    // An enclosure image of the identity kIdentity under each name, in the configuration directory.
    void writeIdentityImages(std::initializer_list<const char*> names)
    {
        EncIdentData record;
        record.type = 0;
        record.identityCode = kIdentity;
        std::array<char, 256> image {};
        ASSERT_EQ(EncIdentEncode(record, image.data(), image.size()), 0);
        fs::create_directories(env.configDirectory());
        for (const char* name : names)
            std::ofstream(env.configDirectory() / name, std::ios::binary).write(image.data(), image.size());
    }

    DriverEnvironment env;
};

TEST_F(EnclosureSetup_Driver, SimulationOffWithoutDevicesHasNoBoards)
{
    QorinConfig& config = QorinConfig::instance();
    config.setValue("simulation/mode", "SIMMODE_OFF");
    config.setValue("enclosure_e2prom/redirect_file", "../enclosure.bin");
    int count = 9;
    ASSERT_EQ(driverInit(&count), ERR_NONE);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(QorinMain::instance()->getSimulationKind(), 0);
    EXPECT_FALSE(simulationActive.load());
    EXPECT_TRUE(fs::exists(env.lockFile()));
    const QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
    EXPECT_EQ(enclosures.getDataSource(), 2) << "a refused redirect name still counts as the source";
    EXPECT_EQ(enclosures.getEnclosureCount(), 1u);
    EXPECT_NE(enclosures.getEnclosureXmlDocument(0), nullptr);
}

// Start-up takes the enclosure from the redirect file the key names, the node's or another, and
// from none of the library's own files.
TEST_F(EnclosureSetup_Driver, StartUpReadsTheRedirectFileTheKeyNames)
{
    writeIdentityImages({"enclosure_eeprom.bin", "enc.bin", "hxcor_api_config.xml"});

    const struct {
        const char* redirect;
        bool read;
    } cases[] = {{"enclosure_eeprom.bin", true}, {"enc.bin", true}, {"hxcor_api_config.xml", false}};
    for (const auto& c : cases) {
        QorinConfig& config = QorinConfig::instance();
        config.setValue("simulation/mode", "SIMMODE_OFF");
        config.setValue("enclosure_e2prom/redirect_file", c.redirect);
        int count = 9;
        ASSERT_EQ(driverInit(&count), ERR_NONE) << c.redirect;
        const QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
        EXPECT_EQ(enclosures.getDataSource(), 2) << c.redirect;
        EXPECT_EQ(enclosures.getEnclosure(0).getEncIdent() == kIdentity, c.read) << c.redirect;
        ASSERT_EQ(driverDeInit(), ERR_NONE);
    }
}

// A redirect file a program names through the exports before start-up is the one that start-up
// reads; the de-initialisation drops the name with the other keys, so the next start-up reads
// none unless the program names it again.
TEST_F(EnclosureSetup_Driver, ARedirectNamedBeforeTheStartIsReadUntilTheDeInit)
{
    writeIdentityImages({"f15_keep.bin"});
    std::string target = "driver/api/config/enclosure_e2prom";
    std::string item = "redirect_file";
    std::string name = "f15_keep.bin";
    int count = 9;
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "named before the start-up" : "the next start-up");
        QorinConfig::instance().setValue("simulation/mode", "SIMMODE_OFF");
        if (named) {
            ASSERT_EQ(KaLoSetParamStruct_str(target.data(), item.data(), name.data()), ERR_NONE);
        }
        ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
        const QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
        EXPECT_EQ(enclosures.getDataSource() == 2, named);
        EXPECT_EQ(enclosures.getEnclosure(0).getEncIdent() == kIdentity, named);
        ASSERT_EQ(KaLoDriverDeInit(), ERR_NONE);
        EXPECT_EQ(QorinConfig::instance().getString("enclosure_e2prom/redirect_file"), "");
    }
}

TEST_F(EnclosureSetup_Driver, OnlyBoardsWithADefinitionAreCreated)
{
    QorinConfig& config = QorinConfig::instance();
    config.setValue("simulation/mode", "SIMMODE_FORCE");
    config.setValue("simulation/simulatedboards",
                    "<B><ID0><EncNumber>0</EncNumber><SlotNumber>2</SlotNumber><KEY BaseModel='02000005' "
                    "BaseVersion='10000' ConModel='FFFFFFFF'/></ID0><ID1/><ID2><KEY BaseModel='02000005'/></ID2></B>");
    int count = 0;
    ASSERT_EQ(driverInit(&count), ERR_NONE);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(QorinMain::instance()->getSimulatedBoardCount(), 1);
    EXPECT_EQ(QorinBoardMgr::instance()->getBoardCount(), 1);
    EXPECT_EQ(deviceTable().records[0].m_slot_no, 2);
}

} // namespace enclosure_setup_test
