// The self-adjustment of simulated 7324 dLV boards as a client runs it: write "selfjustage" of
// the AI channels, read the result documents and the self-calibration document back, and find
// the EEPROM image written once and the boards configured as before. Gain errors come from the
// test-only fault backend; the simulator's calibration source gives no gain to correct.

#include "ai_check_sim_support.h"

#include "qorin_api/testing/acquisition_fault_backend.h"
#include "qorin_api/testing/fake_eeprom_image.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace self_justage_sim_path_test {

using namespace ai_check_sim;

constexpr int kCmdStartAcquisition = 4;
constexpr int kCmdStopAcquisition = 5;
constexpr int kCmdUpdateParamAll = 16;
constexpr int kCmdAcqState = 50;

class SelfJustageSimulatedBoards : public SynchronousRunBoards {
protected:
    static std::string selfCal(int board, std::string path = ".") { return selfCalText(board, std::move(path)); }
    static std::string selfCalDocument(int board) { return selfCalText(board); }
    // The gains of every channel and calibration range, "AI<c>/ID<n>" to the text.
    static std::map<std::string, std::string> gains(const std::string& selfCal)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(selfCal.c_str()));
        std::map<std::string, std::string> found;
        for (const pugi::xml_node channel : document.document_element().child("SelfCal").children())
            for (const pugi::xml_node range : channel.child("ADC").child("Range").children())
                found[std::string(channel.name()) + "/" + range.name()] = range.child("Gain").text().get();
        return found;
    }
    static std::string boardPassed(const std::string& report, int board)
    {
        pugi::xml_document document;
        if (!document.load_string(report.c_str()))
            return "no document";
        return document.child("SelfJustage").child(("BoardId" + std::to_string(board)).c_str()).attribute("Passed").value();
    }

    qn_testing::ScopedEepromWriteCounter images;
};

// On the fake only: a gain error of 0.5 % on AI0 is corrected at both ranges of the description;
// the sound channels keep the neutral gain, and each board's image is written once.
TEST_F(SelfJustageSimulatedBoards, AGainErrorIsCorrectedInTheSelfCalibration)
{
    qn_testing::AcquisitionFaultBackend faults;
    faults.nameChannels(0, 16);
    faults.nameChannels(1, 16);
    faults.errors[0]["AI0"].gainError = 0.005;
    const std::string config0 = getText("BoardId00", "config");
    const std::string config1 = getText("BoardId01", "config");
    EXPECT_EQ(setText("BoardIdAll/AIALL", "selfjustage", ""), ERR_NONE);

    for (const int board : {0, 1}) {
        SCOPED_TRACE("board " + std::to_string(board));
        for (const auto& [range, gain] : gains(selfCalDocument(board))) {
            const bool corrected = board == 0 && (range == "AI0/ID1" || range == "AI0/ID2");
            EXPECT_EQ(gain, corrected ? "0.995025" : "1.000000") << range;
        }
        EXPECT_EQ(gains(selfCalDocument(board)).size(), 48u) << "16 channels, 3 ranges";
        EXPECT_EQ(images.writes(board), 1);
        const std::string report = getText("BoardId" + std::to_string(board) + "/AIALL", "selfjustage");
        EXPECT_EQ(boardPassed(report, board), "True") << report;
    }
    EXPECT_EQ(selfCal(0, "SelfCal/AI0/ADC/Range/ID2/Gain"), "0.995025") << "the 10 V range";
    const std::string check = channelCheck(getText("BoardId0/AI0", "selfjustage"), 0);
    EXPECT_EQ(memberValue(check, "ID0", "Gain", "New_Gain"), "0.995025") << check;
    EXPECT_EQ(memberValue(check, "ID0", "Gain", "Old_Gain"), "1.000000");
    EXPECT_EQ(memberValue(check, "ID1", "Gain", "Meas_Gain"), "0.995025");
    pugi::xml_document selfCal;
    ASSERT_TRUE(selfCal.load_string(selfCalDocument(0).c_str()));
    EXPECT_NE(std::string(selfCal.document_element().child("BoardInfo").child("SelfCal").child("Date").text().get()), "")
        << "the administrative data";
    EXPECT_EQ(withoutReference(getText("BoardId00", "config")), withoutReference(config0));
    EXPECT_EQ(withoutReference(getText("BoardId01", "config")), withoutReference(config1));
    EXPECT_TRUE(SelfTestAISingleton::instance()->selfJustageAI().configStore.empty()) << "every board given back once";
}

// End to end the simulator's calibration source gives no valid gain step: every gain stays
// neutral, the image is still written once, and only the requested channel has steps.
TEST_F(SelfJustageSimulatedBoards, EndToEndNoGainIsCorrected)
{
    const std::string config = getText("BoardId00", "config");
    EXPECT_EQ(setText("BoardId0/AI3", "selfjustage", ""), ERR_NONE);
    for (const auto& [range, gain] : gains(selfCalDocument(0)))
        EXPECT_EQ(gain, "1.000000") << range;
    EXPECT_EQ(images.writes(0), 1);
    EXPECT_EQ(images.writes(1), 0);
    const std::string report = getText("BoardId0/AIALL", "selfjustage");
    const std::string check = channelCheck(report, 3);
    EXPECT_NE(check.find("Test=\"SelfJustageCheck\""), std::string::npos) << report;
    EXPECT_EQ(memberValue(check, "ID0", "Gain", "New_Gain"), "1.000000") << check;
    EXPECT_EQ(memberValue(check, "ID1", "Gain", "New_Gain"), "1.000000") << check;
    EXPECT_EQ(check.find("Passed=\"True\">"), std::string::npos) << "no gain step passed: " << check;
    EXPECT_NE(channelCheck(report, 2).find("Passed=\"NA\""), std::string::npos) << "no steps on AI2";
    EXPECT_EQ(withoutReference(getText("BoardId00", "config")), withoutReference(config));
}

// A failing acquisition ends the run: no gain changes, no image, the documents tell, the board
// is stopped and given back, and the next run is accepted.
TEST_F(SelfJustageSimulatedBoards, AFailedAcquisitionChangesNoGainAndWritesNoImage)
{
    const std::string config = getText("BoardId00", "config");
    const std::string before = selfCalDocument(0);
    {
        qn_testing::AcquisitionFaultBackend faults;
        faults.errors[0]["AI0"].gainError = 0.005;
        faults.failing[0].insert(qn_testing::AcquisitionFaultBackend::Operation::AvailableCount);
        faults.soundStarts[0] = kResetFlushStarts;
        EXPECT_EQ(setText("BoardId0/AIALL", "selfjustage", ""), ERR_NONE);
    }
    EXPECT_EQ(selfCalDocument(0), before);
    EXPECT_EQ(images.writes(0), 0);
    const std::string check = channelCheck(getText("BoardId0/AI0", "selfjustage"), 0);
    EXPECT_NE(check.find("Test=\"SelfJustageCheck\" Passed=\"SetupError\""), std::string::npos) << check;
    int state = -1;
    EXPECT_EQ(KaLoGetParam_i32(0, kCmdAcqState, &state), ERR_NONE);
    EXPECT_EQ(state, 0) << "stopped";
    EXPECT_EQ(withoutReference(getText("BoardId00", "config")), withoutReference(config));

    EXPECT_EQ(setText("BoardId0/AI0", "selfjustage", ""), ERR_NONE);
    EXPECT_EQ(images.writes(0), 1);
}

TEST_F(SelfJustageSimulatedBoards, ARunIsRefusedWhileABoardOfItAcquires)
{
    ASSERT_EQ(setText("BoardId1/AI0", "Used", "True"), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(1, kCmdUpdateParamAll, 0), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(1, kCmdStartAcquisition, 0), ERR_NONE);
    const std::string before = selfCalDocument(1);
    EXPECT_EQ(setText("BoardIdAll/AIALL", "selfjustage", ""), ERR_BOARD_ALREADY_STARTED);
    EXPECT_EQ(selfCalDocument(1), before);
    EXPECT_EQ(images.writes(0), 0);
    EXPECT_EQ(images.writes(1), 0);
    EXPECT_EQ(KaLoSetParam_i32(1, kCmdStopAcquisition, 0), ERR_NONE);
}

} // namespace self_justage_sim_path_test
