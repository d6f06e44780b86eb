/*
 * Checks the acquisition path by streaming a counter that ticks with the acquisition clock and
 * testing that consecutive samples differ by exactly 1. Configuration reloads the test entry,
 * switches off all channels but board counter 0 and records the scan layout; execution polls all
 * boards together, verifies their buffers in place and stores one result document per board. The
 * two phases can run in separate calls, because the test entry in boardTests and the layout in
 * transferScanLayouts persist between them. Execution therefore relies on a configuration done
 * before it.
 */
#include "qorin_api/top_level_api/hwtest/src/hardware_checks_data_transfer.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/channel_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/cnt_property_names.h"
#include "qorin_api/top_level_api/hwtest/check_result.h"
#include "qorin_api/top_level_api/hwtest/src/check_commands.h"
#include "qorin_api/top_level_api/hwtest/src/check_reports.h"
#include "qorin_api/top_level_api/hwtest/src/check_services.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include "uni/api_support/conversion.h"
#include "uni/api_support/text_utils.h"
#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace hwtest {

// Indexed by board number and filled by prepareTransferScanLayout; at() throws for a number past
// 128.
std::array<TransferScanLayout, 129> transferScanLayouts;

// Flattens the layout into the order in which values lie within a scan. Unused channels stay in
// the list as 0, which verifyTransferSamples skips without advancing. With two unused AI channels,
// one unused counter and board counter 0 in use, the list starts 0, 0, 0, 0, 4, 0, so the board
// counter is found at offset 0 of the scan.
std::vector<int> TransferScanLayout::scanSlots() const
{
    std::vector<int> slots(aiUsed);
    for (size_t i = 0; i < cntUsed.size(); ++i) {
        slots.push_back(cntUsed[i]);
        slots.push_back(cntSubUsed[i]);
    }
    for (size_t i = 0; i < boardCntUsed.size(); ++i) {
        slots.push_back(boardCntUsed[i]);
        slots.push_back(boardCntSubUsed[i]);
    }
    slots.insert(slots.end(), discretUsed.begin(), discretUsed.end());
    return slots;
}

// Walks one slot through all available scans before moving to the next slot. The progress is
// shared by the slots and carried over to the next call, so the comparison is continuous across
// blocks as long as a single slot is in use, which is what configureBoard sets up.
int verifyTransferSamples(const TransferScanLayout& layout, const std::vector<int>& slots,
                          const uint8_t* readPosition, int available, uint64_t needed, TransferProgress& progress,
                          int state)
{
    const uint8_t* slotAddress = readPosition;
    const auto scanSize = static_cast<ptrdiff_t>(layout.scanSize);
    for (const int slot : slots) {
        if (slot == 0)
            continue;
        for (int i = 0; i < available; ++i) {
            ++progress.verifiedSamples;
            const uint8_t* address = slotAddress + scanSize * i;
            // Corrects for one wrap, so the scans examined must not span more than the buffer's
            // memory. With a 1000-byte buffer, 4-byte scans and a start at offset 992, scan 2
            // would lie at offset 1000, which is the end, and is read at offset 0.
            if (address >= layout.bufferEnd)
                address -= layout.bufferMemSize;
            int32_t word = 0;
            // The copy avoids any alignment or aliasing demand on the raw buffer address.
            std::memcpy(&word, address, sizeof(word));
            const auto value = static_cast<double>(word);
            // The first sample after a restart has no valid predecessor, and neither has the very
            // first sample of the run; both are only remembered as the base of the next
            // comparison.
            if (progress.skipNextCompare)
                progress.skipNextCompare = false;
            else if (progress.verifiedSamples > 1 && value - progress.previousValue != 1.0)
                state = eCR_False;
            progress.previousValue = value;
            // Reaching the count does not end the loop. With 2500 needed and 20000 available the
            // state becomes 3 at sample 2500, yet a jump at sample 7000 still turns it into 4. A
            // failed state never goes back to passed here.
            if (progress.verifiedSamples == needed && state != eCR_False)
                state = eCR_True;
        }
        // Each used slot occupies one 32-bit word.
        slotAddress += 4;
    }
    return state;
}

// Reads the "Size" attribute as hexadecimal when it contains "0x", else as decimal. A missing,
// unparsable or zero value falls back to 10000. The result is in bytes: passBoard divides it by 4
// to get samples.
uint32_t getTransferSize(const CommandTest& test)
{
    constexpr uint32_t kDefault = 10000;
    const auto it = test.attributes.find("Size");
    if (it == test.attributes.end())
        return kDefault;
    const std::string& text = it->second;
    uint32_t size = 0;
    if (text.find("0x") != std::string::npos) {
        uni::parseHexOrDecimal32(text, size, 0);
    } else {
        char* end = nullptr;
        // strtoul reports overflow through errno alone and does not reset it on success, so it has
        // to be cleared first.
        errno = 0;
        const unsigned long value = std::strtoul(text.c_str(), &end, 10);
        if (end != text.c_str() && errno == 0)
            size = static_cast<uint32_t>(value);
    }
    return size != 0 ? size : kDefault;
}

} // namespace hwtest

namespace {

using namespace hwtest;

// Serves as the configured block size, as the least number of scans passBoard will verify at once,
// and as the basis of the minimum time limit. The three uses must stay in step, or the limit may
// expire before a block is filled.
constexpr int kBlockScans = 20000;
constexpr int kMaxStarts = 5; // a sixth start ends the board's check
// At 200000 scans per second, 20 ms bring 4000 scans, so a block of 20000 takes about five passes.
constexpr uint32_t kPassMs = 20;
constexpr float kDefaultRate = 200000.0f;
constexpr const char* kTestName = "DataTransferCheck";

// State of one board during a single execute phase. It is built anew in SetDataTransferCheck, so
// start attempts and sample progress do not carry over to the next run.
struct BoardRun {
    int board;
    std::vector<int> slots;
    // Counts starts issued, including those whose command failed.
    int transferAttempts = 0;
    TransferProgress progress;
};

std::string target02(int board, const char* group)
{
    return fmt::format("BoardId{:02}/{}", board, group);
}

// Looks the entry up anew on each call, so no pointer is kept across a reload of the command
// tests. Null when the board's description has no such test.
CommandTest* transferTest(int board)
{
    return findCommandTest(boardTests(board).commandTests, kTestName);
}

template <class Scope>
void configureBoard(Scope& qorinTraceScope, int board)
{
    IfCheckServices& io = checkServices();
    std::vector<CommandTest>& tests = boardTests(board).commandTests;
    // The old entry goes before the description is loaded again, so that an earlier outcome is not
    // found in place of the fresh, undone one.
    removeCommandTests(tests, kTestName);
    executeCMDTests(board, 1, 0);
    if (transferTest(board) == nullptr)
        return;
    int state = 0;
    const int stateCode = io.getInt(board, commands::kAcqState, &state);
    if (stateCode > 0)
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(stateCode));
    // A running acquisition is left alone: neither the settings nor the stored layout are touched.
    if (state != 0) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_DAQ_ALREADY_STARTED));
        return;
    }
    // Failures of single settings are logged and the sequence goes on; the comparison of the
    // samples decides the outcome.
    const auto logged = [&](int code) {
        if (code > 0)
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(code));
    };
    logged(io.setInt(board, commands::kResetBoard, 0));
    logged(io.setInt(board, commands::kBufferBlockSize, kBlockScans));
    logged(io.setInt(board, commands::kBufferBlockCount, 100));
    // Applied from top to bottom. The "ALL" rows must come before the "BoardCNT0" rows, since
    // switching off all board counters afterwards would also remove the one under test. The
    // counter takes the acquisition clock as its source, which is why it grows by 1 per scan, and
    // it resets on a restart, which is why passBoard skips a comparison then.
    const struct {
        const char* group;
        const char* item;
        const char* value;
    } settings[] = {
        {"AcqProp", acqprop::SampleRate, "200000"},   {"AcqProp", acqprop::OperationMode, "Slave"},
        {"AcqProp", acqprop::ExtTrigger, "False"},    {"AcqProp", acqprop::ExtClk, "False"},
        {"AcqProp", acqprop::OverSampling, "Off"},    {"AIALL", channelprop::used, "False"},
        {"CNTALL", channelprop::used, "False"},           {"CNTALL", cntelement::UsedSub, "False"},
        {"DISCRETALL", channelprop::used, "False"},       {"BoardCNTALL", channelprop::used, "False"},
        {"BoardCNTALL", cntelement::UsedSub, "False"},   {"BoardCNT0", channelprop::used, "True"},
        {"BoardCNT0", channelprop::mode, "Events"},       {"BoardCNT0", cntelement::Source_A, "ACQ_CLK"},
        {"BoardCNT0", cntelement::Filter_A, "0.5"},      {"BoardCNT0", cntelement::Reset, "OnReStart"},
    };
    for (const auto& setting : settings)
        logged(io.setText(target02(board, setting.group), setting.item, setting.value));
    // The layout is read after the update, because it takes the channel flags, the buffer end and
    // the scan size from the board as now configured.
    logged(io.setInt(board, commands::kUpdateParamAll, 0));
    prepareTransferScanLayout(board);
}

// The limit covers the samples asked for, and at least two full blocks.
template <class Scope>
uint32_t timeLimitMs(Scope& qorinTraceScope, const std::vector<BoardRun>& runs)
{
    uint32_t limit = 0;
    for (const BoardRun& run : runs) {
        std::string text;
        if (const int code = checkServices().getText(target02(run.board, "AcqProp"), acqprop::SampleRate, text);
            code > 0)
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(code));
        char* end = nullptr;
        float rate = std::strtof(text.c_str(), &end);
        // Written as a negated comparison so that NaN also falls back to the default rate, along
        // with zero, negative and unreadable values.
        if (end == text.c_str() || !(rate > 0.0f))
            rate = kDefaultRate;
        // For the default size of 10000 at 200000 Hz the size gives 0.1 s and two blocks give 0.2
        // s, so the limit is 200 ms.
        const float size = static_cast<float>(getTransferSize(*transferTest(run.board)));
        const float seconds = std::max(size * 2.0f / rate, 2.0f * kBlockScans / rate);
        // The boards run at the same time, so the longest single limit serves for all instead of
        // the sum.
        limit = std::max(limit, static_cast<uint32_t>(seconds * 1000.0f));
    }
    return limit;
}

// One board's share of a pass; false when the board is not active.
bool passBoard(BoardRun& run)
{
    QORIN_TRACE_SCOPE(4, " int i_brd = {},", run.board);
    IfCheckServices& io = checkServices();
    CommandTest* test = transferTest(run.board);
    if (test == nullptr || test->state != eCR_Undone)
        return false;
    // Starts are allowed while the count is 0 to 5. After the sixth the count is 6, and the next
    // pass gives up here before looking at the buffer.
    if (run.transferAttempts > kMaxStarts) {
        test->state = eCR_Timeout;
        return false;
    }
    int state = 0;
    io.getInt(run.board, commands::kAcqState, &state);
    if (state == 0) {
        ++run.transferAttempts;
        if (io.setInt(run.board, commands::kStartAcquisition, 0) != 0)
            QORIN_LOG_DEBUG("Command start failed int i_brd = {},", run.board);
        return true;
    }
    int available = 0;
    if (io.getInt(run.board, commands::kBufferAvailNoSample, &available) == ERR_BUFFER_OVERWRITE) {
        QORIN_LOG_DEBUG("Buffer overrun. Stopping. int i_brd = {}, int availSamples = {},", run.board, available);
        if (io.setInt(run.board, commands::kStopAcquisition, 0) != 0)
            QORIN_LOG_DEBUG("CMD STOp ACQ FAILED");
        // The counter begins again after the restart, so its next value cannot follow the last one
        // remembered. The samples verified so far still count.
        run.progress.skipNextCompare = true;
        return true;
    }
    // Waits for a whole block; the board stays active meanwhile.
    if (available < kBlockScans)
        return true;
    void* position = nullptr;
    const int ok = io.getPointer(run.board, commands::kBufferActSamplePos, &position);
    // An overrun can also show up between the two queries, so it gets the same treatment here.
    if (ok == ERR_BUFFER_OVERWRITE) {
        QORIN_LOG_DEBUG("No Samples available Brd int i_brd = {}, int availSamples = {},", run.board, available);
        if (io.setInt(run.board, commands::kStopAcquisition, 0) != 0)
            QORIN_LOG_DEBUG("CMD STOP ACQ FAILED");
        run.progress.skipNextCompare = true;
        return true;
    }
    if (ok != 0) {
        QORIN_LOG_DEBUG("Unexpected error int i_brd = {}, int ok = {},", run.board, ok);
        return true;
    }
    // Bytes to 32-bit samples: the default 10000 gives 2500.
    const uint64_t needed = getTransferSize(*test) >> 2;
    const int before = test->state;
    test->state = verifyTransferSamples(transferScanLayouts.at(static_cast<size_t>(run.board)), run.slots,
                                        static_cast<const uint8_t*>(position), available, needed, run.progress,
                                        test->state);
    if (test->state == eCR_False && before != eCR_False)
        QORIN_LOG_DEBUG("Monotonous data error int i_brd = {}, float PrevMeasData[i_brd] = {:f},", run.board,
                        run.progress.previousValue);
    // The samples are released only after they were verified, because verification reads them in
    // place and the board may overwrite freed space.
    io.setInt(run.board, commands::kBufferFreeNoSample, available);
    return true;
}

// Polls all boards in turn until none is active or the time is up. The outcome is left in the
// state of each board's test entry.
void doAcquisition(std::vector<BoardRun>& runs, uint32_t timeOutMs)
{
    QORIN_TRACE_SCOPE(3, " uint32 time_out_ms = {},", timeOutMs);
    IfCheckServices& io = checkServices();
    for (BoardRun& run : runs)
        run.slots = transferScanLayouts.at(static_cast<size_t>(run.board)).scanSlots();
    const auto deadline = io.now() + std::chrono::milliseconds(timeOutMs);
    for (;;) {
        io.sleepMs(kPassMs);
        bool active = false;
        // passBoard stands on the left of the "||" so that it is called for each board; the other
        // way round, one active board would keep the following ones from being served.
        for (BoardRun& run : runs)
            active = passBoard(run) || active;
        // Tested after the pass, so a board that finishes in the last pass keeps its result and
        // only those still undone become timeouts.
        if (io.now() >= deadline) {
            for (BoardRun& run : runs)
                if (CommandTest* test = transferTest(run.board); test != nullptr && test->state == eCR_Undone)
                    test->state = eCR_Timeout;
            return;
        }
        if (!active)
            return;
    }
}

} // namespace

// Asks for each channel's "used" flag and records the slot kind, or 0. A board without a device
// record keeps its previous layout.
void hwtest::prepareTransferScanLayout(int boardNo)
{
    IfCheckServices& io = checkServices();
    const QorinBoard* board = QorinBoardMgr::instance()->getBoard(boardNo);
    if (board->getDeviceRecord() == nullptr)
        return;
    TransferScanLayout& layout = transferScanLayouts.at(static_cast<size_t>(boardNo));
    // The lists below are filled by appending, so a repeated configuration has to begin with empty
    // ones.
    layout = TransferScanLayout {};
    const auto used = [&](const std::string& target, const char* item) {
        std::string text;
        io.getText(target, item, text);
        return strcasecmp(text.c_str(), "True") == 0;
    };
    for (int i = 0; i < board->getChannelCount(0); ++i)
        layout.aiUsed.push_back(used(fmt::format("BoardId{:02}/AI{}", boardNo, i), channelprop::used) ? 1 : 0);
    for (int i = 0; i < board->getChannelCount(1); ++i) {
        const std::string target = fmt::format("BoardId{:02}/CNT{}", boardNo, i);
        layout.cntUsed.push_back(used(target, channelprop::used) ? 2 : 0);
        layout.cntSubUsed.push_back(used(target, cntelement::UsedSub) ? 3 : 0);
    }
    for (int i = 0; i < board->getChannelCount(3); ++i) {
        const std::string target = fmt::format("BoardId{:02}/BoardCNT{}", boardNo, i);
        layout.boardCntUsed.push_back(used(target, channelprop::used) ? 4 : 0);
        layout.boardCntSubUsed.push_back(used(target, cntelement::UsedSub) ? 5 : 0);
    }
    const int digital = board->getChannelCount(2);
    // Digital channels share one slot per group: 0 to 31 in the first, 32 to 47 in the second.
    // With 16 channels there is one group, with 48 there are two, and one used channel puts its
    // whole group into the scan.
    const int groups = digital > 32 ? 2 : digital > 0 ? 1 : 0;
    for (int g = 0; g < groups; ++g) {
        bool any = false;
        for (int i = g * 32; i < (g == 0 ? 32 : 48); ++i)
            any = used(fmt::format("BoardId{:02}/DISCRET{}", boardNo, i), channelprop::used) || any;
        layout.discretUsed.push_back(any ? 6 : 0);
    }
    void* end = nullptr;
    io.getPointer(boardNo, commands::kBufferEndPointer, &end);
    layout.bufferEnd = static_cast<const uint8_t*>(end);
    io.getInt(boardNo, commands::kBufferTotalMemSize, &layout.bufferMemSize);
    io.getInt(boardNo, commands::kBufferOneScanSize, &layout.scanSize);
}

// Val selects the phases; any other text does nothing and gives ERR_NONE. Unlike the CAN check,
// Target must be "Base" in any case. Failures of single boards are logged and show in the result
// documents, not in the return value.
int SetDataTransferCheck(int BrdNo, int TargetNo, const std::string& Target, const std::string& Val)
{
    QORIN_TRACE_SCOPE(3, " int BrdNo = {}, int TargetNo = {}, std::string Target = {}, std::string Val = {},", BrdNo,
                      TargetNo, Target, Val);
    std::vector<int32_t> boards;
    GetBoardIndexList(&boards, BrdNo, 0);
    if (!uni::equalsNoCase(Target.c_str(), "Base"))
        return ERR_TARGET_UNKNOWN;
    const bool configure = Val == "ConfigBrds" || Val == "TransferCheck";
    const bool execute = Val == "ExecuteBrds" || Val == "TransferCheck";
    if (configure)
        for (const int board : boards)
            configureBoard(qorinTraceScope, board);
    if (!execute || boards.empty())
        return ERR_NONE;

    std::vector<BoardRun> runs;
    // Only boards with a test entry take part, which lets the later steps use transferTest without
    // a null check.
    for (const int board : boards)
        if (transferTest(board) != nullptr)
            runs.push_back(BoardRun {board, {}, 0, {}});
    if (runs.empty())
        return ERR_NONE;
    doAcquisition(runs, timeLimitMs(qorinTraceScope, runs));
    for (const BoardRun& run : runs) {
        // The acquisition is stopped whatever the outcome, before the report is built.
        if (const int code = checkServices().setInt(run.board, commands::kStopAcquisition, 0); code > 0)
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(code));
        CommandTest* test = transferTest(run.board);
        if (test->state == eCR_Undone)
            test->state = eCR_Failure;
        if (const int code = GenerateResultXML_DataTrans(run.board, TargetNo, targetKindCode(Target)); code > 0)
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(code));
    }
    return ERR_NONE;
}

// Builds the document from the current test states, so it has to follow the run. The result of
// "BoardRamCheck", if the board has that entry, is reported here as well and counts towards
// "Passed"; an absent test does not count against the board.
int GenerateResultXML_DataTrans(int BrdNo, int TargetNo, int kind)
{
    QORIN_TRACE_SCOPE(3, " int BrdNo = {}, int TargetNo = {},", BrdNo, TargetNo);
    if (kind != 0)
        return ERR_TARGET_UNKNOWN;
    try {
        auto document = std::make_shared<pugi::xml_document>();
        prepareResultDoc(BrdNo, *document, "Base", "DataTransferCheck", "DataTransferCheck");
        pugi::xml_node check = document->document_element();
        std::vector<CommandTest>& tests = boardTests(BrdNo).commandTests;
        bool memoryPassed = true;
        if (const CommandTest* memory = findCommandTest(tests, "BoardRamCheck")) {
            writeCommandTestResult(check, 0, *memory);
            memoryPassed = commandTestPassed(*memory);
        }
        const CommandTest* transfer = findCommandTest(tests, kTestName);
        if (transfer != nullptr)
            writeCommandTestResult(check, 1, *transfer);
        const bool passed = memoryPassed && (transfer == nullptr || commandTestPassed(*transfer));
        xpugi::setAttribute(check, "Passed", passed ? "True" : "HardwareError");
        // An exception before this point leaves the earlier document in its slot.
        QorinBoardMgr::instance()->getBoard(BrdNo)->getSelfTestContext().dataTransferCheck().set(0, document);
    } catch (...) {
        QORIN_LOG_ERROR("Unknown Error");
        return ERR_HWTEST_XMLGENERATION;
    }
    return ERR_NONE;
}

int GetDataTransferCheckResult(int BrdNo, int, const std::string& Target, std::string& out)
{
    try {
        pugi::xml_document document;
        if (!uni::equalsNoCase(Target.c_str(), "Base"))
            return ERR_TARGET_UNKNOWN;
        std::vector<int32_t> boards;
        GetBoardIndexList(&boards, BrdNo, 0);
        pugi::xml_node root = document.append_child("DataTransferCheck");
        for (const int board : boards) {
            QorinBoard* qorinBoard = QorinBoardMgr::instance()->getBoard(board);
            pugi::xml_node element = appendBoardElement(root, *qorinBoard, board);
            const pugi::xml_document* stored = qorinBoard->getSelfTestContext().dataTransferCheck().get(0);
            // A board that has no stored document yet is still listed, with a placeholder check
            // marked "Undone".
            if (stored != nullptr) {
                appendStoredCheck(element, stored);
            } else {
                xpugi::setAttribute(element, "Passed", "Undone");
                pugi::xml_node check = element.append_child("Check");
                xpugi::setAttribute(check, "Target", "Base");
                xpugi::setAttribute(check, "Type", kTestName);
                xpugi::setAttribute(check, "Passed", "Undone");
            }
        }
        out = reportText(document);
    } catch (...) {
        return ERR_HWTEST_XMLGENERATION;
    }
    return ERR_NONE;
}
