/*
 * Writes the measured test cases of the test map into XML documents and later gathers those
 * documents under a board element. buildBalanceResultDocuments picks the boards and channels,
 * buildBalanceCheckDocument creates one document per channel, and the amplifier or sensor helper
 * fills in the results and supplies the verdict. The finished document goes into the board's slot
 * table for the test type, where appendBoardBalanceResults finds it again. The slots are thus the
 * link between the two halves: a channel contributes to a board element only after its document
 * has been built.
 */
#include "qorin_api/top_level_api/hwtest/balance/balance_result_document.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/services/api_support/result_texts.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_codes.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <boost/algorithm/string/predicate.hpp>
#include <fmt/format.h>

#include <array>
#include <memory>
#include <set>
#include <sstream>

namespace balance {

namespace {

// A result code with its text. Pending and Failure both read "False"; the final flag tells them
// apart and makes TestResultAsString log a result that was asked for too early.
struct ResultName {
    eTestResult code;
    const char* text;
    bool final;
};

// The lookup takes the first row of a code.
constexpr std::array<ResultName, 9> TestResultNames {{
    {eTestResult::eTR_InvalidTest, "NA", true},
    {eTestResult::eTR_Pending, "False", false},
    {eTestResult::eTR_Success, "True", true},
    {eTestResult::eTR_SetupError, "SetupError", true},
    {eTestResult::eTR_HardwareError, "HardwareError", true},
    {eTestResult::eTR_MeasError, "OverLimit", true},
    {eTestResult::eTR_Failure, "False", true},
    {eTestResult::eTR_Empty, "True", true},
    {eTestResult::eTR_NotPerformed, "Undone", true},
}};

void setAttribute(pugi::xml_node node, const char* name, const std::string& text)
{
    // An attribute that exists already is reused, because appending would leave two of the same
    // name on the node.
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(text.c_str());
}

std::string fixed6(float value)
{
    // Fixed notation with six decimals, so 0.5 becomes "0.500000" and small offsets are not
    // written with an exponent.
    return fmt::format("{:.6f}", value);
}

std::string streamed(float value)
{
    // Default stream formatting drops trailing zeros: 36.5 stays "36.5", where fixed6 would write
    // "36.500000".
    std::ostringstream text;
    text << value;
    return text.str();
}

bool atLeastSuccess(eTestResult result)
{
    // Relies on the numeric order of eTestResult: codes below eTR_Success count as not measured.
    // Renumbering the enumeration would change which cases show a limit and an offset.
    return static_cast<uint32_t>(result) >= static_cast<uint32_t>(eTestResult::eTR_Success);
}

ResultSlotTable32* slotsOf(int nBoardNo, int eTestType)
{
    BalanceSlotBlock& slots = QorinBoardMgr::instance()->getBoard(nBoardNo)->getBalanceCheckSlots();
    if (eTestType == kAmplifierBalance)
        return &slots.first();
    if (eTestType == kSensorBalance)
        return &slots.second();
    // Null tells the callers that the test type has no result table; they then store or copy
    // nothing.
    return nullptr;
}

} // namespace

std::string TestResultAsString(eTestResult result)
{
    QORIN_TRACE_SCOPE(4, " uint32 eTestResult = 0x{:08X},", static_cast<uint32_t>(result));
    for (const ResultName& row : TestResultNames) {
        if (row.code != result)
            continue;
        if (!row.final)
            QORIN_LOG_DEBUG("Illegal final result:  uint32 eTestResult = 0x{:08X},", static_cast<uint32_t>(result));
        return row.text;
    }
    return {};
}

int appendAmplifierBalanceResults(pugi::xml_node check, const std::vector<BalanceTestGroup>& groups)
{
    // The counter runs on across the groups, so the element names ID0, ID1 and so on stay unique
    // within the check.
    int n = 0;
    bool failed = false;
    bool passed = false;
    for (const BalanceTestGroup& group : groups) {
        for (const BalanceTestCase& tc : group.vTestCases) {
            pugi::xml_node id = check.append_child(("ID" + std::to_string(n++)).c_str());
            // Without a measurement the limit and the offset are written as "NA", so a leftover
            // number cannot be taken for a result.
            const bool measured = atLeastSuccess(tc.eTestResult);
            setAttribute(id, "Device", "AmplifierBalance");
            setAttribute(id, "Range", tc.ChannelInfo.Range.sRange);
            setAttribute(id, "Limit", measured ? fixed6(tc.fLimit) : "NA");
            setAttribute(id, "Passed", TestResultAsString(tc.eTestResult));
            setAttribute(id, "Coupling", tc.eCoupling == kCouplingAC ? "AC" : "DC");
            const std::string offset = measured ? fixed6(tc.fMeasValue) : "NA";
            pugi::xml_node element = id.append_child("Offset");
            element.text().set(offset.c_str());
            setAttribute(element, "RawMeas", offset);
            setAttribute(element, "RefValRaw", Scalar {0.0f, kUnitVolt}.toString());
            setAttribute(element, "Unit", unitName(tc.ChannelInfo.Range.rangeVolts.unit));
            setAttribute(element, "Passed", tc.eTestResult == eTestResult::eTR_InvalidTest ? "NA" : "True");
            // Cases with eTR_InvalidTest count neither way. A success next to an invalid case
            // gives 0, a success next to an over-limit case gives 1, and invalid cases alone give
            // 2, as does an empty list.
            if (tc.eTestResult == eTestResult::eTR_Success)
                passed = true;
            else if (tc.eTestResult != eTestResult::eTR_InvalidTest)
                failed = true;
        }
    }
    return failed ? 1 : passed ? 0 : 2;
}

// The sensor check reports a single test case, not all of them: one success is enough for the
// channel to pass. Returns whether the reported case succeeded; with no test cases it adds nothing
// and returns false.
bool appendSensorBalanceResult(pugi::xml_node check, const std::vector<BalanceTestGroup>& groups)
{
    const BalanceTestCase* chosen = nullptr;
    for (const BalanceTestGroup& group : groups) {
        for (const BalanceTestCase& tc : group.vTestCases)
            if (tc.eTestResult == eTestResult::eTR_Success) {
                // The first success in group order wins, and both loops end there.
                chosen = &tc;
                break;
            }
        if (chosen != nullptr)
            break;
    }
    // Without a success the last case of the last group that has any is reported. The loop runs to
    // its end on purpose, each non-empty group replacing the choice of the one before.
    if (chosen == nullptr)
        for (const BalanceTestGroup& group : groups)
            if (!group.vTestCases.empty())
                chosen = &group.vTestCases.back();
    if (chosen == nullptr)
        return false;
    // An overload keeps its own text in the document, yet the returned verdict is false as for
    // other failures.
    const char* passed = chosen->eTestResult == eTestResult::eTR_Overload   ? "Overload"
                         : chosen->eTestResult == eTestResult::eTR_Success ? "True"
                                                                            : "False";
    pugi::xml_node id = check.append_child("ID0");
    setAttribute(id, "Device", "SensorBalance");
    setAttribute(id, "Range", chosen->ChannelInfo.Range.sRange);
    setAttribute(id, "Passed", passed);
    pugi::xml_node offset = id.append_child("Offset");
    offset.text().set(fixed6(chosen->fMeasValue).c_str());
    setAttribute(offset, "Unit", unitName(chosen->ChannelInfo.Range.rangeVolts.unit));
    setAttribute(offset, "Passed", passed);
    return chosen->eTestResult == eTestResult::eTR_Success;
}

void buildBalanceCheckDocument(int nBoardNo, int nChannelNo)
{
    BalanceTestMap& map = testMap();
    // The test type of the map, not a parameter, selects the slot table, so the map must still
    // describe the run whose results are written.
    ResultSlotTable32* slots = slotsOf(nBoardNo, map.eTestType);
    BalanceBoardTests* board = map.find(nBoardNo);
    if (slots == nullptr || board == nullptr)
        return;
    const auto channel = board->channels.find(nChannelNo);
    // A channel outside the test map leaves its slot as it is.
    if (channel == board->channels.end())
        return;
    auto document = std::make_shared<pugi::xml_document>();
    pugi::xml_node check = document->append_child("Check");
    setAttribute(check, "Target", "AI" + std::to_string(nChannelNo));
    const bool amplifier = map.eTestType == kAmplifierBalance;
    setAttribute(check, "Type", amplifier ? "Amplifier Balance Test" : "Sensor Balance Test");
    setAttribute(check, "Test", "BalanceCheck");
    check.append_child("Averaging").text().set((std::to_string(map.nAvgTimeMs) + "msec").c_str());
    SetResultDateTime(check);
    check.append_child("BaseBoardTemp").text().set(streamed(board->BaseTemp).c_str());
    check.append_child("ConPanelTemp").text().set(streamed(board->ConTemp).c_str());
    if (amplifier) {
        const int result = appendAmplifierBalanceResults(check, channel->second.vGroups);
        // Result 2 becomes "NA", so a channel with nothing but invalid cases does not show up as
        // failed.
        setAttribute(check, "Passed", result == 0 ? "True" : result == 2 ? "NA" : "False");
    } else {
        setAttribute(check, "Passed", appendSensorBalanceResult(check, channel->second.vGroups) ? "True" : "False");
    }
    // The document is handed over last, once its verdict is written, so the slot table never
    // receives a half-built one.
    slots->set(static_cast<size_t>(nChannelNo), std::move(document));
}

void buildBalanceResultDocuments(int nBoardNo)
{
    std::vector<int32_t> boards;
    GetBoardIndexList(&boards, nBoardNo, 0);
    // The requested number is expanded to a list and intersected with the test map: boards that
    // were not tested are passed over, and so are tested boards that were not asked for.
    const std::set<int32_t> listed(boards.begin(), boards.end());
    for (const auto& [board, tests] : testMap().boards) {
        if (listed.count(board) == 0)
            continue;
        std::vector<int32_t> channels;
        GetAIChannelIndexList(&channels, board, TARGET_INDEX_ALL);
        const std::set<int32_t> known(channels.begin(), channels.end());
        for (const auto& [channel, entry] : tests.channels)
            if (known.count(channel) != 0)
                buildBalanceCheckDocument(board, channel);
    }
}

int readPassedState(pugi::xml_node element)
{
    const pugi::xml_attribute passed = element.attribute("Passed");
    if (!passed)
        return 2;
    if (boost::iequals(passed.value(), "true"))
        return 0;
    // Other texts count as failed, "Overload" and "False" among them.
    return boost::iequals(passed.value(), "NA") ? 2 : 1;
}

void appendBoardBalanceResults(pugi::xml_node parent, int nBoardNo, int nChannelNo, int eTestType)
{
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    const std::string name = boardTarget(nBoardNo);
    pugi::xml_node element = parent.append_child(name.c_str());
    setAttribute(element, "ID", name);
    setAttribute(element, "BrdName", board->getDisplayName());
    setAttribute(element, "Slot", board->getSlotNoText());
    setAttribute(element, "SerialNumber", board->getBaseSerialNumber());
    std::vector<int32_t> channels;
    // nChannelNo is expanded to a list, so one element can carry the documents of several
    // channels.
    GetAIChannelIndexList(&channels, nBoardNo, nChannelNo);
    std::set<int> states;
    if (ResultSlotTable32* slots = slotsOf(nBoardNo, eTestType)) {
        for (const int32_t channel : channels) {
            const pugi::xml_document* document = slots->get(static_cast<size_t>(channel));
            if (document == nullptr)
                continue;
            // A copy is appended because a pugixml node belongs to its document; the stored result
            // stays available for the next request.
            const pugi::xml_node copy = element.append_copy(document->document_element());
            states.insert(readPassedState(copy));
        }
    }
    // One failed channel decides the board, then one passed channel, then "NA". If no document was
    // found, the board reads "NA" when no channels were listed and "False" when channels were
    // listed but have no result.
    const char* verdict = states.count(1) != 0   ? "False"
                          : states.count(0) != 0 ? "True"
                          : states.count(2) != 0 ? "NA"
                          : channels.empty()     ? "NA"
                                                 : "False";
    setAttribute(element, "Passed", verdict);
}

} // namespace balance
