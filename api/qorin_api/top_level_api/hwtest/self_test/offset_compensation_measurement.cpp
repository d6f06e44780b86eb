/*
 * Measures the AI offsets at each channel's present input range and stores one result per channel.
 * A start is refused while steps of an earlier run are open; otherwise configurations are saved,
 * board and channel pairs chosen and their steps read from the board's description. During the run
 * each step takes its range as checkpoint, and averages from the background task become measured
 * values. Boards that are acquiring for a client can take part, which limits the channels chosen
 * and what is written back at the end.
 */
#include "qorin_api/top_level_api/hwtest/self_test/offset_compensation_measurement.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_range_operations.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_boards.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/services/self_meas/description_reading.h"
#include "qorin_api/top_level_api/src/hardware_check_xml.h"
#include "xml_wrapper/xpugi.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace offset_compensation {

struct AcqPropRow {
    const char* szItem;
    const char* value;
};
// Applied from top to bottom before the run; SetupImplicitAcqProps stops at the first entry that
// fails.
constexpr std::array<AcqPropRow, 3> sMap {{
    {acqprop::OperationMode, "Slave"},
    {acqprop::ExtClk, "False"},
    {acqprop::ExtTrigger, "False"},
}};

OffsetCompensationMeasurement& executor()
{
    return SelfTestAISingleton::instance()->offsetCompensationMeasurement();
}

// The channel number is checked before it is used as an index, so a number outside the table or a
// board without a record simply counts as unused.
bool channelUsed(int board, int channel)
{
    const QorinDeviceRecord* record = deviceRecord(board);
    return record != nullptr && channel >= 0 && channel < kAiChannelBlocks &&
           record->m_ai_channels[static_cast<size_t>(channel)].Used == 1;
}

bool acquiring(int board)
{
    return QorinBoardMgr::instance()->getBoard(board)->isAcquisitionRunning();
}

} // namespace offset_compensation

using namespace offset_compensation;

// The ranges are only passed through. prepareTestMap hands in an empty list, because the
// checkpoints are set later from the channel's range.
int OffsetCompensationMeasurementTestList::readTests(int32_t boardNo, int32_t channel, const pugi::xml_node& description,
                                                     int32_t version, const std::vector<Scalar>& ranges)
{
    return self_meas_reading::readDescription(*this, boardNo, channel, description, version, ranges);
}

int OffsetCompensationMeasurementTestList::checkHeader(const pugi::xml_node& description, int32_t version)
{
    // The element name must match exactly and the element must carry attributes; otherwise the
    // description is refused with 2.
    if (description.type() != pugi::node_element ||
        std::string_view(description.name()) != "OffsetCompensationMeasurement" || !xpugi::hasAttributes(description))
        return 2;
    int32_t read = 0;
    // The attribute is parsed again and compared with the version the caller found, so a missing,
    // unreadable or differing version refuses the description.
    if (description.attribute("Version").empty() ||
        !parseWholeInt32(xpugi::getAttributeText(description.attribute("Version")), read) || read != version)
        return 2;
    return 0;
}

int OffsetCompensationMeasurementTestList::readBoardSettings(int32_t boardNo, int32_t channel,
                                                            const pugi::xpath_node_set& settings)
{
    return self_meas_reading::readSettings(settings, getBoardSettings(boardNo, channel));
}

// Collects every test element below the given checkpoint nodes. The list of ranges is not used
// here.
int OffsetCompensationMeasurementTestList::readCheckpoints(int32_t boardNo, int32_t channel, int32_t version,
                                                          const pugi::xpath_node_set& checkpoints,
                                                          const std::vector<Scalar>&)
{
    for (const pugi::xpath_node& node : checkpoints)
        for (pugi::xml_node element = node.node().first_child(); element; element = element.next_sibling()) {
            // Child nodes also include comments and text, which are no tests.
            if (element.type() != pugi::node_element)
                continue;
            HWChecksAITestTest test(version, boardNo, channel);
            // A test that cannot be read is left out without affecting the others or the result.
            if (test.readTest(element) == 0)
                tests.push_back(test);
        }
    return 0;
}

int OffsetCompensationMeasurement::performMeasurement(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_ITEMS(3, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      ::uni::log::intItem(" int nChannelNo = %d,", nChannelNo));
    // An unfinished step belongs to a run that still holds the list and the saved
    // configurations, on whatever board.
    if (!allTestsFinished(TARGET_BOARD_ALL))
        return ERR_BOARD_ALREADY_STARTED;
    configStore.clear();
    if (const int saved = PushBoardConfig(configStore, nBoardNo); saved != 0) {
        logNonZero(qorinTraceScope, saved);
        QORIN_LOG_DEBUG("was not able to store away current Board-Configurations - aborting");
    }
    ChannelPairs pairs;
    for (const int board : self_meas::boardsOf(nBoardNo)) {
        // Only boards with a stored configuration take part, as restoreBoardConfig can give back
        // nothing else.
        if (configStore.count(board) == 0)
            continue;
        std::vector<int32_t> channels;
        GetAIChannelIndexList(&channels, board, nChannelNo);
        // On an idle board all requested channels are measured. On an acquiring board only those
        // in use are, so asking for channels 0 to 3 with 0 and 2 in use yields two pairs.
        for (const int32_t channel : channels)
            if (!acquiring(board) || channelUsed(board, channel))
                pairs.emplace_back(board, channel);
    }
    prepareTestMap(testList, pairs);
    // The list has to be complete at this point, because the run works through the steps that
    // prepareTestMap put into it.
    return runTests(qorinTraceScope, nBoardNo, false);
}

// Builds the step list from explicit pairs rather than from a board and channel selection, so the
// choice made by performMeasurement is kept as it is.
int OffsetCompensationMeasurement::prepareTestMap(OffsetCompensationMeasurementTestList& list, const ChannelPairs& pairs)
{
    QORIN_TRACE_ITEMS(4);
    list.clear();
    struct Description {
        pugi::xml_node node;
        int version = -1;
    };
    // Keeps the description found for each board, so its document is searched once and not again
    // for each of its channels.
    std::map<int, Description> descriptions;
    for (const auto& [board, channel] : pairs) {
        auto found = descriptions.find(board);
        if (found == descriptions.end()) {
            Description description;
            const pugi::xml_document* document = QorinBoardMgr::instance()->getBoard(board)->getPropertyDoc();
            if (document != nullptr)
                description.node = findOffsetCompensationTest(document->document_element(), &description.version);
            // Stored even when nothing was found. The empty node then stands for "no description"
            // and spares the board's other channels the search.
            found = descriptions.emplace(board, description).first;
        }
        // Channels without the feature get no steps; storeResult later leaves their slots as they
        // are.
        if (found->second.node && IsChannelAIFeatureSupported(board, channel, "OffsetCompensation"))
            list.readTests(board, channel, found->second.node, found->second.version, {});
    }
    return 0;
}

// Sets the acquisition properties the measurement needs on one board. A failure is reported
// through the state of the board's steps, while the return value stays 0.
int OffsetCompensationMeasurement::SetupImplicitAcqProps(hwctestvec_t& testvec, int boardno)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::RecordItem {" hwctestvec_t testvec = {...},"},
                      ::uni::log::intItem(" int boardno = %d,", boardno));
    const std::string target = self_meas::boardTarget(boardno, "/AcqProp");
    for (const AcqPropRow& row : sMap) {
        const int result = InternalSetParamStruct_str(target, row.szItem, row.value);
        logNonZero(qorinTraceScope, result);
        // Negative codes are logged but accepted; only a positive one counts as a failure.
        if (result > 0) {
            QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "Failed to setup AcquisitionProp: ",
                           (::uni::log::CStringItem {" const char* sMap[i].szItem = '%s' (0x%p),",
                                                     " const char* sMap[i].szItem = %s (0x%p),", row.szItem}));
            // One refused property is enough to make the board's steps unusable, so the remaining
            // ones are not tried.
            testvec.setBoardState(boardno, eTR_SetupError);
            break;
        }
    }
    return 0;
}

// Fixes each step's checkpoint at the time it is about to run, using the range the channel has
// then. Only the range is needed, so the base class version is not called.
int OffsetCompensationMeasurement::RetrieveDynamicTestcaseData(hwctestptrvec_t filteredvec)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::RecordItem {" listtype_t::hwctestptrvec_t filteredvec = {...},"});
    for (HWChecksAITestTest* step : filteredvec) {
        const std::string target = self_meas::boardTarget(step->boardNo, ("/AI" + std::to_string(step->channel)).c_str());
        std::string text;
        const int result = InternalGetParamStruct_str(target, channelpropai::airange, text);
        logNonZero(qorinTraceScope, result);
        // The text is used as checkpoint only if the read gave no positive code. A text that
        // setCheckpoint refuses ends in the same setup error.
        if (result > 0 || step->setCheckpoint(text) != 0)
            step->setState(eTR_SetupError, -1);
    }
    return 0;
}

int OffsetCompensationMeasurement::HWTestAIProcessingFunc(void*, int nSamplesProcessed, void* pDataAcq,
                                                          FreeSamplesHandler fAcquisition, CompletionCallback fError,
                                                          void*)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nSamplesProcessed = %d,", nSamplesProcessed),
                      ::uni::log::pointerItem(" void* pDataAcq = 0x%p,", pDataAcq),
                      ::uni::log::pointerItem(" void* fAcquisition = 0x%p,", reinterpret_cast<void*>(fAcquisition)));
    // The executor belongs to the singleton and not to the callback's arguments, so its existence
    // is checked before it is fetched.
    if (!SelfTestAISingleton::hasInstance())
        return ERR_HW_TEST;
    if (pDataAcq == nullptr)
        return ERR_INTERNAL_ERROR;
    executor().process(nSamplesProcessed, *static_cast<AVGDATAACQ*>(pDataAcq), fAcquisition, fError);
    return 0;
}

void OffsetCompensationMeasurement::AbnormalBackgroundTermination(void*, int nBoardNo, int error)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo));
    // The board number only goes into the trace; endRun gets just the error code.
    executor().endRun(error);
}

// Gives each channel's average to its running step and also offers it as zero to a gain step that
// is still waiting at the same checkpoint.
void OffsetCompensationMeasurement::handOverMeasuredValues(AVGDATAACQ& record)
{
    QORIN_TRACE_ITEMS(4);
    for (auto& [name, storage] : record.mapStorage) {
        const int b = storage.nBoardNo;
        const int c = storage.nChannelNo;
        std::vector<HWChecksAITestTest*> running;
        for (HWChecksAITestTest* step : testList.findTests(b, c))
            if (step->state == eTR_Running)
                running.push_back(step);
        QORIN_LOG_DEBUG("{} running tests for board {}, channel {}", running.size(), b, c);
        if (running.empty())
            continue;
        // The first running step of the channel takes the average; any others keep their state.
        HWChecksAITestTest& step = *running.front();
        const std::optional<Scalar> average = self_meas::channelAverage(storage);
        // Missing data ends this channel's step as a hardware error, and the other channels are
        // still processed.
        if (!average) {
            step.setState(eTR_HardwareError, ERR_BUFFER_NO_AVAIL_DATA);
            continue;
        }
        const Scalar value = *average;
        QORIN_LOG_DEBUG("(Bd {}/Ch {}) Meas: {}", b, c, value.toString());
        QORIN_LOG_DEBUG("Bd {}/ Ch {} {}; {}", b, c, step.checkpointText, step.testTypeName());
        step.setMeasuredValue(value);
        for (HWChecksAITestTest* gain : testList.findTests(b, c))
            if (gain->state == eTR_Pending && gain->testType == Gain && gain->operation == Meas &&
                gain->checkpoint.hasKind(step.checkpoint.unit) && gain->checkpoint == step.checkpoint) {
                // The search ends here, so only the first matching gain step receives the zero.
                // ModeChecksAI::handOverZero, in contrast, serves all that match.
                gain->setZero(value);
                break;
            }
    }
}

int OffsetCompensationMeasurement::performCalcTests(int board)
{
    QORIN_TRACE_ITEMS(4);
    // The measurement computes nothing: a computed step stays undone.
    return testList.findFirstPendingTest(board, Calc).empty() ? 0 : ERR_HW_TEST;
}

void OffsetCompensationMeasurement::restoreBoardConfig(int board, bool hadTests)
{
    // Given back once: the entry goes with it. A board the client acquires on keeps its buffer.
    if (configStore.count(board) == 0)
        return;
    // The full set applies to a board at rest. While the board is acquiring it is replaced below
    // by a set without kPopRestoreBlocks: the channel update if the board had tests, the general
    // update otherwise.
    uint8_t flags = kPopRestoreBlocks | kPopUpdateAll;
    if (acquiring(board))
        flags = hadTests ? kPopUpdateChannels : kPopUpdateAll;
    popBoardConfig(configStore, board, flags);
}

// Builds the result of each channel from its steps and passes on the error the run ended with, so
// the documents can reflect a run that broke off.
int OffsetCompensationMeasurement::storeResult(int nBoardNo, int32_t error)
{
    QORIN_TRACE_ITEMS(4);
    QorinBoard& board = *QorinBoardMgr::instance()->getBoard(nBoardNo);
    const int channels = std::min(board.getAiChannelCount(), kAiChannelBlocks);
    for (int c = 0; c < channels; ++c) {
        // A channel without steps in this run keeps the result it already has: after measuring
        // channel 2 alone, the stored results of channels 0 and 1 are unchanged.
        const auto steps = testList.findTests(nBoardNo, c);
        if (!steps.empty())
            board.getOffsetCompensationSlots().set(static_cast<size_t>(c), buildCheckResult(nBoardNo, c, steps, error));
    }
    return 0;
}
