/*
 * Drives a real NodeFirmwareDevice against a FakePanel that records the command lines it receives
 * and gives scripted answers. The fixture hands the link a clock that moves only when a test adds
 * to it, a sleep that merely counts, and print hooks that collect lines. A test prepares the
 * panel, opens the link, calls it or moves the clock, and then compares the panel's lines, the
 * posted events, the log and the return codes. Requests and polls run alongside the test, so
 * drain() or poll() has to come before a check that depends on them. The later tests cover the
 * records kept in the panel's EEPROM.
 */
#include "qorinet_srv/src/test/fake_panel.h"
#include "qorinet_srv/src/node_firmware_device.h"
#include "qorinet_srv/src/node_firmware_records.h"

#include "testing/capturing_log_backend.h"
#include "uni/uni_thread/event_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace node_firmware_device_test {

using qorinet_srv::NodeFirmwareDevice;
using qorinet_srv_test::FakePanel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One second in the microseconds that the nowUs hook reports.
constexpr uint64_t kSecond = 1'000'000;

class PanelLinkTest : public ::testing::Test {
protected:
    // The lambdas capture the fixture, so the link must not outlive it. The clock and the sleep
    // total are atomic and the line lists are locked because the link may call these hooks while
    // the test thread reads the same state.
    qorinet_srv::NodeFirmwareDeviceHooks hooks()
    {
        qorinet_srv::NodeFirmwareDeviceHooks h;
        h.nowUs = [this] { return now_.load(); };
        // Adds up the requested pauses without waiting, so tests can check their total and still
        // run fast.
        h.sleepMs = [this](uint32_t ms) { sleptMs_ += ms; };
        h.printLine = [this](const std::string& line) {
            std::lock_guard guard(printedLock_);
            printed_.push_back(line);
        };
        h.printError = [this](const std::string& line) {
            std::lock_guard guard(printedLock_);
            errors_.push_back(line);
        };
        return h;
    }
    // The constructor already reads the title and the version, so whatever the panel should hold
    // or answer at start-up has to be set before this call.
    void open() { link_ = std::make_unique<NodeFirmwareDevice>(panel_.path(), 38400, hooks()); }
    // Every request queued before has been done once this returns.
    void drain()
    {
        // Counted before the request, so that a marker from an earlier drain cannot satisfy the
        // wait. refreshScreen() serves as the marker because it puts a "#TR:" line behind the
        // requests already queued.
        const size_t seen = panel_.linesStartingWith("#TR:").size();
        link_->refreshScreen();
        ASSERT_TRUE(panel_.waitForCount("#TR:", seen + 1));
    }
    // Lets a second pass and waits for the poll it makes.
    void poll()
    {
        const size_t seen = panel_.linesStartingWith("#GSS:").size();
        now_ += kSecond;
        ASSERT_TRUE(panel_.waitForCount("#GSS:", seen + 1));
        // Seeing the "#GSS:" line only proves that the poll was sent. The marker goes out after
        // it, so by then the link has dealt with the answer and its events and state can be
        // checked.
        drain();
    }
    // Empties the queue and returns the ids in order. The zero timeout makes wait() give up at
    // once with a negative result when nothing is pending, and each event is completed before the
    // next is taken.
    std::vector<int32_t> takeEvents()
    {
        std::vector<int32_t> events;
        int32_t id = 0;
        uint32_t length = 0;
        while (events_.wait(id, length, 0) >= 0) {
            events.push_back(id);
            events_.complete(0);
        }
        return events;
    }
    std::vector<std::string> printed()
    {
        // Returns a copy made under the lock, so the caller can compare it while the link goes on
        // printing.
        std::lock_guard guard(printedLock_);
        return printed_;
    }
    std::vector<std::string> errors()
    {
        std::lock_guard guard(printedLock_);
        return errors_;
    }
    // The line on standard error and in the log when nothing answers on the port.
    static std::string noPanelLine(const std::string& port)
    {
        // Compared as a whole with both the printed error and the log message, so a change of
        // wording in the link has to be made here too.
        return "No front panel answered on " + port + ": --debugsim or --ucfw=NONE runs qorinet-srv without one";
    }
    // Commands other than the watchdog triggers, state polls and drain markers.
    std::vector<std::string> commands() const
    {
        std::vector<std::string> found;
        for (const auto& line : panel_.lines())
            if (!line.starts_with("#TW:") && !line.starts_with("#GSS:") && !line.starts_with("#TR:"))
                found.push_back(line);
        return found;
    }

    qn_testing::CapturingLogBackend log_;
    FakePanel panel_;
    uni::EventQueue events_;
    std::atomic<uint64_t> now_{100 * kSecond};
    std::atomic<uint32_t> sleptMs_{0};
    std::mutex printedLock_;
    std::vector<std::string> printed_;
    std::vector<std::string> errors_;
    // Declared last and therefore destroyed first: the link stops while the panel, the event
    // queue, the clock and the line lists it uses still exist.
    std::unique_ptr<NodeFirmwareDevice> link_;
};

TEST_F(PanelLinkTest, StartReadsTitleAndVersionThenTriggersWatchdogAtOnce)
{
    panel_.storeTitle("Rack 7");
    panel_.setVersion("3.2.1");
    open();
    EXPECT_EQ(link_->getNodeTitle(), "Rack 7");
    EXPECT_EQ(link_->getVersion(), "3.2.1");
    EXPECT_TRUE(link_->startupMode());
    // The watchdog line may reach the panel after the constructor has returned. Without this wait
    // the exact comparison below could find only the first three lines.
    ASSERT_TRUE(panel_.waitForLine("#TW:"));
    EXPECT_THAT(panel_.lines(), ElementsAre("#ER:0;", "#ERCS:0;", "#VER:", "#TW:"));
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_EQ(log_.count("QNSRV", noPanelLine(panel_.path())), 0u);
}

TEST_F(PanelLinkTest, SilentPanelLeavesVersionEmptyAndSaysHowToRunWithoutOne)
{
    panel_.answer("#VER:", "");
    open();
    EXPECT_EQ(link_->getVersion(), "");
    // The missing answer is reported exactly once on each way out, here through printError and
    // below in the log.
    EXPECT_THAT(errors(), ElementsAre(noPanelLine(panel_.path())));
    EXPECT_EQ(log_.count("QNSRV", noPanelLine(panel_.path())), 1u);
}

// An answer without a version is still a panel that answered.
TEST_F(PanelLinkTest, AVersionAnswerWithoutFieldsIsNoMissingPanel)
{
    panel_.answer("#VER:", "#VER:\r");
    open();
    EXPECT_EQ(link_->getVersion(), "");
    EXPECT_THAT(errors(), IsEmpty());
}

// Six steps give only two pages: the second 60 and the 69 do not send page 1 again, and 85 brings
// page 3.
TEST_F(PanelLinkTest, ProgressPagesGoOutOnceAndOnlyDuringStartUp)
{
    open();
    // Clears pauses made while opening, so the 1000 ms checked below belong to the progress steps
    // alone.
    sleptMs_ = 0;
    link_->startupStep(59);
    link_->startupStep(60);
    link_->startupStep(60);
    link_->startupStep(69);
    link_->startupStep(85);
    link_->startupStep(110);
    drain();
    EXPECT_THAT(commands(), ElementsAre("#ER:0;", "#ERCS:0;", "#VER:", "#PG:1;", "#PG:3;"));
    EXPECT_EQ(sleptMs_, 1000u);

    panel_.clearLines();
    // Page 5 has not been shown yet, so finishing sends it before "#SDN:". The step of 100 that
    // follows adds nothing because start-up is over.
    link_->startupFinished();
    EXPECT_FALSE(link_->startupMode());
    link_->startupStep(100);
    drain();
    EXPECT_THAT(commands(), ElementsAre("#PG:5;", "#SDN:"));
}

TEST_F(PanelLinkTest, StartupFinishedAfterLastPageSendsOnlyTheEnd)
{
    open();
    link_->startupStep(109);
    link_->startupFinished();
    // There is no drain here: the check relies on startupFinished() having sent its lines by the
    // time it returns. Page 5 appears once, although both the step and the finish could ask for
    // it.
    EXPECT_THAT(panel_.linesStartingWith("#PG:"), ElementsAre("#PG:5;"));
    EXPECT_THAT(panel_.linesStartingWith("#SDN:"), ElementsAre("#SDN:"));
}

TEST_F(PanelLinkTest, PollingStartsAfterStartUpAndReportsSyncChangesOnce)
{
    panel_.setState(2, 1, 0);
    open();
    link_->attachEventQueue(&events_);
    // Two seconds would be enough for a poll if start-up were over. A line that must not come
    // cannot be waited for, so two markers in a row give the link time to pass its polling step
    // after the clock has moved.
    now_ += 2 * kSecond;
    drain();
    drain();
    EXPECT_THAT(panel_.linesStartingWith("#GSS:"), IsEmpty());
    // The panel already reports sync code 1, but the link has not asked for it yet.
    EXPECT_EQ(link_->getNodeSyncState(), 0);

    link_->startupFinished();
    poll();
    EXPECT_EQ(link_->getScreen(), 2);
    EXPECT_EQ(link_->getNodeSyncState(), qorinet_srv::NODE_SYNC_MASTER);
    EXPECT_THAT(takeEvents(), ElementsAre(qorinet_srv::GOV_EVENT_SYNC_MASTER));
    // The panel still reports code 1, and an unchanged code posts no second event.
    poll();
    EXPECT_THAT(takeEvents(), IsEmpty());

    struct Case {
        int code;
        int state;
        int32_t event;
    };
    // The order matters: each code differs from the one before it (1, then 2, 3, 0), so each poll
    // sees a change and posts exactly one event.
    for (const Case c : {Case {2, qorinet_srv::NODE_SYNC_SLAVE_END, qorinet_srv::GOV_EVENT_SYNC_SLAVE_END},
                         Case {3, qorinet_srv::NODE_SYNC_SLAVE_MIDDLE, qorinet_srv::GOV_EVENT_SYNC_SLAVE_MIDDLE},
                         Case {0, qorinet_srv::NODE_SYNC_STANDALONE, qorinet_srv::GOV_EVENT_SYNC_STANDALONE}}) {
        panel_.setState(2, c.code, 0);
        poll();
        EXPECT_EQ(link_->getNodeSyncState(), c.state) << c.code;
        EXPECT_THAT(takeEvents(), ElementsAre(c.event)) << c.code;
    }
    // An unknown code is kept without an event and reads as standalone.
    panel_.setState(2, 9, 0);
    poll();
    EXPECT_THAT(takeEvents(), IsEmpty());
    EXPECT_EQ(link_->getNodeSyncState(), 0);
}

// A reset request is posted by every poll that finds one; one still waiting stands for its
// repeats, and the newest request takes its place.
TEST_F(PanelLinkTest, FirstPollPostsStandaloneAndResetRequestsRepeat)
{
    // The third value is the reset request: 2 asks for DHCP and 1 for the default address.
    panel_.setState(0, 0, 2);
    open();
    link_->attachEventQueue(&events_);
    link_->startupFinished();
    poll();
    poll();
    // Two polls leave two events. The first poll posts standalone even though the code is 0, so
    // the link's starting state counts as different from a reported 0. The reset request found by
    // both polls is queued once.
    EXPECT_THAT(takeEvents(), ElementsAre(qorinet_srv::GOV_EVENT_SYNC_STANDALONE, qorinet_srv::GOV_EVENT_RESET_TO_DHCP));
    // This poll queues the DHCP request again. The next one finds request 1 before anything is
    // taken, so only the default address request is left.
    poll();
    panel_.setState(0, 0, 1);
    poll();
    EXPECT_THAT(takeEvents(), ElementsAre(qorinet_srv::GOV_EVENT_RESET_TO_DEFAULTIP));
    poll();
    EXPECT_THAT(takeEvents(), ElementsAre(qorinet_srv::GOV_EVENT_RESET_TO_DEFAULTIP));
    // The panel still asks for a reset, but without a queue the poll has nowhere to post it.
    link_->detachEventQueue();
    poll();
    EXPECT_THAT(takeEvents(), IsEmpty());
}

// The state getters are fed by the poll itself and not by the event queue, so they work when no
// queue was ever attached.
TEST_F(PanelLinkTest, SyncIsFollowedWithoutAnEventTarget)
{
    panel_.setState(1, 2, 0);
    open();
    link_->startupFinished();
    poll();
    EXPECT_EQ(link_->getNodeSyncState(), qorinet_srv::NODE_SYNC_SLAVE_END);
    EXPECT_EQ(link_->getScreen(), 1);
}

TEST_F(PanelLinkTest, DamagedPollFieldsAreSkippedWithoutEndingTheLink)
{
    open();
    link_->attachEventQueue(&events_);
    link_->startupFinished();
    // The first field is no number and the second does not fit in 32 bits, so screen and sync keep
    // their values and no sync event is posted. The third field is still used and posts the reset
    // event.
    panel_.answer("#GSS:", "#GSS:x;99999999999;1;\r");
    poll();
    EXPECT_EQ(link_->getScreen(), 0);
    EXPECT_EQ(link_->getNodeSyncState(), 0);
    EXPECT_THAT(takeEvents(), ElementsAre(qorinet_srv::GOV_EVENT_RESET_TO_DEFAULTIP));
    // A short answer is accepted as well: the one field present sets the screen, and the link is
    // still polling after the damaged answer.
    panel_.answer("#GSS:", "#GSS:4;\r");
    poll();
    EXPECT_EQ(link_->getScreen(), 4);
}

// The answers run fail, fail, good, fail, fail, fail. The good one resets the count, so the
// message appears only after the sixth poll and not after the fourth.
TEST_F(PanelLinkTest, ThreeFailedPollsInARowStopPollingForGood)
{
    open();
    link_->startupFinished();
    // Two failures and a success start the count again.
    panel_.answer("#GSS:", "#NAK;\r");
    poll();
    poll();
    panel_.answer("#GSS:", "#GSS:0;0;0;\r");
    poll();
    panel_.answer("#GSS:", "#NAK;\r");
    poll();
    poll();
    EXPECT_EQ(log_.count("QNSRV", "#GSS: disabled due to comm errors"), 0u);
    poll();
    EXPECT_EQ(log_.count("QNSRV", "#GSS: disabled due to comm errors"), 1u);

    // The panel answers properly again, so missing polls and a screen still at 0 instead of 3 can
    // only mean that the link has stopped asking.
    panel_.answer("#GSS:", "#GSS:3;1;0;\r");
    const size_t polls = panel_.linesStartingWith("#GSS:").size();
    for (int i = 0; i < 3; ++i) {
        now_ += kSecond;
        drain();
        drain();
    }
    EXPECT_EQ(panel_.linesStartingWith("#GSS:").size(), polls);
    EXPECT_EQ(link_->getScreen(), 0);
}

TEST_F(PanelLinkTest, WatchdogTriggersEveryNineSecondsUntilSwitchedOff)
{
    open();
    ASSERT_TRUE(panel_.waitForCount("#TW:", 1));
    // The first trigger went out at opening, so 8 seconds later none is due yet.
    now_ += 8 * kSecond;
    drain();
    drain();
    EXPECT_EQ(panel_.linesStartingWith("#TW:").size(), 1u);
    // Brings the total to 9 seconds and one microsecond, so the result does not depend on whether
    // the link compares the period with "greater" or "greater or equal".
    now_ += kSecond + 1;
    ASSERT_TRUE(panel_.waitForCount("#TW:", 2));

    link_->setWatchdogTimeout(300);
    link_->setWatchdogTimeout(0);
    // The timeout of 0 has to reach the link before the clock jumps, or a trigger that falls due
    // could go out first and spoil the count.
    drain();
    now_ += 20 * kSecond;
    drain();
    drain();
    EXPECT_THAT(panel_.linesStartingWith("#SW:"), ElementsAre("#SW:300;", "#SW:0;"));
    EXPECT_EQ(panel_.linesStartingWith("#TW:").size(), 2u);
}

TEST_F(PanelLinkTest, ScreenChangeIsSkippedWhenThePanelShowsIt)
{
    panel_.setState(3, 0, 0);
    open();
    link_->startupFinished();
    // The link learns that screen 3 is showing only from this poll, and that is why setScreen(3)
    // sends nothing afterwards.
    poll();
    panel_.clearLines();
    link_->setScreen(3);
    link_->setScreen(-1);
    // 0x104 is 260 and goes out as 4, which is its low byte, while -1 goes out unchanged. Both
    // results fit a signed byte.
    link_->setScreen(0x104);
    drain();
    EXPECT_THAT(commands(), ElementsAre("#SD:-1;", "#SD:4;"));
}

TEST_F(PanelLinkTest, ScreensAndCommandsAreSentAsGoldenLines)
{
    open();
    struct Case {
        const char* name;
        std::function<void(NodeFirmwareDevice&)> act;
        std::vector<std::string> lines;
    };
    // All cases run in order on one link and build on each other. The serial "A1B2", the text
    // "idle" and the addresses set early show up in the lines of later cases, so moving or
    // removing a case changes what others expect.
    const std::vector<Case> cases = {
        {"ip",
         [](NodeFirmwareDevice& l) {
             l.setFrontPageAddress("10.0.0.2");
             l.setAddress("10.0.0.2");
             l.setNetmask("255.255.255.0");
             l.setClientAddress("--");
             l.setLLAddress("169.254.3.4");
             l.showIPAddress();
         },
         {"#FR1I:IP: 10.0.0.2;", "#FR3N:10.0.0.2;255.255.255.0;--;169.254.3.4;"}},
        {"node without title shows the serial",
         [](NodeFirmwareDevice& l) {
             // No title is set at this point, so the serial takes its place in "#FR1N:". The
             // "#FR2S:" line carries the serial in either case.
             l.setNodeSerial("A1B2");
             l.setNodeText("idle");
             l.showNodeInfo();
         },
         {"#FR1N:A1B2;idle;", "#FR2S:A1B2;"}},
        {"node with title",
         [](NodeFirmwareDevice& l) {
             l.setNodeTitle("Bench");
             l.showNodeInfo();
         },
         {"#FR1N:Bench;idle;", "#FR2S:A1B2;"}},
        {"slots",
         [](NodeFirmwareDevice& l) {
             // Only slots 0 and 1 reach the line. The names given for indexes 2 and -1 are
             // dropped, and the slot status does not appear.
             l.setSlotName(0, "AD8");
             l.setSlotName(1, "empty");
             l.setSlotName(2, "lost");
             l.setSlotName(-1, "lost");
             l.setSlotStatus(0, "stopped");
             l.showSlotInfo();
         },
         {"#FR1S:AD8;empty;"}},
        {"node state", [](NodeFirmwareDevice& l) { l.showNodeState(2); },
         {"#FR1R:2;", "#FR3N:10.0.0.2;255.255.255.0;--;169.254.3.4;"}},
        {"connecting", [](NodeFirmwareDevice& l) { l.showConnectingInfo(); },
         {"#FR1I:Connecting...;", "#FR3N:--;--;--;--;"}},
        {"ip reset",
         [](NodeFirmwareDevice& l) {
             l.blockIPReset();
             l.unblockIPReset();
         },
         {"#RIP:1;", "#RIP:0;"}},
        {"reset button",
         [](NodeFirmwareDevice& l) {
             l.enableDeviceResetButton();
             l.disableDeviceResetButton();
         },
         {"#ENRB:1;", "#ENRB:0;"}},
        {"server version",
         [](NodeFirmwareDevice& l) {
             l.sendServerVersion("6.3.1.45");
             l.sendServerVersion("6");
         },
         {"#SVER:6.3.1;", "#SVER:6;"}},
        {"texts lose what would frame a command",
         [](NodeFirmwareDevice& l) {
             // If the carriage return and the "#" got through, the panel would read a separate
             // "#SW:0;" and switch its watchdog off. The semicolon, the line break and the 0x7f
             // character are removed too, leaving "xSW:0" and "ab".
             l.setNodeTitle("x;\r#SW:0;\r");
             l.setNodeText("a\nb\x7f");
             l.showNodeInfo();
         },
         {"#FR1N:xSW:0;ab;", "#FR2S:A1B2;"}},
    };
    for (const auto& c : cases) {
        panel_.clearLines();
        c.act(*link_);
        drain();
        EXPECT_EQ(commands(), c.lines) << c.name;
    }
    // Lines are cleared before each case, so this looks at the last case, whose title contains a
    // watchdog command.
    EXPECT_THAT(panel_.linesStartingWith("#SW:"), IsEmpty());
}

TEST_F(PanelLinkTest, RuntimeValuesTakeOnlyNumericFields)
{
    open();
    int first = -1;
    unsigned second = 0;
    link_->getRuntimeInfo(first, second);
    EXPECT_EQ(first, 12);
    EXPECT_EQ(second, 34u);
    // An echo of the command word leaves the first value as it was.
    panel_.answer("#RUN:", "#RUN:5;7;\r");
    link_->getRuntimeInfo(first, second);
    EXPECT_EQ(first, 12);
    EXPECT_EQ(second, 7u);
    panel_.answer("#RUN:", "");
    // Clearing the variable shows that the 12 read next is a value the link has kept and not what
    // the caller passed in.
    first = 0;
    link_->getRuntimeInfo(first, second);
    EXPECT_EQ(first, 12);
}

// ---- EEPROM records ----

std::vector<uint8_t> patternImage()
{
    std::vector<uint8_t> image(qorinet_srv::kEnclosureImageSize);
    // The bytes rise by 7 and wrap at 256, so neighbouring sections differ: section 0 starts with
    // 3, section 1 with 131 (128 * 7 + 3 = 899, less 768). Sections put together in the wrong
    // order would therefore show.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7 + 3);
    return image;
}

// Splits the 512-byte image into four sections of 128 bytes, stored as panel sections 1 to 4
// because section 0 holds the system record. One checksum, number 1, covers the whole image.
void putImage(FakePanel& panel, const std::vector<uint8_t>& image, bool rightChecksum)
{
    for (int s = 0; s < 4; ++s)
        panel.setSection(s + 1, std::vector<uint8_t>(image.begin() + s * 128, image.begin() + (s + 1) * 128));
    const uint16_t sum = qorinet_srv::panelChecksum(image.data(), image.size());
    // Adding one always gives a different 16-bit value, even when 65535 wraps to 0.
    panel.setChecksum(1, rightChecksum ? sum : static_cast<uint16_t>(sum + 1));
}

TEST_F(PanelLinkTest, EnclosureImageIsReadWholeOrNotAtAll)
{
    open();
    const auto image = patternImage();
    putImage(panel_, image, true);
    std::vector<uint8_t> read;
    EXPECT_EQ(link_->readEnclosureInfo(read), 0);
    EXPECT_EQ(read, image);
    // The "#ER:0;" comes from opening the link. The read itself asks for sections 1 to 4 in order.
    EXPECT_THAT(panel_.linesStartingWith("#ER:"), ElementsAre("#ER:0;", "#ER:1;", "#ER:2;", "#ER:3;", "#ER:4;"));

    putImage(panel_, image, false);
    EXPECT_EQ(link_->readEnclosureInfo(read), -19);
    // On a mismatch the caller gets a full-size image of zeros, not the suspect bytes and not an
    // empty vector.
    EXPECT_EQ(read, std::vector<uint8_t>(512, 0));
    EXPECT_EQ(log_.count("QNSRV", "readEnclosureInfo: CRC failed"), 1u);

    // A failed checksum read keeps the bytes read.
    panel_.answer("#ERCS:1;", "#ERCS:77;1;\r");
    // The code is the same as for a mismatch, so only the bytes and the log message tell the two
    // apart.
    EXPECT_EQ(link_->readEnclosureInfo(read), -19);
    EXPECT_EQ(read, image);
    EXPECT_EQ(log_.count("QNSRV", "readEnclosureInfo: failed to read checksum"), 1u);
}

TEST_F(PanelLinkTest, EnclosureSectionTimeOutLeavesZeroImage)
{
    open();
    putImage(panel_, patternImage(), true);
    panel_.answer("#ER:3;", "");
    std::vector<uint8_t> read;
    EXPECT_EQ(link_->readEnclosureInfo(read), -8);
    EXPECT_EQ(read, std::vector<uint8_t>(512, 0));
    // The log counts sections from 0 while the command counts from 1, so the failing "#ER:3;" is
    // logged as section 2. The two sections read before it are discarded, and the checksum is not
    // asked for.
    EXPECT_EQ(log_.count("QNSRV", "readEnclosureInfo: failed in section 2"), 1u);
    EXPECT_THAT(panel_.linesStartingWith("#ERCS:1"), IsEmpty());
}

TEST_F(PanelLinkTest, MalformedSectionAnswersFailTheRead)
{
    open();
    // 64 hex digits stand for the 32 bytes of a system record.
    const std::string full(64, 'A');
    // Each answer breaks one rule: another section's number, a section that is no number, two
    // digits too few, no separator after the section, and a "G" among the digits with the length
    // still right.
    for (const std::string& answer : {"#ER:1;" + full, "#ER:x;" + full, "#ER:0;" + full.substr(2),
                                     "#ER:0" + full, "#ER:0;" + full.substr(2) + "G0"}) {
        panel_.answer("#ER:0;", answer + "\r");
        EXPECT_EQ(link_->readSystemInfo(), -9) << answer;
    }
    // A section number of -1 is accepted in answer to section 0, unlike the 1 and the "x" above.
    panel_.answer("#ER:0;", "#ER:-1;" + std::string(64, '0') + "\r");
    EXPECT_EQ(link_->readSystemInfo(), 0);
}

TEST_F(PanelLinkTest, EnclosureImageIsStoredInLowerCaseHexWithItsChecksum)
{
    open();
    const std::vector<uint8_t> image(512, 0xFF);
    link_->storeEnclosureInfo(image);
    const auto writes = panel_.linesStartingWith("#EW:");
    ASSERT_EQ(writes.size(), 4u);
    // The command names the section and the byte count, and then come two digits for each byte:
    // 128 bytes make 256 characters.
    EXPECT_EQ(writes[0], "#EW:1;128;" + std::string(256, 'f'));
    for (int s = 1; s <= 4; ++s)
        EXPECT_EQ(panel_.section(s), std::vector<uint8_t>(128, 0xFF));
    const uint16_t sum = qorinet_srv::panelChecksum(image.data(), image.size());
    EXPECT_EQ(panel_.checksum(1), sum);
    EXPECT_THAT(panel_.linesStartingWith("#EWCS:"), ElementsAre("#EWCS:1;" + std::to_string(sum) + ";"));
    EXPECT_THAT(printed(), ::testing::Contains("DEBUG: eventStoreEnclosureInfo PASSED "));

    std::vector<uint8_t> back;
    EXPECT_EQ(link_->readEnclosureInfo(back), 0);
    EXPECT_EQ(back, image);

    // A refused section stops the store before the checksum.
    panel_.clearLines();
    panel_.answer("#EW:2;", "#EW:2;3;\r");
    link_->storeEnclosureInfo(patternImage());
    // Section 1 was accepted and section 2 refused, so two writes went out and sections 3 and 4
    // were not tried. The checksum in the panel is still that of the earlier image.
    EXPECT_EQ(panel_.linesStartingWith("#EW:").size(), 2u);
    EXPECT_THAT(panel_.linesStartingWith("#EWCS:"), IsEmpty());
    EXPECT_EQ(panel_.checksum(1), sum);
    EXPECT_EQ(log_.count("QNSRV", "storeEnclosureInfo: failed in section 1"), 1u);

    // Only whole images are stored.
    panel_.clearLines();
    link_->storeEnclosureInfo(std::vector<uint8_t>(100, 1));
    // Gives a queued write the time to show up before its absence is checked.
    drain();
    EXPECT_THAT(panel_.linesStartingWith("#EW:"), IsEmpty());
}

TEST_F(PanelLinkTest, SystemRecordCarriesAtMostTwentyTitleBytes)
{
    open();
    // The title has 25 letters. The record keeps the first 20, "a" to "t", with the length in byte
    // 7 and the text from byte 8 to byte 27 of its 32 bytes.
    link_->setNodeTitle("abcdefghijklmnopqrstuvwxy");
    link_->writeSystemInfo();
    const auto record = panel_.section(0);
    ASSERT_EQ(record.size(), 32u);
    EXPECT_EQ(record[7], 20);
    EXPECT_EQ(std::string(record.begin() + 8, record.begin() + 28), "abcdefghijklmnopqrst");
    // A different title in memory shows that the read really replaces it with the one from the
    // panel.
    link_->setNodeTitle("other");
    EXPECT_EQ(link_->readSystemInfo(), 0);
    EXPECT_EQ(link_->getNodeTitle(), "abcdefghijklmnopqrst");

    link_->setNodeTitle("");
    panel_.clearLines();
    link_->writeSystemInfo();
    // An empty title gives a record of zeros only, and the checksum sent for it is 65535.
    EXPECT_EQ(panel_.section(0), std::vector<uint8_t>(32, 0));
    EXPECT_THAT(panel_.linesStartingWith("#EWCS:"), ElementsAre("#EWCS:0;65535;"));
}

// The panel's title becomes the node's name, which goes into its node-info text: bytes that are
// not UTF-8 and characters XML does not allow go, and so does a character the record's twenty
// bytes cut.
TEST_F(PanelLinkTest, StoredTitleLosesWhatXmlDoesNotAllow)
{
    struct Case {
        std::string stored;
        std::string title;
    };
    // The first title holds two control characters and a byte that is not UTF-8. The second keeps
    // the tab and U+FFFD but loses U+FFFE; its literal is split because "c" would otherwise be
    // read as part of the hex escape. In the third, 19 letters and a two-byte character make 21
    // bytes, so the record cuts that character in half and the rest of it goes.
    const Case cases[] = {
        {"\x01Rack\xFF 7\x1B", "Rack 7"},
        {"a\tb\xEF\xBF\xBE" "c\xEF\xBF\xBD", "a\tbc\xEF\xBF\xBD"},
        {std::string(19, 'r') + "\xC3\xA9", std::string(19, 'r')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        link_.reset();  // one link on the panel at a time
        panel_.storeTitle(c.stored);
        open();
        EXPECT_EQ(link_->getNodeTitle(), c.title);
    }
}

TEST_F(PanelLinkTest, MismatchingSystemRecordGivesEmptyTitle)
{
    panel_.storeTitle("Stored");
    // Has to follow storeTitle(), which leaves a checksum that matches its record.
    panel_.setChecksum(0, 1234);
    open();
    EXPECT_EQ(link_->getNodeTitle(), "");
    link_->setNodeTitle("Kept?");
    // A mismatch still counts as a successful read and returns 0, but it empties the title, even
    // one set in the meantime.
    EXPECT_EQ(link_->readSystemInfo(), 0);
    EXPECT_EQ(link_->getNodeTitle(), "");
}

TEST_F(PanelLinkTest, UnreadableSystemChecksumWritesAFreshRecord)
{
    panel_.storeTitle("Old");
    panel_.answer("#ERCS:0;", "#ERCS:5;2;\r");
    open();
    EXPECT_EQ(link_->getNodeTitle(), "");
    // Opening could not read the checksum, so the link wrote a new record from its own title,
    // which was empty. That replaced the stored "Old".
    EXPECT_EQ(panel_.section(0), std::vector<uint8_t>(32, 0));
    EXPECT_EQ(panel_.checksum(0), 0xFFFF);
    EXPECT_EQ(log_.count("QNSRV", "eventReadSystemInfo: failed to read checksum"), 1u);
    link_->setNodeTitle("Now");
    // The scripted checksum answer is still in force, so the read fails with -11 and again writes
    // a record from the title in memory. Length byte 3 is that of "Now".
    EXPECT_EQ(link_->readSystemInfo(), -11);
    EXPECT_EQ(panel_.section(0)[7], 3);
}

TEST_F(PanelLinkTest, ScreenRequestsDoNotWaitForAnAnswerInProgress)
{
    open();
    panel_.answer("#FR1S:", "");
    link_->showSlotInfo();
    // From here the link is busy waiting for the slot screen's answer, which is the state the
    // following calls have to cope with.
    ASSERT_TRUE(panel_.waitForCount("#FR1S:", 1));
    // Had the post waited for the link, the slot screen would have timed out first.
    link_->showNodeInfo();
    link_->setScreen(5);
    EXPECT_EQ(log_.count("QNSRV", "FirmwareRequ Read-Error: -8  "), 0u);
    // Delivers the late answer by hand. The link can then go on to the queued requests, and "#SD:"
    // proves that it did.
    panel_.push("#FR1S:0;\r");
    ASSERT_TRUE(panel_.waitForCount("#SD:", 1));
    EXPECT_EQ(log_.count("QNSRV", "FirmwareRequ Read-Error: -8  "), 0u);
}

TEST_F(PanelLinkTest, StopsWithRequestsStillQueued)
{
    open();
    for (int i = 0; i < 50; ++i)
        link_->showSlotInfo();
    // Destroying the link must not wait until the whole queue is sent: fewer than 50 lines show
    // that the remaining requests were dropped.
    link_.reset();
    EXPECT_LT(panel_.linesStartingWith("#FR1S:").size(), 50u);
}

TEST_F(PanelLinkTest, PortThatDoesNotOpenFailsEveryExchange)
{
    // A port that cannot be opened does not make the constructor throw. It prints the same message
    // as a panel that does not answer, and later exchanges return -1.
    link_ = std::make_unique<NodeFirmwareDevice>("/nonexistent/tty", 38400, hooks());
    EXPECT_EQ(link_->getVersion(), "");
    EXPECT_THAT(errors(), ElementsAre(noPanelLine("/nonexistent/tty")));
    EXPECT_EQ(link_->readSystemInfo(), -1);
    std::vector<uint8_t> read;
    EXPECT_EQ(link_->readEnclosureInfo(read), -1);
    // The image has its full size and is zeroed even though no section could be requested.
    EXPECT_EQ(read, std::vector<uint8_t>(512, 0));
}

} // namespace node_firmware_device_test
