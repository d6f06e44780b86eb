// A simulated 7324 board through the exported interface: its FPGA registers read as text, and
// its self-calibration reset to the catalogue's defaults and written back.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"

#include <gtest/gtest.h>

#include <string>

namespace self_cal_bar_sim_path_test {

// One test takes simulated board 0 through init, open, register reads, a self-calibration reset
// and deinit. Registers are read through the text interface with the address in the item name,
// while the outcome of the reset is checked in the board object's own calibration document.
constexpr int kCmdOpenBoard = 1;
constexpr int kCmdResetSelfCal = 773;

// Hands back the text and, through the pointer, the return code, so a caller can check either
// alone. The text is empty if the call writes nothing.
std::string getText(const char* target, const char* item, int* result)
{
    char value[64] = "";
    *result = KaLoGetParamStruct_str(target, item, value, sizeof value);
    return value;
}

TEST(SelfCalAndBarSimulatedBoard, RegistersAndSelfCalibrationReset)
{
    driver_test::DriverEnvironment env;
    int boards = 0;
    ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
    ASSERT_LT(boards, 0) << "simulated boards";
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);

    int result = -1;
    EXPECT_EQ(getText("BoardId0/FPGA", "Bar1/0", &result), "33554437") << "the board type word 0x02000005";
    EXPECT_EQ(result, ERR_NONE);
    // Only the return code matters here, so the text is dropped; each call overwrites the previous
    // code.
    getText("BoardId0/FPGA", "Bar1/0x40C0", &result);
    EXPECT_EQ(result, ERR_NONE) << "registers above 0x3FFF too";
    getText("BoardId0/FPGA", "Bar1/0x10000", &result);
    EXPECT_EQ(result, ERR_PARAM_INVALID);

    EXPECT_EQ(KaLoSetParam_i32(0, kCmdResetSelfCal, 0), ERR_NONE);
    // Fetched after the reset, so the checks below see the document it leaves.
    const auto document = QorinBoardMgr::instance()->getBoard(0)->getSelfCalEepromXml();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(xpugi::getNodeText(document->document_element().child("Source")), "Default");
    // Compared as text, so the six decimals count: 1.0 would not match.
    EXPECT_EQ(xpugi::getNodeText(xpugi::selectChildPath(*document, "BaseEEPROM/SelfCal/AI15/ADC/Range/ID2/Gain")), "1.000000");
    EXPECT_TRUE(xpugi::selectChildPath(*document, "BaseEEPROM/BoardInfo/SelfCal/FeatureSet"));
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace self_cal_bar_sim_path_test
