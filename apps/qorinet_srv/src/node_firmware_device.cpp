/*
 * Drives the front panel over a serial line from one link thread, so that most callers need not
 * wait for it. Setters store texts under a lock; the show operations turn a snapshot of them into
 * finished command lines and queue these. The link thread takes one request at a time, writes its
 * commands and reads an answer line for most of them. Posted requests return at once, while sent
 * ones block until served and can therefore hand results back through plain members. Between
 * requests the same thread polls the panel's state, triggers its watchdog and passes sync changes
 * and reset requests to an attached event queue.
 */
#include "qorinet_srv/src/node_firmware_device.h"

#include "qorinet_srv/src/node_firmware_text.h"
#include "qorinet_srv/src/qnsrv_logger.h"

#include "uni/api_support/monotonic_clock.h"
#include "uni/process_time.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <iostream>

namespace qorinet_srv {

using uni::log::UniLogSeverityLevel;

NodeFirmwareDeviceHooks NodeFirmwareDeviceHooks::system()
{
    NodeFirmwareDeviceHooks hooks;
    hooks.nowUs = uni::monotonicMicroseconds;
    hooks.sleepMs = uni::sleepMs;
    // std::endl flushes, so a line is visible at once even when the stream is a buffered pipe or
    // file.
    hooks.printLine = [](const std::string& line) { std::cout << line << std::endl; };
    hooks.printError = [](const std::string& line) { std::cerr << line << std::endl; };
    return hooks;
}

NodeFirmwareDevice::NodeFirmwareDevice(const std::string& serialPort, uint32_t baudrate,
                                       NodeFirmwareDeviceHooks hooks)
    : uni::Thread("QORINet_Firmware", true), hooks_(std::move(hooks)), portPath_(serialPort)
{
    // A port that fails here fails every exchange later, each logged there.
    port_.open(serialPort);
    port_.setBaudrate(baudrate);
    port_.setFrameFormat(uni::SerialPort::kFormat8N1);
    port_.setFlowControl(uni::SerialPort::kFlowNone);
    // The thread's first act is an exchange on port_, so the port must be fully configured before
    // this call.
    start();
    std::unique_lock lock(readyLock_);
    // The predicate also covers a thread that finishes its start-up before this wait begins:
    // ready_ is already true then and no notification is needed.
    readyChanged_.wait(lock, [this] { return ready_; });
}

NodeFirmwareDevice::~NodeFirmwareDevice()
{
    // The flag ends the link thread's loop after the pass under way. The port is closed last
    // because an exchange in that pass may still be using it.
    stop_ = true;
    stop();
    port_.close();
}

// ---- node server's thread ----------------------------------------------------------------

void NodeFirmwareDevice::post(Request id, const void* data, int32_t length)
{
    requests_.post(id, data, length);
}

int32_t NodeFirmwareDevice::send(Request id, const void* data, int32_t length)
{
    // Blocks until the link thread calls complete(), which is why callers may read requestResult_,
    // enclosureImage_ and the runtime values right afterwards without a lock.
    return requests_.send(id, data, length);
}

void NodeFirmwareDevice::postLines(Request id, const std::string& lines)
{
    post(id, lines.data(), static_cast<int32_t>(lines.size()));
}

NodeFirmwareDevice::Texts NodeFirmwareDevice::texts() const
{
    // One lock for the whole copy keeps the texts of a screen consistent with each other, and the
    // formatting then runs without holding it.
    std::lock_guard lock(textLock_);
    return texts_;
}

void NodeFirmwareDevice::setText(std::string Texts::*member, const std::string& text)
{
    std::lock_guard lock(textLock_);
    texts_.*member = text;
}

void NodeFirmwareDevice::setLog(bool) {}

int NodeFirmwareDevice::getNodeSyncState()
{
    // Codes 0 and the initial -1, as well as unknown ones, count as standalone, so the answer is
    // defined before the first poll. The numbering must match kSyncEvents in pollState().
    switch (panelSyncCode_.load()) {
    case 1:
        return NODE_SYNC_MASTER;
    case 2:
        return NODE_SYNC_SLAVE_END;
    case 3:
        return NODE_SYNC_SLAVE_MIDDLE;
    default:
        return NODE_SYNC_STANDALONE;
    }
}

void NodeFirmwareDevice::enableDeviceResetButton() { post(REQ_ENABLE_RESET_BUTTON); }
void NodeFirmwareDevice::disableDeviceResetButton() { post(REQ_DISABLE_RESET_BUTTON); }

void NodeFirmwareDevice::sendServerVersion(const std::string& version)
{
    const std::string shortVersion = shortServerVersion(version);
    setText(&Texts::serverVersion, shortVersion);
    postLines(REQ_SERVER_VERSION, fmt::format("#SVER:{};\r", panelFieldText(shortVersion)));
}

void NodeFirmwareDevice::startupStep(unsigned step)
{
    // Steps 60 to 109 map to pages 1 to 5 and others are dropped: step 75 gives tens 7 and page 2,
    // while 59 and 110 send nothing.
    const unsigned tens = step / 10;
    if (tens < 6 || tens > 10)
        return;
    const auto page = static_cast<uint8_t>(tens - 5);
    post(REQ_STARTUP_PAGE, &page, 1);
}

// Sent rather than posted: startupDone() has run when this returns, so a startupMode() call right
// after it sees the result.
void NodeFirmwareDevice::startupFinished() { send(REQ_STARTUP_DONE); }
bool NodeFirmwareDevice::startupMode() { return startupMode_; }

void NodeFirmwareDevice::setScreen(int screen)
{
    // Just the low byte travels, read as signed: 255 and -1 both arrive in serve() as -1.
    const auto byte = static_cast<int8_t>(screen & 0xFF);
    post(REQ_SET_SCREEN, &byte, 1);
}

// This is the screen of the last successful poll, 0 before the first one; a setScreen() call does
// not show here until a later poll reports it.
int NodeFirmwareDevice::getScreen() { return panelScreen_; }
void NodeFirmwareDevice::refreshScreen() { post(REQ_REFRESH_SCREEN); }
void NodeFirmwareDevice::setFrontPageAddress(const std::string& text) { setText(&Texts::frontPageAddress, text); }
void NodeFirmwareDevice::setAddress(const std::string& text) { setText(&Texts::address, text); }
void NodeFirmwareDevice::setLLAddress(const std::string& text) { setText(&Texts::llAddress, text); }
void NodeFirmwareDevice::setNetmask(const std::string& text) { setText(&Texts::netmask, text); }
void NodeFirmwareDevice::setClientAddress(const std::string& text) { setText(&Texts::clientAddress, text); }
void NodeFirmwareDevice::showIPAddress()
{
    const Texts t = texts();
    postLines(REQ_SHOW_IP,
              fmt::format("#FR1I:IP: {};\r", panelFieldText(t.frontPageAddress)) + networkLine(t));
}
void NodeFirmwareDevice::setNodeID(int) {}
void NodeFirmwareDevice::setNodeTitle(const std::string& title) { setText(&Texts::nodeTitle, title); }

std::string NodeFirmwareDevice::getNodeTitle()
{
    std::lock_guard lock(textLock_);
    return texts_.nodeTitle;
}

void NodeFirmwareDevice::setNodeText(const std::string& text) { setText(&Texts::nodeText, text); }
void NodeFirmwareDevice::setNodeSerial(const std::string& serial) { setText(&Texts::nodeSerial, serial); }
void NodeFirmwareDevice::showNodeInfo()
{
    const Texts t = texts();
    std::string first = panelFieldText(t.nodeTitle);
    // Tested after panelFieldText(), so a title of which nothing remains also gives way to the
    // serial, which then appears in both lines.
    if (first.empty())
        first = panelFieldText(t.nodeSerial);
    postLines(REQ_SHOW_NODE, fmt::format("#FR1N:{};{};\r#FR2S:{};\r", first, panelFieldText(t.nodeText),
                                         panelFieldText(t.nodeSerial)));
}

void NodeFirmwareDevice::setSlotName(int slot, const std::string& name)
{
    // slotName has two entries; another index would write outside the array.
    if (slot != 0 && slot != 1)
        return;
    std::lock_guard lock(textLock_);
    texts_.slotName[slot] = name;
}

void NodeFirmwareDevice::setSlotStatus(int, const std::string&) {}
void NodeFirmwareDevice::showSlotInfo()
{
    const Texts t = texts();
    postLines(REQ_SHOW_SLOTS,
              fmt::format("#FR1S:{};{};\r", panelFieldText(t.slotName[0]), panelFieldText(t.slotName[1])));
}

void NodeFirmwareDevice::showNodeState(int state)
{
    // The state goes out as a signed byte: 200 becomes -56. The network line is sent again along
    // with it.
    const auto byte = static_cast<int8_t>(state & 0xFF);
    postLines(REQ_SHOW_STATE, fmt::format("#FR1R:{};\r", static_cast<int>(byte)) + networkLine(texts()));
}

void NodeFirmwareDevice::blockIPReset() { post(REQ_BLOCK_IP_RESET); }
void NodeFirmwareDevice::unblockIPReset() { post(REQ_UNBLOCK_IP_RESET); }

int NodeFirmwareDevice::readSystemInfo()
{
    send(REQ_READ_SYSTEM);
    return requestResult_;
}

void NodeFirmwareDevice::writeSystemInfo() { send(REQ_WRITE_SYSTEM); }

int NodeFirmwareDevice::readEnclosureInfo(std::vector<uint8_t>& image)
{
    send(REQ_READ_ENCLOSURE);
    // The image is copied whatever the result is, so the caller has to look at the returned code
    // before relying on the bytes.
    image.assign(enclosureImage_.begin(), enclosureImage_.end());
    return requestResult_;
}

void NodeFirmwareDevice::storeEnclosureInfo(const std::vector<uint8_t>& image)
{
    // Anything but a whole image would leave part of the panel's record stale.
    if (image.size() != kEnclosureImageSize) {
        unilogger_QNSRV().log(UniLogSeverityLevel::ERROR,
                              "storeEnclosureInfo: image of {} bytes refused, {} expected", image.size(),
                              kEnclosureImageSize);
        return;
    }
    send(REQ_STORE_ENCLOSURE, image.data(), static_cast<int32_t>(image.size()));
}

void NodeFirmwareDevice::getRuntimeInfo(int& first, unsigned& second)
{
    send(REQ_RUNTIME);
    // A failed or partly readable answer leaves the earlier values in place, 0 if there were none.
    first = runtimeFirst_;
    second = runtimeSecond_;
}

std::string NodeFirmwareDevice::getVersion()
{
    std::lock_guard lock(textLock_);
    return firmwareVersion_;
}

// The queue stays the caller's property and must outlive its attachment, as postEvent() uses the
// bare pointer from the link thread.
void NodeFirmwareDevice::attachEventQueue(uni::EventQueue* queue) { eventTarget_ = queue; }
void NodeFirmwareDevice::detachEventQueue() { eventTarget_ = nullptr; }
void NodeFirmwareDevice::showConnectingInfo() { post(REQ_SHOW_CONNECTING); }

void NodeFirmwareDevice::setWatchdogTimeout(uint16_t timeout)
{
    // Zero stops the periodic trigger at once, before the link thread has sent the new timeout.
    // The payload is the raw number, which serve() copies back in the same process, so byte order
    // plays no part.
    watchdogTrigger_ = timeout != 0;
    post(REQ_WATCHDOG_TIMEOUT, &timeout, sizeof(timeout));
}

// ---- link thread ---------------------------------------------------------------------------

void NodeFirmwareDevice::run()
{
    // The constructor must wake even when the start-up below throws.
    struct ReadyOnExit {
        NodeFirmwareDevice& device;
        ~ReadyOnExit()
        {
            // Setting the flag under the lock keeps it from changing between the constructor's
            // check and its sleep, where the notification would be lost.
            std::lock_guard lock(device.readyLock_);
            device.ready_ = true;
            device.readyChanged_.notify_all();
        }
    };
    {
        ReadyOnExit ready {*this};
        lastPassUs_ = hooks_.nowUs();
        eventReadSystemInfo();
        if (exchange("#VER:\r", kShortTimeoutMs) == 0) {
            std::string answer = line_;
            // An answer "VER:1.2;" yields "1.2". Without a semicolon the stored version stays as
            // it was.
            if (answer.starts_with("VER:"))
                answer.erase(0, 4);
            const size_t end = answer.find(';');
            if (end != std::string::npos) {
                std::lock_guard lock(textLock_);
                firmwareVersion_ = answer.substr(0, end);
            }
        } else {
            // The link's own records name only the failed command; this says what it means.
            const std::string line = fmt::format(
                "No front panel answered on {}: --debugsim or --ucfw=NONE runs qorinet-srv without one", portPath_);
            unilogger_QNSRV().write(UniLogSeverityLevel::ERROR, line);
            if (hooks_.printError)
                hooks_.printError(line);
        }
    }
    while (!stop_ && threadState() != Stopping) {
        int32_t id = 0;
        uint32_t length = 0;
        // The wait is bounded so that an idle link still reaches passTimers() and notices a stop.
        // A negative result means no request, 1 a sender that is waiting.
        const int32_t taken = requests_.wait(id, length, 100);
        if (taken >= 0) {
            std::string payload(length, '\0');
            // After a short read the payload is dropped whole: requests that need data then do
            // nothing, since serve() checks the size or finds no line end, while those without
            // data are unaffected.
            if (length > 0 && requests_.readData(payload.data(), length) != static_cast<int32_t>(length))
                payload.clear();
            // A posted request frees the queue at once, so that the node server never waits
            // for a screen; a sender waits until its work is done.
            const bool sent = taken == 1;
            if (!sent)
                requests_.complete(0);
            // Cleared before each request, so that one which sets no result does not report the
            // code of its predecessor.
            requestResult_ = 0;
            try {
                serve(id, payload);
            } catch (const std::exception& e) {
                unilogger_QNSRV().log(UniLogSeverityLevel::ERROR, "Firmware request {} failed: {}", id, e.what());
            }
            // Also reached after an exception caught above, otherwise the sender would go on
            // waiting for a request that has already ended.
            if (sent)
                requests_.complete(0);
        }
        // Runs after requests too, so a steadily filled queue cannot hold back the poll and the
        // watchdog trigger.
        passTimers();
    }
}

std::string NodeFirmwareDevice::networkLine(const Texts& t)
{
    // Works on the caller's snapshot and takes no lock. An empty text still keeps its semicolon,
    // so the fields after it stay in position.
    return fmt::format("#FR3N:{};{};{};{};\r", panelFieldText(t.address), panelFieldText(t.netmask),
                       panelFieldText(t.clientAddress), panelFieldText(t.llAddress));
}

void NodeFirmwareDevice::serve(int32_t id, const std::string& payload)
{
    // The 0 for an empty payload is a mere filler: the cases that use the byte first check that
    // the size is 1.
    const auto byte = payload.empty() ? uint8_t {0} : static_cast<uint8_t>(payload.front());
    switch (id) {
    case REQ_STOP:
        stop_ = true;
        break;
    case REQ_STARTUP_PAGE:
        if (payload.size() == 1)
            startupPage(byte);
        break;
    case REQ_STARTUP_DONE:
        startupDone();
        break;
    case REQ_SET_SCREEN:
        if (payload.size() == 1) {
            const int screen = static_cast<int8_t>(byte);
            // Only the state poll changes what the panel is known to show.
            if (screen != panelScreen_)
                sendIgnoringAnswer(fmt::format("#SD:{};\r", screen));
        }
        break;
    case REQ_REFRESH_SCREEN:
        sendIgnoringAnswer("#TR:\r");
        break;
    case REQ_SHOW_IP:
    case REQ_SHOW_NODE:
    case REQ_SHOW_SLOTS:
    case REQ_SHOW_STATE:
    case REQ_SERVER_VERSION: {
        const int timeoutMs = id == REQ_SERVER_VERSION ? kShortTimeoutMs : kAnswerTimeoutMs;
        // Each line keeps its carriage return and is answered or timed out before the next goes
        // out. With "#A;\r#B;\r" the first end is 3, four characters are sent and the search
        // resumes at 4. Text after the last carriage return is not sent.
        for (size_t begin = 0, end; (end = payload.find('\r', begin)) != std::string::npos; begin = end + 1)
            exchange(payload.substr(begin, end + 1 - begin), timeoutMs);
        break;
    }
    case REQ_BLOCK_IP_RESET:
        sendIgnoringAnswer("#RIP:1;\r");
        break;
    case REQ_UNBLOCK_IP_RESET:
        sendIgnoringAnswer("#RIP:0;\r");
        break;
    case REQ_READ_ENCLOSURE:
        requestResult_ = eventReadEnclosureInfo();
        break;
    case REQ_STORE_ENCLOSURE:
        // The size check protects the fixed array from an overrun and keeps a dropped payload from
        // being stored as an image.
        if (payload.size() == enclosureImage_.size()) {
            std::copy(payload.begin(), payload.end(), enclosureImage_.begin());
            eventStoreEnclosureInfo();
        }
        break;
    case REQ_READ_SYSTEM:
        requestResult_ = eventReadSystemInfo();
        break;
    case REQ_WRITE_SYSTEM:
        eventStoreSystemInfo();
        break;
    case REQ_RUNTIME:
        readRuntime();
        break;
    case REQ_ENABLE_RESET_BUTTON:
        sendIgnoringAnswer("#ENRB:1;\r");
        break;
    case REQ_DISABLE_RESET_BUTTON:
        sendIgnoringAnswer("#ENRB:0;\r");
        break;
    case REQ_SHOW_CONNECTING:
        // The placeholders bypass texts_, so the next showIPAddress() brings back the stored
        // addresses.
        sendIgnoringAnswer("#FR1I:Connecting...;\r");
        sendIgnoringAnswer("#FR3N:--;--;--;--;\r");
        break;
    case REQ_WATCHDOG_TIMEOUT: {
        uint16_t timeout = 0;
        if (payload.size() == sizeof(timeout)) {
            std::memcpy(&timeout, payload.data(), sizeof(timeout));
            sendIgnoringAnswer(fmt::format("#SW:{};\r", timeout));
        }
        break;
    }
    default:
        break;
    }
}

void NodeFirmwareDevice::passTimers()
{
    const uint64_t now = hooks_.nowUs();
    // Guards the unsigned subtraction: with now 5 and then 8 it gives 0 instead of wrapping to a
    // huge interval.
    const auto since = [now](uint64_t then) { return now > then ? now - then : 0; };
    if (since(lastPassUs_) > 999'999) {
        if (!startupMode_ && !pollingDisabled_) {
            if (pollState()) {
                // Only failures in a row count: two are tolerated, the third switches polling off.
                // Each may take the full answer timeout, during which no request is served.
                pollFailures_ = 0;
            } else if (++pollFailures_ > 2) {
                pollingDisabled_ = true;
                unilogger_QNSRV().write(UniLogSeverityLevel::ERROR, "#GSS: disabled due to comm errors");
            }
        }
        // Uses the time taken before the poll, so the poll's own duration counts towards the next
        // second.
        lastPassUs_ = now;
    }
    // Independent of start-up mode and of disabled polling. The time is noted even if the exchange
    // fails, so a silent panel is not triggered on every pass.
    if (watchdogTrigger_ && since(lastTriggerUs_) > 8'999'999) {
        sendIgnoringAnswer("#TW:\r");
        lastTriggerUs_ = now;
    }
}

bool NodeFirmwareDevice::pollState()
{
    if (exchange("#GSS:\r", kAnswerTimeoutMs) != 0 || !line_.starts_with("GSS:"))
        return false;
    std::string rest = line_.substr(4);
    // Fields that are missing or not numbers stay empty and leave their state untouched; the poll
    // still counts as successful.
    std::optional<int> fields[3];
    std::string field;
    for (auto& value : fields) {
        if (!takePanelField(rest, field))
            break;
        value = panelInt(field);
    }
    const auto& [screen, sync, reset] = fields;
    if (screen)
        panelScreen_ = *screen;
    // Only a change is reported. As the code starts at -1, the first valid one is reported too;
    // with fields 2, 1 and 0 that is GOV_EVENT_SYNC_MASTER, the screen becomes 2 and no reset is
    // posted.
    if (sync && *sync != panelSyncCode_) {
        panelSyncCode_ = *sync;
        static constexpr int32_t kSyncEvents[] = {GOV_EVENT_SYNC_STANDALONE, GOV_EVENT_SYNC_MASTER,
                                                  GOV_EVENT_SYNC_SLAVE_END, GOV_EVENT_SYNC_SLAVE_MIDDLE};
        if (*sync >= 0 && *sync <= 3)
            postEvent(GOV_EVENT_SYNC_STANDALONE, kSyncEvents[*sync]);
    }
    // Unlike the sync state, a reset is posted on every poll that reports it; both kinds share one
    // group, so the newest replaces one still waiting.
    if (reset == 1)
        postEvent(GOV_EVENT_RESET_TO_DEFAULTIP, GOV_EVENT_RESET_TO_DEFAULTIP);
    else if (reset == 2)
        postEvent(GOV_EVENT_RESET_TO_DEFAULTIP, GOV_EVENT_RESET_TO_DHCP);
    return true;
}

void NodeFirmwareDevice::postEvent(int32_t group, int32_t event)
{
    // Loaded once, so the null check and the call use the same pointer even if the queue is
    // detached in between.
    if (uni::EventQueue* target = eventTarget_.load())
        target->postLatest(group, event, nullptr, 0);
}

void NodeFirmwareDevice::startupPage(uint8_t page)
{
    // Pages only go up: steps 60 to 69 show page 1 once, and a late lower step changes nothing.
    if (!startupMode_ || page <= highestPage_)
        return;
    highestPage_ = page;
    signal(fmt::format("#PG:{};\r", page));
    hooks_.sleepMs(500);
}

void NodeFirmwareDevice::startupDone()
{
    // Guarantees the last page before start-up ends, even when steps were left out: from page 3 it
    // goes straight to 5.
    if (highestPage_ < 5) {
        signal("#PG:5;\r");
        hooks_.sleepMs(500);
        highestPage_ = 5;
    }
    sendIgnoringAnswer("#SDN:\r");
    // Cleared after the exchange, whatever its outcome; from here on passTimers() polls the state.
    startupMode_ = false;
}

void NodeFirmwareDevice::readRuntime()
{
    if (exchange("#RUN:\r", kAnswerTimeoutMs) != 0)
        return;
    std::string rest = line_;
    std::string field;
    if (!takePanelField(rest, field))
        return;
    if (const auto first = panelInt(field))
        runtimeFirst_ = *first;
    if (!takePanelField(rest, field))
        return;
    if (const auto second = panelUnsigned(field))
        runtimeSecond_ = *second;
}

int NodeFirmwareDevice::exchange(const std::string& command, int timeoutMs)
{
    line_ = command;
    const int written = port_.write(line_);
    if (written < 0) {
        unilogger_QNSRV().log(UniLogSeverityLevel::ERROR, "FirmwareRequ Sent-Error:   {}", command);
        // A failed write may return at once, so the pause slows down a row of failing commands and
        // their log records.
        hooks_.sleepMs(500);
        return written;
    }
    line_.clear();
    const int got = port_.readLine(line_, timeoutMs);
    if (got < 0) {
        unilogger_QNSRV().log(UniLogSeverityLevel::ERROR, "FirmwareRequ Read-Error: {}  {}", got, line_);
        return got;
    }
    // Callers can thus compare with "VER:" or "GSS:" whether or not the panel put a "#" in front.
    if (!line_.empty() && line_.front() == '#')
        line_.erase(0, 1);
    return 0;
}

int NodeFirmwareDevice::signal(const std::string& command)
{
    unilogger_QNSRV().log(UniLogSeverityLevel::DEBUG, "FirmwareSignal: {}", command);
    const int written = port_.write(command);
    // A byte count is reduced to 0, giving the same convention as exchange(); line_ is left alone.
    return written < 0 ? written : 0;
}

} // namespace qorinet_srv
