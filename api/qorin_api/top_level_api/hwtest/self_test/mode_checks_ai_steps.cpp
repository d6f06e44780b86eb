// The steps of the AI mode checks around the run: the temperatures and the limits they widen,
// the test list adapted channel by channel, the channels' present settings on every test, the
// bridge resistances, the hand-over of averages and the computed tests.
#include "qorin_api/top_level_api/hwtest/self_test/mode_checks_ai.h"
#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/hwtest/self_test/calc_stage_tests.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_boards.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/hardware_check_xml.h"
#include "qorin_api/units/result_merge.h"
#include "xml_wrapper/xpugi.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace mode_checks_ai_steps {

constexpr const char* kNoCalibrationTemperature = "0.0";
constexpr int32_t kAmpere = 0x00020000;
constexpr int32_t kOhm = 0x00030000;

// The settings every test carries over from the channel as it is, in this order.
constexpr std::array<const char*, 8> kInherentSettings {
    channelpropai::ailpfilter_type,  channelpropai::ailpfilter_order, channelpropai::ailpfilter_val,
    channelpropai::aihpfilter_type,  channelpropai::aihpfilter_order, channelpropai::aihpfilter_val,
    channelpropai::aiexcitation,     channelpropai::aibridgeres,
};

// The text serves both as the target of parameter reads and as the key of the excitation, range
// and unit maps, for example "BoardId1/AI3". Both uses depend on the same spelling.
std::string channelTarget(int board, int channel)
{
    return "BoardId" + std::to_string(board) + "/AI" + std::to_string(channel);
}

std::string temperatureKey(int board, const char* suffix)
{
    return "BoardId" + std::to_string(board) + suffix;
}

// Looks up without inserting, so it works on a const map and a missing key stays missing.
std::string storedOr(const std::map<std::string, std::string>& map, const std::string& key, const char* otherwise)
{
    const auto found = map.find(key);
    return found != map.end() ? found->second : otherwise;
}

// The text behind the leading decimal number: " mA" of "10 mA".
std::string unitPart(const std::string& text)
{
    // Stops at the first character that cannot belong to a number, which is usually the blank. A
    // text that is only a number is consumed entirely and gives an empty unit.
    size_t at = 0;
    while (at < text.size() && std::strchr("+-0123456789.Ee", text[at]) != nullptr)
        ++at;
    return text.substr(at);
}

// The description's "Version": 0 without it, -1 when it is no whole decimal number.
int32_t descriptionVersion(const pugi::xml_node& description)
{
    const pugi::xml_attribute attribute = description.attribute("Version");
    if (attribute.empty())
        return 0;
    int32_t version = 0;
    // A version that is present but unreadable becomes -1, which keeps it apart from a missing
    // one, read as 0.
    return parseWholeInt32(attribute.value(), version) ? version : -1;
}

} // namespace mode_checks_ai_steps

using namespace mode_checks_ai_steps;

// Fills the temperature map with three texts per board: base, connector key "_ConTemp" and
// calibration. Each board gets all three entries even when reads fail. The returned code is that
// of the last board with a failure, since a later good board does not reset it.
int ModeChecksAI::getBoardTemperatures(int nBoardNo)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo));
    int result = 0;
    for (const int b : self_meas::boardsOf(nBoardNo)) {
        const std::string target = "BoardId" + std::to_string(b);
        int codes[2] = {0, 0};
        const char* names[2] = {boardprop::BaseTemp, boardprop::ConTemp};
        const char* suffixes[2] = {"_BaseTemp", "_ConTemp"};
        for (size_t i = 0; i < 2; ++i) {
            std::string text;
            codes[i] = InternalGetParamStruct_str(target, names[i], text);
            if (codes[i] != 0) {
                logNonZero(qorinTraceScope, codes[i]);
                // The placeholder replaces whatever the failed read left in the text, so later
                // users find a defined value under the key.
                text = self_meas::kUnreadTemperature;
            }
            temperatures.emplace(temperatureKey(b, suffixes[i]), text);
        }
        // When both reads fail, the code of the second one is reported. A problem with the EEPROM
        // document further down replaces either.
        if (codes[1] != 0)
            result = codes[1];
        else if (codes[0] != 0)
            result = codes[0];
        const auto eeprom = QorinBoardMgr::instance()->getBoard(b)->getBaseEepromXml();
        // A missing EEPROM document yields an empty node, so the code below can treat a missing
        // document and a missing path alike when it stores the text.
        const pugi::xml_node node = eeprom != nullptr ? xpugi::selectChildPath(eeprom->document_element(),
                                                                               "BoardInfo/BaseCal/BaseBoardTemp")
                                                      : pugi::xml_node {};
        if (eeprom == nullptr)
            result = ERROR_XML_FILE_NOT_FOUND;
        else if (!node)
            result = ERROR_XML_PATH_NOT_FOUND;
        // The fallback is itself a number, so checkAiTestLimitUpdate can still parse it and then
        // compares the base temperature with 0.
        temperatures.emplace(temperatureKey(b, "_CalTemp"),
                             node ? self_meas::calibrationTemperatureText(xpugi::getDeepText(node))
                                  : kNoCalibrationTemperature);
    }
    return result;
}

std::string ModeChecksAI::getBaseTemp(int board) const
{
    return storedOr(temperatures, temperatureKey(board, "_BaseTemp"), self_meas::kUnreadTemperature);
}

std::string ModeChecksAI::getConTemp(int board) const
{
    return storedOr(temperatures, temperatureKey(board, "_ConTemp"), self_meas::kUnreadTemperature);
}

// Works on the texts collected by getBoardTemperatures, which must have run before. The connector
// reading plays no part here.
bool ModeChecksAI::checkAiTestLimitUpdate(int board)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int board = %d,", board));
    tempDeltaLimit = 10.0F;
    const auto base = temperatures.find(temperatureKey(board, "_BaseTemp"));
    const auto cal = temperatures.find(temperatureKey(board, "_CalTemp"));
    float baseValue = 0.0F;
    float calValue = 0.0F;
    // If either text is missing or is not entirely a number, as after a failed read, no difference
    // can be formed and the limits stay as described.
    if (base == temperatures.end() || cal == temperatures.end() ||
        !self_meas::parseWholeFloat(base->second, baseValue) || !self_meas::parseWholeFloat(cal->second, calValue))
        return false;
    // Both ends are inclusive. With a calibration temperature of 25 and a delta of 10, the limits
    // widen at 15 and below or at 35 and above, but not at 34.9.
    return baseValue <= calValue - tempDeltaLimit || baseValue >= calValue + tempDeltaLimit;
}

// Reads the channel's excitation and stores two things under its target: the text itself and the
// unit whose checkpoints do not apply. Both are stored even when the read fails; prepareTestMap
// then leaves the channel out because of the returned code.
int ModeChecksAI::getExcitationMode(int board, int channel)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int board = %d,", board), ::uni::log::intItem(" int channel = %d,", channel));
    const std::string target = channelTarget(board, channel);
    std::string text;
    const int result = InternalGetParamStruct_str(target, channelpropai::aiexcitation, text);
    logNonZero(qorinTraceScope, result);
    excitationTexts.emplace(target, text);
    // An excitation of "10 mA" excludes "V", one of "5 V" excludes "mA". Any text without "mA"
    // behind its number, an empty one included, counts as the voltage case.
    excludedUnits.emplace(target, unitPart(text).find("mA") == std::string::npos ? "mA" : "V");
    return result;
}

// The range text is kept for prepareTestMap, which attaches it to the channel's gain and offset
// tests.
int ModeChecksAI::getAdjustedRange(int board, int channel)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int board = %d,", board), ::uni::log::intItem(" int channel = %d,", channel));
    const std::string target = channelTarget(board, channel);
    std::string text;
    const int result = InternalGetParamStruct_str(target, channelpropai::airange, text);
    logNonZero(qorinTraceScope, result);
    adjustedRanges.emplace(target, text);
    return result;
}

// Rebuilds the test list from the boards' descriptions. For each channel the copied description is
// adapted to the excitation, read into tests with the range as reference, and the tests then
// receive the channel's settings. Boards or channels that lack something needed are passed over,
// so the list may end up empty while the result is still 0.
int ModeChecksAI::prepareTestMap(ModeChecksAITestList& list, int board, int channel)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int board = %d,", board), ::uni::log::intItem(" int channel = %d,", channel));
    list.clear();
    for (const int b : self_meas::boardsOf(board)) {
        // A board whose configuration was not saved could not be given back afterwards, so it gets
        // no tests.
        if (configStore.count(b) == 0)
            continue;
        QorinBoard& qorinBoard = *QorinBoardMgr::instance()->getBoard(b);
        const pugi::xml_document* document = qorinBoard.getPropertyDoc();
        // The path comes from a virtual method, which is how the completion voltage and line
        // resistance measurements reuse this whole preparation with their own descriptions.
        const pugi::xml_node selected =
            document != nullptr ? document->document_element().select_node(getTestDescriptionPath()).node()
                                : pugi::xml_node {};
        if (!selected)
            continue;
        // The adaptation below works on a copy, never on the board's document.
        pugi::xml_document copy;
        const pugi::xml_node description = copy.append_copy(selected);
        std::vector<int32_t> channels;
        GetAIChannelIndexList(&channels, b, channel);
        self_meas::keepUsedChannels(qorinBoard, channels);
        const int32_t version = descriptionVersion(selected);
        const auto backends = qorinBoard.getBackends();
        const auto calAccess = backends != nullptr ? backends->getCalAccess() : nullptr;
        for (const int32_t c : channels) {
            const std::string t = channelTarget(b, c);
            // All channels of the board share one copy. Marks set for the previous channel have to
            // be taken back first, or a current-fed channel would pass its exclusions on to a
            // voltage-fed one.
            resetInvalidCheckpoints(description);
            // Any non-zero code drops the channel, warnings included. If the excitation cannot be
            // read, the range is not asked for at all.
            if (getExcitationMode(b, c) != 0 || getAdjustedRange(b, c) != 0)
                continue;
            markInvalidCheckpoint(description, excludedUnits, t);
            // An excitation text without number and unit gives the channel nothing to check.
            if (excitationTexts[t].find(' ') == std::string::npos)
                continue;
            applyCheckpointExcitation(description, excitationTexts, t);
            _sValNode range;
            // These start values make an unfilled record recognisable: a call that returns 0 but
            // leaves ID at -1 is treated like a failure, and the NaN never reaches the tests.
            range.ID = -1;
            range.fVal = std::numeric_limits<float>::quiet_NaN();
            // Without calibration access none of the board's channels can get a hardware range, so
            // all of them are skipped here.
            if (calAccess == nullptr || calAccess->getHWRange(b, c, 2, range) != 0 || range.ID == -1)
                continue;
            // The hardware range is passed on as the only entry of the range list, given in volts.
            if (list.readTests(b, c, description, version, {Scalar {range.fVal, self_meas::kVolt}}) != 0)
                continue;
            const auto rangeText = adjustedRanges.find(t);
            // Only gain and offset tests depend on the input range; the other types keep their
            // auxiliary text as it was read.
            for (ModeChecksAITestTest* test : list.findTests(b, c)) {
                if (test->testType != ModeCheckGain && test->testType != ModeCheckOffset)
                    continue;
                if (rangeText != adjustedRanges.end())
                    test->setAuxText(rangeText->second);
                else
                    test->setState(eTR_SetupError, -1);
            }
            // Comes after reading the tests because it works on the channel's tests already in the
            // list.
            addTestRulesInherent(list, b, c);
        }
        // Done once per board after its channel loop. Inside the loop, tests of earlier channels
        // would be doubled again for each further channel: with four channels, those of the first
        // would end at 16 times their limit.
        if (checkAiTestLimitUpdate(b))
            for (ModeChecksAITestTest* test : list.findBoardTests(b))
                test->doubleLimit();
    }
    return 0;
}

// Copies the channel's present filter, excitation and bridge settings onto each of its tests, so
// that a test can be run with the channel as it is configured.
int ModeChecksAI::addTestRulesInherent(ModeChecksAITestList& list, int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      ::uni::log::intItem(" int nChannelNo = %d,", nChannelNo));
    const std::string target = channelTarget(nBoardNo, nChannelNo);
    int r = 0;
    for (ModeChecksAITestTest* test : list.findTests(nBoardNo, nChannelNo)) {
        for (const char* name : kInherentSettings) {
            std::string text;
            const int result = InternalGetParamStruct_str(target, name, text);
            logNonZero(qorinTraceScope, result);
            // The code is carried on from test to test and not reset, so once it is non-zero the
            // channel's following tests are marked as setup errors too.
            r = combineResult(r, result);
            // The setting is added even if its read failed; the state set after the loop is what
            // records the failure.
            test->addImplicitSetting({AI, "", text, name});
        }
        if (r != 0)
            test->setState(eTR_SetupError, -1);
    }
    return r;
}

// Gives completion voltage tests the bridge resistance that handOverCurrent later divides by, then
// lets the base class do its own part for all tests of the step.
int ModeChecksAI::RetrieveDynamicTestcaseData(hwctestptrvec_t filteredvec)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::RecordItem {" listtype_t::hwctestptrvec_t filteredvec = {...},"});
    for (ModeChecksAITestTest* test : filteredvec) {
        if (test->testType != ModeCheckCompletionVoltage)
            continue;
        std::string text;
        const int result =
            InternalGetParamStruct_str(channelTarget(test->boardNo, test->channel), channelpropai::aibridgeres, text);
        logNonZero(qorinTraceScope, result);
        // Only positive codes count as failures. After a warning the text is still parsed, and a
        // text that is not entirely a number fails the test in its place.
        if (result > 0) {
            test->setState(eTR_SetupError, -1);
            continue;
        }
        float ohms = 0.0F;
        if (self_meas::parseWholeFloat(text, ohms))
            test->setBridgeResistance({ohms, kOhm});
        else
            test->setState(eTR_SetupError, -1);
    }
    // The whole vector is passed on, including tests that were just set to a setup error and those
    // of other types.
    return SelfMeasExecutor<ModeChecksAITestTest>::RetrieveDynamicTestcaseData(filteredvec);
}

// Takes the averages of one acquisition, one storage per channel, and gives each to the test
// running there. Offsets and completion voltages are then handed on to tests that have not started
// yet.
int ModeChecksAI::ProcessingUpdateResults(AVGDATAACQ& pDataAcq)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::RecordItem {"void"});
    for (auto& [name, storage] : pDataAcq.mapStorage) {
        const int b = storage.nBoardNo;
        const int c = storage.nChannelNo;
        std::vector<ModeChecksAITestTest*> running;
        for (ModeChecksAITestTest* test : testList.findTests(b, c))
            if (test->state == eTR_Running)
                running.push_back(test);
        QORIN_LOG_DEBUG("{} running tests for board {}, channel {}", running.size(), b, c);
        if (running.empty())
            continue;
        // One average can serve only one test, so the first running test of the channel takes it
        // and further running ones are left untouched.
        ModeChecksAITestTest& test = *running.front();
        const std::optional<Scalar> average = self_meas::channelAverage(storage);
        // A channel that delivered no usable average fails its own test only; the loop goes on
        // with the remaining channels.
        if (!average) {
            test.setState(eTR_HardwareError, ERR_BUFFER_NO_AVAIL_DATA);
            continue;
        }
        const Scalar value = *average;
        QORIN_LOG_DEBUG("(Bd {}/Ch {}) Meas: {}", b, c, value.toString());
        QORIN_LOG_DEBUG("Bd {}/ Ch {} {}; {}", b, c, test.checkpointText, test.testTypeName());
        // Has to come before the hand-over, since handOverZero and handOverCurrent read the value
        // from the test's measured member.
        test.setMeasuredValue(value);
        if (test.testType == ModeCheckOffset)
            handOverZero(test);
        else if (test.testType == ModeCheckCompletionVoltage)
            handOverCurrent(test);
    }
    return 0;
}

// Reaches only tests still pending, so an offset test must be measured before the gain tests of
// the same checkpoint. Gain tests that are already running or judged keep the zero they had.
void ModeChecksAI::handOverZero(const ModeChecksAITestTest& test)
{
    // The kind of unit is tested before the checkpoints are compared, so a checkpoint in mA is
    // never matched against one in V.
    for (ModeChecksAITestTest* gain : testList.findPendingChannelTests(test.boardNo, test.channel))
        if (gain->operation == Meas && gain->testType == ModeCheckGain && gain->checkpoint.hasKind(test.checkpoint.unit) &&
            gain->checkpoint == test.checkpoint)
            gain->setZero(test.measured);
}

void ModeChecksAI::handOverCurrent(const ModeChecksAITestTest& test)
{
    // Without a voltage and a resistance no current can be formed, and the line resistance tests
    // keep the excitation current they have.
    if (!test.measured.hasKind(self_meas::kVolt) || !test.bridgeResistance.hasKind(kOhm))
        return;
    // Ohm's law in base units: 3.5 V measured over a bridge of 350 Ohm gives 0.01 A. Converting
    // both values first keeps a reading in mV from being off by a factor of 1000.
    const float amperes = test.measured.convertTo(self_meas::kVolt).value / test.bridgeResistance.convertTo(kOhm).value;
    // The current applies to the channel as a whole, so unlike the zero hand-over no checkpoint is
    // compared.
    for (ModeChecksAITestTest* line : testList.findPendingChannelTests(test.boardNo, test.channel))
        if (line->operation == Meas && line->testType == ModeCheckLineResistance)
            line->setExcitationCurrent({amperes, kAmpere});
}

// Passes the trace scope on, so that codes from the shared calculation are logged under this call.
int ModeChecksAI::performcalctests(int boardno)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int boardno = %d,", boardno));
    return self_meas::performCalcStageTests(qorinTraceScope, testList, boardno);
}
