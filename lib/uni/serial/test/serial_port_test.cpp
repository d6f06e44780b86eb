/*
 * Tests the serial port against three kinds of device. A pseudo-terminal shows real line
 * behaviour: time-outs, hang-ups, partial transfers. It cannot keep parity or fewer than eight
 * data bits, so those settings are tested on an in-memory terminal handed to the port as its
 * attribute calls. Plain files and /dev/null show what a descriptor that is no terminal answers.
 * The expected numbers are the port's result codes: -1 not open, -5 invalid argument, -8 time-out,
 * -9 system error, -14 end of stream.
 */
#include "uni/serial/serial_port.h"

#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace serial_port_test {

using Clock = std::chrono::steady_clock;

// A pseudo-terminal pair stands in for the serial line: the port opens the slave by its path,
// the test plays the device on the master.
class SerialPortTest : public ::testing::Test {
protected:
    // openpty opens both ends. The test keeps its own slave descriptor beside the one the port
    // opens by path, so it can set the line up before the port opens it and inspect it after the
    // port has closed.
    void SetUp() override
    {
        char name[256] = {};
        ASSERT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
        path_ = name;
    }
    void TearDown() override
    {
        port_.close();
        closeMaster();
        if (slave_ != -1)
            ::close(slave_);
    }

    void device(const std::string& text) const
    {
        ASSERT_EQ(::write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void closeMaster()
    {
        if (master_ != -1)
            ::close(master_);
        // Marks the master as closed, so TearDown does not close the number again after a test
        // that hung up itself.
        master_ = -1;
    }
    termios slaveSettings() const
    {
        termios settings {};
        ::tcgetattr(slave_, &settings);
        return settings;
    }
    void setSlave(const termios& settings) const { ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &settings), 0); }

    int master_ = -1;
    int slave_ = -1;
    std::string path_;
    uni::SerialPort port_;
};

TEST_F(SerialPortTest, OpenSetsRaw38400EightNoneOneAndCloseRestores)
{
    termios before = slaveSettings();
    ::cfsetospeed(&before, B9600);
    ::cfsetispeed(&before, B9600);
    // Speed and local flags differ from what open sets, so that both the change and the restoring
    // show.
    before.c_lflag |= ICANON | ECHO;
    setSlave(before);

    ASSERT_EQ(port_.open(path_), 0);
    EXPECT_EQ(port_.getBaudrate(), 38400);
    EXPECT_EQ(port_.getFrameFormat(), 0x08);
    EXPECT_EQ(port_.getFlowControl(), 0);
    const termios opened = slaveSettings();
    // ISIG off as well: a received control character arrives as data and raises no signal.
    EXPECT_EQ(opened.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(opened.c_iflag & (ICRNL | IGNPAR), static_cast<tcflag_t>(ICRNL | IGNPAR));
    EXPECT_EQ(opened.c_cc[VMIN], 1);
    EXPECT_EQ(opened.c_cc[VTIME], 0);

    port_.close();
    const termios after = slaveSettings();
    EXPECT_EQ(::cfgetospeed(&after), static_cast<speed_t>(B9600));
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    port_.close();  // twice is harmless
}

TEST_F(SerialPortTest, EveryOperationOnAClosedPortIsRefused)
{
    uni::SerialPort never;
    EXPECT_EQ(never.open(path_ + "-missing"), -1);
    // Must still be there at the end: the reads check for a closed port before they clear their
    // output.
    std::string out = "kept";
    EXPECT_EQ(never.setBaudrate(38400), -1);
    EXPECT_EQ(never.getBaudrate(), -1);
    EXPECT_EQ(never.setFrameFormat(0x08), -1);
    EXPECT_EQ(never.getFrameFormat(), -1);
    EXPECT_EQ(never.setFlowControl(0), -1);
    EXPECT_EQ(never.getFlowControl(), -1);
    EXPECT_EQ(never.setTimeout(100), -1);
    EXPECT_EQ(never.readLine(out, 10), -1);
    EXPECT_EQ(never.readCount(out, 1), -1);
    EXPECT_EQ(never.bytesAvailable(), -1);
    EXPECT_EQ(never.write("x"), -1);
    EXPECT_EQ(out, "kept");

    ASSERT_EQ(port_.open(path_), 0);
    EXPECT_EQ(port_.setTimeout(100), 0);
    port_.close();
    EXPECT_EQ(port_.getBaudrate(), -1);
}

TEST_F(SerialPortTest, BaudRates)
{
    ASSERT_EQ(port_.open(path_), 0);
    for (uint32_t baud : {110u, 300u, 600u, 1200u, 2400u, 4800u, 9600u, 19200u, 38400u, 57600u, 115200u}) {
        EXPECT_EQ(port_.setBaudrate(baud), 0) << baud;
        EXPECT_EQ(port_.getBaudrate(), static_cast<int>(baud));
    }
    for (uint32_t baud : {0u, 230400u, 14400u})
        EXPECT_EQ(port_.setBaudrate(baud), -5) << baud;
    // Still the last rate of the loop above: a refused one is turned down before it reaches the
    // device.
    EXPECT_EQ(port_.getBaudrate(), 115200);

    // A speed set behind the port's back that the table does not know.
    termios fast = slaveSettings();
    ::cfsetospeed(&fast, B230400);
    setSlave(fast);
    EXPECT_EQ(port_.getBaudrate(), -9);
}

TEST_F(SerialPortTest, FrameFormatsOnAPseudoTerminal)
{
    ASSERT_EQ(port_.open(path_), 0);
    struct Case {
        uint32_t code;
        int result;
        int readBack;
    };
    // The order matters, since readBack is what the device holds after the call. The five refused
    // codes leave 0x208 from the case before them: 4 and 9 are no data-bit counts, and 3 is out of
    // range for parity, stop bits and the ignored field. The last two do reach the device, which
    // drops the setting, and the port notices on reading back.
    const Case cases[] = {
        {0x08, 0, 0x08},
        {0x208, 0, 0x208},  // two stop bits
        {0x1008, 0, 0x08},
        {0x2008, 0, 0x08},
        {0x10208, 0, 0x208},  // bits above 15 are not looked at
        {0x04, -5, 0x208},
        {0x09, -5, 0x208},
        {0x38, -5, 0x208},
        {0x308, -5, 0x208},
        {0x3008, -5, 0x208},
        // A pseudo-terminal keeps eight data bits and no parity: such settings do not take.
        {0x07, -9, 0x08},
        {0x128, -9, 0x08},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(port_.setFrameFormat(c.code), c.result) << std::hex << c.code;
        EXPECT_EQ(port_.getFrameFormat(), c.readBack) << std::hex << c.code;
    }
}

// A device whose settings live in memory: it keeps what it is given, except the bits in dropped.
class FakeTerminal {
public:
    // The functions hold a pointer to this object, so it must outlive the port that uses them.
    uni::SerialPort::TerminalCalls calls()
    {
        return {[this](int, termios* out) {
                    if (failReads)
                        return -1;
                    *out = settings;
                    return 0;
                },
                [this](int, int, const termios* in) {
                    settings = *in;
                    settings.c_cflag &= ~dropped;
                    // Success even when bits were dropped, as tcsetattr may answer; only the
                    // read-back shows the loss.
                    return 0;
                }};
    }

    termios settings {};
    tcflag_t dropped = 0;
    // Makes reading fail while setting still works, which reaches the second half of the port's
    // check.
    bool failReads = false;
};

class SerialPortSettingsTest : public ::testing::Test {
protected:
    // The file only provides a descriptor that opens; the settings go to terminal_.
    void SetUp() override { ASSERT_EQ(port_.open(dir_.write("device", "").string()), 0); }

    qn_testing::TempDir dir_;
    // Declared before port_, so it is destroyed after it: the port's destructor still calls the
    // fake to put the saved settings back.
    FakeTerminal terminal_;
    uni::SerialPort port_ {terminal_.calls()};
};

TEST_F(SerialPortSettingsTest, FrameFormatBitsAndReadBack)
{
    struct Case {
        uint32_t code;
        tcflag_t control;
        tcflag_t inputCheck;
        int readBack;
    };
    // Each case starts from the flags of the one before, so a bit that was not cleared would show:
    // 0x217 must leave CS7 where 0x218 had CS8.
    const Case cases[] = {
        {0x08, CS8, 0, 0x08},
        {0x05, CS5, 0, 0x05},
        {0x06, CS6, 0, 0x06},
        {0x07, CS7, 0, 0x07},
        {0x128, CS8 | PARENB, INPCK, 0x28},  // even parity; stop code 1 is one stop bit
        {0x218, CS8 | PARENB | PARODD | CSTOPB, INPCK, 0x218},
        {0x217, CS7 | PARENB | PARODD | CSTOPB, INPCK, 0x217},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(port_.setFrameFormat(c.code), 0) << std::hex << c.code;
        EXPECT_EQ(terminal_.settings.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB), c.control) << std::hex << c.code;
        EXPECT_EQ(terminal_.settings.c_iflag & INPCK, c.inputCheck) << std::hex << c.code;
        EXPECT_EQ(port_.getFrameFormat(), c.readBack) << std::hex << c.code;
    }

    // Parity counts only with input checking on.
    terminal_.settings.c_iflag &= ~INPCK;
    // The last case left 0x217. With INPCK gone the odd-parity part, 0x10, is not reported, though
    // PARENB and PARODD are still set.
    EXPECT_EQ(port_.getFrameFormat(), 0x207);

    // A device that does not take two stop bits; the next change applies the settings again.
    terminal_.dropped = CSTOPB;
    EXPECT_EQ(port_.setFrameFormat(0x208), -9);
    terminal_.dropped = 0;
    // Sends the whole of the wanted settings, among them the two stop bits the device refused a
    // moment ago, so the frame format changes along with the speed.
    EXPECT_EQ(port_.setBaudrate(9600), 0);
    EXPECT_EQ(port_.getFrameFormat(), 0x208);

    terminal_.failReads = true;
    // The fake takes the settings, but they cannot be read back, and that counts as a failure.
    EXPECT_EQ(port_.setFrameFormat(0x08), -9);
    EXPECT_EQ(port_.getFrameFormat(), -9);
}

TEST_F(SerialPortSettingsTest, FlowControlBitsAndReadBack)
{
    EXPECT_EQ(port_.setFlowControl(0x10000), 0);
    EXPECT_EQ(terminal_.settings.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    EXPECT_EQ(port_.setFlowControl(0x20000), 0);
    EXPECT_EQ(terminal_.settings.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(terminal_.settings.c_cflag & CRTSCTS, static_cast<tcflag_t>(CRTSCTS));

    // Mixed settings made elsewhere.
    struct Mixed {
        tcflag_t input;
        bool rtsCts;
        int code;
    };
    // The port's own setter cannot produce the first three mixtures, so the loop writes the flags
    // straight into the fake.
    const Mixed cases[] = {
        {IXON, false, 0},
        {IXOFF, true, 0},
        {IXON | IXOFF, true, 0},
        {IXON | IXOFF, false, 0x10000},
        {0, true, 0x20000},
    };
    for (const Mixed& m : cases) {
        terminal_.settings.c_iflag = (terminal_.settings.c_iflag & ~(IXON | IXOFF)) | m.input;
        terminal_.settings.c_cflag = m.rtsCts ? terminal_.settings.c_cflag | CRTSCTS : terminal_.settings.c_cflag & ~CRTSCTS;
        EXPECT_EQ(port_.getFlowControl(), m.code);
    }

    terminal_.dropped = CRTSCTS;
    EXPECT_EQ(port_.setFlowControl(0x20000), -9);
}

TEST_F(SerialPortTest, FlowControl)
{
    ASSERT_EQ(port_.open(path_), 0);
    for (uint32_t code : {0x10000u, 0x20000u, 0u}) {
        EXPECT_EQ(port_.setFlowControl(code), 0) << std::hex << code;
        EXPECT_EQ(port_.getFlowControl(), static_cast<int>(code));
    }
    // Both flow control bits at once: each is valid alone, but the pair is no code.
    EXPECT_EQ(port_.setFlowControl(0x30000), -5);
    EXPECT_EQ(port_.setFlowControl(1), -5);
}

TEST_F(SerialPortTest, ReadLineTimesOutWithinItsBudget)
{
    ASSERT_EQ(port_.open(path_), 0);
    std::string out = "old";
    const auto start = Clock::now();
    EXPECT_EQ(port_.readLine(out, 200), -8);
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    EXPECT_LT(waited, std::chrono::seconds(2));
    // The old content is gone even though nothing arrived.
    EXPECT_EQ(out, "");

    // The budget is for the whole line: parts that keep coming do not extend it.
    std::thread writer([this] {
        // Ten parts without a line feed, 60 ms apart, so only the time-out can end the read.
        for (int i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            ::write(master_, "..", 2);
        }
    });
    const auto lineStart = Clock::now();
    EXPECT_EQ(port_.readLine(out, 300), -8);
    const auto spent = Clock::now() - lineStart;
    // Joined before the test goes on, as the thread writes to the master that TearDown closes.
    writer.join();
    // 300 ms and what a loaded machine adds; a budget that each part renewed would run to at
    // least 900 ms (the last part after 600 ms, then 300 ms more).
    EXPECT_LT(spent, std::chrono::milliseconds(750));
    EXPECT_FALSE(out.empty());  // what came so far stays
}

TEST_F(SerialPortTest, ReadLineCollectsPartsAndTranslatesCarriageReturn)
{
    ASSERT_EQ(port_.open(path_), 0);
    std::thread writer([this] {
        for (const char* part : {"#STA", "TUS:1", ";\r"}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            ::write(master_, part, std::strlen(part));
        }
    });
    std::string line;
    // 4 + 5 + 2 bytes from three separate writes. The line ends only because the terminal turns
    // the final carriage return into a line feed.
    EXPECT_EQ(port_.readLine(line, 2000), 11);
    writer.join();
    EXPECT_EQ(line, "#STATUS:1;\n");

    // A next line that came in the same read is returned with the first.
    device("one\ntwo\n");
    // Two lines of 4 bytes. Their data is already waiting, so a read without a time-out does not
    // hang.
    EXPECT_EQ(port_.readLine(line, -1), 8);
    EXPECT_EQ(line, "one\ntwo\n");
}

TEST_F(SerialPortTest, DeviceThatGoesAwayEndsReadsAndFailsWrites)
{
    ASSERT_EQ(port_.open(path_), 0);
    device("partial");
    std::string out;
    // Seven bytes without a line feed: the port waits for the rest until the time is up.
    EXPECT_EQ(port_.readLine(out, 100), -8);
    EXPECT_EQ(out, "partial");  // kept on a time-out

    // The other side hangs up: reads end at once, writes fail.
    closeMaster();
    // The hang-up makes poll report the descriptor as ready, and the read then gets 0 bytes. The
    // blocking call below skips poll and reaches the same answer.
    EXPECT_EQ(port_.readLine(out, 1000), -14);
    EXPECT_EQ(port_.readLine(out, -1), -14);
    EXPECT_EQ(port_.readCount(out, 4), -14);
    EXPECT_EQ(port_.write("#PING;\r"), -9);
}

TEST_F(SerialPortTest, ReadCountAndBytesAvailable)
{
    ASSERT_EQ(port_.open(path_), 0);
    std::string out = "x";
    EXPECT_EQ(port_.readCount(out, 0), 0);
    EXPECT_EQ(out, "");
    // Refused, as a negative count can never be reached; 0 is fine and reads nothing.
    EXPECT_EQ(port_.readCount(out, -1), -5);

    const std::string block(600, 'b');
    device(block + "rest");
    pollfd entry {slave_, POLLIN, 0};
    ASSERT_EQ(::poll(&entry, 1, 1000), 1);
    // The terminal may hand the 604 bytes over in portions, and the poll above returns at the
    // first. This waits up to about half a second for the rest.
    for (int i = 0; i < 100 && port_.bytesAvailable() < 604; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(port_.bytesAvailable(), 604);  // else readCount would block
    // More than one 255-byte read.
    EXPECT_EQ(port_.readCount(out, 600), 600);
    EXPECT_EQ(out, block);
    // The 4 bytes of "rest": readCount asks for no more than it still needs, so what follows stays
    // queued.
    EXPECT_EQ(port_.bytesAvailable(), 4);
}

TEST_F(SerialPortTest, WriteDeliversEverythingThroughPartialWrites)
{
    ASSERT_EQ(port_.open(path_), 0);
    EXPECT_EQ(port_.write(""), 0);
    std::string text;
    // 46,890 bytes in all, meant to be more than the terminal queues at once, so the port's write
    // has to go on in several steps.
    for (int i = 0; i < 4000; ++i)
        text += "#LINE:" + std::to_string(i) + ";\r";
    std::string received;
    // Must run beside the write, which blocks once the queue is full and nobody reads.
    std::thread reader([&] {
        char buffer[4096];
        pollfd entry {master_, POLLIN, 0};
        // Two seconds of silence end the loop, so that missing data fails the comparison and join
        // still returns.
        while (received.size() < text.size() && ::poll(&entry, 1, 2000) == 1) {
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got <= 0)
                break;
            received.append(buffer, static_cast<size_t>(got));
        }
    });
    EXPECT_EQ(port_.write(text), static_cast<int>(text.size()));
    reader.join();
    // Equal byte for byte, carriage returns included, because open switches output processing off.
    EXPECT_EQ(received, text);
}

TEST(SerialPortFiles, EndOfStreamAndFailedSettingsOnAPlainFile)
{
    qn_testing::TempDir dir;
    uni::SerialPort port;
    ASSERT_EQ(port.open((dir / "empty").string() + "-not-there"), -1);
    const auto file = dir.write("capture", "abc");
    ASSERT_EQ(port.open(file.string()), 0);
    std::string out;
    // A regular file is ready to poll at once. Its end comes after 3 bytes without a line feed:
    // the first call returns them, the next finds nothing.
    EXPECT_EQ(port.readLine(out, 100), 3);
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(port.readLine(out, 100), -14);
    // Not a terminal: nothing can be set or read back.
    EXPECT_EQ(port.setBaudrate(9600), -9);
    EXPECT_EQ(port.setFrameFormat(0x08), -9);
    EXPECT_EQ(port.setFlowControl(0), -9);
    EXPECT_EQ(port.getBaudrate(), -9);
    EXPECT_EQ(port.getFrameFormat(), -9);
    EXPECT_EQ(port.getFlowControl(), -9);
    // On a regular file this counts the bytes behind the read position, and all three have been
    // read.
    EXPECT_EQ(port.bytesAvailable(), 0);

    // Opened without a close before it: open closes the earlier file itself.
    ASSERT_EQ(port.open(dir.write("short", "abcdef").string()), 0);
    // Ten asked for and six there: the end of the file ends the read early with the shorter count.
    EXPECT_EQ(port.readCount(out, 10), 6);
    EXPECT_EQ(out, "abcdef");

    // A device without an input queue to ask about.
    ASSERT_EQ(port.open("/dev/null"), 0);
    EXPECT_EQ(port.bytesAvailable(), -9);
}

} // namespace serial_port_test
