/*
 * Runs the CAN test sequences of a board and writes their outcomes as report entries. readFromNode
 * fills the steps of a CANTest, execute runs them and then combines their results, and the report
 * functions look only at CANTest_result, where 0 means passed. A step either checks the
 * transceiver's identification text or sends frames in loopback. Both reach the board through
 * checkServices(), so an installed substitute receives the calls. The loopback does not put back
 * the settings it changes.
 */
#include "qorin_api/top_level_api/hwtest/src/can_test.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/can_records.h"
#include "qorin_api/top_level_api/PropertyXML/bus_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/channel_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/cnt_property_names.h"
#include "qorin_api/top_level_api/hwtest/src/check_commands.h"
#include "qorin_api/top_level_api/hwtest/src/check_services.h"
#include "qorin_api/top_level_api/hwtest/src/test_sequences.h"
#include "qorin_api/units/result_merge.h"

#include "uni/api_support/text_utils.h"
#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>
#include <strings.h>

#include <algorithm>
#include <array>

namespace hwtest {
namespace {

constexpr int kAttempts = 3;
constexpr int kPolls = 4;
constexpr uint32_t kPollMs = 50;
constexpr int kReceiveFrames = 100;

struct Setting {
    const char* group; // below "BoardId%02i/"; empty: the step's CAN channel
    const char* item;
    const char* value;
    // When false, the call is still made, but its error is neither logged here nor counted against
    // the attempt.
    bool recorded;
};

// A bare acquisition source: only board counter 0 in the scan, the channel in loopback.
constexpr std::array<Setting, 23> kLoopbackSettings {{
    {"AcqProp", acqprop::SampleRate, "50000", true},
    {"AcqProp", acqprop::OperationMode, "Slave", true},
    {"AcqProp", acqprop::ExtTrigger, "False", true},
    {"AcqProp", acqprop::ExtClk, "False", true},
    {"AcqProp", acqprop::OverSampling, "Off", true},
    {"AI0", channelprop::mode, "CAN", false},
    {"AIALL", channelprop::used, "False", true},
    {"CNTALL", channelprop::used, "False", true},
    {"CNTALL", cntelement::UsedSub, "False", true},
    {"DISCRETALL", channelprop::used, "False", true},
    {"BoardCNTALL", channelprop::used, "False", true},
    {"BoardCNTALL", cntelement::UsedSub, "False", true},
    {"BoardCNT0", channelprop::used, "True", true},
    {"BoardCNT0", channelprop::mode, "Events", true},
    {"BoardCNT0", cntelement::Source_A, "ACQ_CLK", true},
    {"BoardCNT0", cntelement::Filter_A, "0.5", true},
    {"BoardCNT0", cntelement::Reset, "OnReStart", true},
    {"", channelpropcan::cansynccounter, "10 MHzCount", true},
    {"", channelpropcan::cantermination, "True", true},
    {"", channelpropcan::canbaudrate, "500000", true},
    {"", channelprop::used, "True", true},
    {"", channelpropcan::canloopback, "True", true},
    {"", channelpropcan::canlistenonly, "False", true},
}};

// One loopback attempt's result: an error of a call is logged and becomes the result.
class Attempt {
public:
    template <class Scope>
    void record(Scope& qorinTraceScope, int code)
    {
        // Only positive codes count as errors; zero and negative ones leave the result as it is.
        if (code > 0) {
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(code));
            result_ = combineResult(result_, code);
        }
    }
    int result() const { return result_; }
    // Overwrites instead of combining, so the verdict replaces errors recorded before it.
    void set(int code) { result_ = code; }

private:
    int result_ = 0;
};

} // namespace

void CANTestStep::readFromNode(const pugi::xml_node& node, int channelNo)
{
    channel = channelNo;
    testKind = node.attribute("Test").value();
    // Steps of other kinds keep an empty expected text. A missing attribute gives an empty one
    // too, since pugixml answers an empty string for it.
    if (strcasecmp(testKind.c_str(), "CAN_TransceiverCommunication") == 0)
        expectedTransceiverResponse = node.attribute("ExpectedTransceiverResponse").value();
}

void CANTestStep::execute(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    // The kind is matched without regard to case. An unknown kind gets 0 and so counts as passed,
    // not as left out.
    if (strcasecmp(testKind.c_str(), "CAN_Loopback") == 0)
        result = test_CANLoopback(*this, board_no);
    else if (strcasecmp(testKind.c_str(), "CAN_TransceiverCommunication") == 0)
        result = test_CANTransceiverCommunication(*this, board_no);
    else
        result = 0;
}

void CANTest::readFromNode(int channelNo, const pugi::xml_node& node)
{
    QORIN_TRACE_SCOPE(4, "");
    channel = channelNo;
    readSequence(qorinTraceScope, node, CAN_name, "Name attribute unavailable on CAN sequence",
                 [&](const pugi::xml_node& step) { CAN_steps.emplace_back().readFromNode(step, channelNo); });
}

int CANTest::execute(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {}, std::string CAN_name = {},", board_no, CAN_name);
    runSteps(qorinTraceScope, CAN_steps, board_no);
    combine();
    return 0;
}

void CANTest::combine()
{
    QORIN_TRACE_SCOPE(3, "");
    if (combineSteps(qorinTraceScope, CAN_steps, CANTest_result))
        QORIN_LOG_DEBUG("CAN test result int CANTest_result = {},", CANTest_result);
}

int test_CANTransceiverCommunication(const CANTestStep& step, int board_no)
{
    const std::string info = checkServices().transceiverInfo(board_no, step.channel);
    // An empty identification, as for an unknown board, cannot contain a non-empty expected text,
    // so such a step ends in ERR_HW_TEST.
    return uni::containsNoCase(info.c_str(), step.expectedTransceiverResponse.c_str()) ? 0 : ERR_HW_TEST;
}

// Each attempt that finds the board idle sets it up from a reset, sends identifiers 0x21 to 0x29
// one at a time, polls for received frames and takes everything down again. The first attempt with
// a received frame and no recorded error returns 0; otherwise the last attempt's result is
// returned. With nothing received, the polls alone sleep 9 x 4 x 50 ms = 1.8 s per attempt, 5.4 s
// for three.
int test_CANLoopback(CANTestStep& step, int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    IfCheckServices& io = checkServices();
    const int channel = step.channel;
    Attempt attempt;
    for (int tryNo = 0; tryNo < kAttempts; ++tryNo) {
        // Starts every attempt with a clear result, so that an error of an earlier try cannot fail
        // a later one.
        attempt = Attempt {};
        int state = 0;
        const int stateCode = io.getInt(board_no, commands::kAcqState, &state);
        attempt.record(qorinTraceScope, stateCode);
        // A board whose state cannot be read is treated as running: it is not reconfigured.
        if (state != 0 || stateCode > 0) {
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_DAQ_ALREADY_STARTED));
            attempt.set(ERR_DAQ_ALREADY_STARTED);
            continue;
        }
        attempt.record(qorinTraceScope, io.setInt(board_no, commands::kResetBoard, 0));
        attempt.record(qorinTraceScope, io.setInt(board_no, commands::kBufferBlockSize, 500));
        attempt.record(qorinTraceScope, io.setInt(board_no, commands::kBufferBlockCount, 200));
        // The table order matters: the ALL groups switch their channels off before BoardCNT0 is
        // switched on. The other way round, BoardCNTALL would turn counter 0 off again.
        for (const Setting& setting : kLoopbackSettings) {
            // For board 3 and channel 1, an AcqProp row goes to BoardId03/AcqProp and a row with
            // an empty group to BoardId03/CAN1.
            const std::string target = *setting.group != '\0'
                                           ? fmt::format("BoardId{:02}/{}", board_no, setting.group)
                                           : fmt::format("BoardId{:02}/CAN{}", board_no, channel);
            const int code = io.setText(target, setting.item, setting.value);
            if (setting.recorded)
                attempt.record(qorinTraceScope, code);
        }
        attempt.record(qorinTraceScope, io.openCAN(board_no));
        attempt.record(qorinTraceScope, io.setInt(board_no, commands::kUpdateParamAll, 0));
        attempt.record(qorinTraceScope, io.startCAN(board_no, channel));
        attempt.record(qorinTraceScope, io.setInt(board_no, commands::kStartAcquisition, 0));

        int received = 0;
        std::array<BOARD_CAN_FRAME, kReceiveFrames> buffer {};
        for (uint32_t identifier = 0x21; identifier <= 0x29; ++identifier) {
            BOARD_CAN_FRAME frame {};
            frame.channel = static_cast<uint8_t>(channel);
            frame.identifier = identifier;
            frame.dataLength = 8;
            // The payload is the characters 1 to 8, that is the bytes 0x31 to 0x38.
            for (uint8_t i = 0; i < 8; ++i)
                frame.data[i] = static_cast<uint8_t>('1' + i);
            buffer.fill(BOARD_CAN_FRAME {});
            int sent = 0;
            attempt.record(qorinTraceScope, io.writeCAN(board_no, &frame, 1, &sent));
            int count = 0;
            for (int poll = 0; poll < kPolls; ++poll) {
                int available = 0;
                // Nothing here reads the samples of the running acquisition, so each poll hands
                // back as many as are reported available.
                attempt.record(qorinTraceScope, io.getInt(board_no, commands::kBufferAvailNoSample, &available));
                attempt.record(qorinTraceScope, io.setInt(board_no, commands::kBufferFreeNoSample, available));
                io.sleepMs(kPollMs);
                // Cleared for each poll, so a read that fails without writing the count is taken
                // as no frames.
                count = 0;
                attempt.record(qorinTraceScope, io.readCAN(board_no, buffer.data(), kReceiveFrames, &count));
                if (count != 0)
                    break;
            }
            received += count;
        }
        // The teardown runs after failed calls too, since a board left running would be refused by
        // the next attempt's state check.
        attempt.record(qorinTraceScope, io.stopCAN(board_no, -1));
        attempt.record(qorinTraceScope, io.setInt(board_no, commands::kStopAcquisition, 0));
        attempt.record(qorinTraceScope, io.closeCAN(board_no));
        // No frame at all gives ERR_HW_TEST, whatever was recorded; with one frame or more the
        // recorded errors decide.
        if (received < 1)
            attempt.set(ERR_HW_TEST);
        else if (attempt.result() == 0)
            return 0;
    }
    return attempt.result();
}

std::string canChannelText(int channel)
{
    return fmt::format("CAN{}", channel);
}

void appendCANTestResults(const std::vector<CANTest>& tests, pugi::xml_node element, unsigned firstId)
{
    for (size_t i = 0; i < tests.size(); ++i) {
        // firstId lets the numbering continue after entries already in the element: with 5, two
        // tests become ID5 and ID6.
        pugi::xml_node entry = element.append_child(fmt::format("ID{}", firstId + i).c_str());
        xpugi::setAttribute(entry, "Test", tests[i].CAN_name);
        xpugi::setAttribute(entry, "Channel", canChannelText(tests[i].channel));
        // A test that has not run still holds 100010 and is reported as HardwareError too.
        xpugi::setAttribute(entry, "Passed", tests[i].CANTest_result == 0 ? "True" : "HardwareError");
    }
}

bool allCANTestsPassed(const std::vector<CANTest>& tests)
{
    // An empty list counts as passed.
    return std::all_of(tests.begin(), tests.end(), [](const CANTest& t) { return t.CANTest_result == 0; });
}

void clearCANTests(std::vector<CANTest>& tests)
{
    tests.clear();
}

} // namespace hwtest
