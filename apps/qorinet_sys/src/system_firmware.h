#pragma once

// The serial link to the enclosure's front-panel micro-controller, used during the node reboot.

#include "uni/process_time.h"
#include "uni/serial/serial_port.h"

#include <cstdint>
#include <iostream>
#include <string>

namespace qorinet_sys {

class SystemFirmware : public uni::SerialPort {
public:
    static constexpr int kReplyTimeoutMs = 500;

    // Opens and sets up the port and announces the link ("#SDN:"); failures show up as errors of
    // the later exchanges.
    SystemFirmware(const std::string& devicePath, uint32_t baudRate, std::ostream& out = std::cout);
    ~SystemFirmware();

    void setLogEnabled(bool enabled) { logEnabled_ = enabled; }
    uni::TimeStampUs lastActivityUs() const { return lastActivityUs_; }

    // "[<s>s <us, 6 digits>us] SystemFirmware::logMsg: " + prefix + message, flushed.
    void logMsg(const std::string& prefix, const std::string& message);
    // Writes text and reads one reply line (within 500 ms) into it, without a leading "#" and
    // without its line end. 0, or the failing port operation's result.
    int request(std::string& text);
    void triggerReboot();

private:
    std::ostream& out_;
    bool logEnabled_ = false;
    uni::TimeStampUs lastActivityUs_ = 0;
};

} // namespace qorinet_sys
