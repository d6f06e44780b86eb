// A channel's IIR filter programmed on a simulated board reaches the simulator's coefficient
// registers, as a client reads them through the exported interface.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/top_level_api/iir_filter/qorin_iir_filter_hw_setup.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kCmdOpenBoard = 1;

TEST(IIRFilterSimulatedBoard, CoefficientsOfChannelThreeAsTheSimulatorCapturedThem)
{
    driver_test::DriverEnvironment env;
    int boards = 0;
    ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
    ASSERT_LT(boards, 0) << "simulated boards";
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);

    // The 7324 boards' low-pass block.
    const IIRRegisterLayout layout {0x2F0, {0x200, 0x210, 0x220, 0x230}, 0x240};
    IIRRegisterList cache;
    // The simulator records the first word of a channel's first capture as 0: the channel
    // starts in bypass, then gets its filter.
    ASSERT_EQ(UpdateIIRFilter_Bypass(0, 3, kIIRFormatDecimating, layout, &cache), ERR_NONE);
    const IIRFilterSetup setup {.valid = true, .bypass = false, .sampleRate = 10000.0, .freq = {1000.0, 0.0},
                                .type = kIIRButterworth, .order = 2};
    ASSERT_EQ(UpdateIIRFilter(0, 3, kIIRFormatDecimating, kIIRLowPass, setup, layout, &cache), ERR_NONE);

    std::vector<char> text(65536);
    ASSERT_EQ(KaLoGetParamStruct_str("driver/api/QorinSystemSim", "<iircoefficients board='0' channels='8'/>",
                                     text.data(), static_cast<uint32_t>(text.size())),
              ERR_NONE);
    pugi::xml_document answer;
    ASSERT_TRUE(answer.load_string(text.data())) << text.data();
    std::map<std::string, std::string> registers;
    int captures = 0;
    for (pugi::xml_node capture : answer.document_element().children("IIRCoefficients")) {
        EXPECT_EQ(capture.attribute("Channel").as_int(), 3);
        if (capture.attribute("Ctrl_Offset").as_uint() != 0x2F0)
            continue;
        ++captures;
        for (pugi::xml_node reg : capture.children("Register"))
            registers[reg.attribute("Address").value()] = reg.text().get();
    }
    ASSERT_EQ(captures, 1) << text.data();
    const std::map<std::string, std::string> expected {
        {"0200", "1A6B5764"}, {"0204", "B6D9684F"}, {"0208", "00800000"}, {"020C", "04512FEC"},
        {"0210", "00000000"}, {"0214", "00000000"}, {"0218", "00000000"}, {"021C", "40000000"},
        {"0220", "00000000"}, {"0224", "00000000"}, {"0228", "00000000"}, {"022C", "40000000"},
        {"0230", "00000000"}, {"0234", "00000000"}, {"0238", "00000000"}, {"023C", "40000000"},
        {"0240", "00000000"},
    };
    EXPECT_EQ(registers, expected);
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace
