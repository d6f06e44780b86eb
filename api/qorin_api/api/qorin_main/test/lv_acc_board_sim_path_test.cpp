// The simulated 86XX board of the default configuration, driven as a client does through the
// exported interface: its counter on AI1's comparator selects that input and counts in the
// acquired scans; an IEPE channel's mode field follows its update; the anti-aliasing preset
// loads the window-method reference into the first FIR stage.

#include "acquired_samples.h"
#include "front_end_board_client.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/fir_filter/fir_filter_calculation.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <string>
#include <vector>

namespace lv_acc_board_sim_path_test {

// Drives the simulated 86XX board through property texts and update commands, then checks what
// reached the hardware side: registers read from BAR 1, samples taken from the running
// acquisition, and the simulator's FIR report. The fixture adds channel target names and the
// report query to a shared front-end client. Each test opens the board, writes its properties and
// issues the matching update command before it looks at a register or report.
constexpr int kCmdOpenBoard = 1;
constexpr int kCmdStartAcquisition = 4;
constexpr int kCmdStopAcquisition = 5;
constexpr int kCmdUpdateParamAll = 16;
constexpr int kCmdUpdateParamAi = 23;
constexpr int kCmdUpdateParamCnt = 24;
constexpr int kCmdUpdateParamAcqSr = 65;
constexpr uint32_t kCounterSelect = 0x4000; // BAR 1, counter 0: input A in bits 16-23
constexpr uint32_t kModeBits = 0x40C0;

class LvAccBoardSimulated : public driver_test::FrontEndBoardClient {
protected:
    LvAccBoardSimulated() : FrontEndBoardClient(TAT_86XX_LV_ACC, "CNT0") {}
    std::string ai(int channel) const { return "BoardId" + std::to_string(board_) + "/AI" + std::to_string(channel); }

    // The simulator's FIR report of channel 0.
    pugi::xml_document firReport()
    {
        std::vector<char> text(256 * 1024);
        // The channels attribute is a bit mask, so "1" is bit 0 and selects channel 0.
        std::string query = "<fircoefficients board=\"" + std::to_string(board_) + "\" channels=\"1\"/>";
        EXPECT_EQ(KaLoGetParamStruct_str("driver/api/QorinSystemSim", query.c_str(), text.data(),
                                         static_cast<uint32_t>(text.size())),
                  ERR_NONE);
        pugi::xml_document report;
        EXPECT_TRUE(report.load_string(text.data())) << text.data();
        return report;
    }
};

TEST_F(LvAccBoardSimulated, CounterOnTheAnalogComparatorSelectsItAndCounts)
{
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdOpenBoard, 0), ERR_NONE);
    EXPECT_EQ(set("countermode", "Events"), ERR_NONE);
    EXPECT_EQ(set("source_a", "Input_AI1"), ERR_NONE);
    EXPECT_EQ(set("used", "True"), ERR_NONE);
    // The refused source must leave the earlier one in place: the update below still programs
    // Input_AI1.
    EXPECT_EQ(set("source_a", "DI1"), ERROR_CNT_SOURCEA_NOT_VALID) << "not among the board's sources";
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamCnt, 0), ERR_NONE);
    // The shift brings bits 16-23 down to the low byte, so a register value of 0x00800000 gives
    // 0x80.
    EXPECT_EQ((BoardRegisterRead(board_, 1, kCounterSelect) >> 16) & 0xFF, 0x80u) << "Input_AI1, not inverted";

    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAll, 0), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdStartAcquisition, 0), ERR_NONE);
    const std::string scan = get("scandescriptor_v3");
    // The scan descriptor tells where the counter's value lies in a scan; the samples are then
    // collected from that offset.
    const std::vector<uint32_t> counts = driver_test::acquiredSamples(board_, driver_test::sampleOffset(scan, "CNT0"), 16);
    ASSERT_EQ(counts.size(), 16u) << scan;
    // Starts at 1 because each value is compared with the one before. Equal neighbours are
    // accepted, since no event need fall between two scans.
    for (size_t i = 1; i < counts.size(); ++i)
        EXPECT_GE(counts[i], counts[i - 1]) << i;
    EXPECT_EQ(KaLoSetParam_i32(board_, kCmdStopAcquisition, 0), ERR_NONE);
}

TEST_F(LvAccBoardSimulated, ModeFieldsFollowTheChannelsModes)
{
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdOpenBoard, 0), ERR_NONE);
    EXPECT_EQ(set("Mode", "IEPE", ai(0)), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAi, 0), ERR_NONE);
    // Each channel's mode takes four bits, AI0 in bits 0-3 and AI1 in bits 4-7, so the low byte
    // expected here is 0x48. AI1 is never set in this test and shows its existing mode.
    const uint32_t fields = BoardRegisterRead(board_, 1, kModeBits);
    EXPECT_EQ(fields & 0xF, 0x8u) << "AI0 IEPE";
    EXPECT_EQ((fields >> 4) & 0xF, 0x4u) << "AI1 Voltage";
}

// At 10 kS/s the converters run at 2 MHz, the rate the presets' decimations 5, 10 and 4 take
// back: stage 0's 70 kHz low-pass (Kaiser 8.96, 255 taps) is designed at that rate and equals
// the window-method reference, quantised.
TEST_F(LvAccBoardSimulated, AntiAliasingStageZeroIsTheWindowMethodReferenceAtTheFilterInputRate)
{
    const std::vector<double> reference {
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/test/data/firwin_kaiser_70k_half.inc"
    };
    const std::string acq = "BoardId" + std::to_string(board_) + "/AcqProp";
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdOpenBoard, 0), ERR_NONE);
    EXPECT_EQ(set("SampleRate", "10000", acq), ERR_NONE);
    // The sample rate is updated before the filter properties are written, so that the filter is
    // designed at the rate checked on the next line.
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAcqSr, 0), ERR_NONE);
    EXPECT_EQ(QorinBoardMgr::instance()->getBoard(board_)->getAnalogRate(0), 2000000.0) << "the filter input rate";
    EXPECT_EQ(set("Used", "True", ai(0)), ERR_NONE);
    EXPECT_EQ(set("firfilter_advantialiasing", "On", ai(0)), ERR_NONE);
    EXPECT_EQ(set("firfilter_type", "Lowpass", ai(0)), ERR_NONE);
    EXPECT_EQ(set("firfilter_window", "KAISER", ai(0)), ERR_NONE);
    EXPECT_EQ(set("firfilter_length", "255", ai(0)), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAi, 0), ERR_NONE);

    // The report is kept in a named variable because the nodes selected from it are only handles
    // into the document.
    const pugi::xml_document report = firReport();
    const pugi::xml_node stage = report.select_node("//FIRCoefficients[@Channel='0']/Stage[@Num='0']").node();
    ASSERT_TRUE(stage);
    EXPECT_STREQ(stage.attribute("Bypass").value(), "0");
    std::vector<int32_t> loaded;
    // The words are parsed as unsigned and then taken as signed 32-bit values, so FFFFFFFF becomes
    // -1 and compares with the signed reference.
    for (const pugi::xml_node word : stage.children("Register"))
        loaded.push_back(static_cast<int32_t>(std::strtoul(word.text().get(), nullptr, 16)));
    // A symmetric filter of 255 taps has 128 distinct coefficients, 127 mirrored ones and the
    // centre, so half of the response is compared.
    EXPECT_EQ(loaded, quantizeFIRCoefficients(reference, 128));
    // Read from the lowest byte up, the word holds 04, 09 and 03: each of the decimations 5, 10
    // and 4 less one.
    EXPECT_STREQ(report.select_node("//FIRSkipper[@Channel='0']/Register").node().text().get(), "00030904");
}

} // namespace lv_acc_board_sim_path_test
