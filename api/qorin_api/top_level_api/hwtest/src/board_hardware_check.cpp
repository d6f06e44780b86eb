#include "qorin_api/top_level_api/hwtest/src/board_hardware_check.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"
#include "qorin_api/top_level_api/services/api_support/result_texts.h"
#include "qorin_api/top_level_api/services/board_config/saved_configs.h"
#include "qorin_api/top_level_api/hwtest/hardware_check_reports.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"
#include "qorin_api/top_level_api/hwtest/src/board_memory_checks.h"
#include "qorin_api/top_level_api/hwtest/src/check_reports.h"
#include "qorin_api/top_level_api/hwtest/src/check_services.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks_can.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/api_props/api_property_names.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include "uni/api_support/text_utils.h"
#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>
#include <strings.h>

#include <memory>
#include <vector>

namespace {

using namespace hwtest;

constexpr int kTargetIndexAll = 100000;
constexpr const char* kCanTestsQuery = "./HardwareCheck[@Target='CANBase']/*[@Type='CAN']";

std::vector<int32_t> boardList(int board_no)
{
    std::vector<int32_t> boards;
    GetBoardIndexList(&boards, board_no, 0);
    return boards;
}

bool isCon(const std::string& target)
{
    return strcasecmp(target.c_str(), "Con") == 0;
}

bool startsWith(const std::string& text, const char* prefix)
{
    return uni::equalsNoCase(text.c_str(), prefix);
}

QorinBoard& boardOf(int boardNo)
{
    return *QorinBoardMgr::instance()->getBoard(boardNo);
}

bool anyAcquisitionRunning(const std::vector<int32_t>& boards)
{
    for (const int board : boards) {
        const QorinBoard& qorinBoard = boardOf(board);
        if (qorinBoard.getDeviceRecord() != nullptr && qorinBoard.isAcquisitionRunning())
            return true;
    }
    return false;
}

std::string passedOf(const pugi::xml_document* stored)
{
    return storedRoot(stored).attribute("Passed").value();
}

// The channels of a selection and their texts from one self-test context's channel table.
std::string channelsPassed(SelfTestContext& context, int boardNo, int channel)
{
    std::vector<int32_t> channels;
    GetAIChannelIndexList(&channels, boardNo, channel);
    if (channels.empty())
        return "NA";
    std::vector<std::string> texts;
    for (const int ch : channels) {
        const pugi::xml_document* node = context.channelNodes().get(static_cast<size_t>(ch));
        if (node == nullptr)
            texts.emplace_back("Undone");
        else if (const pugi::xml_node root = node->document_element())
            texts.emplace_back(root.attribute("Passed").value());
    }
    return getOverallResult(texts, static_cast<int>(channels.size()));
}

void appendChannelChecks(pugi::xml_node parent, SelfTestContext& context, int boardNo, int channel,
                         const char* placeholderType)
{
    std::vector<int32_t> channels;
    GetAIChannelIndexList(&channels, boardNo, channel);
    for (const int ch : channels) {
        const pugi::xml_document* node = context.channelNodes().get(static_cast<size_t>(ch));
        if (node == nullptr) {
            pugi::xml_node check = parent.append_child("Check");
            xpugi::setAttribute(check, "Target", fmt::format("AI{}", ch));
            xpugi::setAttribute(check, "Type", placeholderType);
            xpugi::setAttribute(check, "Passed", "Undone");
        } else if (const pugi::xml_node root = node->document_element()) {
            parent.append_copy(root);
        }
    }
}

void appendStoredOrPlaceholder(pugi::xml_node parent, const pugi::xml_document* stored, const char* target)
{
    if (stored != nullptr && stored->document_element()) {
        parent.append_copy(stored->document_element());
        return;
    }
    pugi::xml_node check = parent.append_child("Check");
    xpugi::setAttribute(check, "Target", target);
    xpugi::setAttribute(check, "Type", "HardwareCheck");
    xpugi::setAttribute(check, "Passed", "Undone");
}

// The stored result's pass text, "Undone" without one when the description has tests, else
// nothing (false).
bool collectPassed(std::vector<std::string>& texts, const pugi::xml_document* stored, int boardNo,
                   const char* query)
{
    if (stored == nullptr) {
        if (!hasTests(boardNo, query))
            return false;
        texts.emplace_back("Undone");
        return true;
    }
    const pugi::xml_attribute passed = storedRoot(stored).attribute("Passed");
    if (!passed)
        return false;
    texts.emplace_back(passed.value());
    return true;
}

} // namespace

int runI2CCheckStep(int board_no, int TargetNo, const std::string& Target)
{
    for (const int board : boardList(board_no)) {
        checkServices().setText(boardTarget(board), boardprop::i2ccheck, "");
        if (const int code = GenerateResultXML_HWCHECK(board, TargetNo, targetKindCode(Target)); code != 0)
            return code;
    }
    return 0;
}

int runDataTransferCheckStep(int board_no, int, const std::string& Target)
{
    if (isCon(Target))
        return 0;
    const std::string target =
        board_no == TARGET_BOARD_ALL ? std::string("BoardIdAll/Base") : fmt::format("BoardId{}/Base", board_no);
    int code = checkServices().setText(target, boardprop::datatransfercheck, "ConfigBrds");
    if (code == 0)
        code = checkServices().setText(target, boardprop::datatransfercheck, "ExecuteBrds");
    return code;
}

int runCANCheckStep(int board_no, int TargetNo, const std::string& Target)
{
    if (isCon(Target))
        return 0;
    for (const int board : boardList(board_no)) {
        checkServices().setText(boardTarget(board), boardprop::cancheck, "");
        if (const int code = GenerateResultXML_CAN(board, TargetNo, targetKindCode(Target)); code != 0)
            return code;
    }
    return 0;
}

int runAIHardwareCheckStep(int board_no, int, const std::string& Target, const std::string& Val)
{
    if (isCon(Target))
        return 0;
    const std::string target =
        board_no == TARGET_BOARD_ALL ? std::string("BoardIdAll/AiAll") : fmt::format("BoardId{}/AiAll", board_no);
    return checkServices().setText(target, channelpropai::aihardwarecheck, Val);
}

int SetHardwareCheck(int board_no, int TargetNo, const std::string& Target, const std::string& Val)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {}, int TargetNo = {}, std::string Target = {}, std::string Val = {},",
                      board_no, TargetNo, Target, Val);
    _mBoardConfig saved;
    if (const int code = PushBoardConfig(saved, board_no); code > 0) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(code));
        QORIN_LOG_DEBUG("was not able to store away current Board-Configurations - aborting");
        return code;
    }
    const auto run = [&]() -> int {
        const std::vector<int32_t> boards = boardList(board_no);
        if (anyAcquisitionRunning(boards))
            return ERR_COMMAND_NOT_ALLOWED;
        if (!Target.empty() && !startsWith(Target, "Base") && !startsWith(Target, "Con"))
            return ERR_TARGET_UNKNOWN;
        int stepResult = 0;
        if (strcasecmp(Val.c_str(), "ExcitationTest") != 0) {
            using Step = int (*)(int, int, const std::string&);
            for (const Step step : {&runI2CCheckStep, &executeCMDTests_BoardRam, &runDataTransferCheckStep,
                                    &executeCMDTests_GA_PIN, &runCANCheckStep}) {
                stepResult = step(board_no, TargetNo, Target);
                if (stepResult != 0)
                    break;
            }
        }
        if (Target.empty() && stepResult == 0)
            stepResult = runAIHardwareCheckStep(board_no, TargetNo, Target, Val);
        if (boards.empty())
            return stepResult != 0 ? ERR_HW_TEST : 0;
        int result = 0;
        for (const int board : boards) {
            result = GenerateResultXML_HWCHECK(board, TargetNo, targetKindCode(Target));
            if (result != 0)
                break;
        }
        return result;
    };
    const int result = run();
    if (!saved.empty())
        PopBoardConfig(saved, kPopRestoreBlocks);
    return result;
}

int GenerateResultXML_HWCHECK(int BrdNo, int TargetNo, int kind)
{
    QORIN_TRACE_SCOPE(3, " int BrdNo = {}, int TargetNo = {}, int kind = {},", BrdNo, TargetNo, kind);
    if (kind < 0 || kind > 2)
        return ERR_TARGET_UNKNOWN;
    try {
        SelfTestContext& context = boardOf(BrdNo).getSelfTestContext();
        Brd_Test& tests = boardTests(BrdNo);
        if (kind != 1) {
            auto document = std::make_shared<pugi::xml_document>();
            prepareResultDoc(BrdNo, *document, "Base", "HardwareCheck", "I2CCheck");
            pugi::xml_node check = document->document_element();
            appendI2CTestResults(tests.i2cBaseTests, check, 0);
            auto position = static_cast<unsigned>(tests.i2cBaseTests.size());
            bool passed = allI2CTestsPassed(tests.i2cBaseTests);
            for (const CommandTest& test : tests.commandTests) {
                writeCommandTestResult(check, position++, test);
                passed = passed && commandTestPassed(test);
            }
            xpugi::setAttribute(check, "Passed", passed ? "True" : "HardwareError");
            context.hardwareCheckBase().set(0, document);
        }
        if (kind != 0) {
            auto document = std::make_shared<pugi::xml_document>();
            prepareResultDoc(BrdNo, *document, "Con", "HardwareCheck", "I2CCheck");
            pugi::xml_node check = document->document_element();
            appendI2CTestResults(tests.i2cConTests, check, 0);
            xpugi::setAttribute(check, "Passed", allI2CTestsPassed(tests.i2cConTests) ? "True" : "HardwareError");
            context.hardwareCheckConnector().set(0, document);
        }
    } catch (...) {
        QORIN_LOG_ERROR("Unknown Error");
        return ERR_HWTEST_XMLGENERATION;
    }
    return ERR_NONE;
}

std::string getHardwareCheckPassed(int boardNo, int TargetNo, const std::string& Target)
{
    SelfTestContext& context = boardOf(boardNo).getSelfTestContext();
    if (strcasecmp(Target.c_str(), "Base") == 0) {
        const pugi::xml_document* stored = context.hardwareCheckBase().get(0);
        return stored != nullptr ? passedOf(stored) : hasTests(boardNo, kBaseTestsQuery) ? "Undone" : "";
    }
    if (isCon(Target)) {
        const pugi::xml_document* stored = context.hardwareCheckConnector().get(0);
        return stored != nullptr ? passedOf(stored) : hasTests(boardNo, kConTestsQuery) ? "Undone" : "";
    }
    if (strcasecmp(Target.c_str(), "Ai") == 0)
        return channelsPassed(context, boardNo, TargetNo);
    if (!Target.empty())
        return "Target Unknown";
    std::vector<std::string> texts;
    collectPassed(texts, context.hardwareCheckConnector().get(0), boardNo, kConTestsQuery);
    collectPassed(texts, context.hardwareCheckBase().get(0), boardNo, kBaseTestsQuery);
    collectPassed(texts, context.canCheck().get(0), boardNo, kCanBaseTestsQuery);
    const QorinBoard& board = boardOf(boardNo);
    if (board.getDeviceRecord() != nullptr && board.getChannelCount(0) > 0)
        texts.push_back(channelsPassed(context, boardNo, kTargetIndexAll));
    return getOverallResult(texts, static_cast<int>(texts.size()));
}

int GetHardwareCheck(int board_no, int TargetNo, const std::string& Target, std::string& out)
{
    const bool base = Target.empty() || startsWith(Target, "Base");
    const bool con = Target.empty() || startsWith(Target, "Con");
    const bool ai = Target.empty() || startsWith(Target, "AI");
    if (!base && !con && !ai)
        return ERR_TARGET_UNKNOWN;
    try {
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("HardwareCheck");
        std::string version;
        if (checkServices().getText("driver/api", apiprop::version, version) != 0)
            version.clear();
        xpugi::setAttribute(root, "ApiVersion", version);
        for (const int board : boardList(board_no)) {
            QorinBoard& qorinBoard = boardOf(board);
            pugi::xml_node element = appendBoardElement(root, qorinBoard, board);
            xpugi::setAttribute(element, "BaseFirmwareVersion", qorinBoard.getBaseFirmwareText());
            if (qorinBoard.hasMcuAccess())
                xpugi::setAttribute(element, "MCUFirmwareVersion", qorinBoard.getMcuFirmwareText());
            xpugi::setAttribute(element, "Passed", getHardwareCheckPassed(board, TargetNo, Target));
            SelfTestContext& context = qorinBoard.getSelfTestContext();
            if (base && hasTests(board, kBaseTestsQuery))
                appendStoredOrPlaceholder(element, context.hardwareCheckBase().get(0), "Base");
            if (con && hasTests(board, kConTestsQuery))
                appendStoredOrPlaceholder(element, context.hardwareCheckConnector().get(0), "Con");
            if (base && hasTests(board, kCanTestsQuery))
                appendStoredOrPlaceholder(element, context.canCheck().get(0), "CAN");
            if (ai)
                appendChannelChecks(element, context, board, Target.empty() ? kTargetIndexAll : TargetNo,
                                    "HardwareCheck");
        }
        out = reportText(document);
    } catch (...) {
        return ERR_HWTEST_XMLGENERATION;
    }
    return ERR_NONE;
}

int GetHWCheckRangeResult(int board_no, int TargetNo, const std::string& Target, std::string& out)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("HardwareCheckRange");
    SelfTestAI& executor = SelfTestAISingleton::instance()->selfTestAI();
    if (!executor.allTestsFinished(board_no)) {
        xpugi::setAttribute(root, "EstDuration", executor.getEstimatedDuration(board_no).toString());
    } else {
        for (const int board : boardList(board_no)) {
            QorinBoard& qorinBoard = boardOf(board);
            pugi::xml_node element = appendBoardElement(root, qorinBoard, board);
            const int channel = Target.empty() ? kTargetIndexAll : TargetNo;
            SelfTestContext& context = qorinBoard.getSelfTestContext2();
            xpugi::setAttribute(element, "Passed", channelsPassed(context, board, channel));
            appendChannelChecks(element, context, board, channel, "HardwareCheckRange");
        }
    }
    out = reportText(document);
    return ERR_NONE;
}

IfHardwareCheckReports& hwtest::boardHardwareCheckReports()
{
    class Reports final : public IfHardwareCheckReports {
    public:
        int32_t GetHardwareCheck(int32_t nBoardNo, int32_t nChannelNo, const std::string& target,
                                 std::string& sval) override
        {
            return ::GetHardwareCheck(nBoardNo, nChannelNo, target, sval);
        }
        int32_t GetHWCheckRangeResult(int32_t nBoardNo, int32_t nChannelNo, const std::string& target,
                                      std::string& sval) override
        {
            return ::GetHWCheckRangeResult(nBoardNo, nChannelNo, target, sval);
        }
    };
    static Reports reports;
    return reports;
}
