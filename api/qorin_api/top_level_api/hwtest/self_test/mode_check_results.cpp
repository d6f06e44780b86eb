// The results of the AI mode checks: one document per AI channel in the executor's table of
// each board, and the answer that collects them for the requested boards and channels.
#include "qorin_api/top_level_api/hwtest/self_test/mode_check_documents.h"
#include "qorin_api/top_level_api/hwtest/self_test/mode_checks_ai.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <algorithm>
#include <cstdio>

namespace mode_check_results {

// The estimated remaining time's number, as the answer writes it.
std::string durationText(const Scalar& milliseconds)
{
    char text[32];
    // Nine significant digits are enough to tell any two float values apart, and %g drops trailing
    // zeros: 1500 is written as "1500", while 1234567936 becomes "1.23456794e+09".
    std::snprintf(text, sizeof text, "%.*g", 9, static_cast<double>(milliseconds.value));
    return text;
}

// Writes one board's element below the answer's root: its identity attributes, a copy of each
// stored channel document and one verdict formed from all of them. It only reads the result table,
// so the same results can be asked for again.
void appendBoard(pugi::xml_node root, ModeChecksAI& executor, int board, int channel)
{
    QorinBoard& qorinBoard = *QorinBoardMgr::instance()->getBoard(board);
    const std::string name = "BoardId" + std::to_string(board);
    pugi::xml_node element = root.append_child(name.c_str());
    if (!element)
        return;
    xpugi::setAttribute(element, "ID", name);
    xpugi::setAttribute(element, "BrdName", qorinBoard.getDisplayName());
    xpugi::setAttribute(element, "Slot", qorinBoard.getSlotNoText());
    xpugi::setAttribute(element, "SerialNumber", qorinBoard.getBaseSerialNumber());
    std::vector<int32_t> channels;
    GetAIChannelIndexList(&channels, board, channel);
    bool failed = false;
    bool passed = false;
    bool notApplicable = false;
    // The table comes from the executor's virtual getResultTable, which lets the same code answer
    // for the mode checks, the completion voltages and the line resistances.
    const ChannelSlotTable& table = executor.getResultTable(qorinBoard);
    for (const int32_t c : channels) {
        // The slots hold untyped pointers. The cast is valid because storeModeCheckResults fills
        // this table with pugi::xml_document objects.
        const auto* document = static_cast<const pugi::xml_document*>(table.get(static_cast<size_t>(c)));
        // A channel without a stored document adds no element and sets none of the three flags.
        if (document == nullptr)
            continue;
        const pugi::xml_node copy = element.append_copy(document->document_element());
        switch (parsePassedAttribute(copy)) {
        case 0: passed = true; break;
        case 1: failed = true; break;
        default: notApplicable = true; break;
        }
    }
    // One failed channel decides the board. Channel codes 0 and 2 give "True", 2 and 2 give "NA",
    // 0 and 1 give "False". "False" also remains when channels were requested but none of them has
    // a document, whereas an empty channel list gives "NA".
    const char* verdict = "False";
    if (channels.empty())
        verdict = "NA";
    else if (!failed && passed)
        verdict = "True";
    else if (!failed && notApplicable)
        verdict = "NA";
    xpugi::setAttribute(element, "Passed", verdict);
}

} // namespace mode_check_results

using namespace mode_check_results;

// Closes a board's part of the run: tests that were not judged are turned into setup errors
// carrying the given code, then every channel's document is rebuilt with the temperatures read at
// the start of the run.
int ModeChecksAI::storeModeCheckResults(int board, int32_t error)
{
    QorinBoard& qorinBoard = *QorinBoardMgr::instance()->getBoard(board);
    const std::string base = getBaseTemp(board);
    const std::string con = getConTemp(board);
    // Bounded by both the board's channel count and kAiChannelBlocks, whichever is smaller.
    const int channels = std::min(qorinBoard.getAiChannelCount(), kAiChannelBlocks);
    ChannelSlotTable& table = getResultTable(qorinBoard);
    for (int c = 0; c < channels; ++c) {
        const auto tests = testList.findTests(board, c);
        // The comparison relies on the order of the state enumeration: states up to eTR_Running
        // count as unfinished and are overwritten, later ones keep their verdict.
        for (ModeChecksAITestTest* test : tests)
            if (test->state <= eTR_Running)
                test->setState(eTR_SetupError, error);
        // The slot is set for channels without tests as well, so a document from an earlier run
        // does not stay behind for a channel this run left out.
        table.set(static_cast<size_t>(c), buildModeCheckDocument(c, tests, base, con));
    }
    return 0;
}

// The answer has one of two forms: a root with only "TestCount" and "EstDuration" while a
// measurement is under way, or a root with one element per board. On an error sval is left
// unchanged.
int ModeChecksAI::getResult(int BoardNo, int ChannelNo, std::string& sval)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child(answerName().c_str());
    if (!root)
        return ERR_INTERNAL_ERROR;
    const std::vector<int32_t> boards = self_meas::boardsOf(BoardNo);
    bool report = allTestsFinished(BoardNo);
    if (!report) {
        const std::string estimate = durationText(getEstimatedDuration(BoardNo).convertTo(self_meas::kMilliseconds));
        // Unfinished tests alone do not hold the results back. At least one requested board must
        // also answer the state query with 0 and report state 3; otherwise the stored documents
        // are returned.
        report = true;
        for (const int board : boards) {
            int state = 0;
            if (InternalGetParam_i32(board, self_meas::kCmdAcqState, &state) == 0 && state == 3) {
                xpugi::setAttribute(root, "TestCount", "Unknown");
                xpugi::setAttribute(root, "EstDuration", estimate);
                report = false;
                // The attributes belong to the root, so the first board found in that state
                // settles the answer for all of them.
                break;
            }
        }
    }
    if (report)
        for (const int board : boards)
            appendBoard(root, *this, board, ChannelNo);
    sval = xpugi::toFormattedString(document, pugi::format_raw | pugi::format_no_declaration);
    return 0;
}

// Shared by the three functions below, which must therefore keep the parameter names BoardNo,
// ChannelNo and sval.
#define MODE_CHECK_RESULT_TRACE                                                                                    \
    QORIN_TRACE_ITEMS(3, ::uni::log::intItem(" int BoardNo = %d,", BoardNo),                                       \
                      ::uni::log::intItem(" int ChannelNo = %d,", ChannelNo),                                      \
                      (::uni::log::TextItem {" std::string sval = '%s',", sval}))

int32_t GetModeCheckResult(int BoardNo, int ChannelNo, std::string& sval)
{
    MODE_CHECK_RESULT_TRACE;
    return SelfTestAISingleton::instance()->modeChecksAI().getResult(BoardNo, ChannelNo, sval);
}

// The same getResult runs here on another executor, so only the root element's name and the table
// read differ from the mode check answer.
int32_t GetCompletionVoltageMeasurementResult(int BoardNo, int ChannelNo, std::string& sval)
{
    MODE_CHECK_RESULT_TRACE;
    return SelfTestAISingleton::instance()->completionVoltageMeasurement().getResult(BoardNo, ChannelNo, sval);
}

int32_t GetLineResistaneMeasurementResult(int BoardNo, int ChannelNo, std::string& sval)
{
    MODE_CHECK_RESULT_TRACE;
    return SelfTestAISingleton::instance()->lineResistanceMeasurement().getResult(BoardNo, ChannelNo, sval);
}

#undef MODE_CHECK_RESULT_TRACE
