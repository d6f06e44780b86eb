// A simulated 7324 board through the exported interface with a sensor on AI channel 3: a
// simulated DS2431 holding an adapter's TEDS image behind a simulated DS2482 bridge on its own
// bus of the board's I2C master. The board families' TEDS routing is not part of this test:
// a TEDS access of the common kind reaches the bridge on that bus. And boards of the TEDS
// families as a user's own description simulates them: a sensor only where it names one.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/sim/one_wire/ds2482.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/teds_sim/one_wire_memories.h"
#include "qorin_api/sim/teds_sim/snx_teds.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/simulated_board_definitions.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/model/property_tree/value_variant.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace teds_ex_sim_path {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdTedsExRead = 1030;
constexpr int kChannel = 3;
constexpr uint32_t kSensorBus = 1u << kChannel;
constexpr uint64_t kChipSerial = 0xA1B2C3D4E5;

class OwnBusTedsAccess final : public teds::TEDSHWAccessCommon {
public:
    int32_t prepareHardware(int, int) override { return 0; }
    int32_t restoreHardware(int, int) override { return 0; }
    uint32_t getI2CChannel(int, int aichnno) override { return (1u << aichnno) << 16; }
};

// The first 64 bits of the image, least significant bit first: the Basic TEDS, with the maker
// in bits 0 to 13 and the serial number in bits 40 to 63.
uint64_t basicTedsBits(const std::vector<uint8_t>& image)
{
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i)
        bits |= uint64_t {image.at(i)} << (8 * i);
    return bits;
}

std::string getText(const char* target, const char* item, int* result)
{
    std::vector<char> value(16384, '\0');
    *result = KaLoGetParamStruct_str(target, item, value.data(), static_cast<uint32_t>(value.size()));
    return value.data();
}

std::string getXml(const char* target, const char* item, int* result)
{
    char value[256] = "";
    *result = KaLoGetParamXML_str(const_cast<char*>(target), const_cast<char*>(item), value, sizeof value);
    return value;
}

TEST(TedsExSimulatedBoard, SensorReadThroughTheExports)
{
    driver_test::DriverEnvironment env;
    qn_testing::FakeSleepContext sleeps;
    int boards = 0;
    ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
    ASSERT_LT(boards, 0) << "simulated boards";
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);

    const std::vector<uint8_t> image = sim::snxTedsImage("SNX-BR-ACC", 124);
    ASSERT_FALSE(image.empty());
    auto bridge = std::make_shared<qorin_api_sim::ds2482::Device>(0x18, 1);
    bridge->addDevice(0, sim::createDS2431(image, true, kChipSerial));
    sim::QorinSystemSim::instance()->getBoardSim(0).i2c().addDevice(kSensorBus, bridge);
    BackendFactories factories = installedBackendFactories();
    factories.tedsHWAccess = [](int) { return std::make_shared<OwnBusTedsAccess>(); };
    auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
    backends->createAll(0);
    QorinBoard& board = *QorinBoardMgr::instance()->getBoard(0);
    board.setBackends(backends);

    // The catalogue's 7324 has no TEDS channels; channel 3 of this one has.
    PropertyMap* mode = prop_util::getChannelModeProperties(
        board.getProperties(), kChannel, PropChannelAI,
        GetChannelModeName(board.getDeviceRecord(), kChannel, PropChannelAI));
    ASSERT_NE(mode, nullptr);
    mode->addElement("ChannelFeatures", ValueVariant("SupportTEDS"));

    int result = -1;
    const std::string text = getText("BoardId0/AI3", "tedsreadex", &result);
    ASSERT_EQ(result, ERR_NONE) << text;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(text.c_str())) << text;
    const pugi::xml_node info = document.child("TEDSData").child("TEDSInfo");
    EXPECT_STREQ(info.attribute("Manufacturer").value(), "83");
    EXPECT_EQ(info.attribute("Manufacturer").as_ullong(), basicTedsBits(image) & 0x3FFF);
    EXPECT_EQ(info.attribute("Serial").as_ullong(), basicTedsBits(image) >> 40);
    EXPECT_EQ(info.attribute("Serial").as_uint(), 123456u);
    EXPECT_STREQ(document.child("TEDSData").child_value("SerialNumber"), "00A1B2C3D4E5");

    const std::string rom = getText("BoardId0/AI3", "TedsType", &result);
    EXPECT_EQ(result, ERR_NONE);
    EXPECT_EQ(rom.size(), 16u);
    EXPECT_EQ(rom.substr(0, 14), "2D00A1B2C3D4E5") << rom;

    // The command keeps the channel's element, which the board's TEDS document answers.
    board.storeTedsChannelData(kChannel, pugi::xml_node {});
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdTedsExRead, kChannel), ERR_NONE);
    EXPECT_EQ(getXml("BoardId0/AITedsEx3", "AI3/TEDSData/TEDSInfo/@Serial", &result), "123456");
    EXPECT_EQ(result, ERR_NONE);
    EXPECT_EQ(getXml("BoardId0/AITedsEx3", "AI3/TEDSData/SerialNumber", &result), "00A1B2C3D4E5");
    EXPECT_EQ(getText("BoardId0/AI2", "tedsreadex", &result), "");
    EXPECT_GT(result, 0) << "no sensor on channel 2";
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

// A board of every TEDS family, described without channel modules and then naming an SNX
// adapter on AI0: a sensor (the adapter's DS2430A, family code 14) only where one is named.
TEST(TedsExSimulatedBoard, SensorsOnlyWhereTheDescriptionNamesThem)
{
    const std::vector<qn_testing::CatalogueKey> tedsFamilies = {{"02000001"}, {"0200000C", "00000600"},
                                                                {"02000009"}, {"02000011"},
                                                                {"02000016"}, {"02000006"},
                                                                {"02000003"}, {"02000004"}};
    qn_testing::FakeSleepContext sleeps;
    for (const std::string modules : {"", "<ChannelModules><AI0>SNX-BR-ACC</AI0></ChannelModules>"}) {
        SCOPED_TRACE(modules);
        driver_test::DriverEnvironment env;
        QorinConfig::instance().setValue("simulation/simulatedboards",
                                         qn_testing::catalogueBoardDefinitions(tedsFamilies, modules));
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_EQ(boards, -static_cast<int>(tedsFamilies.size()));
        for (int board = 0; board < -boards; ++board) {
            SCOPED_TRACE(tedsFamilies[static_cast<size_t>(board)].baseModel);
            ASSERT_EQ(KaLoSetParam_i32(board, kCmdOpenBoard, 0), ERR_NONE);
            const std::string target = "BoardId" + std::to_string(board) + "/AI0";
            int result = -1;
            const std::string rom = getText(target.c_str(), "TedsType", &result);
            if (modules.empty()) {
                EXPECT_EQ(result, WARNING_TEDS_NOT_FOUND) << rom;
            } else {
                EXPECT_EQ(result, ERR_NONE);
                EXPECT_EQ(rom.substr(0, 2), "14") << rom;
            }
        }
        EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
    }
}

} // namespace teds_ex_sim_path
