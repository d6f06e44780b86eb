#pragma once

#include "uni/non_copyable.h"
#include "uni/uni_result.h"

#include <termios.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace uni {

// A POSIX serial device, raw 38400 8N1 without flow control after open. Belongs to one user,
// which serialises its calls.
class SerialPort : private NonCopyable {
public:
    // Frame-format code: data bits in bits 0-3, parity in 4-7 (0 none, 1 odd, 2 even), stop bits in
    // 8-11 (0 or 1: one, 2: two); bits 12-15 accept 0..2 and are ignored.
    static constexpr uint32_t kFormat8N1 = 0x08;
    static constexpr uint32_t kFlowNone = 0;
    static constexpr uint32_t kFlowSoftware = 0x10000;  // XON/XOFF both ways
    static constexpr uint32_t kFlowHardware = 0x20000;  // RTS/CTS

    // The terminal attribute calls; tests replace them to see and shape what a device keeps.
    struct TerminalCalls {
        std::function<int(int, termios*)> getAttributes = ::tcgetattr;
        std::function<int(int, int, const termios*)> setAttributes = ::tcsetattr;
    };

    SerialPort();
    explicit SerialPort(TerminalCalls calls);
    ~SerialPort();

    // Closes a device that is open, then opens and configures path. 0 or -1.
    UniResult open(const std::string& devicePath);
    // Puts back the settings the device had before open.
    void close();

    UniResult setBaudrate(uint32_t baud);
    UniResult getBaudrate();
    UniResult setFrameFormat(uint32_t code);
    UniResult getFrameFormat();
    UniResult setFlowControl(uint32_t code);
    UniResult getFlowControl();
    // Each read takes its own time-out; kept for callers that set one.
    UniResult setTimeout(int value);

    // Reads until a read ends with a line feed; a negative time-out blocks. The time-out is one
    // budget for the whole line. Bytes after a line feed in the same read stay in out.
    UniResult readLine(std::string& out, int timeoutMs);
    // Reads exactly count bytes, blocking; fewer only at end of stream.
    UniResult readCount(std::string& out, int count);
    UniResult bytesAvailable();
    UniResult write(const std::string& text);

private:
    // Discards pending input, applies current_ at once and reads the result back.
    bool applyAndReadBack(termios& readBack);
    // Applies current_; -9 unless the given control and input bits read back as set.
    UniResult applyAndCheck(tcflag_t controlBits, tcflag_t inputBits);
    // The device's settings as they are now: 0, -1 when closed, -9 when they cannot be read.
    UniResult readSettings(termios& settings);
    bool isOpen() const { return descriptor_ != -1; }

    TerminalCalls calls_;
    int descriptor_ = -1;
    termios current_ {};
    termios saved_ {};
    bool savedValid_ = false;
    std::array<char, 256> readBuffer_ {};
    std::string devicePath_;
};

} // namespace uni
