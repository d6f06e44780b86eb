#pragma once

// What the public-path tests of the AI hardware checks share: the exported text calls, the
// check descriptions they run (the catalogue's with short times), and the parts of a report.

#include "driver_environment.h"
#include "simulated_acq_clock.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace ai_check_sim {

// Two simulated 7324 dLV boards, opened, whatever the default configuration holds.
class SimulatedBoardPair : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver_test::DriverEnvironment::simulatePooledBoards(2, 2);
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_EQ(boards, -2) << "two simulated boards";
        for (int board = 0; board < 2; ++board) {
            ASSERT_EQ(QorinBoardMgr::instance()->getBoard(board)->getBoardType(), TAT_7324_DLV);
            ASSERT_EQ(KaLoSetParam_i32(board, kCmdOpenBoard, 0), ERR_NONE);
        }
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    static constexpr int kCmdOpenBoard = 1;
    driver_test::DriverEnvironment env;
};

// The same boards for synchronous runs, whose acquisitions run on the simulated time base.
class SynchronousRunBoards : public SimulatedBoardPair {
protected:
    void SetUp() override
    {
        SimulatedBoardPair::SetUp();
        if (!HasFatalFailure())
            runTime_.emplace();
    }
    void TearDown() override
    {
        runTime_.reset();
        SimulatedBoardPair::TearDown();
    }

private:
    std::optional<SimulatedRunTime> runTime_;
};

// A run resets its boards first, and the reset flushes the analog inputs with an acquisition of
// its own: a fault meant for the run's acquisition comes after it
// (AcquisitionFaultBackend::soundStarts).
inline constexpr int kResetFlushStarts = 1;

inline int setText(std::string target, std::string item, std::string value)
{
    return KaLoSetParamStruct_str(target.data(), item.data(), value.data());
}

inline std::string getText(const std::string& target, const char* item, int expected = ERR_NONE)
{
    std::vector<char> buffer(1 << 20);
    EXPECT_EQ(KaLoGetParamStruct_str(target.c_str(), item, buffer.data(), static_cast<uint32_t>(buffer.size())),
              expected)
        << target << " " << item;
    return buffer.data();
}

// What the XPath selects in the board's self-calibration document ("." the whole), as a client
// reads it.
inline std::string selfCalText(int board, std::string path = ".")
{
    std::vector<char> buffer(1 << 20);
    std::string target = "BoardId" + std::to_string(board) + "/baseeepromselfcal";
    EXPECT_EQ(KaLoGetParamXML_str(target.data(), path.data(), buffer.data(), static_cast<uint32_t>(buffer.size())),
              ERR_NONE)
        << path;
    return buffer.data();
}

// The catalogue's tests with times a test can wait for.
inline std::string offsetTest()
{
    return "<Offset><Operation>Meas</Operation><PreTime Unit=\"ms\">10</PreTime><MeasTime Unit=\"ms\">20</MeasTime>"
           "<Limit Unit=\"mV\">5</Limit></Offset>";
}
inline std::string gainTest(const char* reference)
{
    return std::string("<Gain><Operation>Meas</Operation><PreTime Unit=\"ms\">10</PreTime>"
                       "<MeasTime Unit=\"ms\">20</MeasTime><Limit Unit=\"%\">0.1</Limit>"
                       "<Setting Type=\"ARef\" Path=\"\" Item=\"Value\">") +
           reference + "</Setting></Gain>";
}
inline std::string offsetOnlyList()
{
    return "<Checkpoint Range=\"10\" Unit=\"V\">" + offsetTest() + "</Checkpoint><Checkpoint Range=\"1\" Unit=\"V\">" +
           offsetTest() + "</Checkpoint>";
}
inline std::string fullList()
{
    return "<Setting Type=\"ARef\" Path=\"\" Item=\"Mode\">RefPosOutEn</Setting><Checkpoint Range=\"10\" Unit=\"V\">" +
           offsetTest() + gainTest("8 V") + "</Checkpoint><Checkpoint Range=\"1\" Unit=\"V\">" + offsetTest() +
           gainTest("0.5 V") + "</Checkpoint>";
}

// Replaces the content of the board's AI check description of that test type.
inline void describe(int board, const char* testType, const std::string& content)
{
    pugi::xml_document* document = QorinBoardMgr::instance()->getBoard(board)->getPropertyDoc();
    ASSERT_NE(document, nullptr);
    pugi::xml_node check = document->select_node((std::string("//Variable/HardwareCheck[@Target='AI' and @TestType='") +
                                                  testType + "']")
                                                     .c_str())
                               .node();
    ASSERT_TRUE(check) << testType;
    while (check.first_child())
        check.remove_child(check.first_child());
    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_string(("<x>" + content + "</x>").c_str()));
    for (const pugi::xml_node child : parsed.child("x").children())
        check.append_copy(child);
}

// The "Check" element of a channel in a report.
inline std::string channelCheck(const std::string& report, int channel)
{
    const std::string open = "<Check Target=\"AI" + std::to_string(channel) + "\"";
    const size_t begin = report.find(open);
    const size_t end = report.find("</Check>", begin);
    return begin != std::string::npos && end != std::string::npos ? report.substr(begin, end + 8 - begin) : report;
}

// The configuration text without the reference output's section: a board opened without reset
// has no reference mode, which its saved configuration cannot give back.
inline std::string withoutReference(std::string config)
{
    const size_t begin = config.find("<ARef0>");
    const size_t end = config.find("</ARef0>");
    if (begin != std::string::npos && end != std::string::npos)
        config.erase(begin, end + 8 - begin);
    return config;
}

// Date and time replaced by "*".
inline std::string masked(const std::string& text)
{
    static const std::regex date("<Date>[^<]*</Date>");
    static const std::regex time("<Time>[^<]*</Time>");
    return std::regex_replace(std::regex_replace(text, date, "<Date>*</Date>"), time, "<Time>*</Time>");
}

// The attribute of the first element of that name inside a channel's check, or its text ("").
inline std::string memberValue(const std::string& check, const char* group, const char* member, const char* attribute)
{
    pugi::xml_document document;
    if (!document.load_string(check.c_str()))
        return "no document";
    const pugi::xml_node node = document.child("Check").child(group).child(member);
    return attribute[0] == '\0' ? node.text().get() : node.attribute(attribute).value();
}

} // namespace ai_check_sim
