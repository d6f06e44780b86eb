/*
 * Runs the I2C sequences of the base board and the connector panel and stores a separate result
 * document for each. SetI2CCheck passes each selected board and target to runTarget, which reloads
 * the sequences, executes them and builds the document; GetI2CCheckResult only reads what was
 * stored. Sequences run on their own, except for the potentiometer sequences of the base board,
 * which are taken as a group and matched to the analog channels in order.
 */
#include "qorin_api/top_level_api/hwtest/src/hardware_checks_i2c.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/hwtest/src/check_reports.h"
#include "qorin_api/top_level_api/hwtest/src/check_services.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include "uni/api_support/text_utils.h"
#include "xml_wrapper/xpugi.h"

#include <memory>
#include <vector>

namespace {

using namespace hwtest;

constexpr uint32_t kExpanderChannel = 0x4000000;
// Bits 12 and 13 of the expander port; 0xCFFF is the 16-bit complement used to clear them.
constexpr int kPotiBits = 0x3000;
constexpr const char* kPotiSequence = "CMR Poti dACC";

// Which targets a target text selects; false for a text that selects none.
bool selectTargets(const std::string& target, bool& base, bool& con)
{
    base = target.empty() || uni::equalsNoCase(target.c_str(), "Base");
    con = target.empty() || uni::equalsNoCase(target.c_str(), "Con");
    return base || con;
}

// Each analog channel's potentiometer sits behind the I2C mux bits 12/13 of the channel's own
// port expander; only that channel's bits may be set while its sequence is written.
template <class Scope>
size_t runPotiChannels(Scope& qorinTraceScope, int board, std::vector<I2CTest>& tests, size_t p)
{
    IfCheckServices& io = checkServices();
    I2CTest& first = tests[p];
    if (first.I2C_steps.size() != 1) {
        first.I2CTest_result = ERR_INTERNAL_ERROR;
        return p + 1;
    }
    // A positive code ends the group with the error noted in the first sequence; a negative one is
    // logged and the run continues.
    if (const int code = io.selectI2CChannel(board, kExpanderChannel); code != 0) {
        logNonZero(qorinTraceScope, code);
        if (code > 0) {
            first.I2C_steps.front().result = code;
            first.combine();
            return p + 1;
        }
    }
    const QorinBoard* qorinBoard = QorinBoardMgr::instance()->getBoard(board);
    const int channels = qorinBoard->getDeviceRecord() != nullptr ? qorinBoard->getChannelCount(0) : 0;
    if (channels <= 0)
        return p + 1;

    // All channels are closed before the first one is opened, or a write could reach several
    // potentiometers at once. A port reading 0x3A01 is written back as 0x0A01, and opened later as
    // 0x3A01. A channel whose port could not be read is not written at all, since its other bits
    // are unknown.
    std::vector<uint16_t> saved(static_cast<size_t>(channels), 0);
    std::vector<int> readCode(static_cast<size_t>(channels), 0);
    for (int j = 0; j < channels; ++j) {
        readCode[j] = io.getPCA9535InputPort(board, j, kExpanderChannel, &saved[j]);
        if (readCode[j] == 0)
            io.setPCA9535OutputPort(board, j, kExpanderChannel, saved[j] & 0xCFFF);
    }

    size_t q = p;
    bool stuck = false; // the last channel found a sequence of more than one step at q
    // q moves on only when a sequence was handled. One with a step count other than 1 is marked as
    // an error and holds q for the remaining channels; the return value then steps past it.
    for (int k = 0; k < channels && q < tests.size(); ++k) {
        I2CTest& test = tests[q];
        stuck = test.I2C_steps.size() != 1;
        if (stuck) {
            test.I2CTest_result = ERR_INTERNAL_ERROR;
            continue;
        }
        I2CTestStep& step = test.I2C_steps.front();
        if (readCode[k] != 0) {
            step.result = readCode[k];
        } else {
            // Open the channel, select the bus, then send address and command. All four calls are
            // made even if one fails, and the code of the latest failing call is kept: with r1 and
            // r3 both nonzero, the step reports r3.
            const int r0 = io.setPCA9535OutputPort(board, k, kExpanderChannel, saved[k] | kPotiBits);
            const int r1 = io.selectI2CChannel(board, static_cast<uint32_t>(step.I2C_scl));
            const int r2 = io.i2cWriteStartNoStop(board, step.I2C_addr);
            const int r3 = io.i2cWriteNoStartStop(board, step.I2C_cmd);
            step.result = r3 != 0 ? r3 : r2 != 0 ? r2 : r1 != 0 ? r1 : r0;
        }
        test.combine();
        // Closed again before the next channel opens.
        if (readCode[k] == 0)
            io.setPCA9535OutputPort(board, k, kExpanderChannel, saved[k] & 0xCFFF);
        ++q;
    }
    return stuck ? q + 1 : q;
}

// Reloads the list before running it, so results of an earlier run are gone. The potentiometer
// group is recognised in the base list only.
template <class Scope>
void runTarget(Scope& qorinTraceScope, int board, bool base)
{
    Brd_Test& tests = boardTests(board);
    std::vector<I2CTest>& list = base ? tests.i2cBaseTests : tests.i2cConTests;
    clearI2CTests(list);
    executeCMDTests(board, 2, base ? 0 : 1);
    // No increment in the header, because runPotiChannels may consume several entries at once.
    for (size_t p = 0; p < list.size();) {
        if (base && uni::equalsNoCase(list[p].I2C_name.c_str(), kPotiSequence)) {
            p = runPotiChannels(qorinTraceScope, board, list, p);
        } else {
            list[p].execute(board);
            ++p;
        }
    }
    if (const int code = GenerateResultXML_I2C(board, 0, base ? 0 : 1); code != 0)
        logNonZero(qorinTraceScope, code);
}

} // namespace

// An unknown target is refused before any board is touched; later failures appear in the log and
// the documents, while the return value stays ERR_NONE.
int SetI2CCheck(int BrdNo, int TargetNo, const std::string& Target, const std::string& Val)
{
    QORIN_TRACE_SCOPE(3, " int BrdNo = {}, int TargetNo = {}, std::string Target = {}, std::string Val = {},", BrdNo,
                      TargetNo, Target, Val);
    bool base = false;
    bool con = false;
    if (!selectTargets(Target, base, con))
        return ERR_TARGET_UNKNOWN;
    std::vector<int32_t> boards;
    GetBoardIndexList(&boards, BrdNo, 0);
    for (const int board : boards) {
        if (base)
            runTarget(qorinTraceScope, board, true);
        if (con)
            runTarget(qorinTraceScope, board, false);
    }
    return ERR_NONE;
}

// Target 0 builds the base document, 1 the connector panel's and 2 both. The states are taken from
// the board record as they are, so the sequences must have run before.
int GenerateResultXML_I2C(int BrdNo, int TargetNo, int Target)
{
    QORIN_TRACE_SCOPE(3, " int BrdNo = {}, int TargetNo = {}, int Target = {},", BrdNo, TargetNo, Target);
    if (Target < 0 || Target > 2)
        return ERR_TARGET_UNKNOWN;
    try {
        SelfTestContext& context = QorinBoardMgr::instance()->getBoard(BrdNo)->getSelfTestContext();
        const Brd_Test& tests = boardTests(BrdNo);
        const auto build = [&](const char* target, const std::vector<I2CTest>& list, SelfTestContext::Slot& slot) {
            auto document = std::make_shared<pugi::xml_document>();
            prepareResultDoc(BrdNo, *document, target, "I2CCheck", "I2CCheck");
            pugi::xml_node check = document->document_element();
            appendI2CTestResults(list, check, 0);
            xpugi::setAttribute(check, "Passed", allI2CTestsPassed(list) ? "True" : "HardwareError");
            // Each slot is set once its document is complete. With Target 2, a failure in the
            // second build leaves the new base document in place.
            slot.set(0, document);
        };
        if (Target != 1)
            build("Base", tests.i2cBaseTests, context.i2cCheckBase());
        if (Target != 0)
            build("Con", tests.i2cConTests, context.i2cCheckConPanel());
    } catch (...) {
        QORIN_LOG_ERROR("Unknown Error");
        return ERR_HWTEST_XMLGENERATION;
    }
    return ERR_NONE;
}

int GetI2CCheckResult(int BrdNo, int, const std::string& Target, std::string& out)
{
    bool base = false;
    bool con = false;
    if (!selectTargets(Target, base, con))
        return ERR_TARGET_UNKNOWN;
    try {
        std::vector<int32_t> boards;
        GetBoardIndexList(&boards, BrdNo, 0);
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("I2CCheck");
        for (const int board : boards) {
            QorinBoard* qorinBoard = QorinBoardMgr::instance()->getBoard(board);
            appendBoardElement(root, *qorinBoard, board);
            SelfTestContext& context = qorinBoard->getSelfTestContext();
            if (base)
                appendStoredCheck(root.append_child("BaseBoard"), context.i2cCheckBase().get(0));
            if (con)
                appendStoredCheck(root.append_child("ConPanel"), context.i2cCheckConPanel().get(0));
        }
        // Assigned last, so an error leaves the caller's text unchanged.
        out = reportText(document);
    } catch (...) {
        return ERR_HWTEST_XMLGENERATION;
    }
    return ERR_NONE;
}
