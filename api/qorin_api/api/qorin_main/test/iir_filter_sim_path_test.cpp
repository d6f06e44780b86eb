// A channel's IIR filter programmed on a simulated board reaches the simulator's coefficient
// registers, as a client reads them through the exported interface.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/top_level_api/iir_filter/qorin_iir_filter_hw_setup.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace iir_filter_sim_path_test {

// Programs IIR filters on simulated board 0 and compares the register words the simulator captured
// with known values. One test calls the hardware setup functions directly and expects exact words;
// the other sets channel properties through the exports and compares decoded coefficients with a
// design read from a data file. Both read the captures back as XML through the simulator's text
// query, and both need the channel put in bypass first, so that the filter is not its first
// capture.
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
    // The same cache is handed to the bypass and the filter call, so the second call works on the
    // register list the first one left.
    IIRRegisterList cache;
    // The simulator records the first word of a channel's first capture as 0: the channel
    // starts in bypass, then gets its filter.
    ASSERT_EQ(UpdateIIRFilter_Bypass(0, 3, kIIRFormatDecimating, layout, &cache), ERR_NONE);
    const IIRFilterSetup setup {.valid = true, .bypass = false, .sampleRate = 10000.0, .freq = {1000.0, 0.0},
                                .type = kIIRButterworth, .order = 2};
    ASSERT_EQ(UpdateIIRFilter(0, 3, kIIRFormatDecimating, kIIRLowPass, setup, layout, &cache), ERR_NONE);

    std::vector<char> text(65536);
    // The channels attribute is a bit mask: 8 is 1 << 3 and selects channel 3, which the loop
    // below confirms for each capture.
    ASSERT_EQ(KaLoGetParamStruct_str("driver/api/QorinSystemSim", "<iircoefficients board='0' channels='8'/>",
                                     text.data(), static_cast<uint32_t>(text.size())),
              ERR_NONE);
    pugi::xml_document answer;
    ASSERT_TRUE(answer.load_string(text.data())) << text.data();
    std::map<std::string, std::string> registers;
    int captures = 0;
    for (pugi::xml_node capture : answer.document_element().children("IIRCoefficients")) {
        EXPECT_EQ(capture.attribute("Channel").as_int(), 3);
        // Captures made through another select register are passed over, so the count below covers
        // this filter block alone.
        if (capture.attribute("Ctrl_Offset").as_uint() != 0x2F0)
            continue;
        ++captures;
        for (pugi::xml_node reg : capture.children("Register"))
            registers[reg.attribute("Address").value()] = reg.text().get();
    }
    // One capture is expected even though the channel was programmed twice, so the words compared
    // are those of a single set.
    ASSERT_EQ(captures, 1) << text.data();
    // Each section takes four words: a2 at +0, a1 at +4 and the gain at +12, in steps of 2^-30. In
    // the first, 1A6B5764 is about 0.4128, B6D9684F about -1.1430 and 04512FEC about 0.06746. The
    // other three have zero a1 and a2 and a gain of 40000000, which is 1.0, so they pass the
    // signal through.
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

int setText(const std::string& target, const std::string& item, const std::string& value)
{
    std::string t = target;
    std::string i = item;
    std::string v = value;
    return KaLoSetParamStruct_str(t.data(), i.data(), v.data());
}

// The register words of the last capture of the channel through the select register.
std::map<uint32_t, uint32_t> capturedWords(int channel, uint32_t selectRegister)
{
    std::vector<char> text(65536);
    // Turns the channel number into its mask bit: channel 0 asks for '1', channel 3 for '8'.
    const std::string query = "<iircoefficients board='0' channels='" + std::to_string(1U << channel) + "'/>";
    EXPECT_EQ(KaLoGetParamStruct_str("driver/api/QorinSystemSim", query.c_str(), text.data(),
                                     static_cast<uint32_t>(text.size())),
              ERR_NONE);
    pugi::xml_document answer;
    EXPECT_TRUE(answer.load_string(text.data())) << text.data();
    std::map<uint32_t, uint32_t> words;
    // Captures are merged in document order, so a later one overwrites the same addresses and the
    // last value stays. Addresses and words are hexadecimal text; stoul throws on text that is not
    // a number, which fails the test.
    for (pugi::xml_node capture : answer.document_element().children("IIRCoefficients"))
        if (capture.attribute("Ctrl_Offset").as_uint() == selectRegister && capture.attribute("Channel").as_int() == channel)
            for (pugi::xml_node reg : capture.children("Register"))
                words[static_cast<uint32_t>(std::stoul(reg.attribute("Address").value(), nullptr, 16))] =
                    static_cast<uint32_t>(std::stoul(reg.text().get(), nullptr, 16));
    return words;
}

// The sections and gain of an outside design, as test/data/butterworth_sos.py wrote them.
struct Design {
    std::vector<std::pair<double, double>> sections; // a1, a2
    double gain = 0.0;
};

Design goldenDesign(const std::string& file)
{
    // A file that cannot be opened yields a design with no sections; the caller's check of the
    // section count catches that.
    std::ifstream in(std::string(QN_QORIN_MAIN_TEST_DATA) + "/" + file);
    Design design;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        // A line starts with its kind: "section" is followed by a1 and a2, "gain" by one number.
        // Lines of another kind are ignored.
        if (kind == "section") {
            double a1 = 0.0;
            double a2 = 0.0;
            fields >> a1 >> a2;
            design.sections.emplace_back(a1, a2);
        } else if (kind == "gain") {
            fields >> design.gain;
        }
    }
    return design;
}

double q230(uint32_t word)
{
    // The word is read as signed before scaling by 2^30, giving a range from -2 up to just below
    // 2: 40000000 is 1.0 and C0000000 is -1.0.
    return static_cast<double>(static_cast<int32_t>(word)) / 1073741824.0;
}

// A Butterworth low-pass set through the exports: the coefficients the simulator captured, the
// decimating layout undone, are those of the outside design within the 2^-30 steps of the
// words.
TEST(IIRFilterSimulatedBoard, ButterworthOfAChannelMatchesTheOutsideDesign)
{
    driver_test::DriverEnvironment env;
    int boards = 0;
    ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
    constexpr int kCmdUpdateParamAll = 16;
    ASSERT_EQ(setText("BoardId0/AcqProp", "SampleRate", "20000"), ERR_NONE);
    ASSERT_EQ(setText("BoardId0/AI0", "Used", "True"), ERR_NONE);
    // The channel's first capture is its bypass (the simulator records that one's first word
    // as 0), then the filter.
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamAll, 0), ERR_NONE);
    ASSERT_EQ(setText("BoardId0/AI0", "iirfilter_type", "Butterworth"), ERR_NONE);
    ASSERT_EQ(setText("BoardId0/AI0", "iirfilter_order", "4"), ERR_NONE);
    ASSERT_EQ(setText("BoardId0/AI0", "iirfilter_val", "1000"), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamAll, 0), ERR_NONE);

    const std::map<uint32_t, uint32_t> words = capturedWords(0, 0x2F0);
    // The count is checked first because at() throws for an address that was not captured.
    ASSERT_EQ(words.count(0x240), 1U);
    EXPECT_EQ(words.at(0x240), 0U) << "20 kHz over 1 kHz needs no decimation: the design runs at 20 kHz";
    const Design golden = goldenDesign("butterworth_4_1000_20000.txt");
    ASSERT_EQ(golden.sections.size(), 2U);

    constexpr double kStep = 1.0 / 1073741824.0;
    std::vector<std::pair<double, double>> sections;
    double gain = 1.0;
    for (const uint32_t base : {0x200U, 0x210U, 0x220U, 0x230U}) {
        ASSERT_EQ(words.count(base), 1U) << std::hex << base;
        const double a2 = q230(words.at(base));
        const double a1 = q230(words.at(base + 4));
        // The gain is spread over the sections, so the overall gain is the product of all four; a
        // pass-through section contributes 1.0.
        gain *= q230(words.at(base + 12));
        // Sections with both coefficients zero are pass-throughs and are left out. An order-4
        // filter fills two of the four, matching the two golden sections.
        if (a1 != 0.0 || a2 != 0.0)
            sections.emplace_back(a1, a2);
    }
    ASSERT_EQ(sections.size(), golden.sections.size());
    for (const auto& [a1, a2] : golden.sections) {
        bool found = false;
        // The order of the sections is free, so each golden pair is searched for among all
        // captured ones; a1 and a2 must both lie within one step in the same section.
        for (const auto& [b1, b2] : sections)
            found = found || (std::abs(a1 - b1) <= kStep && std::abs(a2 - b2) <= kStep);
        EXPECT_TRUE(found) << "section " << a1 << " " << a2;
    }
    // The product carries the rounding of more than one gain word, hence two steps here against
    // one for a single coefficient.
    EXPECT_NEAR(gain, golden.gain, 2 * kStep);
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace iir_filter_sim_path_test
