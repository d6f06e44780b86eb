/*
 * Drives a serial line through termios and plain reads and writes on one descriptor. The wanted
 * settings live in current_: a setter changes its own bits there, sends the whole structure to the
 * device and reads it back to see what was kept. Getters ask the device afresh, so they also
 * report changes made elsewhere. open saves the earlier settings before it applies its own, and
 * close puts them back. Results share one integer: zero or a positive value on success, a negative
 * code on failure.
 */
#include "uni/serial/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace uni {
namespace {

// One less than readBuffer_ holds. It caps each read, so readCount gets 600 bytes in at least
// three: 255, 255 and 90.
constexpr size_t kReadChunk = 255;

// Searched in both directions: by number in setBaudrate, by constant in getBaudrate. A rate
// missing here, such as 230400, is an invalid argument to the first and a system error from the
// second.
constexpr std::array<std::pair<uint32_t, speed_t>, 11> kSpeeds {{
    {110, B110},
    {300, B300},
    {600, B600},
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
}};

// The position is the number of data bits minus 5, so CS8 is at 3. Both directions of the frame
// code rely on this order.
constexpr std::array<tcflag_t, 4> kCharacterSizes {CS5, CS6, CS7, CS8};

const speed_t* speedOf(uint32_t baud)
{
    for (const auto& [number, constant] : kSpeeds) {
        if (number == baud)
            return &constant;
    }
    return nullptr;
}

// Fields of the frame-format code.
struct FrameFormat {
    // Four bits each, from the lowest up: 0x218 is 8 data bits, parity 1 (odd) and stop code 2.
    // Bits above 15 are cut off, so 0x10208 means 0x208.
    uint32_t dataBits;
    uint32_t parity;
    uint32_t stopBits;
    uint32_t ignored;

    explicit FrameFormat(uint32_t code)
        : dataBits(code & 0xF)
        , parity((code >> 4) & 0xF)
        , stopBits((code >> 8) & 0xF)
        , ignored((code >> 12) & 0xF)
    {
    }

    // setFrameFormat must check this before it indexes kCharacterSizes: fewer than 5 data bits
    // would wrap the unsigned index.
    bool valid() const { return dataBits >= 5 && dataBits <= 8 && parity <= 2 && stopBits <= 2 && ignored <= 2; }
};

constexpr tcflag_t kFrameControlBits = CSIZE | PARENB | PARODD | CSTOPB;
constexpr tcflag_t kSoftwareFlowBits = IXON | IXOFF;

} // namespace

SerialPort::SerialPort()
    : SerialPort(TerminalCalls {})
{
}

SerialPort::SerialPort(TerminalCalls calls)
    : calls_(std::move(calls))
{
}

SerialPort::~SerialPort() { close(); }

UniResult SerialPort::open(const std::string& devicePath)
{
    close();
    const int descriptor = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (descriptor == -1)
        return kUniNotOpen;
    descriptor_ = descriptor;
    devicePath_ = devicePath;
    savedValid_ = calls_.getAttributes(descriptor_, &saved_) == 0;

    current_ = termios {};
    // ICRNL turns a received carriage return into the line feed that readLine ends on.
    current_.c_iflag = ICRNL | IGNPAR;
    current_.c_oflag = 0;
    current_.c_cflag = CS8 | CREAD | CLOCAL;
    current_.c_lflag = 0;
    // A read waits for one byte and then takes what is there, so on a terminal a read of 0 bytes
    // means a hang-up, not a quiet line.
    current_.c_cc[VMIN] = 1;
    current_.c_cc[VTIME] = 0;
    current_.c_cc[VEOF] = 4;
    ::cfsetispeed(&current_, B38400);
    ::cfsetospeed(&current_, B38400);
    ::tcflush(descriptor_, TCIFLUSH);
    // The result is not looked at: a path that is no terminal opens too, and its setters and
    // getters then answer a system error.
    calls_.setAttributes(descriptor_, TCSANOW, &current_);
    return kUniOk;
}

void SerialPort::close()
{
    if (isOpen()) {
        // Never write back settings that could not be read: they would be all zero.
        if (savedValid_)
            calls_.setAttributes(descriptor_, TCSANOW, &saved_);
        ::close(descriptor_);
    }
    descriptor_ = -1;
    savedValid_ = false;
    devicePath_.clear();
}

bool SerialPort::applyAndReadBack(termios& readBack)
{
    ::tcflush(descriptor_, TCIFLUSH);
    // tcsetattr reports success when it could make only some of the changes, hence the read-back.
    return calls_.setAttributes(descriptor_, TCSANOW, &current_) == 0 && calls_.getAttributes(descriptor_, &readBack) == 0;
}

UniResult SerialPort::applyAndCheck(tcflag_t controlBits, tcflag_t inputBits)
{
    // Only the bits the caller changed are compared; a device may alter others. After a mismatch
    // current_ still holds the request, so the next setter sends it again.
    termios readBack {};
    if (!applyAndReadBack(readBack) || (readBack.c_cflag & controlBits) != (current_.c_cflag & controlBits)
        || (readBack.c_iflag & inputBits) != (current_.c_iflag & inputBits))
        return kUniSystemError;
    return kUniOk;
}

UniResult SerialPort::readSettings(termios& settings)
{
    if (!isOpen())
        return kUniNotOpen;
    return calls_.getAttributes(descriptor_, &settings) == 0 ? kUniOk : kUniSystemError;
}

UniResult SerialPort::setBaudrate(uint32_t baud)
{
    if (!isOpen())
        return kUniNotOpen;
    const speed_t* speed = speedOf(baud);
    if (speed == nullptr)
        return kUniInvalidArgument;
    ::cfsetispeed(&current_, *speed);
    ::cfsetospeed(&current_, *speed);
    // Both directions must have taken the speed.
    termios readBack {};
    if (!applyAndReadBack(readBack) || ::cfgetispeed(&readBack) != *speed || ::cfgetospeed(&readBack) != *speed)
        return kUniSystemError;
    return kUniOk;
}

UniResult SerialPort::getBaudrate()
{
    termios settings {};
    if (const UniResult read = readSettings(settings); read != kUniOk)
        return read;
    const speed_t speed = ::cfgetospeed(&settings);
    for (const auto& [number, constant] : kSpeeds) {
        if (constant == speed)
            return static_cast<UniResult>(number);
    }
    return kUniSystemError;
}

UniResult SerialPort::setFrameFormat(uint32_t code)
{
    if (!isOpen())
        return kUniNotOpen;
    const FrameFormat format(code);
    if (!format.valid())
        return kUniInvalidArgument;

    current_.c_cflag &= ~kFrameControlBits;
    // Parity needs two flags: PARENB switches it on for the line, INPCK has received bytes
    // checked. Both are cleared first, so parity 0 needs no branch.
    current_.c_iflag &= ~INPCK;
    current_.c_cflag |= kCharacterSizes[format.dataBits - 5];
    if (format.parity == 1) {
        current_.c_cflag |= PARENB | PARODD;
        current_.c_iflag |= INPCK;
    } else if (format.parity == 2) {
        current_.c_cflag |= PARENB;
        current_.c_iflag |= INPCK;
    }
    if (format.stopBits == 2)
        current_.c_cflag |= CSTOPB;

    return applyAndCheck(kFrameControlBits, INPCK);
}

UniResult SerialPort::getFrameFormat()
{
    termios settings {};
    if (const UniResult read = readSettings(settings); read != kUniOk)
        return read;
    const auto size = std::find(kCharacterSizes.begin(), kCharacterSizes.end(), settings.c_cflag & CSIZE);
    // CSIZE masks exactly the four values in the table, so the search finds one.
    UniResult code = static_cast<UniResult>(5 + (size - kCharacterSizes.begin()));
    if ((settings.c_cflag & PARENB) && (settings.c_iflag & INPCK))
        code += (settings.c_cflag & PARODD) ? 0x10 : 0x20;
    if (settings.c_cflag & CSTOPB)
        code += 0x200;
    // CS7 with PARENB, INPCK and CSTOPB gives 7 + 0x20 + 0x200 = 0x227. Stop code 1 and the
    // ignored bits do not come back: 0x128 reads as 0x28.
    return code;
}

UniResult SerialPort::setFlowControl(uint32_t code)
{
    if (!isOpen())
        return kUniNotOpen;
    if (code != kFlowNone && code != kFlowSoftware && code != kFlowHardware)
        return kUniInvalidArgument;
    // Both kinds are cleared first, or a change from software to hardware would leave both on.
    current_.c_iflag &= ~kSoftwareFlowBits;
    current_.c_cflag &= ~CRTSCTS;
    if (code == kFlowSoftware)
        current_.c_iflag |= kSoftwareFlowBits;
    else if (code == kFlowHardware)
        current_.c_cflag |= CRTSCTS;

    return applyAndCheck(CRTSCTS, kSoftwareFlowBits);
}

UniResult SerialPort::getFlowControl()
{
    termios settings {};
    if (const UniResult read = readSettings(settings); read != kUniOk)
        return read;
    const bool hardware = settings.c_cflag & CRTSCTS;
    const tcflag_t software = settings.c_iflag & kSoftwareFlowBits;
    // Mixed settings have no code of their own and read as none: both kinds together, or just one
    // of IXON and IXOFF.
    if (software == kSoftwareFlowBits)
        return hardware ? static_cast<UniResult>(kFlowNone) : static_cast<UniResult>(kFlowSoftware);
    if (software == 0 && hardware)
        return static_cast<UniResult>(kFlowHardware);
    return static_cast<UniResult>(kFlowNone);
}

UniResult SerialPort::setTimeout(int)
{
    return isOpen() ? kUniOk : kUniNotOpen;
}

UniResult SerialPort::readLine(std::string& out, int timeoutMs)
{
    if (!isOpen())
        return kUniNotOpen;
    out.clear();
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    int total = 0;
    for (;;) {
        if (timeoutMs >= 0) {
            // Rounded up, so that 0.4 ms left waits 1 ms and does not time out early. The floor of
            // 0 matters because poll takes a negative time as "wait forever".
            const auto left = std::max(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()),
                                       std::chrono::milliseconds(0));
            pollfd entry {descriptor_, POLLIN, 0};
            const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
            if (ready == 0)
                return kUniTimeout;
            if (ready < 0 || (entry.revents & POLLNVAL))
                return kUniSystemError;
        }
        const ssize_t got = ::read(descriptor_, readBuffer_.data(), kReadChunk);
        if (got < 0)
            return kUniSystemError;
        // A last line without a line feed is returned by its length; the next call, with nothing
        // read, answers end of stream.
        if (got == 0)
            return total > 0 ? total : kUniEndOfStream;
        out.append(readBuffer_.data(), static_cast<size_t>(got));
        total += static_cast<int>(got);
        // Only the last byte of a read counts: after "one\ntw" the loop reads on.
        if (readBuffer_[static_cast<size_t>(got) - 1] == '\n')
            return total;
    }
}

UniResult SerialPort::readCount(std::string& out, int count)
{
    if (!isOpen())
        return kUniNotOpen;
    out.clear();
    if (count < 0)
        return kUniInvalidArgument;
    int total = 0;
    while (total < count) {
        const size_t wanted = std::min(kReadChunk, static_cast<size_t>(count - total));
        const ssize_t got = ::read(descriptor_, readBuffer_.data(), wanted);
        if (got < 0)
            return kUniSystemError;
        if (got == 0)
            return total > 0 ? total : kUniEndOfStream;
        out.append(readBuffer_.data(), static_cast<size_t>(got));
        total += static_cast<int>(got);
    }
    return total;
}

UniResult SerialPort::bytesAvailable()
{
    if (!isOpen())
        return kUniNotOpen;
    int waiting = 0;
    if (::ioctl(descriptor_, FIONREAD, &waiting) != 0)
        return kUniSystemError;
    return waiting;
}

UniResult SerialPort::write(const std::string& text)
{
    if (!isOpen())
        return kUniNotOpen;
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t done = ::write(descriptor_, text.data() + written, text.size() - written);
        if (done < 0)
            return kUniSystemError;
        // A write may take only part of the text; the next one starts behind it.
        written += static_cast<size_t>(done);
    }
    return static_cast<UniResult>(text.size());
}

} // namespace uni
