/*
 * Runs the CAN sequences of the selected boards and keeps each outcome as an XML document in the
 * board's self-test context. SetCANCheck loads and executes the sequences in the shared board
 * record, GenerateResultXML_CAN turns that record into the document in slot 0, and
 * GetCANCheckResult later gathers the stored documents into one report without running a test.
 */
#include "qorin_api/top_level_api/hwtest/src/hardware_checks_can.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/hwtest/src/check_reports.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include "xml_wrapper/xpugi.h"

#include <strings.h>

#include <memory>
#include <vector>

using namespace hwtest;

// Target and Val are traced but select nothing. A failed report is logged and the loop goes on
// with the next board.
int SetCANCheck(int BrdNo, int TargetNo, const std::string& Target, const std::string& Val)
{
    QORIN_TRACE_SCOPE(3, " int BrdNo = {}, int TargetNo = {}, std::string Target = {}, std::string Val = {},", BrdNo,
                      TargetNo, Target, Val);
    std::vector<int32_t> boards;
    GetBoardIndexList(&boards, BrdNo, 0);
    for (const int board : boards) {
        std::vector<CANTest>& tests = boardTests(board).canTests;
        // Clearing comes before loading so that sequences and results of an earlier run do not mix
        // with this one. Kind 0 makes executeCMDTests load the "CANBase" sequences.
        clearCANTests(tests);
        executeCMDTests(board, 0, 0);
        if (tests.empty())
            continue;
        for (CANTest& test : tests)
            test.execute(board);
        if (const int code = GenerateResultXML_CAN(board, TargetNo, 0); code != 0)
            logNonZero(qorinTraceScope, code);
    }
    return ERR_NONE;
}

int GenerateResultXML_CAN(int BrdNo, int TargetNo, int Target)
{
    QORIN_TRACE_SCOPE(3, " int BrdNo = {}, int TargetNo = {}, int Target = {},", BrdNo, TargetNo, Target);
    if (Target == 1)
        return ERR_NONE;
    if (Target != 0 && Target != 2)
        return ERR_TARGET_UNKNOWN;
    try {
        auto document = std::make_shared<pugi::xml_document>();
        const std::vector<CANTest>& tests = boardTests(BrdNo).canTests;
        // With no sequences the document is stored without a root element.
        if (!tests.empty()) {
            prepareResultDoc(BrdNo, *document, "Base", "CANCheck", "CANCheck");
            pugi::xml_node check = document->document_element();
            appendCANTestResults(tests, check, 0);
            xpugi::setAttribute(check, "Passed", allCANTestsPassed(tests) ? "True" : "HardwareError");
        }
        // Storing is the last step, so an exception while building leaves the slot as it was.
        QorinBoardMgr::instance()->getBoard(BrdNo)->getSelfTestContext().canCheck().set(0, document);
    } catch (...) {
        QORIN_LOG_ERROR("Unknown Error");
        return ERR_HWTEST_XMLGENERATION;
    }
    return ERR_NONE;
}

int GetCANCheckResult(int BrdNo, int, const std::string& Target, std::string& out)
{
    if (!Target.empty() && strcasecmp(Target.c_str(), "BASE") != 0)
        return ERR_TARGET_UNKNOWN;
    try {
        std::vector<int32_t> boards;
        GetBoardIndexList(&boards, BrdNo, 0);
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("CANCheck");
        for (const int board : boards) {
            QorinBoard* qorinBoard = QorinBoardMgr::instance()->getBoard(board);
            pugi::xml_node element = appendBoardElement(root, *qorinBoard, board);
            appendStoredCheck(element.append_child("BaseBoard"), qorinBoard->getSelfTestContext().canCheck().get(0));
        }
        // Assigned last: on an error code the caller's string is unchanged.
        out = reportText(document);
    } catch (...) {
        return ERR_HWTEST_XMLGENERATION;
    }
    return ERR_NONE;
}
