#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/testing/fake_uart_backend.h"
#include "qorin_api/testing/fake_update_services.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qn_testing {

// A GPS receiver on a board UART that speaks a small language of its own: it talks at one
// rate and hears only what the UART sends at that rate. Each read, while the UART runs at
// its rate, yields its next output line (ending with CR, the LF starting the line after it)
// after `lineMs`; otherwise the read waits its whole time-out and times out.
// "TEST\r\n" makes it answer "ANSWER <rate>"; "BAUD <rate>\r\n" switches its rate.
class FakeGpsReceiver : public gps::IfGPSHWAccess, public FakeUpdateServices::Uart {
public:
    FakeGpsReceiver(FakeUartBackend& uart, uint32_t baud) : rate(baud), uart_(uart) {}

    std::string getCommTestRequest(int, int) const override { return testCommand; }
    bool checkCommTestAnswer(int, int, const std::string& line, uint32_t baud) const override
    {
        return line.rfind("ANSWER " + std::to_string(baud), 0) == 0;
    }
    std::string getSetBdRateCommand(const QorinUartChannelBlock&, uint32_t baud) const override
    {
        return "BAUD " + std::to_string(baud) + "\r\n";
    }
    std::string getNMEAEnableString(const QorinUartChannelBlock&) const override { return nmeaCommand; }
    std::string getFramedCommand(const std::string& command) const override { return command + "\r\n"; }
    std::vector<std::string> getReceiverSettingStrings(const QorinUartChannelBlock&) const override
    {
        return settingsCommands;
    }

    int write(const std::string& text) override
    {
        received.push_back(text);
        if (uart_.baudRate != rate)
            return 0; // garbage to the receiver
        if (text == "TEST\r\n" && answersTest)
            pending.push_back("ANSWER " + std::to_string(rate));
        else if (text.rfind("BAUD ", 0) == 0)
            rate = static_cast<uint32_t>(std::stoul(text.substr(5)));
        return 0;
    }
    int flush(int, uint64_t&) override
    {
        ++flushes;
        return 0;
    }
    int readLine(int timeoutMs, std::string& line, uint64_t& clockMs) override
    {
        ++reads;
        if (uart_.baudRate == rate && (!pending.empty() || !output.empty())) {
            clockMs += lineMs;
            std::string next;
            if (!pending.empty()) {
                next = pending.front();
                pending.erase(pending.begin());
            } else {
                next = output[outputIndex++ % output.size()];
            }
            line = (startOfLine ? "" : "\n") + next + "\r";
            startOfLine = false;
            return 0;
        }
        clockMs += static_cast<uint64_t>(timeoutMs);
        return ERR_INTERNAL_ERROR;
    }

    std::string testCommand = "TEST\r\n";
    std::string nmeaCommand;
    std::vector<std::string> settingsCommands;
    bool answersTest = true;
    std::vector<std::string> output; // sentences it sends on its own, in turn
    uint64_t lineMs = 100;
    uint32_t rate;
    std::vector<std::string> received;
    std::vector<std::string> pending;
    int flushes = 0;
    int reads = 0;

private:
    FakeUartBackend& uart_;
    size_t outputIndex = 0;
    bool startOfLine = true;
};

} // namespace qn_testing
