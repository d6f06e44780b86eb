#include "system_firmware.h"

#include <fmt/core.h>

namespace qorinet_sys {

SystemFirmware::SystemFirmware(const std::string& devicePath, uint32_t baudRate, std::ostream& out)
    : out_(out)
{
    uni::nowUs(lastActivityUs_);
    open(devicePath);
    setBaudrate(baudRate);
    setFrameFormat(kFormat8N1);
    setFlowControl(kFlowNone);
    setTimeout(100);
    std::string opening = "#SDN:\r";
    request(opening);
}

SystemFirmware::~SystemFirmware() { close(); }

void SystemFirmware::logMsg(const std::string& prefix, const std::string& message)
{
    out_ << fmt::format("[{}s {:06}us] SystemFirmware::logMsg: ", lastActivityUs_ / 1'000'000,
                        lastActivityUs_ % 1'000'000)
         << prefix << message << std::endl;
}

int SystemFirmware::request(std::string& text)
{
    uni::nowUs(lastActivityUs_);
    if (logEnabled_)
        logMsg("req:", text);
    if (const int written = write(text); written < 0)
        return written;
    text.clear();
    if (const int read = readLine(text, kReplyTimeoutMs); read < 0)
        return read;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!text.empty() && text.front() == '#')
        text.erase(0, 1);
    uni::nowUs(lastActivityUs_);
    if (logEnabled_)
        logMsg("ret:", text);
    return 0;
}

void SystemFirmware::triggerReboot()
{
    std::string trigger = "#CS:\r";
    request(trigger);
}

} // namespace qorinet_sys
