// A client updates the micro-controller of a simulated timing board (a test configuration of
// the catalogued family) through the exported call, and reads the simulated controller's
// flash back through the simulation-state query.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "uni/api_support/base64.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace firmware_mcu_public_path_test {

constexpr int kCmdOpenBoard = 1;

int setText(std::string target, std::string item, std::string value)
{
    return KaLoSetParamStruct_str(target.data(), item.data(), value.data());
}

// The simulated controller's state report: "StateInfo" with "OperationMode" and the flash.
pugi::xml_node controllerState(pugi::xml_document& document)
{
    std::vector<char> answer(1 << 20);
    std::string query = "<mcu board='0'/>";
    EXPECT_EQ(KaLoGetParamStruct_str("driver/api/QorinSystemSim", query.data(), answer.data(),
                                     static_cast<uint32_t>(answer.size())),
              ERR_NONE);
    EXPECT_TRUE(document.load_string(answer.data()));
    return document.select_node("//StateInfo").node();
}

TEST(FirmwareMcuPublicPath, UpdateProgramsTheSimulatedControllersFlash)
{
    driver_test::DriverEnvironment env;
    driver_test::DriverEnvironment::simulatePooledBoards(1, 1, "02000020");
    QorinConfig::instance().setValue("sleeps/skip", "true");
    int boards = 0;
    ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
    ASSERT_EQ(boards, -1) << "the timing board alone";
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);

    // The simulated controller's own version (its memory's bytes 03 02 01 00) is newer than
    // the listing's, so the client names the listed revision.
    EXPECT_EQ(setText("BoardId0/mcu", "FWUpdate", "0201"), ERR_NONE);

    std::ifstream file(std::string(QN_FIRMWARE_IMAGES_DIR) + "/qorin_timing_mcu_0201.bin", std::ios::binary);
    std::vector<uint8_t> flash((std::istreambuf_iterator<char>(file)), {});
    ASSERT_EQ(flash.size(), 768u);
    pugi::xml_document document;
    const pugi::xml_node state = controllerState(document);
    const std::vector<uint8_t> programmed = uni::base64Decode(state.child("MMU").child_value("FlashMemory"));
    ASSERT_EQ(programmed.size(), 0x40000u);
    flash.resize(programmed.size(), 0xFF); // the rest stays erased
    EXPECT_EQ(programmed, flash);
    EXPECT_STREQ(state.child_value("OperationMode"), "NormalMode") << "started from its flash again";
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace firmware_mcu_public_path_test
