// The steps of the AI hardware checks around the run: the test list, the temperatures and the
// limits they widen, the hand-over of averages, the computed tests and the result stores.
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai.h"
#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/hwtest/self_test/ai_check_documents.h"
#include "qorin_api/top_level_api/hwtest/self_test/calc_stage_tests.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_boards.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/hardware_check_xml.h"
#include "qorin_api/units/result_merge.h"
#include "xml_wrapper/xpugi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace self_test_ai_steps {

// The name under which findDescription looks up the check in the board's property document. The
// range check has its own table because the names differ: type 1 is "StandardTest" here and
// "Standard" there.
const char* hardwareCheckName(int testType)
{
    switch (testType) {
    case 1: return "StandardTest";
    case 2: return "FactoryTest";
    case 3: return "ExcitationTest";
    case 4: return "HSMULTI_IEPE_Test";
    default: return "";
    }
}

const char* rangeCheckName(int testType)
{
    switch (testType) {
    case 1: return "Standard";
    case 2: return "FactoryTest";
    default: return "";
    }
}

// The returned node is a handle into the board's property document and is valid only as long as
// that document. Without a document the node is empty, which callers test for, and version keeps
// the value the caller gave it.
pugi::xml_node findDescription(QorinBoard& board, const char* name, int* version)
{
    const pugi::xml_document* document = board.getPropertyDoc();
    if (document == nullptr)
        return {};
    return findHardwareCheckTest(document->document_element(), version, name);
}

using self_meas::calibrationTemperatureText;
using self_meas::keepUsedChannels;

// The boards of the expansion whose configuration was saved, with the channels asked for;
// the others take no part.
template <class PerBoard>
void forSavedBoards(const _mBoardConfig& saved, int board, int channel, PerBoard perBoard)
{
    // A fresh channel list is built for each board and passed by reference, so the callback may
    // narrow it without affecting the next board.
    for (const int b : self_meas::boardsOf(board)) {
        if (saved.count(b) == 0)
            continue;
        std::vector<int32_t> channels;
        GetAIChannelIndexList(&channels, b, channel);
        perBoard(b, *QorinBoardMgr::instance()->getBoard(b), channels);
    }
}

// Works on all tests the list holds for the board, so it has to run once, after the last channel
// is read: a second call would make the limits four times as wide. IEPEBias tests keep their
// limits in either check, OpenInputOffset tests only when spareOpenInput is set.
void doubleLimits(HWChecksAITestList& list, int board, bool spareOpenInput)
{
    for (HWChecksAITestTest* test : list.findBoardTests(board))
        if (test->testType != IEPEBias && !(spareOpenInput && test->testType == OpenInputOffset))
            test->doubleLimit();
}

// Its own name: the mode checks' temperatureKey puts no separator before the suffix, and in a
// unity batch with them these calls would bind to it.
std::string boardTemperatureKey(int board, const std::string& name)
{
    // Board 3 and "CalTemp" give "BoardId3_CalTemp".
    return "BoardId" + std::to_string(board) + "_" + name;
}

// Writes a document for each channel from 0 up, not just for those asked for; a channel without
// tests gets one generated from an empty test list. The context passed in decides which set of
// documents is replaced.
int storeDocuments(SelfTestContext& context, int board, HWChecksAITestList& list, int32_t error,
                   const std::string& base, const std::string& con)
{
    QorinBoard* qorinBoard = QorinBoardMgr::instance()->getBoard(board);
    // The board may report more channels than there are document blocks, so the smaller number
    // bounds the index.
    const int channels = std::min(qorinBoard->getAiChannelCount(), kAiChannelBlocks);
    for (int c = 0; c < channels; ++c)
        context.channelNodes().set(static_cast<size_t>(c),
                                   GenerateResultXML_AICheck(c, error, list.findTests(board, c), base, con));
    return 0;
}

} // namespace self_test_ai_steps

using namespace self_test_ai_steps;

int SelfTestAI::prepareTestMap(HWChecksAITestList& list, int board, int channel, int testType)
{
    list.clear();
    forSavedBoards(configStore, board, channel, [&](int b, QorinBoard& qorinBoard, std::vector<int32_t>& channels) {
        int version = 0;
        const pugi::xml_node description = findDescription(qorinBoard, hardwareCheckName(testType), &version);
        if (!description) {
            // With no description there is nothing to run, so documents of an earlier check are
            // emptied instead of being left to pass for new results. This happens before
            // keepUsedChannels, and so covers all channels asked for.
            for (const int32_t c : channels)
                if (pugi::xml_document* stored = qorinBoard.getSelfTestContext().channelNodes().get(static_cast<size_t>(c)))
                    stored->reset();
            return;
        }
        keepUsedChannels(qorinBoard, channels);
        for (const int32_t c : channels)
            list.readTests(b, c, description, version, {});
        // Comes after the reading loop, as only tests already in the list are widened.
        if (checkAiTestLimitUpdate(b))
            doubleLimits(list, b, true);
    });
    return 0;
}

// Follows the same path as prepareTestMap, but reads each channel's present range first and passes
// it to readTests to select the tests. Open input tests are widened here too.
int SelfTestAI::prepareTestMapForRange(HWChecksAITestList& list, int board, int channel, int testType)
{
    list.clear();
    forSavedBoards(configStore, board, channel, [&](int b, QorinBoard& qorinBoard, std::vector<int32_t>& channels) {
        int version = 0;
        const pugi::xml_node description = findDescription(qorinBoard, rangeCheckName(testType), &version);
        if (!description)
            return;
        keepUsedChannels(qorinBoard, channels);
        const auto backends = qorinBoard.getBackends();
        const auto calAccess = backends != nullptr ? backends->getCalAccess() : nullptr;
        for (const int32_t c : channels) {
            _sValNode range;
            // A channel without a readable range is left out and adds no tests. The null check has
            // to stay first, since the call after it goes through the pointer; a range ID of -1
            // counts as no range even when the call succeeds.
            if (calAccess == nullptr || calAccess->getHWRange(b, c, 2, range) != 0 || range.ID == -1)
                continue;
            list.readTests(b, c, description, version, {Scalar {range.fVal, self_meas::kVolt}});
        }
        if (checkAiTestLimitUpdate(b))
            doubleLimits(list, b, false);
    });
    return 0;
}

bool SelfTestAI::checkAiTestLimitUpdate(int board)
{
    float base = 0.0F;
    float cal = 0.0F;
    // A text that is not wholly a number, such as "25.0 C", makes the limits wide, so an unknown
    // temperature never leads to the narrow ones.
    if (!self_meas::parseWholeFloat(getBaseTemp(board), base) || !self_meas::parseWholeFloat(getCalTemp(board), cal))
        return true;
    // Both borders are included: with a calibration at 25.0, a base of 35.0 or 15.0 doubles the
    // limits, and 34.5 does not.
    return base <= cal - 10.0F || base >= cal + 10.0F;
}

// Goes through all boards even when a reading fails and merges the codes. Each board ends up with
// three stored texts, so the values of an earlier check are replaced in any case.
int SelfTestAI::getBoardTemperatures(int board)
{
    int result = 0;
    for (const int b : self_meas::boardsOf(board)) {
        result = combineResult(result, updateTemperatureFromSensor(b, boardprop::BaseTemp));
        result = combineResult(result, updateTemperatureFromSensor(b, boardprop::ConTemp));
        // Default for a board whose EEPROM document or calibration entry is missing. The limit
        // check then compares against 25.0, while the code below still reports the missing entry
        // to the caller.
        std::string text = "25.0";
        int code = ERROR_XML_FILE_NOT_FOUND;
        const auto eeprom = QorinBoardMgr::instance()->getBoard(b)->getBaseEepromXml();
        if (eeprom != nullptr)
            if (const pugi::xml_node node =
                    xpugi::selectChildPath(eeprom->document_element(), "BoardInfo/BaseCal/BaseBoardTemp")) {
                text = calibrationTemperatureText(xpugi::getDeepText(node));
                code = 0;
            }
        storeTemperature(b, "CalTemp", text);
        result = combineResult(result, code);
    }
    return result;
}

// Any code other than 0 discards the text read and stores the marker for an unread temperature, so
// an older value can't be mistaken for a present one.
int SelfTestAI::updateTemperatureFromSensor(int board_id, const std::string& temperature_name)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int board_id = %d,", board_id),
                      (::uni::log::TextItem {" std::string temperature_name = '%s',", temperature_name}));
    std::string text;
    const int result = InternalGetParamStruct_str("BoardId" + std::to_string(board_id), temperature_name, text);
    if (result != 0) {
        logNonZero(qorinTraceScope, result);
        text = self_meas::kUnreadTemperature;
    }
    storeTemperature(board_id, temperature_name, text);
    return result;
}

void SelfTestAI::storeTemperature(int board, const std::string& name, const std::string& text)
{
    temperatures[boardTemperatureKey(board, name)] = text;
}

// A board that was never read gives the same marker as a failed reading, so callers need to handle
// one case only. The two getters below work alike.
std::string SelfTestAI::getBaseTemp(int board) const
{
    const auto found = temperatures.find(boardTemperatureKey(board, boardprop::BaseTemp));
    return found != temperatures.end() ? found->second : self_meas::kUnreadTemperature;
}

std::string SelfTestAI::getConTemp(int board) const
{
    const auto found = temperatures.find(boardTemperatureKey(board, boardprop::ConTemp));
    return found != temperatures.end() ? found->second : self_meas::kUnreadTemperature;
}

std::string SelfTestAI::getCalTemp(int board) const
{
    const auto found = temperatures.find(boardTemperatureKey(board, "CalTemp"));
    return found != temperatures.end() ? found->second : self_meas::kUnreadTemperature;
}

int SelfTestAI::performcalctests(int boardno)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int boardno = %d,", boardno));
    // Uses the scope that the trace macro above declares, so the macro has to stay in front of
    // this call.
    return self_meas::performCalcStageTests(qorinTraceScope, testList, boardno);
}

// The hardware check writes to the board's first self-test context and the range check to the
// second, so neither replaces the documents of the other. Both take the temperature texts stored
// at the start of the check, not new readings.
int SelfTestAI::storeHWCheckResults(int board, int32_t error)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", board));
    return storeDocuments(QorinBoardMgr::instance()->getBoard(board)->getSelfTestContext(), board, testList, error,
                          getBaseTemp(board), getConTemp(board));
}

int SelfTestAI::storeHWCheckRangeResults(int board, int32_t error)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", board));
    return storeDocuments(QorinBoardMgr::instance()->getBoard(board)->getSelfTestContext2(), board, testList, error,
                          getBaseTemp(board), getConTemp(board));
}
