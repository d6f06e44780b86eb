#pragma once

// One CAN test sequence of a board's hardware-check description, bound to one CAN channel.

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace hwtest {

struct CANTestStep {
    int result = 100010; // not run
    std::string testKind;
    std::string expectedTransceiverResponse;
    int channel = 0;

    void readFromNode(const pugi::xml_node& node, int channelNo);
    void execute(int board_no);
};

class CANTest {
public:
    int channel = 0;
    std::string CAN_name;
    std::vector<CANTestStep> CAN_steps;
    int CANTest_result = 100010; // not run

    void readFromNode(int channelNo, const pugi::xml_node& node);
    // Runs the steps until one does not answer 0. Always 0; the outcome is in the members.
    int execute(int board_no);
    void combine();
};

// Sends nine frames in loopback on the step's channel; up to three attempts.
int test_CANLoopback(CANTestStep& step, int board_no);
// 0 when the channel's transceiver names the expected text, else ERR_HW_TEST.
int test_CANTransceiverCommunication(const CANTestStep& step, int board_no);

// "CAN" followed by the channel number.
std::string canChannelText(int channel);
void appendCANTestResults(const std::vector<CANTest>& tests, pugi::xml_node element, unsigned firstId);
bool allCANTestsPassed(const std::vector<CANTest>& tests);
void clearCANTests(std::vector<CANTest>& tests);

} // namespace hwtest
